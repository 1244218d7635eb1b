/*
 * Checks the geometry and unit helpers used for label drawing. SplitRect cuts a rectangle into
 * equal stripes; angles turn by quarter and half turns; alignments mirror. The enum ordinals are
 * fixed, and millimetres convert to pixels at the screen's pixels per inch. Data-driven slots pair
 * a _data table with a slot that fetches each row, while the other slots loop over their own
 * inputs. The ppi test changes the shared Screen setting and puts it back to 96, which the other
 * conversion checks assume.
 */
#include "TestRegistry.h"

#include "Graphic.h"
#include "base/Screen.h"

#include <QMetaEnum>
#include <QTest>

class GraphicUnits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitRect_data()
    {
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<TRect>("stripe");
        // The stripe width is 100/3 cut to 33, and each stripe starts at its index's cut position.
        // So stripe 2 runs from 66 to 99, one short of the right edge.
        const TRect r100(0, 0, 100, 50);
        QTest::newRow("100/3 #0") << r100 << 0 << 3 << 0 << TRect(0, 0, 33, 50);
        QTest::newRow("100/3 #1") << r100 << 0 << 3 << 1 << TRect(33, 0, 66, 50);
        QTest::newRow("100/3 #2 ends short") << r100 << 0 << 3 << 2 << TRect(66, 0, 99, 50);
        QTest::newRow("168/5 #1") << TRect(0, 0, 168, 10) << 0 << 5 << 1 << TRect(33, 0, 66, 10);
        // With 168/5, stripe 1 ends at 66 but stripe 2 starts at 67, leaving a one-pixel gap. The
        // offset rows add Left or Top: 10 + 33 gives 43.
        QTest::newRow("168/5 #2 gap") << TRect(0, 0, 168, 10) << 0 << 5 << 2 << TRect(67, 0, 100, 10);
        QTest::newRow("offset left") << TRect(10, 5, 110, 55) << 0 << 3 << 1 << TRect(43, 5, 76, 55);
        QTest::newRow("vertical") << TRect(5, 0, 25, 168) << 1 << 5 << 2 << TRect(5, 67, 25, 100);
        QTest::newRow("vertical offset") << TRect(0, 20, 9, 120) << 1 << 3 << 2 << TRect(0, 86, 9, 119);
        QTest::newRow("one stripe") << r100 << 0 << 1 << 0 << r100;
        // A direction other than 0 (across) or 1 (down) leaves the rectangle whole, as a count of
        // 1 does.
        QTest::newRow("direction 2") << r100 << 2 << 3 << 1 << r100;
        QTest::newRow("direction -1") << r100 << -1 << 3 << 1 << r100;
        // Trunc cuts toward zero, not down.
        QTest::newRow("negative left") << TRect(-10, 0, 0, 5) << 0 << 3 << 1 << TRect(-6, 0, -2, 5);
    }
    void splitRect()
    {
        QFETCH(TRect, rect);
        QFETCH(int, direction);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(TRect, stripe);
        QCOMPARE(SplitRect(rect, direction, count, index), stripe);
    }

    void stripesNeverOverlap()
    {
        for (int width : { 7, 100, 168, 251 })
            for (int count = 1; count <= 9; ++count)
                for (int i = 0; i + 1 < count; ++i) {
                    const TRect a = SplitRect(TRect(0, 0, width, 1), 0, count, i);
                    const TRect b = SplitRect(TRect(0, 0, width, 1), 0, count, i + 1);
                    // Neighbouring stripes either touch or leave exactly one pixel between them,
                    // for every width and count tried. The message names the failing case.
                    QVERIFY2(b.Left - a.Right == 0 || b.Left - a.Right == 1,
                        qPrintable(QStringLiteral("width %1 count %2 stripe %3").arg(width).arg(count).arg(i)));
                }
    }

    void angleMappings()
    {
        const TAngle angles[] = { ta0, ta90, ta180, ta270 };
        const TAngle turned180[] = { ta180, ta270, ta0, ta90 };
        // Each turned table is the angle list shifted by one or two places. So four quarter turns,
        // or two half turns, return to the start.
        const TAngle turned90[] = { ta90, ta180, ta270, ta0 };
        for (int i = 0; i < 4; ++i) {
            const TAngle a = angles[i];
            QCOMPARE(RotateAngle180(a), turned180[i]);
            QCOMPARE(RotateAngle90(a), turned90[i]);
            QCOMPARE(RotateAngle180(RotateAngle180(a)), a);
            QCOMPARE(RotateAngle90(RotateAngle90(RotateAngle90(RotateAngle90(a)))), a);
            QCOMPARE(RotateAngle90(RotateAngle90(a)), RotateAngle180(a));
        }
    }

    void alignmentMirrors()
    {
        // Only left/right and top/bottom swap, and the auto and centre values stay put. The loops
        // then require that mirroring twice gives back every value.
        QCOMPARE(MirrorHAlignment(taLeft), taRight);
        QCOMPARE(MirrorHAlignment(taRight), taLeft);
        QCOMPARE(MirrorHAlignment(taHAuto), taHAuto);
        QCOMPARE(MirrorHAlignment(taHCenter), taHCenter);
        QCOMPARE(MirrorVAlignment(taTop), taBottom);
        QCOMPARE(MirrorVAlignment(taBottom), taTop);
        QCOMPARE(MirrorVAlignment(taVAuto), taVAuto);
        QCOMPARE(MirrorVAlignment(taVCenter), taVCenter);
        for (THAlignment h : { taHAuto, taLeft, taRight, taHCenter })
            QCOMPARE(MirrorHAlignment(MirrorHAlignment(h)), h);
        for (TVAlignment v : { taVAuto, taTop, taBottom, taVCenter })
            QCOMPARE(MirrorVAlignment(MirrorVAlignment(v)), v);
    }

    void enumOrder()
    {
        // Component text and stored layouts depend on the ordinals.
        QCOMPARE(int(ta270), 3);
        QCOMPARE(int(taRight), 2);
        QCOMPARE(int(taHCenter), 3);
        QCOMPARE(int(taBottom), 2);
        QCOMPARE(int(taVCenter), 3);
        // valueToKey only finds the name if THAlignment is registered with Qt's meta-object
        // system.
        QCOMPARE(QMetaEnum::fromType<THAlignment>().valueToKey(taHCenter), "taHCenter");
    }

    void millimetres()
    {
        QCOMPARE(Screen::PixelsPerInch(), 96);
        // One inch is 25.4 mm, which is 96 pixels here. Results keep their fractions, so 1 mm is
        // about 3.78 px.
        QCOMPARE(MMToPixels(25.4), 96.0);
        QCOMPARE(PixelsToMM(96), 25.4);
        QCOMPARE(MMToPixels(0), 0.0);
        // Not rounded.
        QCOMPARE(MMToPixels(1.0), 96.0 / 25.4);
        QCOMPARE(PixelsToMM(1.0), 25.4 / 96.0);
        QVERIFY(qAbs(PixelsToMM(MMToPixels(37.25)) - 37.25) < 1e-12);
    }

    void millimetresFollowTheScreen()
    {
        Screen::SetPixelsPerInch(120);
        const double px = MMToPixels(25.4);
        const double mm = PixelsToMM(60);
        // The ppi is put back before comparing, because a failing QCOMPARE returns from the slot
        // and would leave 120 for later tests. At 120 ppi, 60 px is half an inch, which is 12.7
        // mm.
        Screen::SetPixelsPerInch(96);
        QCOMPARE(px, 120.0);
        QCOMPARE(mm, 12.7);
    }
};
TN_TEST(GraphicUnits);
#include "tst_GraphicUnits.moc"
