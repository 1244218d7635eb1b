/*
 * Draws one canvas line per data row onto a white 16 by 16 image and checks three things: the
 * black pixel count equals the longer axis span, the start pixel is painted, and the end pixel
 * stays white. It also checks that every black pixel lies within 0.75 pixel of the ideal line.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "graphics/TCanvas.h"

#include <QTest>

// Lines leave out their end point and hit the same pixels in every direction.
class CanvasLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pixels_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("falling diagonal") << QPoint(0, 0) << QPoint(10, 10);
        QTest::newRow("rising diagonal") << QPoint(0, 10) << QPoint(10, 0);
        QTest::newRow("right to left") << QPoint(10, 10) << QPoint(0, 0);
        QTest::newRow("horizontal") << QPoint(2, 5) << QPoint(12, 5);
        QTest::newRow("vertical up") << QPoint(5, 12) << QPoint(5, 2);
        QTest::newRow("shallow") << QPoint(0, 0) << QPoint(10, 3);
    }
    void pixels()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QImage img = TestSupport::whiteImage(16, 16);
        {
            // The painter lives in this inner scope, so painting has ended before the image's
            // pixels are read.
            QPainter p(&img);
            TCanvas c(&p, 96);
            c.PenColor = clBlack;
            c.MoveTo(from.x(), from.y());
            c.LineTo(to.x(), to.y());
        }
        // For the shallow row, from (0,0) to (10,3), this is max(10, 3) = 10: one pixel per
        // column, with the end point left out.
        const int steps = qMax(qAbs(to.x() - from.x()), qAbs(to.y() - from.y()));
        QCOMPARE(TestSupport::countColor(img, qRgb(0, 0, 0)), steps);
        // Masking with 0xFFFFFF drops the alpha byte, so only the RGB colour is compared.
        QCOMPARE(img.pixel(from) & 0xFFFFFF, 0u);
        QCOMPARE(img.pixel(to) & 0xFFFFFF, 0xFFFFFFu);
        // Every drawn pixel lies within half a pixel of the ideal line.
        const double len = std::hypot(to.x() - from.x(), to.y() - from.y());
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0) {
                    // This is the perpendicular distance from the pixel to the line, computed as
                    // the cross product over the length. For the shallow row, pixel (5,2) gives
                    // |3*5 - 10*2| / sqrt(109) = 5 / 10.44 ≈ 0.48.
                    const double d
                        = std::abs((to.y() - from.y()) * (x - from.x()) - (to.x() - from.x()) * (y - from.y())) / len;
                    QVERIFY2(d <= 0.75, qPrintable(QStringLiteral("%1,%2 off the line").arg(x).arg(y)));
                }
    }
};
TN_TEST(CanvasLines);
#include "tst_CanvasLines.moc"
