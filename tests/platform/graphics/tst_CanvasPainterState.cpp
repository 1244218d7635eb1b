#include "TestRegistry.h"
#include "TestSupport.h"

#include "graphics/TCanvas.h"

#include <QPainter>
#include <QTest>
#include <functional>

using namespace TestSupport;

namespace
{
using Operation = std::function<void(TCanvas&)>;
}
Q_DECLARE_METATYPE(Operation)

// The canvas draws with the painter's state but leaves it idle: no pen, no brush (a PDF would
// carry them along with every later change), and the antialiasing hint as it found it.
class CanvasPainterState : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void leftIdle_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<bool>("antialiased");
        const QList<QPair<const char*, Operation>> operations = {
            { "FillRect", [](TCanvas& c) { c.FillRect(TRect(2, 2, 30, 30)); } },
            { "FrameRect", [](TCanvas& c) { c.FrameRect(TRect(2, 2, 30, 30), clRed); } },
            { "straight line",
                [](TCanvas& c) {
                    c.MoveTo(2, 5);
                    c.LineTo(30, 5);
                } },
            { "slanted line",
                [](TCanvas& c) {
                    c.MoveTo(2, 5);
                    c.LineTo(30, 25);
                } },
            { "dotted line",
                [](TCanvas& c) {
                    c.PenStyle = TCanvas::psDot;
                    c.MoveTo(2, 5);
                    c.LineTo(30, 5);
                } },
            { "Rectangle", [](TCanvas& c) { c.Rectangle(TRect(2, 2, 30, 30)); } },
            { "Ellipse", [](TCanvas& c) { c.Ellipse(TRect(2, 2, 30, 30)); } },
            { "RoundRect", [](TCanvas& c) { c.RoundRect(TRect(2, 2, 30, 30), 8, 8); } },
        };
        for (const auto& [name, op] : operations) {
            QTest::addRow("%s, aliased", name) << op << false;
            QTest::addRow("%s, antialiased", name) << op << true;
        }
    }
    void leftIdle()
    {
        QFETCH(Operation, operation);
        QFETCH(bool, antialiased);
        QImage img = whiteImage(40, 40);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        TCanvas canvas(&p, 96);
        canvas.BrushColor = clLime;
        canvas.PenColor = clBlue;
        operation(canvas);
        QCOMPARE(p.testRenderHint(QPainter::Antialiasing), antialiased);
        QCOMPARE(p.pen().style(), Qt::NoPen);
        QCOMPARE(p.brush().style(), Qt::NoBrush);
        p.end();
        // It did draw.
        QVERIFY(countColor(img, 0xFFFFFF) < 40 * 40);
    }

    // Each operation draws with its own pen and brush, whatever the one before left.
    void operationsDoNotInherit()
    {
        QImage img = whiteImage(60, 30);
        QPainter p(&img);
        TCanvas canvas(&p, 96);
        canvas.PenColor = clRed;
        canvas.PenWidth = 3;
        canvas.BrushColor = clBlue;
        canvas.Ellipse(TRect(0, 0, 30, 30));
        canvas.PenStyle = TCanvas::psClear;
        canvas.BrushColor = clLime;
        canvas.Rectangle(TRect(30, 0, 60, 30));
        p.end();
        // The rectangle is all brush, without the ellipse's red border.
        QCOMPARE(countColor(img, 0x00FF00, QRect(30, 0, 30, 30)), 30 * 30);
        QCOMPARE(countColor(img, 0xFF0000, QRect(30, 0, 30, 30)), 0);
    }
};
TN_TEST(CanvasPainterState);
#include "tst_CanvasPainterState.moc"
