/*
 * Checks the bookkeeping of a TBaseLabelPrint job without drawing. It covers label totals and page
 * counts, the values each setter refuses, the Refreshed signal and BeginUpdate/EndUpdate nesting.
 * It also checks the links to data sources and label designs, and a round trip through component
 * text. Fixture sets the job up outside any update, and each test then watches Refreshed with a
 * QSignalSpy.
 */
#include "TestRegistry.h"

#include "TestDataSet.h"

#include "TBaseLabelPrint.h"
#include "component/ComponentStream.h"
#include "standard/TLabelDesign.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
struct Fixture {
    TBaseLabelPrint job;
    TestDataSet data;
    TDataSource source;

    Fixture(int rows, int cols, int records)
    {
        job.SetDeviceResolution(300);
        job.SetPRowCount(rows);
        job.SetPColCount(cols);
        data.SetRecords(records);
        data.Open();
        source.SetDataSet(&data);
        job.SetDataSource(&source);
        job.SetPrintOption(poPrintData);
        job.SetStartLabelIdx(1);
    }
};
} // namespace

class LabelPrintJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagination_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("mode"); // data, layout, closed, empty
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("startAfter");
        // Trace: start 4 skips 3 positions, and 3 records x 2 copies add 6, giving 9 total, which
        // fits the 18 cells of one page.
        QTest::newRow("3 records x 2 from 4 on 6x3") << 6 << 3 << 3 << 2 << 4 << "data" << qint64(9) << 1 << 4;
        QTest::newRow("10 records on 2x2") << 2 << 2 << 10 << 1 << 1 << "data" << qint64(10) << 3 << 1;
        QTest::newRow("10 records x 3 from 5 on 2x2") << 2 << 2 << 10 << 3 << 5 << "data" << qint64(34) << 9 << 5;
        QTest::newRow("start 0 becomes 1") << 2 << 2 << 5 << 1 << 0 << "data" << qint64(5) << 2 << 1;
        // Start 6 skips 5 positions; with 3 records that makes 8, which on 4 cells per page is 2
        // pages.
        QTest::newRow("start beyond the first page") << 2 << 2 << 3 << 1 << 6 << "data" << qint64(8) << 2 << 6;
        // In layout mode copies are ignored: 2 skipped positions plus the 4 cells of one page give
        // 6.
        QTest::newRow("layout mode") << 2 << 2 << 10 << 3 << 3 << "layout" << qint64(6) << 1 << 3;
        // A closed data set fills one page from the start: 1 skipped + 18 cells = 19. An empty
        // data set gives 18 the same way.
        QTest::newRow("closed data set") << 6 << 3 << 10 << 1 << 2 << "closed" << qint64(19) << 1 << 2;
        QTest::newRow("empty data set") << 6 << 3 << 0 << 1 << 1 << "empty" << qint64(18) << 1 << 1;
        QTest::newRow("no rows: one page") << 0 << 3 << 10 << 1 << 1 << "data" << qint64(10) << 1 << 1;
        // 40000 records x 60000 copies = 2.4 billion labels, which is beyond int, hence qint64. At
        // 100 cells per page that is 24,000,000 pages.
        QTest::newRow("past 2^31 labels")
            << 10 << 10 << 40000 << 60000 << 1 << "data" << qint64(2400000000) << 24000000 << 1;
    }
    void pagination()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, records);
        QFETCH(int, copies);
        QFETCH(int, start);
        QFETCH(QString, mode);
        QFETCH(qint64, total);
        QFETCH(int, pages);
        QFETCH(int, startAfter);
        Fixture f(rows, cols, records);
        f.job.BeginUpdate();
        f.job.SetCopies(copies);
        f.job.SetStartLabelIdx(start);
        if (mode == QLatin1String("layout"))
            f.job.SetPrintOption(poPrintLayout);
        if (mode == QLatin1String("closed"))
            f.data.Close();
        f.job.EndUpdate();
        // EndUpdate does not refresh by itself, so totals and pages are recomputed only here.
        f.job.Refresh();
        QCOMPARE(f.job.IsDataMode(), mode == QLatin1String("data"));
        QCOMPARE(f.job.TotalLabels(), total);
        QCOMPARE(f.job.PageCount(), pages);
        QCOMPARE(f.job.StartLabelIdx(), startAfter);
    }

    // Which values each setter refuses, and that every stored value refreshes once.
    void setters_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("StartLabelIdx same") << QByteArray("StartLabelIdx") << QVariant(1) << 0 << QVariant(1);
        // A start index below 1 is clamped to 1 and still counts as a change. An unchanged value
        // emits nothing.
        QTest::newRow("StartLabelIdx -3") << QByteArray("StartLabelIdx") << QVariant(-3) << 1 << QVariant(1);
        QTest::newRow("StartLabelIdx 7") << QByteArray("StartLabelIdx") << QVariant(7) << 1 << QVariant(7);
        QTest::newRow("MaxFields same") << QByteArray("MaxFields") << QVariant(0) << 0 << QVariant(0);
        QTest::newRow("MaxFields -1") << QByteArray("MaxFields") << QVariant(-1) << 1 << QVariant(-1);
        QTest::newRow("PrintOption same")
            << QByteArray("PrintOption") << QVariant::fromValue(poPrintData) << 0 << QVariant::fromValue(poPrintData);
        QTest::newRow("PrintOption layout") << QByteArray("PrintOption") << QVariant::fromValue(poPrintLayout) << 1
                                            << QVariant::fromValue(poPrintLayout);
        QTest::newRow("PrintOrientation same") << QByteArray("PrintOrientation") << QVariant::fromValue(poLeft2Right)
                                               << 0 << QVariant::fromValue(poLeft2Right);
        QTest::newRow("PrintOrientation t2b") << QByteArray("PrintOrientation") << QVariant::fromValue(poTop2Bottom)
                                              << 1 << QVariant::fromValue(poTop2Bottom);
        // PrintOffsetX refreshes even when the value is unchanged, unlike the other setters listed
        // here.
        QTest::newRow("PrintOffsetX same") << QByteArray("PrintOffsetX") << QVariant(0) << 1 << QVariant(0);
        QTest::newRow("PrintOffsetY -4") << QByteArray("PrintOffsetY") << QVariant(-4) << 1 << QVariant(-4);
        // Refused counts and distances keep the old value (2 columns, 3 rows, 0 distance) and emit
        // nothing.
        QTest::newRow("_PColCount 0") << QByteArray("_PColCount") << QVariant(0) << 0 << QVariant(2);
        QTest::newRow("_PColCount same") << QByteArray("_PColCount") << QVariant(2) << 0 << QVariant(2);
        QTest::newRow("_PRowCount 5") << QByteArray("_PRowCount") << QVariant(5) << 1 << QVariant(5);
        QTest::newRow("_PRowCount -1") << QByteArray("_PRowCount") << QVariant(-1) << 0 << QVariant(3);
        QTest::newRow("_PRowDist -1") << QByteArray("_PRowDist") << QVariant(-1.0) << 0 << QVariant(0.0);
        QTest::newRow("_PColDist 2.5") << QByteArray("_PColDist") << QVariant(2.5) << 1 << QVariant(2.5);
        QTest::newRow("_PColDist same") << QByteArray("_PColDist") << QVariant(0.0) << 0 << QVariant(0.0);
        QTest::newRow("_PageHeight same") << QByteArray("_PageHeight") << QVariant(297) << 0 << QVariant(297);
        QTest::newRow("_PageHeight 148") << QByteArray("_PageHeight") << QVariant(148) << 1 << QVariant(148);
        QTest::newRow("_PageWidth 297") << QByteArray("_PageWidth") << QVariant(297) << 1 << QVariant(297);
    }
    void setters()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        QFETCH(int, refreshes);
        QFETCH(QVariant, after);
        Fixture f(3, 2, 4);
        QSignalSpy refreshed(&f.job, &TCustomPrintJob::Refreshed);
        // Properties are set by name through the Qt property system, so this also checks that each
        // setter is exposed there.
        QVERIFY(f.job.setProperty(property, value));
        QCOMPARE(refreshed.count(), refreshes);
        QCOMPARE(f.job.property(property), after);
        // Inside an update nothing refreshes.
        f.job.BeginUpdate();
        f.job.setProperty(property, QVariant(42));
        f.job.Refresh();
        QCOMPARE(refreshed.count(), refreshes);
        f.job.EndUpdate();
        QCOMPARE(refreshed.count(), refreshes);
    }

    void paperFollowsPageSize()
    {
        Fixture f(3, 2, 4);
        f.job.SetPageWidth(297);
        f.job.SetPageHeight(210);
        QCOMPARE(f.job.PaperWidth(), 297.0);
        QCOMPARE(f.job.PaperHeight(), 210.0);
    }

    void copies()
    {
        Fixture f(3, 2, 4);
        QSignalSpy refreshed(&f.job, &TCustomPrintJob::Refreshed);
        // Copies 0 and 70000 are refused and 1 is unchanged, so nothing refreshes until 65535, the
        // highest value shown to be accepted.
        f.job.SetCopies(0);
        f.job.SetCopies(1);
        f.job.SetCopies(70000);
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(f.job.Copies(), 1);
        f.job.SetCopies(65535);
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(f.job.Copies(), 65535);
    }

    void beginEndUpdate()
    {
        Fixture f(3, 2, 4);
        QSignalSpy refreshed(&f.job, &TCustomPrintJob::Refreshed);
        // An EndUpdate without a matching BeginUpdate leaves the count at zero rather than going
        // negative.
        f.job.EndUpdate();
        QCOMPARE(f.job.UpdateCount(), 0);
        f.job.BeginUpdate();
        f.job.BeginUpdate();
        // Changes to the grid, label, border, page size and data set during a nested update emit
        // nothing; only the explicit Refresh after the count returns to zero does.
        f.job.SetPRowCount(8);
        f.job.Label()->SetLWidth(70);
        f.job.Border()->SetTop(5);
        f.job.SetPageHeight(100);
        f.data.Close();
        f.job.Refresh();
        QCOMPARE(f.job.UpdateCount(), 2);
        f.job.EndUpdate();
        QCOMPARE(f.job.UpdateCount(), 1);
        f.job.SetCopies(3);
        f.job.EndUpdate();
        QCOMPARE(f.job.UpdateCount(), 0);
        QCOMPARE(refreshed.count(), 0);
        f.job.Refresh();
        QCOMPARE(refreshed.count(), 1);
    }

    void dataSourceRefreshesOnActiveChange()
    {
        TBaseLabelPrint job;
        TestDataSet data(5);
        auto* source = new TDataSource;
        source->SetDataSet(&data);
        QSignalSpy refreshed(&job, &TCustomPrintJob::Refreshed);
        // Linking a source whose data set is closed emits nothing. Each later open or close of the
        // data set emits once, and linking the same source again emits nothing.
        job.SetDataSource(source);
        QCOMPARE(refreshed.count(), 0); // closed: nothing became active
        data.Open();
        QCOMPARE(refreshed.count(), 1);
        job.SetDataSource(source);
        QCOMPARE(refreshed.count(), 1);
        data.Close();
        QCOMPARE(refreshed.count(), 2);
        data.Open();
        QCOMPARE(refreshed.count(), 3);
        // A destroyed data source is let go of; its data set is no longer active for the job.
        delete source;
        QCOMPARE(job.DataSource(), nullptr);
        QCOMPARE(refreshed.count(), 4);
        job.SetPrintOption(poPrintData);
        QVERIFY(!job.IsDataMode());

        TDataSource colours;
        job.SetCTDataSource(&colours);
        QCOMPARE(job.CTDataSource(), &colours);
        QCOMPARE(refreshed.count(), 5);
    }

    // The sheet settings travel as component text, the label and page border as sub-objects.
    void componentText()
    {
        TComponent module;
        module.SetName(QStringLiteral("Module"));
        auto* job = new TBaseLabelPrint(&module);
        job->SetName(QStringLiteral("LabelPrint"));
        job->SetStartLabelIdx(1);
        job->SetPRowCount(8);
        job->SetPColCount(3);
        job->SetPColDist(2.5);
        job->SetPageWidth(297);
        job->SetPageHeight(210);
        job->SetPrintOrientation(poTop2Bottom);
        job->Border()->SetLeft(4.5);
        job->Label()->SetLWidth(70);
        job->Label()->SetLHeight(37);
        job->Label()->SetMiddle(6);
        job->Label()->SetOrientation(poTop2Bottom);
        job->Label()->Border()->SetTop(1.5);
        const QString text = WriteComponentText(job);
        QVERIFY2(text.contains(QStringLiteral("_Label._Border._Top = 1.5")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("_Border._Left = 4.5")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("PrintOrientation = poTop2Bottom")), qPrintable(text));

        TComponent other;
        other.SetName(QStringLiteral("Module"));
        auto* copy = new TBaseLabelPrint(&other);
        const ReadStop stop = ReadComponentText(text, copy);
        QVERIFY2(!stop.stopped, qPrintable(stop.reason));
        QCOMPARE(WriteComponentText(copy), text);
        QCOMPARE(copy->PaperWidth(), 297.0);
        QCOMPARE(copy->PageMargins().left(), 4.5);
        QCOMPARE(copy->Label()->DeviceWidth(), job->Label()->DeviceWidth());
        QCOMPARE(copy->GetLabelRect(2, 2), job->GetLabelRect(2, 2));
    }

    void labelDesignLinks()
    {
        TBaseLabelPrint job;
        QVERIFY(!job.HasLayout());
        QCOMPARE(job.LayoutList()->FieldCount(), 0);
        TLabelDesign first;
        auto* second = new TLabelDesign;
        // Linking a design gives the layout list its five fields, with each item bound to the
        // design's own control.
        job.SetLabelDesign(&first);
        QVERIFY(job.HasLayout());
        QCOMPARE(job.LayoutList()->FieldCount(), 5);
        QCOMPARE(job.LayoutList()->GetItem(0)->Control(), first.Field1());
        QCOMPARE(job.LayoutList()->Middle()->Control(), first.Middle());

        // Switching designs unregisters the job from the old design's PrintJobs, so changes to the
        // old design no longer refresh the job.
        job.SetLabelDesign(second);
        QCOMPARE(job.LayoutList()->FieldCount(), 5);
        QCOMPARE(job.LayoutList()->GetItem(4)->Control(), second->Field5());
        QCOMPARE(job.LayoutList()->Signature()->Control(), second->Signature());
        QCOMPARE(first.PrintJobs().Count(), 0);
        QCOMPARE(second->PrintJobs().Count(), 1);

        QSignalSpy refreshed(&job, &TCustomPrintJob::Refreshed);
        first.Field2()->SetAngle(ta90);
        QCOMPARE(refreshed.count(), 0);
        second->Field2()->SetAngle(ta90);
        QCOMPARE(refreshed.count(), 1);

        // Deleting the linked design clears the link and empties the layout list.
        delete second;
        QCOMPARE(job.LabelDesign(), nullptr);
        QCOMPARE(job.LayoutList()->FieldCount(), 0);
        QVERIFY(!job.HasLayout());

        // A job that goes away unregisters itself.
        {
            TBaseLabelPrint other;
            other.SetLabelDesign(&first);
            QCOMPARE(first.PrintJobs().Count(), 1);
        }
        QCOMPARE(first.PrintJobs().Count(), 0);
        // The job from the block above has unregistered, so changing the design no longer reaches
        // it.
        first.Field1()->SetAngle(ta180);
    }
};

TN_TEST(LabelPrintJob);
#include "tst_LabelPrintJob.moc"
