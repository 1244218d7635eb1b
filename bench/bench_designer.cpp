// The label designer window: (1) opening a layout of 500 elements (window created, layout
// read, zoom fitted, first paint), (2) dragging one element over a surface of 200 elements
// (texts, colour texts, barcodes, an image) at zoom 200, one frame per mouse move (the move
// handled and the changed region painted). Reports median and worst frame times.
// Arguments: frames (default 200). Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "Tf_designer.h"
#include "base/Screen.h"
#include "data/TdxMemData.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignColorText.h"
#include "design/TDesignImage.h"
#include "design/TDesignPanel.h"
#include "design/TDesignText.h"
#include "widgets/TFormDesigner.h"
#include "widgets/UiService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Answers every confirmation with no, prints errors to stderr, drops messages and returns empty
// file names, so the designer can run without any user.
class SilentUi : public UiService
{
public:
    bool Confirm(const QString&, Answer) override { return false; }
    void ShowError(const QString& text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    void ShowMessage(const QString&) override { }
    QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
};

// Ten colour records keyed by the digits 0 to 9; the SetFieldValue indexes follow the AddField
// order, starting with 1 for CHAR. For i = 3: FontColor 0x0000FF + 0x00FF00 = 0x00FFFF, BackColor
// 0xFFFFFF - 0x303030 = 0xCFCFCF, FontOutline false.
TdxMemData* colorTable(TComponent* owner)
{
    auto* data = new TdxMemData(owner);
    data->AddField(QStringLiteral("CHAR"), ftString, 3);
    data->AddField(QStringLiteral("FontColor"), ftLargeint);
    data->AddField(QStringLiteral("FontName"), ftString, 50);
    data->AddField(QStringLiteral("FontSize"), ftInteger);
    data->AddField(QStringLiteral("FontStyle"), ftInteger);
    data->AddField(QStringLiteral("BackColor"), ftLargeint);
    data->AddField(QStringLiteral("FontOutline"), ftBoolean);
    data->Open();
    const char* keys = "0123456789";
    for (int i = 0; i < 10; ++i) {
        data->Append();
        data->SetFieldValue(1, QString(QLatin1Char(keys[i])));
        data->SetFieldValue(2, qint64(0x0000FF * (i % 2) + 0x00FF00 * (i % 3 == 0)));
        data->SetFieldValue(3, QStringLiteral("DejaVu Sans"));
        data->SetFieldValue(4, 10);
        data->SetFieldValue(5, 1);
        data->SetFieldValue(6, qint64(0xFFFFFF - i * 0x101010));
        data->SetFieldValue(7, i % 2 == 0);
        data->Post();
    }
    return data;
}

// A layout of n elements laid out in a grid over a 100 x 100 mm label.
QString layout(int n, const QString& picture)
{
    TComponent owner;
    auto* panel = new TDesignPanel(&owner);
    panel->SetName(QStringLiteral("lp_main"));
    panel->SetHeight(100);
    panel->SetWidth(100);
    for (int i = 0; i < n; ++i) {
        TCustomDesignCtrl* c = nullptr;
        // Each ten elements hold four texts, three colour texts and two Code 128 barcodes. The
        // tenth slot is the image only for i == 9 and only when a picture path is given; otherwise
        // it is a plain text.
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {
            auto* t = new TDesignText(&owner);
            t->SetCaption(QStringLiteral("Akte %1").arg(i));
            c = t;
            break;
        }
        case 4:
        case 5:
        case 6: {
            auto* t = new TDesignColorText(&owner);
            t->SetCaption(QStringLiteral("%1").arg(1000 + i));
            c = t;
            break;
        }
        case 7:
        case 8: {
            auto* b = TDesignBarcode::CreateNew(&owner);
            b->SetBCTyp(bcCode128B);
            b->SetCaption(QStringLiteral("A%1").arg(i));
            c = b;
            break;
        }
        default:
            if (i == 9 && !picture.isEmpty()) {
                auto* img = new TDesignImage(&owner);
                img->Picture()->LoadFromFile(picture);
                c = img;
            } else {
                c = new TDesignText(&owner);
            }
            break;
        }
        c->SetParent(panel);
        const int cols = 10;
        // The grid has 10 columns 9.8 mm apart and rows 4.9 mm apart, and it wraps after 20 rows,
        // so elements from 200 on lie over earlier ones. For example, i = 237 lands at 69.6 x 15.7
        // mm.
        c->SetLeft(1 + (i % cols) * 9.8);
        c->SetTop(1 + ((i / cols) % 20) * 4.9);
        c->SetWidth(9);
        c->SetHeight(4.5);
    }
    QString s;
    // A failed save gives an empty layout.
    if (!panel->SaveToString(s))
        return QString();
    return s;
}

// A one-record templates table whose blob field DesignLayout carries the layout text, and a data
// source over the colour table, all owned by owner.
struct Record {
    TComponent owner;
    TdxMemData* templates;
    TDataSource* colors;
    explicit Record(const QString& text)
    {
        templates = new TdxMemData(&owner);
        templates->AddField(QStringLiteral("DesignLayout"), ftBlob);
        templates->Open();
        templates->Append();
        templates->Post();
        templates->Edit();
        TField(templates, QStringLiteral("DesignLayout")).SetAsString(text);
        templates->Post();
        colors = new TDataSource(&owner);
        colors->SetDataSet(colorTable(&owner));
    }
};

// Returns 0 for an empty vector; for an even count it takes the upper of the two middle values.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    // Runs offscreen only when no platform is set, so the benchmark can also be watched on a
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Screen::SetPixelsPerInch(96);
    SilentUi ui;
    UiService::install(&ui);
    // At least one frame, so that max_element below has a time to return.
    const int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    // A 200 x 150 gradient, saved as a PNG for the image element of the layouts.
    QImage img(200, 150, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x, y, 128));
    img.save(picture);

    // The program has shown its main window before a designer opens: widget styles and the
    // font database are loaded. An empty designer stands in for that here.
    {
        // Its time is printed but kept out of the medians below.
        Record empty(QString {});
        QElapsedTimer t;
        t.start();
        Tf_designer w;
        w.SetDesignField(TField(empty.templates, QStringLiteral("DesignLayout")));
        w.SetLabelSize(100, 100);
        w.show();
        QApplication::processEvents();
        std::printf("warm-up (an empty designer, first window of the process): %.1f ms\n", t.nsecsElapsed() / 1e6);
    }

    // (1) Opening 500 elements.
    {
        Record record(layout(500, picture));
        std::vector<double> times;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            Tf_designer w;
            w.SetDesignField(TField(record.templates, QStringLiteral("DesignLayout")));
            w.Surface()->SetCTDataSource(record.colors);
            w.SetLabelSize(100, 100);
            w.show();
            QApplication::processEvents();
            // The repaint paints synchronously, so the measured time includes the first full paint
            // of the surface.
            w.Designer()->repaint();
            times.push_back(t.nsecsElapsed() / 1e6);
            std::printf("open run %d: %.1f ms\n", run, times.back());
            if (w.Surface()->ControlCount() != 500)
                std::fprintf(stderr, "read %d elements\n", w.Surface()->ControlCount());
        }
        std::printf("open 500 elements: median %.1f ms, worst %.1f ms (goal 200 ms)\n", median(times),
            *std::max_element(times.begin(), times.end()));
    }

    // (2) Dragging one element over 200 at zoom 200.
    Record record(layout(200, picture));
    Tf_designer w;
    w.SetDesignField(TField(record.templates, QStringLiteral("DesignLayout")));
    w.Surface()->SetCTDataSource(record.colors);
    w.SetLabelSize(100, 100);
    w.resize(1200, 1000);
    w.show();
    QApplication::processEvents();
    // The zoom is applied after the window is shown. The scroll box then gets a fixed 1000 x 900
    // size, so each frame paints into the same visible area.
    w.ApplyZoom(200);
    w.ScrollBox()->setFixedSize(1000, 900);
    QApplication::processEvents();
    TFormDesigner* d = w.Designer();
    d->repaint();
    // Controls(0) is the first element laid out, the text "Akte 0" at 1 x 1 mm.
    auto* moving = qobject_cast<TCustomDesignCtrl*>(w.Surface()->Controls(0));
    d->Select(moving);
    const int m = TFormDesigner::Margin();
    // Designer coordinates are the element's pixel position plus the designer's margin; 5 pixels
    // further lands inside the element.
    QPoint pos(m + moving->PixelLeft() + 5, m + moving->PixelTop() + 5);
    // sendEvent delivers the event synchronously to the designer; its global position is derived
    // with mapToGlobal.
    auto send = [&](QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), d->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(d, &e);
    };
    send(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    QApplication::processEvents(); // the inspector shows the selection
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        // Across the grid and back, over the other elements.
        const int step = (i / 60) % 2 == 0 ? 4 : -4;
        pos += QPoint(step, (i % 3 == 0) ? 1 : 0);
        QElapsedTimer t;
        t.start();
        // A move reports NoButton as its button and LeftButton as held, as a drag does.
        send(QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton);
        // Processing the events inside the timed span counts the repaint that the move scheduled
        // in its frame.
        QApplication::processEvents();
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    send(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    std::printf("drag over 200 elements at zoom 200: %d frames, median %.2f ms, worst %.2f ms (goal 16 ms)\n", frames,
        median(times), *std::max_element(times.begin(), times.end()));
    // Pairs each time with its frame number and sorts the pairs from slowest to fastest through
    // reverse iterators.
    std::vector<std::pair<double, int>> worst;
    for (int i = 0; i < int(times.size()); ++i)
        worst.push_back({ times[size_t(i)], i });
    std::sort(worst.rbegin(), worst.rend());
    std::printf("slowest frames:");
    for (size_t i = 0; i < std::min<size_t>(5, worst.size()); ++i)
        std::printf(" #%d %.2f ms", worst[i].second, worst[i].first);
    // The element's final position in mm, which shows that the drag moved it.
    std::printf("\nmoved to %.2f x %.2f mm\n", moving->GetLeft(), moving->GetTop());
    return 0;
}
