/*
 * Checks where a TBaseLabelPrint job puts each record on a sheet and what it draws there: the
 * record in each cell, one page's pixels, refused grid sizes, labels running into the page margin,
 * and PDF output read back through the pdftotext and pdfinfo tools. Sheet builds a job with a data
 * set and data source, and recordCells hooks both print events. Each drawn cell then logs
 * "page/row,col#index=record" and suppresses the default label. drawAll renders every page and
 * returns that log, which the data-driven tests compare with their expected cells.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "TestDataSet.h"

#include "TBaseLabelPrint.h"
#include "base/Exceptions.h"
#include "standard/TLabelDesign.h"

#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <limits>

namespace
{
// A sheet at 300 pixels per inch unless told: 70 x 36 mm labels, 2.5 mm between columns, the
// grid at (10, 5) mm in a page area with 10 mm margins.
struct Sheet {
    TBaseLabelPrint job;
    TestDataSet data;
    TDataSource source;
    TLabelDesign design;
    QStringList cells; // "page/row,col#labelIndex=record" of every print event

    // Tests that only read the cell log pass 50 pixels per inch. Raster checks keep 300, and their
    // pixel coordinates assume it: A4 becomes 2480 x 3508 and the 10 mm margin becomes 118 pixels.
    Sheet(int rows, int cols, int records, int ppi = 300)
    {
        job.SetDeviceResolution(ppi);
        // Grouping the settings inside BeginUpdate/EndUpdate keeps each setter from refreshing on
        // its own. EndUpdate emits nothing by itself (see beginEndUpdate in the job tests), so
        // Refresh is called afterwards.
        job.BeginUpdate();
        job.SetPRowCount(rows);
        job.SetPColCount(cols);
        job.Label()->SetLWidth(70);
        job.Label()->SetLHeight(36);
        job.SetPColDist(2.5);
        job.SetPrintOffsetX(10);
        job.SetPrintOffsetY(5);
        job.SetStartLabelIdx(1);
        job.SetPrintOption(poPrintData);
        data.SetRecords(records);
        data.Open();
        source.SetDataSet(&data);
        job.SetDataSource(&source);
        job.EndUpdate();
        job.Refresh();
    }
    // Records the cells through the print event and leaves them empty.
    void recordCells()
    {
        job.SetLabelDesign(&design);
        // With zero fields or no label design the print events are not raised and the default
        // label is drawn instead (see whenTheEventIsRaised). The design supplies five fields.
        job.SetMaxFields(5);
        // One handler serves both data and layout events. RecNo is the data set's current record
        // when the event fires, so layout mode logs "=1" for every cell. Setting printDefault to
        // false leaves the cell without ink.
        const auto handler = [this](TBaseLabelPrint*, TPControlList*, TCanvas&, TDrawArea, TDrawTarget, int page,
                                 int row, int col, int index, bool& printDefault) {
            cells << QStringLiteral("%1/%2,%3#%4=%5").arg(page).arg(row).arg(col).arg(index).arg(data.RecNo());
            printDefault = false;
        };
        job.SetOnPrintData(handler);
        job.SetOnPrintLayout(handler);
    }
    QStringList drawAll(TDrawTarget target = dtPreview)
    {
        cells.clear();
        // Tests change copies, start index and fill order after construction, so pages are updated
        // before PageCount is read.
        job.UpdatePages();
        for (int page = 1; page <= job.PageCount(); ++page)
            job.PageImage(page, target);
        return cells;
    }
    // A label cell's rectangle on the paper.
    QRect paperRect(int row, int col) const
    {
        // GetLabelRect is relative to the page area; adding PageAreaOffset gives paper pixels. At
        // 300 ppi the offset (118,118) moves label (1,1) from (118,59) to the
        // QRect(236,177,828,425) that rasterOfOnePage expects.
        return job.GetLabelRect(row, col).toQRect().translated(job.PageAreaOffset());
    }
};

// Three columns that fit the width of the page area.
void fitWidth(Sheet& s)
{
    // Three 60 mm labels with two 2.5 mm gaps take 185 mm, which fits the 190 mm width of an A4
    // page area with 10 mm margins once the 10 mm X offset is removed.
    s.job.Label()->SetLWidth(60);
    s.job.SetPrintOffsetX(0);
}

// pdftotext is given -f and -l to extract one page and "-" to write the text to stdout. The result
// is empty if the tool has not finished within 30 seconds.
QString pdfText(const QString& file, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
        { QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), file, QStringLiteral("-") });
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo prints "Key: value" lines; the text after the first colon is returned trimmed, or an
// empty string when no line has the key.
QString pdfInfo(const QString& file, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), { file });
    p.waitForFinished(30000);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines)
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return QString();
}

// Collecting into a set makes the comparison ignore text order and repeated records.
QSet<int> recordsIn(const QString& text)
{
    QSet<int> records;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("Dataset-Record (\\d+)")).globalMatch(text);
    while (it.hasNext())
        records.insert(it.next().captured(1).toInt());
    return records;
}

constexpr QRgb kBlack = 0x000000;
constexpr QRgb kPreviewGrey = 0xE0DDD8; // $D8DDE0 as RGB
} // namespace

class LabelPageDrawing : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cellRecords_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("fillOrder");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("cells");
        // Trace: start index 2 leaves cell 1 empty. Record 1 fills positions 2 and 3, and record 2
        // fills positions 4 and 5, which wrap to page 2 as cells 1 and 2.
        QTest::newRow("2 copies from 2 on 3x1") << 3 << 1 << int(poLeft2Right) << 2 << 2 << 2
                                                << QStringList { "1/2,1#2=1", "1/3,1#3=1", "2/1,1#1=2", "2/2,1#2=2" };
        // Top-to-bottom fill runs down a column first, so index = (col - 1) * rows + row; on 2
        // rows, cell (1,2) is position 3.
        QTest::newRow("column by column on 2x3") << 2 << 3 << int(poTop2Bottom) << 4 << 1 << 1
                                                 << QStringList { "1/1,1#1=1", "1/2,1#2=2", "1/1,2#3=3", "1/2,2#4=4" };
        QTest::newRow("column by column, 2 copies from 2 on 2x2")
            << 2 << 2 << int(poTop2Bottom) << 3 << 2 << 2
            << QStringList { "1/2,1#2=1", "1/1,2#3=1", "1/2,2#4=2", "2/1,1#1=2", "2/2,1#2=3", "2/1,2#3=3" };
        QTest::newRow("row by row on 2x3 from 3")
            << 2 << 3 << int(poLeft2Right) << 3 << 1 << 3 << QStringList { "1/1,3#3=1", "1/2,1#4=2", "1/2,2#5=3" };
        // Start 6 on a 2 x 2 sheet is page 2, position 2, so page 1 raises no events at all.
        QTest::newRow("start on page 2 keeps its cells empty")
            << 2 << 2 << int(poLeft2Right) << 3 << 1 << 6 << QStringList { "2/1,2#2=1", "2/2,1#3=2", "2/2,2#4=3" };
        // Start 4 skips the first row of three cells. The six copies (three records twice) then
        // fill positions 4 to 9.
        QTest::newRow("3 records x 2 from 4 on 6x3")
            << 6 << 3 << int(poLeft2Right) << 3 << 2 << 4
            << QStringList { "1/2,1#4=1", "1/2,2#5=1", "1/2,3#6=2", "1/3,1#7=2", "1/3,2#8=3", "1/3,3#9=3" };
    }
    void cellRecords()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(int, fillOrder);
        QFETCH(int, records);
        QFETCH(int, copies);
        QFETCH(int, start);
        QFETCH(QStringList, cells);
        Sheet s(rows, cols, records, 50);
        s.recordCells();
        s.job.SetPrintOrientation(TPrintOrientation(fillOrder));
        s.job.SetCopies(copies);
        s.job.SetStartLabelIdx(start);
        QCOMPARE(s.drawAll(), cells);
        // A page drawn again, in any order, shows the same.
        if (s.job.PageCount() > 1) {
            s.cells.clear();
            s.job.PageImage(2, dtPrint);
            s.job.PageImage(1, dtPrint);
            QStringList again = s.cells;
            std::sort(again.begin(), again.end());
            QStringList sorted = cells;
            std::sort(sorted.begin(), sorted.end());
            QCOMPARE(again, sorted);
        }
    }

    // Trace: start 5 on a 4-cell page skips all of page 1. That gives 4 + 10 records x 3 copies =
    // 34 positions over 34 / 4 rounded up = 9 pages, and 30 events. Position 34 is page 9,
    // position 2, which is row 1, column 2.
    void thirtyLabelsOnNinePages()
    {
        Sheet s(2, 2, 10, 50);
        s.recordCells();
        s.job.SetCopies(3);
        s.job.SetStartLabelIdx(5);
        const QStringList cells = s.drawAll();
        QCOMPARE(s.job.TotalLabels(), 34);
        QCOMPARE(s.job.PageCount(), 9);
        QCOMPARE(cells.size(), 30);
        QCOMPARE(cells.first(), QStringLiteral("2/1,1#1=1"));
        QCOMPARE(cells.last(), QStringLiteral("9/1,2#2=10")); // position 34
    }

    // The event goes by PrintOption and needs a layout and fields; otherwise the default label.
    void whenTheEventIsRaised_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("dataOpen");
        QTest::addColumn<bool>("layout");
        QTest::addColumn<int>("maxFields");
        QTest::addColumn<int>("events");
        // With 3 open records, 3 events fire. With a closed data set or in layout mode, all 4
        // cells of the 2 x 2 page fire. Without a layout or without fields, nothing fires.
        QTest::newRow("data: three records") << int(poPrintData) << true << true << 5 << 3;
        QTest::newRow("data, closed data set") << int(poPrintData) << false << true << 5 << 4;
        QTest::newRow("no layout") << int(poPrintData) << true << false << 5 << 0;
        QTest::newRow("no fields") << int(poPrintData) << true << true << 0 << 0;
        QTest::newRow("layout mode") << int(poPrintLayout) << true << true << 5 << 4;
    }
    void whenTheEventIsRaised()
    {
        QFETCH(int, option);
        QFETCH(bool, dataOpen);
        QFETCH(bool, layout);
        QFETCH(int, maxFields);
        QFETCH(int, events);
        Sheet s(2, 2, 3, 50);
        s.recordCells();
        if (!layout)
            s.job.SetLabelDesign(nullptr);
        s.job.SetMaxFields(maxFields);
        s.job.SetPrintOption(TPrintOption(option));
        if (!dataOpen)
            s.data.Close();
        const QImage img = s.job.PageImage(1, dtPrint);
        QCOMPARE(s.cells.size(), events);
        // A handler that keeps PrintDefault false leaves the cell to itself.
        const int inked = TestSupport::countColor(img, kBlack, s.paperRect(1, 1));
        // The first cell carries ink exactly when no event suppressed its default label.
        QCOMPARE(inked == 0, events > 0);
    }

    // Frames where the geometry puts them; preview shading and guides never on paper.
    void rasterOfOnePage_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<bool>("marginLines");
        QTest::newRow("data, printed") << int(poPrintData) << int(dtPrint) << false << false;
        QTest::newRow("data, preview") << int(poPrintData) << int(dtPreview) << false << true;
        QTest::newRow("layout, printed") << int(poPrintLayout) << int(dtPrint) << false << true;
        QTest::newRow("layout, preview") << int(poPrintLayout) << int(dtPreview) << true << true;
    }
    void rasterOfOnePage()
    {
        QFETCH(int, option);
        QFETCH(int, target);
        QFETCH(bool, grey);
        QFETCH(bool, marginLines);
        Sheet s(2, 2, 4);
        s.job.SetPrintOption(TPrintOption(option));
        // Middle 8 gives the dotted strip checked further down.
        s.job.Label()->SetMiddle(8);
        const QImage img = s.job.PageImage(1, TDrawTarget(target));
        QCOMPARE(img.size(), QSize(2480, 3508));
        const QPoint area = s.job.PageAreaOffset();
        QCOMPARE(area, QPoint(118, 118));

        // Label (1,1) is (118,59)-(946,484) in the page area: its frame covers the border
        // pixels of that rectangle, nothing outside it.
        const QRect cell = s.paperRect(1, 1);
        QCOMPARE(cell, QRect(236, 177, 828, 425));
        for (const QPoint& p : { cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight(),
                 QPoint(cell.center().x(), cell.top()), QPoint(cell.left(), cell.top() + 20) })
            QCOMPARE(img.pixel(p) & 0xFFFFFF, kBlack);
        QVERIFY(img.pixel(cell.left() - 1, cell.top() + 50) != qRgb(0, 0, 0));
        QVERIFY(img.pixel(cell.right() + 1, cell.top() + 50) != qRgb(0, 0, 0));
        // The dotted middle strip (118,224)-(946,319): its top edge carries dots.
        const QRect middleTop(cell.left() + 1, 224 + area.y(), cell.width() - 2, 1);
        // More than 100 black pixels but fewer than the row's width means dots, not a solid line.
        QVERIFY(TestSupport::countColor(img, kBlack, middleTop) > 100);
        QVERIFY(TestSupport::countColor(img, kBlack, middleTop) < middleTop.width());

        // The grey shading appears only in the layout preview.
        QCOMPARE(TestSupport::countColor(img, kPreviewGrey) > 0, grey);
        // Above the page area, on the page area's left edge: only a guide line puts ink there.
        const QRect leftGuide(area.x(), 0, 1, area.y());
        QCOMPARE(TestSupport::countColor(img, kBlack, leftGuide) > 0, marginLines);
        const QRect topMargin(0, 0, img.width(), area.y());
        // In a printed data page, every pixel above the page area is white.
        if (!marginLines)
            QCOMPARE(TestSupport::countColor(img, 0xFFFFFF, topMargin), topMargin.width() * topMargin.height());
    }

    // More rows or columns than a page can hold are refused with a message naming the value.
    void countBeyondAPageRefused_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<int>("count");
        QTest::newRow("columns 2^31-1") << false << std::numeric_limits<int>::max();
        QTest::newRow("rows 2^31-1") << true << std::numeric_limits<int>::max();
        // MaxCellsPerAxis + 1 is the smallest row count that is refused.
        QTest::newRow("rows just beyond") << true << TBaseLabelPrint::MaxCellsPerAxis + 1;
    }
    void countBeyondAPageRefused()
    {
        QFETCH(bool, rows);
        QFETCH(int, count);
        Sheet s(3, 2, 4);
        try {
            if (rows)
                s.job.SetPRowCount(count);
            else
                s.job.SetPColCount(count);
            QFAIL("no exception");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(rows ? QLatin1String(" rows") : QLatin1String(" columns")),
                qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QString::number(count)), qPrintable(e.Message()));
        }
        // A refused value leaves the earlier 3 x 2 grid in place, while exactly MaxCellsPerAxis is
        // accepted.
        QCOMPARE(s.job.PRowCount(), 3);
        QCOMPARE(s.job.PColCount(), 2);
        s.job.SetPRowCount(TBaseLabelPrint::MaxCellsPerAxis);
        QCOMPARE(s.job.PRowCount(), TBaseLabelPrint::MaxCellsPerAxis);
    }

    // A page with the most rows and columns draws only the cells that lie on it, each with
    // its position in fill order.
    void pageCostsItsCells_data()
    {
        QTest::addColumn<int>("fillOrder");
        QTest::newRow("row by row") << int(poLeft2Right);
        QTest::newRow("column by column") << int(poTop2Bottom);
    }
    void pageCostsItsCells()
    {
        QFETCH(int, fillOrder);
        const int n = TBaseLabelPrint::MaxCellsPerAxis;
        // With only one record, layout mode is used so that every cell on the page still raises an
        // event.
        Sheet s(n, n, 1, 50);
        s.job.SetPrintOption(poPrintLayout);
        s.job.SetPrintOrientation(TPrintOrientation(fillOrder));
        s.recordCells();
        const QStringList cells = s.drawAll();
        const QRect page = s.job.PageRect().toQRect();
        QStringList onPage;
        // At 50 ppi, 12 rows of 36 mm (432 mm) cover the 297 mm page height. 6 columns of 72.5 mm
        // (435 mm) cover its 210 mm width. So only this corner of the grid can touch the page.
        for (int row = 1; row <= 12; ++row)
            for (int col = 1; col <= 6; ++col)
                if (s.job.GetLabelRect(row, col).toQRect().intersects(page)) {
                    const int index = fillOrder == poLeft2Right ? (row - 1) * n + col : (col - 1) * n + row;
                    onPage << QStringLiteral("1/%1,%2#%3=1").arg(row).arg(col).arg(index);
                }
        QVERIFY(onPage.size() >= 6);
        for (const QString& cell : onPage)
            QVERIFY2(cells.contains(cell), qPrintable(cell + QStringLiteral(" not in ") + cells.join(' ')));
        // The upper bound allows the on-page cells plus a fringe of two rows, two columns and four
        // corners. A page of an n x n grid therefore raises events only near the paper.
        QVERIFY2(cells.size() <= onPage.size() + 2 * 12 + 2 * 6 + 4, qPrintable(QString::number(cells.size())));
    }

    // Labels in a page margin are drawn with their records while any part of them is on the
    // paper; a label wholly beside the paper is skipped. Five 10 mm labels in a row, 40 mm
    // left margin.
    void labelsInTheMargin_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("first label 5 mm from the paper's edge")
            << -35 << QStringList { "1/1,1#1=1", "1/1,2#2=2", "1/1,3#3=3", "1/1,4#4=4", "1/1,5#5=5" };
        QTest::newRow("first label half on the paper")
            << -45 << QStringList { "1/1,1#1=1", "1/1,2#2=2", "1/1,3#3=3", "1/1,4#4=4", "1/1,5#5=5" };
        QTest::newRow("first label beside the paper")
            << -51 << QStringList { "1/1,2#2=2", "1/1,3#3=3", "1/1,4#4=4", "1/1,5#5=5" };
    }
    void labelsInTheMargin()
    {
        QFETCH(int, offset);
        QFETCH(QStringList, cells);
        // At 100 ppi, a 40 mm left border with five 10 mm labels and no gap. The negative X offset
        // moves the grid into that border.
        Sheet s(1, 5, 5, 100);
        s.job.Border()->SetLeft(40);
        s.job.Label()->SetLWidth(10);
        s.job.SetPColDist(0);
        s.job.SetPrintOffsetX(offset);
        s.recordCells();
        // At -35 the first label starts 5 mm in from the paper edge. At -45 it spans -5 to 5 mm.
        // At -51 it spans -11 to -1 mm and is skipped, yet the second cell still shows record 2,
        // so the records do not shift.
        QCOMPARE(s.drawAll(dtPrint), cells);

        // The default label of the first cell is printed where it lies on the paper.
        s.job.SetOnPrintData(nullptr);
        const QImage img = s.job.PageImage(1, dtPrint);
        const QRect first = s.paperRect(1, 1);
        const QRect visible = first.intersected(img.rect());
        if (offset == -51) {
            // A width of one pixel is allowed for rounding at the paper edge.
            QVERIFY(visible.width() <= 1);
        } else {
            QVERIFY(visible.width() > 10);
            QVERIFY2(TestSupport::countColor(img.copy(visible), kBlack) > 20,
                qPrintable(QStringLiteral("no ink in %1,%2 %3x%4")
                               .arg(visible.x())
                               .arg(visible.y())
                               .arg(visible.width())
                               .arg(visible.height())));
        }
    }

    void noCellsWithoutRowsOrColumns()
    {
        // A grid of no rows or columns still yields one page, and that page stays entirely white.
        Sheet s(0, 0, 4);
        QCOMPARE(s.job.PColCount(), 0);
        QCOMPARE(s.job.PageCount(), 1);
        const QImage img = s.job.PageImage(1, dtPrint);
        QCOMPARE(TestSupport::countColor(img, 0xFFFFFF), img.width() * img.height());
    }

    void pdfOfTwentyRecords()
    {
        // 6 x 3 gives 18 cells per page, so 20 records print records 1 to 18 on page 1 and 19 and
        // 20 on page 2.
        Sheet s(6, 3, 20);
        fitWidth(s);
        const QString file = TestSupport::tempDir() + QStringLiteral("/labels.pdf");
        s.job.PrintToPdf(file, 1, s.job.PageCount());
        QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("2"));
        // A4 in PostScript points is 595 x 842.
        QCOMPARE(pdfInfo(file, QStringLiteral("Page size")), QStringLiteral("595 x 842 pts (A4)"));
        QSet<int> first;
        for (int i = 1; i <= 18; ++i)
            first.insert(i);
        QCOMPARE(recordsIn(pdfText(file, 1)), first);
        QCOMPARE(recordsIn(pdfText(file, 2)), (QSet<int> { 19, 20 }));
    }

    void defaultLabelTexts_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // A closed data set prints this message in every cell instead of record text.
        QTest::newRow("closed data set") << int(poPrintData) << false << "C"
                                         << "Dataset not Active";
        // Layout mode prints the label size with one decimal in the default locale's number
        // format, hence the comma for German.
        QTest::newRow("layout") << int(poPrintLayout) << true << "C"
                                << "60.0 x 36.0";
        QTest::newRow("layout, German") << int(poPrintLayout) << true << "de_DE"
                                        << "60,0 x 36,0";
    }
    void defaultLabelTexts()
    {
        QFETCH(int, option);
        QFETCH(bool, open);
        QFETCH(QString, locale);
        QFETCH(QString, text);
        Sheet s(1, 3, 3);
        fitWidth(s);
        s.job.SetPrintOption(TPrintOption(option));
        if (!open)
            s.data.Close();
        // The default locale is restored before rethrowing, so a failed print does not leave
        // German formatting for later tests.
        QLocale::setDefault(QLocale(locale));
        const QString file = TestSupport::tempDir() + QStringLiteral("/labels.pdf");
        try {
            s.job.PrintToPdf(file, 1, 1);
        } catch (...) {
            QLocale::setDefault(QLocale::c());
            throw;
        }
        QLocale::setDefault(QLocale::c());
        // One row of three cells gives three copies of the text.
        QCOMPARE(pdfText(file, 1).count(text), 3);
    }
};

TN_TEST(LabelPageDrawing);
#include "tst_LabelPageDrawing.moc"
