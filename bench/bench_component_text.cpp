// Writes and reads back a layout of 500 elements as component text and prints wall times.
#include "component/Component.h"
#include "component/ComponentStream.h"
#include "component/ComponentTextParser.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchTypes
{
// Gives the namespace meta-object data, so that Q_ENUM_NS can register TBenchAngle and the Angle
// property can be handled by its value names.
Q_NAMESPACE
enum TBenchAngle { ba0, ba90, ba180, ba270 };
Q_ENUM_NS(TBenchAngle)
} // namespace BenchTypes
using namespace BenchTypes;

// A nested persistent object reached through the element's Border property, with four boolean
// sides that all start false.
class TBenchBorder : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool Left READ Left WRITE SetLeft)
    Q_PROPERTY(bool Right READ Right WRITE SetRight)
    Q_PROPERTY(bool Top READ Top WRITE SetTop)
    Q_PROPERTY(bool Bottom READ Bottom WRITE SetBottom)
public:
    using TPersistent::TPersistent;
    bool Left() const { return m_l; }
    void SetLeft(bool v) { m_l = v; }
    bool Right() const { return m_r; }
    void SetRight(bool v) { m_r = v; }
    bool Top() const { return m_t; }
    void SetTop(bool v) { m_t = v; }
    bool Bottom() const { return m_b; }
    void SetBottom(bool v) { m_b = v; }

private:
    bool m_l = false, m_r = false, m_t = false, m_b = false;
};

// Like a text element: geometry in mm, flags, a border, an angle, colours, a caption, a font.
class TBenchElement : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(double Left READ Left WRITE SetLeft)
    Q_PROPERTY(double Top READ Top WRITE SetTop)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(TBenchBorder* Border READ Border WRITE SetBorder)
    Q_PROPERTY(BenchTypes::TBenchAngle Angle READ Angle WRITE SetAngle)
    Q_PROPERTY(TColor BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(TFont* Font READ Font WRITE SetFont)
public:
    // Creates the border and the font with the element as their parent, so each element carries
    // its own.
    explicit TBenchElement(TComponent* owner)
        : TComponent(owner)
        , m_border(new TBenchBorder(this))
        , m_font(new TFont(this))
    {
    }
    bool IsControl() const override { return true; }
    double Left() const { return m_left; }
    void SetLeft(double v) { m_left = v; }
    double Top() const { return m_top; }
    void SetTop(double v) { m_top = v; }
    double Width() const { return m_width; }
    void SetWidth(double v) { m_width = v; }
    double Height() const { return m_height; }
    void SetHeight(double v) { m_height = v; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool v) { m_transparent = v; }
    TBenchBorder* Border() const { return m_border; }
    // The element keeps the border made in its constructor; this setter ignores what it is given,
    // and the sides are changed through Border().
    void SetBorder(TBenchBorder*) { }
    TBenchAngle Angle() const { return m_angle; }
    void SetAngle(TBenchAngle v) { m_angle = v; }
    TColor BackColor() const { return m_back; }
    void SetBackColor(TColor v) { m_back = v; }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& v) { m_caption = v; }
    TFont* Font() const { return m_font; }
    // Copies the given font's values into the element's own font with Assign; m_font keeps
    // pointing at the same object.
    void SetFont(TFont* f) { m_font->Assign(*f); }

private:
    // An element that sets nothing is 10 x 10 at 0, 0.
    double m_left = 0, m_top = 0, m_width = 10, m_height = 10;
    bool m_transparent = false;
    TBenchBorder* m_border;
    TBenchAngle m_angle = ba0;
    TColor m_back = clWhite;
    QString m_caption;
    TFont* m_font;
};

class TBenchPanel : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(int Zoom READ Zoom WRITE SetZoom)
    Q_PROPERTY(double Width READ Width WRITE SetWidth)
    Q_PROPERTY(double Height READ Height WRITE SetHeight)
public:
    using TComponent::TComponent;
    bool IsControl() const override { return true; }
    int Zoom() const { return m_zoom; }
    void SetZoom(int v) { m_zoom = v; }
    double Width() const { return m_width; }
    void SetWidth(double v) { m_width = v; }
    double Height() const { return m_height; }
    void SetHeight(double v) { m_height = v; }
    // Hands proc each of the panel's controls whose owner is root, in control order; controls
    // owned by another component are left out.
    void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const override
    {
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i)->Owner() == root)
                proc(Controls(i));
    }

private:
    int m_zoom = 100;
    double m_width = 200, m_height = 200;
};

// Takes its vector by value, so sorting leaves the caller's vector alone. With kRuns of 21, index
// 10 is the middle of the sorted times.
static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Registered once before the loop, which reads elements back from text.
    RegisterComponentClass<TBenchElement>();
    constexpr int kElements = 500;
    constexpr int kRuns = 21;

    TComponent owner;
    auto* panel = new TBenchPanel(&owner);
    panel->SetName(QStringLiteral("lp_main"));
    for (int i = 0; i < kElements; ++i) {
        auto* e = new TBenchElement(&owner);
        e->SetName(QStringLiteral("DesignText%1").arg(i + 1));
        e->SetParent(panel);
        // The values vary with i. For i = 3: Left 1.25 + 3 * 0.37 = 2.36, Top 0.3, transparent,
        // bottom border, angle ba270, white back and a bold font.
        e->SetLeft(1.25 + i * 0.37);
        e->SetTop(0.1 * (i % 90));
        e->SetWidth(20.01);
        e->SetHeight(4.5);
        e->SetTransparent(i % 2);
        e->Border()->SetBottom(i % 3 == 0);
        e->SetAngle(TBenchAngle(i % 4));
        // Only every fifth element (i % 5 == 0) gets the non-default back colour, so the other
        // elements keep clWhite.
        e->SetBackColor(i % 5 ? clWhite : TColor(0x12AB34));
        // The caption holds non-ASCII letters, so the write and the read also handle characters
        // outside ASCII.
        e->SetCaption(QStringLiteral("Feld %1 Größe").arg(i));
        e->Font()->SetName(QStringLiteral("Arial"));
        e->Font()->SetStyle(i % 2 ? TFontStyles(fsBold) : TFontStyles());
    }

    std::vector<double> writes, reads, parses;
    QString text;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        text = WriteComponentText(panel);
        writes.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        (void)ParseComponentText(text);
        parses.push_back(t.nsecsElapsed() / 1e6);

        // A fresh owner and panel each run, so the read starts from an empty surface and the count
        // check below means something.
        TComponent owner2;
        auto* panel2 = new TBenchPanel(&owner2);
        t.restart();
        const ReadStop stop = ReadComponentText(text, panel2);
        reads.push_back(t.nsecsElapsed() / 1e6);
        // A read that stops, or that makes fewer or more than 500 controls, ends the benchmark
        // with an error.
        if (stop.stopped || panel2->ControlCount() != kElements) {
            std::fprintf(stderr, "read stopped at line %d: %s\n", stop.line, qPrintable(stop.reason));
            return 1;
        }
        // Only the first run checks the round trip: writing the panel that was read must give
        // exactly the same text.
        if (run == 0 && WriteComponentText(panel2) != text) {
            std::fprintf(stderr, "text written again differs\n");
            return 1;
        }
    }
    // The line count is the number of newline characters in the last text written.
    std::printf("component text of %d elements: %lld lines, %lld characters\n", kElements,
        static_cast<long long>(text.count(QLatin1Char('\n'))), static_cast<long long>(text.size()));
    std::printf(
        "write: median %.2f ms, best %.2f ms\n", median(writes), *std::min_element(writes.begin(), writes.end()));
    std::printf("parse: median %.2f ms (the syntax check alone)\n", median(parses));
    std::printf("read:  median %.2f ms, best %.2f ms (goal: well under 50 ms)\n", median(reads),
        *std::min_element(reads.begin(), reads.end()));
    return 0;
}

#include "bench_component_text.moc"
