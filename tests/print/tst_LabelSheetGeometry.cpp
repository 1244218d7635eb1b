/*
 * Checks how a label-sheet print job turns millimetre settings into device-unit rectangles, border
 * margins and designer styles. Each test builds a fresh job, mostly through sheetJob, changes one
 * setting and compares the job's answers with numbers worked out by hand. Many tests attach a
 * QSignalSpy to TCustomPrintJob::Refreshed to count which setter calls make the job refresh and
 * which leave it alone. The tests cover the default state, the border and label setters,
 * resolution changes, label, middle and field rectangles, rounding of halfway values and the
 * styles derived from orientation and borders.
 */
#include "TestRegistry.h"

#include "TBaseLabelPrint.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
// A job at a fixed resolution whose label is 70 x 36 mm with 2.5 mm between columns and the
// grid at (10, 5) mm in the page area.
std::unique_ptr<TBaseLabelPrint> sheetJob(int ppi = 300)
{
    auto job = std::make_unique<TBaseLabelPrint>();
    // At 300 ppi one millimetre is 300 / 25.4 ≈ 11.81 units, so the offsets below come to about
    // 118 and 59 units, the page origin that labelRects expects.
    job->SetDeviceResolution(ppi);
    job->BeginUpdate();
    job->SetPRowCount(2);
    job->SetPColCount(2);
    job->Label()->SetLWidth(70);
    job->Label()->SetLHeight(36);
    job->SetPColDist(2.5);
    job->SetPRowDist(0);
    job->SetPrintOffsetX(10);
    job->SetPrintOffsetY(5);
    job->EndUpdate();
    return job;
}
} // namespace

class LabelSheetGeometry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newJob()
    {
        // A job built without sheetJob, so every value read here is a default: 10 mm page borders
        // on all sides, an empty label border, A4 portrait paper and no grid.
        TBaseLabelPrint job;
        const TPageBorder* b = job.Border();
        QCOMPARE(b->Top(), 10.0);
        QCOMPARE(b->Left(), 10.0);
        QCOMPARE(b->Right(), 10.0);
        QCOMPARE(b->Bottom(), 10.0);
        QCOMPARE(job.PageMargins(), QMarginsF(10, 10, 10, 10));
        const TPLabelBorder* lb = job.Label()->Border();
        // Adding the four sides checks them all as zero in one comparison; sides are never
        // negative, so a sum of zero means each side is zero.
        QCOMPARE(lb->Top() + lb->Left() + lb->Right() + lb->Bottom(), 0.0);
        QCOMPARE(job.Label()->Orientation(), poLeft2Right);
        QCOMPARE(job.Label()->LWidth(), 0.0);
        QCOMPARE(job.StartLabelIdx(), 0);
        QCOMPARE(job.PrintOption(), poPrintLayout);
        QCOMPARE(job.PrintOrientation(), poLeft2Right);
        QCOMPARE(job.PageHeight(), 297);
        QCOMPARE(job.PageWidth(), 210);
        QCOMPARE(job.PaperHeight(), 297.0);
        QCOMPARE(job.PaperWidth(), 210.0);
        QCOMPARE(job.MaxFields(), 0);
        QCOMPARE(job.PColCount(), 0);
        QCOMPARE(job.PRowCount(), 0);
        QCOMPARE(job.Copies(), 1);
        QCOMPARE(job.UpdateCount(), 0);
        QCOMPARE(job.PageCount(), 1);
    }

    // Every side setter refreshes; only a differing, non-negative value is stored, and only a
    // stored side of the sheet border reaches the page margins.
    void borderSides_data()
    {
        // Side indexes run 0 left, 1 top, 2 right, 3 bottom. Index 7 is outside that range, so it
        // must refresh without storing anything.
        QTest::addColumn<bool>("pageBorder");
        QTest::addColumn<int>("side");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("label left 2") << false << 0 << 2.0 << 2.0;
        QTest::newRow("label left -1") << false << 0 << -1.0 << 0.0;
        QTest::newRow("label bottom unchanged") << false << 3 << 0.0 << 0.0;
        QTest::newRow("label side 7") << false << 7 << 5.0 << 0.0;
        QTest::newRow("page top 4") << true << 1 << 4.0 << 4.0;
        // A negative side is refused, so the page border's right side keeps its default of 10 mm.
        QTest::newRow("page right -3") << true << 2 << -3.0 << 10.0;
        QTest::newRow("page bottom unchanged") << true << 3 << 10.0 << 10.0;
    }
    void borderSides()
    {
        QFETCH(bool, pageBorder);
        QFETCH(int, side);
        QFETCH(double, value);
        QFETCH(double, stored);
        auto job = sheetJob();
        // Both border kinds share TBaseBorder, so one test body covers the label border and the
        // page border.
        TBaseBorder* border = pageBorder ? static_cast<TBaseBorder*>(job->Border()) : job->Label()->Border();
        QSignalSpy refreshed(job.get(), &TCustomPrintJob::Refreshed);
        // setBorder must emit Refreshed exactly once even when the value is refused or already
        // stored, as the "unchanged" and "-1" rows show.
        border->setBorder(side, value);
        QCOMPARE(refreshed.count(), 1);
        const double sides[4] = { border->Left(), border->Top(), border->Right(), border->Bottom() };
        if (side >= 0 && side < 4)
            QCOMPARE(sides[side], stored);
        // The page margins must follow the stored page border side for side, so a refused value
        // leaves the old margin in place.
        if (pageBorder) {
            const QMarginsF m = job->PageMargins();
            const double margins[4] = { m.left(), m.top(), m.right(), m.bottom() };
            for (int i = 0; i < 4; ++i)
                QCOMPARE(margins[i], sides[i]);
        }
        // The same through the published property.
        refreshed.clear();
        // The "_Left" property is checked on the page border and on the label border alike; -5
        // must still refresh and must not leave a negative left side.
        QVERIFY(border->setProperty("_Left", -5.0));
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(border->Left() >= 0);
    }

    void labelSetters()
    {
        auto job = sheetJob();
        TPLabel* label = job->Label();
        QSignalSpy refreshed(job.get(), &TCustomPrintJob::Refreshed);
        // Negative middles are refused without a refresh, repeating the stored 8 causes none, and
        // going back to 0 does refresh, so the count grows only on a real change.
        label->SetMiddle(-2);
        QCOMPARE(refreshed.count(), 0);
        label->SetMiddle(8);
        QCOMPARE(refreshed.count(), 1);
        label->SetMiddle(8);
        QCOMPARE(refreshed.count(), 1);
        label->SetMiddle(0);
        QCOMPARE(label->Middle(), 0.0);
        QCOMPARE(refreshed.count(), 2);
        // Width and height store any value and refresh, also unchanged.
        label->SetLWidth(70);
        label->SetLHeight(36);
        // Both setters refresh even though 70 and 36 are already stored, which takes the count
        // from 2 to 4.
        QCOMPARE(refreshed.count(), 4);
        // 300 * 70.1 / 25.4 ≈ 827.95 and 300 * 36 / 25.4 ≈ 425.20. The qRound lines pin the same
        // values to two decimals.
        QCOMPARE(label->DeviceWidth(), 300 * 70.1 / 25.4);
        QCOMPARE(label->DeviceHeight(), 300 * 36 / 25.4);
        QCOMPARE(qRound(label->DeviceWidth() * 100), 82795);
        QCOMPARE(qRound(label->DeviceHeight() * 100), 42520);
        // The orientation setter refreshes only on a real change: poLeft2Right is already set, and
        // poTop2Bottom is the one change.
        label->SetOrientation(poLeft2Right);
        QCOMPARE(refreshed.count(), 4);
        label->SetOrientation(poTop2Bottom);
        QCOMPARE(refreshed.count(), 5);
        QVERIFY(!job->IsLeft2Right());
        // The fill order is not the label's orientation.
        job->SetPrintOrientation(poLeft2Right);
        // IsLeft2Right is expected to follow the label's orientation, so setting the job's fill
        // order to left-to-right leaves it false.
        QVERIFY(!job->IsLeft2Right());
    }

    void labelAssignKeepsOrientation()
    {
        auto source = sheetJob();
        source->Label()->SetOrientation(poTop2Bottom);
        source->Label()->SetMiddle(4);
        source->Label()->Border()->SetTop(3);
        auto target = sheetJob();
        target->Label()->SetLWidth(20);
        // Assign is expected to copy the middle, the width and the border but to keep the target's
        // own orientation.
        target->Label()->Assign(source->Label());
        QCOMPARE(target->Label()->Orientation(), poLeft2Right);
        QCOMPARE(target->Label()->Middle(), 4.0);
        QCOMPARE(target->Label()->LWidth(), 70.0);
        QCOMPARE(target->Label()->Border()->Top(), 3.0);
        // The copied 3 mm top side must come with device margins worked out again: 3 * 11.81 ≈
        // 35.4, which gives 35.
        QCOMPARE(target->Label()->Border()->DeviceMargins().Top, 35.0);
    }

    void deviceMarginsRoundHalfToEven()
    {
        auto job = sheetJob(254); // 10 device units per millimetre
        // At 254 ppi the conversions are exact, so the margins below land right on .5 and show the
        // halfway rule: 2.5 gives 2 and 7.5 gives 8.
        QCOMPARE(job->MMToDeviceX(0.25), 2.5);
        QCOMPARE(job->MMToDeviceY(0.75), 7.5);
        TPLabelBorder* b = job->Label()->Border();
        b->SetLeft(0.25);
        b->SetTop(0.75);
        b->SetRight(1.25);
        b->SetBottom(3);
        // 12.5 gives 12 and 3 mm gives 30, which matches rounding half to even rather than
        // rounding halfway values up.
        QCOMPARE(b->DeviceMargins().Left, 2.0);
        QCOMPARE(b->DeviceMargins().Top, 8.0);
        QCOMPARE(b->DeviceMargins().Right, 12.0);
        QCOMPARE(b->DeviceMargins().Bottom, 30.0);
    }

    // A printer of another resolution gets labels of the same size in millimetres.
    void resolutionChangeRecomputesDeviceCopies()
    {
        auto job = sheetJob(300);
        job->Label()->Border()->SetLeft(2);
        // 2 mm is 23.6 units at 300 ppi, which gives 24. The page border's 10 mm top is 118.1
        // units, which gives 118.
        QCOMPARE(job->Label()->Border()->DeviceMargins().Left, 24.0);
        QCOMPARE(job->Border()->DeviceMargins().Top, 118.0);
        QSignalSpy refreshed(job.get(), &TCustomPrintJob::Refreshed);
        // One call must refresh once and recompute every stored device value: 2 mm becomes 47.2
        // units, which gives 47, and 10 mm becomes 236.2, which gives 236.
        job->SetDeviceResolution(600);
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(job->Label()->DeviceWidth(), 600 * 70.1 / 25.4);
        QCOMPARE(job->Label()->DeviceHeight(), 600 * 36 / 25.4);
        QCOMPARE(job->Label()->Border()->DeviceMargins().Left, 47.0);
        QCOMPARE(job->Border()->DeviceMargins().Top, 236.0);
        // The first label now starts at (236, 118), the 10 mm and 5 mm offsets, and measures about
        // 1656 by 850 units.
        QCOMPARE(job->GetLabelRect(1, 1), TRect(236, 118, 1892, 968));
    }

    void labelRects_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<TRect>("rect");
        // Each column step is the 828-unit label width plus about 29.5 units for the 2.5 mm gap.
        // Rows step by the 425-unit height with no gap.
        QTest::newRow("1,1") << 1 << 1 << TRect(118, 59, 946, 484);
        QTest::newRow("1,2") << 1 << 2 << TRect(975, 59, 1803, 484);
        QTest::newRow("2,1") << 2 << 1 << TRect(118, 484, 946, 909);
        // Row 3 and column 3 lie outside the 2 x 2 grid, yet the rectangle is expected to follow
        // the same steps: 59 + 2 * 425 = 909.
        QTest::newRow("3,3") << 3 << 3 << TRect(1833, 909, 2661, 1334);
    }
    void labelRects()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(TRect, rect);
        auto job = sheetJob();
        QCOMPARE(job->GetPageOrigin(), QPoint(118, 59));
        QCOMPARE(job->GetLabelRect(row, col), rect);
    }

    void innerMiddleAndFieldRects()
    {
        auto job = sheetJob();
        const TRect r = job->GetLabelRect(1, 1);
        // With no label border the inner rectangle equals the label rectangle. With no middle the
        // middle rectangle is empty and fsMiddle is clear.
        QCOMPARE(job->GetLabelInnerRect(r), r);
        QCOMPARE(job->GetMiddleRect(r), TRect(0, 0, 0, 0));
        QVERIFY(!(job->GetStyles() & fsMiddle));

        job->Label()->SetMiddle(8);
        // The 8 mm middle is 94.49 units. (425 - 94.49) / 2 ≈ 165.25 gives 165, so the strip runs
        // from 59 + 165 = 224 to 484 - 165 = 319, centred in the full label height.
        QCOMPARE(job->GetMiddleRect(r), TRect(118, 224, 946, 319));
        TPLabelBorder* b = job->Label()->Border();
        b->SetLeft(2); // 23.6 -> 24
        b->SetTop(1); // 11.8 -> 12
        b->SetRight(3); // 35.4 -> 35
        b->SetBottom(4); // 47.2 -> 47
        // The inner rectangle moves each edge in by its rounded margin: 118 + 24, 59 + 12, 946 -
        // 35 and 484 - 47.
        QCOMPARE(job->GetLabelInnerRect(r), TRect(142, 71, 911, 437));
        // Only the strip's left and right edges follow the inner rectangle. Its top and bottom
        // stay centred in the outer rectangle.
        QCOMPARE(job->GetMiddleRect(r), TRect(142, 224, 911, 319));
        // fsMiddle comes from the middle, and for a left-to-right label the left and right sides
        // give fsLeftSign and fsRightSign.
        QCOMPARE(job->GetStyles(), TPDesignerStyles(fsMiddle) | fsLeftSign | fsRightSign);

        // Turned label: a vertical strip between the top and bottom margins.
        job->Label()->SetOrientation(poTop2Bottom);
        // width 828, m 94.49: d = Round(366.76) = 367
        QCOMPARE(job->GetMiddleRect(r), TRect(485, 71, 579, 437));

        // Stripes: stacked for a left-to-right label, side by side for a turned one.
        const TRect inner = job->GetLabelInnerRect(r);
        // With MaxFields still 0 there are no stripes, and any index gives an empty rectangle.
        QCOMPARE(job->GetFieldRect(inner, 0), TRect());
        job->SetMaxFields(3);
        // The inner width 769 / 3 gives stripes 256 wide, cut short rather than rounded: 142 to
        // 398 and, for the third, 654 to 910, one unit short of the inner right edge.
        QCOMPARE(job->GetFieldRect(inner, 0), TRect(142, 71, 398, 437));
        QCOMPARE(job->GetFieldRect(inner, 2), TRect(654, 71, 910, 437));
        job->Label()->SetOrientation(poLeft2Right);
        // The inner height 366 / 3 = 122 gives stacked stripes from 71 to 193 and from 193 to 315.
        QCOMPARE(job->GetFieldRect(inner, 0), TRect(142, 71, 911, 193));
        QCOMPARE(job->GetFieldRect(inner, 1), TRect(142, 193, 911, 315));
    }

    void middleHalfwayRoundsToEven_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("gap");
        // At 254 ppi, 6.125 mm is 61.25 units and the rectangle is 61 high, so the gap is (61 -
        // 10) / 2 = 25.5, which gives 26. For 5.875 mm the rectangle is 59 high and the gap is
        // 24.5, which gives 24.
        QTest::newRow("25.5 gives 26") << 6.125 << 26; // 61.25 units: rect 61 high, strip 10
        QTest::newRow("24.5 gives 24") << 5.875 << 24; // 58.75 units: rect 59 high
    }
    void middleHalfwayRoundsToEven()
    {
        QFETCH(double, height);
        QFETCH(int, gap);
        auto job = sheetJob(254);
        // Zero offsets put the label at the top of the page, so r.Top is 0 and the gap can be read
        // straight from m.Top.
        job->SetPrintOffsetX(0);
        job->SetPrintOffsetY(0);
        job->Label()->SetLHeight(height);
        job->Label()->SetMiddle(1);
        const TRect r = job->GetLabelRect(1, 1);
        QCOMPARE(r.Top, 0);
        const TRect m = job->GetMiddleRect(r);
        QCOMPARE(m.Top, gap);
        QCOMPARE(m.Bottom, r.Bottom - gap);
    }

    void styles_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QList<double>>("sides"); // left, top, right, bottom
        QTest::addColumn<int>("styles");
        // Left-to-right labels draw their signs only from the left and right sides, so top and
        // bottom alone give 0. Turned labels take them from the bottom (left sign) and the top
        // (right sign), so their left and right sides are ignored.
        QTest::newRow("l2r none") << int(poLeft2Right) << QList<double> { 0, 3, 0, 3 } << 0;
        QTest::newRow("l2r left") << int(poLeft2Right) << QList<double> { 1, 0, 0, 0 } << int(fsLeftSign);
        QTest::newRow("l2r right") << int(poLeft2Right) << QList<double> { 0, 0, 1, 0 } << int(fsRightSign);
        QTest::newRow("t2b bottom 3") << int(poTop2Bottom) << QList<double> { 0, 0, 0, 3 } << int(fsLeftSign);
        QTest::newRow("t2b top") << int(poTop2Bottom) << QList<double> { 2, 1, 2, 0 } << int(fsRightSign);
    }
    void styles()
    {
        QFETCH(int, orientation);
        QFETCH(QList<double>, sides);
        QFETCH(int, styles);
        auto job = sheetJob();
        job->Label()->SetOrientation(TPrintOrientation(orientation));
        // The columns are applied in setBorder's index order: left, top, right, bottom.
        for (int i = 0; i < 4; ++i)
            job->Label()->Border()->setBorder(i, sides.at(i));
        QCOMPARE(int(job->GetStyles()), styles);
    }
};

TN_TEST(LabelSheetGeometry);
#include "tst_LabelSheetGeometry.moc"
