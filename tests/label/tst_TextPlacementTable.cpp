/*
 * Checks PlaceText and FitTextHeight, the arithmetic that positions a possibly turned text inside
 * a rectangle. The text width, text height and A are given as plain numbers instead of being
 * measured from a font. The table test compares what a placement returns: the anchor X/Y, the
 * optional stretch width, the optional forced height and the alignments. fitHeight covers the
 * height chosen for the auto alignments. shrinkToFit covers how a text longer than the rectangle
 * changes its alignments and gets a stretch width. The last test checks that a zero measurement is
 * never placed. Each data function builds rows that the test of the same name fetches column by
 * column.
 */
#include "TestRegistry.h"

#include "Graphic.h"
#include "TextPlacement.h"

#include <QTest>

// The placement arithmetic of DrawAlignedText, with metrics given instead of measured.
class TextPlacementTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void table_data()
    {
        QTest::addColumn<TRect>("rect");
        QTest::addColumn<int>("tw");
        QTest::addColumn<int>("th");
        QTest::addColumn<int>("a");
        QTest::addColumn<TAngle>("angle");
        QTest::addColumn<TVAlignment>("vAlign");
        QTest::addColumn<THAlignment>("hAlign");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width"); // 0: not stretched
        QTest::addColumn<int>("height"); // 0: drawn with the measured height

        // Each row pairs the n-th vertical with the n-th horizontal alignment, as the table
        // lists them; Y depends only on the one, X only on the other.
        auto add = [](const char* set, const TRect& r, int tw, int th, int a, TAngle angle, int row, int x, int y,
                       int width, int height) {
            // The three arrays share the index row. Row 0 therefore tests both auto alignments and
            // row 3 both centred ones. names only labels the row; the row name also carries the
            // set name and the angle.
            static const TVAlignment v[] = { taVAuto, taTop, taBottom, taVCenter };
            static const THAlignment h[] = { taHAuto, taLeft, taRight, taHCenter };
            static const char* names[] = { "Auto", "Top/Left", "Bottom/Right", "Center" };
            QTest::addRow("%s ta%d %s", set, int(angle) * 90, names[row])
                << r << tw << th << a << angle << v[row] << h[row] << x << y << width << height;
        };
        // Text inside the rectangle: 100 x 41, TW 31, TH 13, A 6.
        const TRect in(10, 20, 110, 61);
        // In the Auto row the stretch width is the rectangle width times A over TW, with halves
        // going to even: 100 * 6 / 31 = 19.35 gives 19.
        add("fits", in, 31, 13, 6, ta0, 0, 10, 20, 19, 0);
        add("fits", in, 31, 13, 6, ta0, 1, 10, 20, 0, 0);
        // Bottom/Right puts the anchor at 110 - 31 = 79 and 61 - 13 = 48.
        add("fits", in, 31, 13, 6, ta0, 2, 79, 48, 0, 0);
        // The horizontal gap 100 - 31 = 69 puts 35 pixels on the left, so X = 45. The vertical gap
        // 41 - 13 = 28 splits evenly, so Y = 20 + 14 = 34.
        add("fits", in, 31, 13, 6, ta0, 3, 45, 34, 0, 0);
        // At ta90 the auto row stretches over the rectangle height, 41 * 6 / 31 = 7.94 giving 8,
        // and forces the drawn height to the rectangle width 100.
        add("fits", in, 31, 13, 6, ta90, 0, 10, 61, 8, 100);
        // Top/Left puts Y at the top plus TW, 20 + 31 = 51. Bottom/Right in the next row puts X at
        // the right minus TH, 110 - 13 = 97.
        add("fits", in, 31, 13, 6, ta90, 1, 10, 51, 0, 0);
        add("fits", in, 31, 13, 6, ta90, 2, 97, 61, 0, 0);
        add("fits", in, 31, 13, 6, ta90, 3, 54, 56, 0, 0);
        add("fits", in, 31, 13, 6, ta180, 0, 110, 61, 19, 0);
        add("fits", in, 31, 13, 6, ta180, 1, 41, 33, 0, 0);
        add("fits", in, 31, 13, 6, ta180, 2, 110, 61, 0, 0);
        add("fits", in, 31, 13, 6, ta180, 3, 75, 47, 0, 0);
        add("fits", in, 31, 13, 6, ta270, 0, 110, 20, 8, 100);
        add("fits", in, 31, 13, 6, ta270, 1, 23, 20, 0, 0);
        add("fits", in, 31, 13, 6, ta270, 2, 110, 30, 0, 0);
        add("fits", in, 31, 13, 6, ta270, 3, 66, 25, 0, 0);
        // Text larger than the rectangle (20 x 15, TW 46, TH 18, A 5): the centred rows have
        // odd negative differences, where div toward zero and floor part.
        const TRect small(10, 20, 30, 35);
        // The stretch width is computed even when the text is wider than the rectangle: 20 * 5 /
        // 46 = 2.17 gives 2.
        add("spills", small, 46, 18, 5, ta0, 0, 10, 20, 2, 0);
        add("spills", small, 46, 18, 5, ta0, 1, 10, 20, 0, 0);
        // Bottom/Right puts the anchor left of and above the rectangle: 30 - 46 = -16 and 35 - 18
        // = 17.
        add("spills", small, 46, 18, 5, ta0, 2, -16, 17, 0, 0);
        // The horizontal gap 20 - 46 = -26 gives X = 10 - 13 = -3. The vertical gap 15 - 18 = -3
        // gives the top -3 / 2 = -1 toward zero, so Y = 19 and not 18.
        add("spills", small, 46, 18, 5, ta0, 3, -3, 19, 0, 0);
        add("spills", small, 46, 18, 5, ta90, 0, 10, 35, 2, 20);
        add("spills", small, 46, 18, 5, ta90, 1, 10, 66, 0, 0);
        add("spills", small, 46, 18, 5, ta90, 2, 12, 35, 0, 0);
        add("spills", small, 46, 18, 5, ta90, 3, 11, 50, 0, 0);
        add("spills", small, 46, 18, 5, ta180, 0, 30, 35, 2, 0);
        add("spills", small, 46, 18, 5, ta180, 1, 56, 38, 0, 0);
        add("spills", small, 46, 18, 5, ta180, 2, 30, 35, 0, 0);
        add("spills", small, 46, 18, 5, ta180, 3, 43, 36, 0, 0);
        add("spills", small, 46, 18, 5, ta270, 0, 30, 20, 2, 20);
        add("spills", small, 46, 18, 5, ta270, 1, 28, 20, 0, 0);
        add("spills", small, 46, 18, 5, ta270, 2, 30, -11, 0, 0);
        add("spills", small, 46, 18, 5, ta270, 3, 29, 5, 0, 0);

        // The odd pixel of a centred text goes to the left and to the bottom gap.
        QTest::newRow("odd width") << TRect(0, 0, 11, 11) << 4 << 4 << 2 << ta0 << taTop << taHCenter << 4 << 0 << 0
                                   << 0;
        // The vertical gap 7 gives the top 3 and the bottom 4, so Y = 3.
        QTest::newRow("odd height") << TRect(0, 0, 11, 11) << 4 << 4 << 2 << ta0 << taVCenter << taLeft << 0 << 3 << 0
                                    << 0;
        // Stretch widths with a half go to the even neighbour.
        QTest::newRow("12.5") << TRect(0, 0, 100, 20) << 40 << 20 << 5 << ta0 << taVAuto << taHAuto << 0 << 0 << 12
                              << 0;
        QTest::newRow("13.5") << TRect(0, 0, 108, 20) << 40 << 20 << 5 << ta0 << taVAuto << taHAuto << 0 << 0 << 14
                              << 0;
        // At ta90 the stretch is taken over the rectangle height, 100 * 5 / 40 = 12.5 giving 12,
        // with Y at the bottom edge 100.
        QTest::newRow("ta90 12.5") << TRect(0, 0, 20, 100) << 40 << 20 << 5 << ta90 << taVAuto << taLeft << 0 << 100
                                   << 12 << 0;
    }
    void table()
    {
        QFETCH(TRect, rect);
        QFETCH(int, tw);
        QFETCH(int, th);
        QFETCH(int, a);
        QFETCH(TAngle, angle);
        QFETCH(TVAlignment, vAlign);
        QFETCH(THAlignment, hAlign);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        QFETCH(int, height);
        // Shrink-to-fit is off here; the shrinkToFit test covers it.
        const TextPlacement p = PlaceText(rect, vAlign, hAlign, angle, false, tw, th, a);
        QVERIFY(p.placed);
        QCOMPARE(p.X, x);
        QCOMPARE(p.Y, y);
        // A zero width or height in the data means the flag must be clear, and the value itself is
        // then not compared.
        QCOMPARE(p.stretch, width != 0);
        if (width)
            QCOMPARE(p.width, width);
        QCOMPARE(p.setHeight, height != 0);
        if (height)
            QCOMPARE(p.height, height);
        // Without shrink-to-fit the returned alignments must equal the requested ones.
        QCOMPARE(p.vAlign, vAlign);
        QCOMPARE(p.hAlign, hAlign);
    }

    void fitHeight_data()
    {
        QTest::addColumn<TAngle>("angle");
        QTest::addColumn<TVAlignment>("vAlign");
        QTest::addColumn<THAlignment>("hAlign");
        QTest::addColumn<bool>("setHeight");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("available");
        // Rectangle 10,20 - 110,45: 100 wide, 25 high.
        QTest::newRow("ta0 VAuto: cell height") << ta0 << taVAuto << taLeft << true << 25 << 100;
        QTest::newRow("ta0 Top") << ta0 << taTop << taHAuto << false << 0 << 100;
        QTest::newRow("ta180 VAuto") << ta180 << taVAuto << taHAuto << true << 25 << 100;
        // At 90 and 270 degrees the auto horizontal alignment forces the negative of the rectangle
        // width, which the row name calls the em height. The available length becomes the
        // rectangle height 25.
        QTest::newRow("ta90 HAuto: em height") << ta90 << taTop << taHAuto << true << -100 << 25;
        QTest::newRow("ta90 Left") << ta90 << taVAuto << taLeft << false << 0 << 25;
        QTest::newRow("ta270 HAuto") << ta270 << taVAuto << taHAuto << true << -100 << 25;
    }
    void fitHeight()
    {
        QFETCH(TAngle, angle);
        QFETCH(TVAlignment, vAlign);
        QFETCH(THAlignment, hAlign);
        QFETCH(bool, setHeight);
        QFETCH(int, height);
        QFETCH(int, available);
        const TextHeightFit fit = FitTextHeight(TRect(10, 20, 110, 45), vAlign, hAlign, angle);
        QCOMPARE(fit.setHeight, setHeight);
        if (setHeight)
            QCOMPARE(fit.height, height);
        QCOMPARE(fit.available, available);
    }

    void shrinkToFit_data()
    {
        QTest::addColumn<TAngle>("angle");
        QTest::addColumn<int>("tw");
        QTest::addColumn<TVAlignment>("vAlign");
        QTest::addColumn<THAlignment>("hAlign");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("width");
        // Rectangle 0,0 - 60,40, TH 10, A 5.
        QTest::newRow("ta0 fits") << ta0 << 60 << taTop << taLeft << 0 << 0 << 0;
        // 80 exceeds the 60 available, so the alignments become Top and HAuto, and 60 * 5 / 80 =
        // 3.75 rounds to a stretch width of 4.
        QTest::newRow("ta0 too long") << ta0 << 80 << taTop << taHAuto << 0 << 0 << 4; // 60/16 = 3.75
        QTest::newRow("ta180 too long") << ta180 << 80 << taTop << taHAuto << 60 << 10 << 4;
        QTest::newRow("ta90 fits") << ta90 << 40 << taTop << taLeft << 0 << 40 << 0;
        // At ta90 the available length is the rectangle height 40; 50 exceeds it, and 40 * 5 / 50
        // gives exactly 4.
        QTest::newRow("ta90 too long") << ta90 << 50 << taVAuto << taLeft << 0 << 40 << 4; // 40/10
        QTest::newRow("ta270 too long") << ta270 << 50 << taVAuto << taLeft << 10 << 0 << 4;
    }
    void shrinkToFit()
    {
        QFETCH(TAngle, angle);
        QFETCH(int, tw);
        QFETCH(TVAlignment, vAlign);
        QFETCH(THAlignment, hAlign);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, width);
        // Every row requests Top/Left; the expected alignments are what shrink-to-fit puts in
        // their place.
        const TextPlacement p = PlaceText(TRect(0, 0, 60, 40), taTop, taLeft, angle, true, tw, 10, 5);
        QCOMPARE(p.vAlign, vAlign);
        QCOMPARE(p.hAlign, hAlign);
        QCOMPARE(p.X, x);
        QCOMPARE(p.Y, y);
        QCOMPARE(p.stretch, width != 0);
        // Unlike in the table test, the width is compared even when it is 0, so a placement
        // without stretch must report width 0.
        QCOMPARE(p.width, width);
        // Without shrink-to-fit the alignments stay whatever the length.
        const TextPlacement plain = PlaceText(TRect(0, 0, 60, 40), taTop, taLeft, angle, false, tw, 10, 5);
        QCOMPARE(plain.vAlign, taTop);
        QCOMPARE(plain.hAlign, taLeft);
        QVERIFY(!plain.stretch);
    }

    void emptyTextIsNotPlaced()
    {
        // A zero text width or a zero text height leaves the text unplaced; one pixel each is
        // enough to place it.
        QVERIFY(!PlaceText(TRect(0, 0, 50, 20), taVAuto, taHAuto, ta0, false, 0, 12, 5).placed);
        QVERIFY(!PlaceText(TRect(0, 0, 50, 20), taVAuto, taHAuto, ta0, false, 10, 0, 5).placed);
        QVERIFY(PlaceText(TRect(0, 0, 50, 20), taVAuto, taHAuto, ta0, false, 1, 1, 5).placed);
    }
};
TN_TEST(TextPlacementTable);
#include "tst_TextPlacementTable.moc"
