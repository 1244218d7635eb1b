/*
 * Tests TCustomPrintJob through RecordingJob, a subclass whose UpdatePagination reports
 * pagesWanted as the page count and whose DrawPage records each call and the canvas settings it
 * was given, then marks the page area's corner. The tests set resolution, paper size and margins,
 * and render through PageImage, PrintInto or PrintToPdf. They then check the recorded calls, the
 * image pixels, and the PDF's page count and page size as read back with pdfInfo. Other tests
 * check when the Refreshed signal fires, and what files a failed print leaves on disk.
 */
#include "PdfTools.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "base/Exceptions.h"
#include "printing/TCustomPrintJob.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTest>
#include <functional>

using PdfTools::pdfInfo;

namespace
{
// One DrawPage call as it was received: page number, rect, area and target, plus the device
// position of the page area's origin.
struct DrawCall {
    int page;
    TRect rect;
    TDrawArea area;
    TDrawTarget target;
    QPointF origin; // where the page area's (0,0) lies on the device
};

// A job whose pages mark their page area's corner and record how they were called.
class RecordingJob : public TCustomPrintJob
{
public:
    using TCustomPrintJob::TCustomPrintJob;
    // Appended in call order, so a test can compare the pages in it against the expected printed
    // sequence.
    QList<DrawCall> calls;
    int resolutionChanges = 0;
    // The count UpdatePagination passes to SetPageCount; a test sets it before the job paginates
    // to choose how many pages exist.
    int pagesWanted = 1;
    // Optional hook run at the end of each DrawPage, after the mark is filled; tests use it to
    // change the job mid-draw or to throw on a chosen page.
    std::function<void(int page)> duringDraw;
    QString fontName;
    int fontSize = 0;
    // The last pen and brush colours seen stay clNone until a page has been drawn; penWidth uses
    // -1 for the same purpose.
    TColor penColor = clNone, brushColor = clNone;
    int penWidth = -1;

protected:
    // Paginates by handing pagesWanted to SetPageCount, so the page count follows whatever the
    // test set in that field.
    bool UpdatePagination() override
    {
        SetPageCount(pagesWanted);
        return false;
    }
    void DrawPage(TCanvas& canvas, int page, const TRect& rect, TDrawArea area, TDrawTarget target) override
    {
        // The origin is the painter transform applied to (0,0): with margins of 2.54 mm left and
        // 5.08 mm top at 100 dpi it comes out as (10, 20), which shows the painter is already
        // translated to the page area.
        calls.append({ page, rect, area, target, canvas.Painter()->transform().map(QPointF(0, 0)) });
        fontName = canvas.Font().Name();
        fontSize = canvas.Font().Size();
        penColor = canvas.PenColor;
        penWidth = canvas.PenWidth;
        brushColor = canvas.BrushColor;
        // A 10x10 black square at the page area's origin gives image tests a mark to find;
        // renderPreparesAndTranslates counts its 100 pixels.
        canvas.Painter()->fillRect(QRect(0, 0, 10, 10), Qt::black);
        if (duringDraw)
            duringDraw(page);
    }
    // Counts notifications, so tests can see that setting an unchanged resolution does not notify
    // again.
    void ResolutionChanged() override { ++resolutionChanges; }
};

} // namespace

class PrintJobPack : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void resolutionAndConversion()
    {
        RecordingJob job;
        job.SetPdfOutput(QStringLiteral("/tmp/x.pdf"));
        QCOMPARE(job.Resolution(), 300);
        // A PDF output defaults to 300 dpi, so 25.4 mm (one inch) maps to 300 device units and
        // 12.7 mm maps to 150.
        QCOMPARE(job.MMToDeviceX(25.4), 300.0);
        QCOMPARE(job.MMToDeviceY(12.7), 150.0);
        QCOMPARE(job.PixelsPerInchX(), 300);
        // With no printer installed, choosing an empty printer name still leaves the 300 dpi
        // default.
        if (!TCustomPrintJob::PrinterInstalled()) {
            job.SetPrinterName(QString());
            QCOMPARE(job.Resolution(), 300);
        }

        QSignalSpy refreshed(&job, &TCustomPrintJob::Refreshed);
        job.SetDeviceResolution(600);
        QCOMPARE(job.Resolution(), 600);
        QCOMPARE(job.MMToDeviceX(25.4), 600.0);
        QCOMPARE(job.resolutionChanges, 1);
        QCOMPARE(refreshed.count(), 1);
        // Setting the same resolution again neither calls ResolutionChanged nor emits Refreshed.
        job.SetDeviceResolution(600);
        QCOMPARE(job.resolutionChanges, 1);
        QCOMPARE(refreshed.count(), 1);
        // Zero falls back to the 300 dpi default, and going from 600 to 300 counts as a second
        // change.
        job.SetDeviceResolution(0);
        QCOMPARE(job.Resolution(), 300);
        QCOMPARE(job.resolutionChanges, 2);
    }

    void pageCountAndPaperRefresh()
    {
        RecordingJob job;
        QCOMPARE(job.PageCount(), 1);
        QCOMPARE(job.PaperWidth(), 210.0);
        QCOMPARE(job.PaperHeight(), 297.0);
        QSignalSpy refreshed(&job, &TCustomPrintJob::Refreshed);
        // Setting the A4 size the paper already has emits nothing; only a real change, from 297 to
        // 148 mm, refreshes.
        job.SetPaperWidth(210);
        job.SetPaperHeight(297);
        QCOMPARE(refreshed.count(), 0);
        job.SetPaperHeight(148);
        QCOMPARE(refreshed.count(), 1);

        // Outside a refresh the count is stored and refreshes; it is never below 1.
        job.pagesWanted = 3;
        job.SetPageCount(3);
        QCOMPARE(refreshed.count(), 2);
        QCOMPARE(job.PageCount(), 3);
        job.pagesWanted = 1;
        // -4 is stored as 1, and because the count changes from 3 to 1 it still refreshes;
        // pagesWanted is set to 1 beforehand to match.
        job.SetPageCount(-4);
        QCOMPARE(job.PageCount(), 1);
        QCOMPARE(refreshed.count(), 3);
        // 0 would also become 1, which is already the count, so no refresh follows.
        job.SetPageCount(0);
        QCOMPARE(refreshed.count(), 3);
        // Margins are stored only; their owner refreshes.
        job.SetPageMargins(QMarginsF(1, 2, 3, 4));
        QCOMPARE(refreshed.count(), 3);
    }

    void pageGeometry()
    {
        RecordingJob job;
        job.SetDeviceResolution(300);
        job.SetPageMargins(QMarginsF(10, 5, 20, 2.5)); // left, top, right, bottom
        // At 300 dpi, A4 is 210/25.4*300 = 2480.3 by 297/25.4*300 = 3507.9 device pixels, rounded
        // to 2480 x 3508.
        QCOMPARE(job.PaperSizeDevice(), QSize(2480, 3508));
        // The offset is the left and top margins in device pixels: 10 mm = 118.1 and 5 mm = 59.06,
        // rounded to 118 and 59; the right margin of 20 mm becomes 236.
        QCOMPARE(job.PageAreaOffset(), QPoint(118, 59));
        // 2480 - 118 - 236, 3508 - 59 - 30 (29.53 rounds to 30)
        QCOMPARE(job.PageRect(), TRect(0, 0, 2126, 3419));
    }

    void renderPreparesAndTranslates()
    {
        RecordingJob job;
        // At 100 dpi a millimetre is 100/25.4 pixels, so this paper is 200 x 100 pixels and the
        // margins are 10 on the left and 20 on top.
        job.SetDeviceResolution(100);
        job.SetPaperWidth(50.8); // 200 px
        job.SetPaperHeight(25.4); // 100 px
        job.SetPageMargins(QMarginsF(2.54, 5.08, 0, 0));
        const QImage img = job.PageImage(1, dtPreview);
        QCOMPARE(img.size(), QSize(200, 100));
        QCOMPARE(job.calls.size(), 1);
        const DrawCall c = job.calls.first();
        QCOMPARE(c.page, 1);
        QCOMPARE(c.area, daPage);
        QCOMPARE(c.target, dtPreview);
        QCOMPARE(c.origin, QPointF(10, 20));
        // The rect is in page-area coordinates starting at 0,0: 200 - 10 by 100 - 20, because the
        // right and bottom margins are zero.
        QCOMPARE(c.rect, TRect(0, 0, 190, 80));
        // PageImage hands DrawPage a canvas with these settings: Arial 10, a black pen of width 0
        // and a white brush.
        QCOMPARE(job.fontName, QStringLiteral("Arial"));
        QCOMPARE(job.fontSize, 10);
        QCOMPARE(job.penColor, clBlack);
        QCOMPARE(job.penWidth, 0);
        QCOMPARE(job.brushColor, clWhite);
        QCOMPARE(TestSupport::countColor(img, qRgb(0, 0, 0)), 100);
        QVERIFY(TestSupport::onlyInside(img, QRect(10, 20, 10, 10)));
    }

    void nothingRefreshesWhileDrawing()
    {
        RecordingJob job;
        job.SetDeviceResolution(50);
        QSignalSpy refreshed(&job, &TCustomPrintJob::Refreshed);
        // Paper size, page count and an explicit Refresh are all requested from inside DrawPage;
        // the values must take effect, but no Refreshed may be emitted.
        job.duringDraw = [&job](int) {
            job.SetPaperWidth(100);
            job.SetPageCount(7);
            job.Refresh();
        };
        job.PageImage(1, dtPreview);
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(job.PageCount(), 7);
        QCOMPARE(job.PaperWidth(), 100.0);
        // IsDrawing must be false again once PageImage has returned.
        QVERIFY(!job.IsDrawing());
    }

    void printToPdf_data()
    {
        // Each row gives the paper size in mm, the number of pages the job paginates to, the
        // requested range, the page size pdfInfo should report, and the pages expected to be
        // drawn.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QList<int>>("printed");
        QTest::newRow("A4 portrait") << 210.0 << 297.0 << 3 << 1 << 3 << "595 x 842 pts (A4)" << QList<int> { 1, 2, 3 };
        QTest::newRow("A4 landscape") << 297.0 << 210.0 << 1 << 1 << 1 << "842 x 595 pts (A4)" << QList<int> { 1 };
        // 100 x 50 mm is 283.46 x 141.73 points at 72 per inch, reported as 283 x 142; the range
        // 2..99 is clipped to the 3 pages that exist.
        QTest::newRow("wide custom, range clipped")
            << 100.0 << 50.0 << 3 << 2 << 99 << "283 x 142 pts" << QList<int> { 2, 3 };
    }
    void printToPdf()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, pages);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, size);
        QFETCH(QList<int>, printed);
        RecordingJob job;
        job.SetPaperWidth(width);
        job.SetPaperHeight(height);
        job.pagesWanted = pages;
        const QString dir = TestSupport::tempDir();
        const QString file = dir + QStringLiteral("/out.pdf");
        // Printing must use 300 dpi and draw only the pages in range, each one with target
        // dtPrint.
        job.PrintToPdf(file, from, to);
        QCOMPARE(job.Resolution(), 300);
        QList<int> drawn;
        for (const DrawCall& c : job.calls) {
            drawn << c.page;
            QCOMPARE(c.target, dtPrint);
        }
        QCOMPARE(drawn, printed);
        QCOMPARE(pdfInfo(file, QStringLiteral("Pages")).toInt(), printed.size());
        QCOMPARE(pdfInfo(file, QStringLiteral("Page size")), size);
        // out.pdf is the only entry, hidden ones included, so the write leaves no temporary file
        // behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("out.pdf") });
    }

    void printFailures()
    {
        const QString dir = TestSupport::tempDir();
        // A plain file named "file", used below as a directory in output paths so that writing
        // beneath it fails.
        const QString blocker = dir + QStringLiteral("/file");
        {
            QFile f(blocker);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        RecordingJob job;
        // QPainter::begin fails on a printer that cannot write its file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(blocker + QStringLiteral("/a.pdf"));
        // The printer is configured and then printed into; the failure must arrive as an Exception
        // that names the output file, before any page is drawn.
        job.ConfigurePrinter(printer);
        try {
            job.PrintInto(printer, 1, 1, dtPrint);
            QFAIL("no error");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("a.pdf")), qPrintable(e.Message()));
        }
        QVERIFY(job.calls.isEmpty());
        // Print into a folder that is a file.
        QVERIFY_THROWS_EXCEPTION(EFileError, job.PrintToPdf(blocker + QStringLiteral("/b.pdf"), 1, 1));
        // An empty range is an error, not a silent empty print.
        job.pagesWanted = 2;
        // From 3 to 2 is an empty range: it throws, and no c.pdf is created.
        QVERIFY_THROWS_EXCEPTION(Exception, job.PrintToPdf(dir + QStringLiteral("/c.pdf"), 3, 2));
        QVERIFY(!QFile::exists(dir + QStringLiteral("/c.pdf")));
        // A drawing error keeps an existing file and leaves no partial one.
        const QString kept = dir + QStringLiteral("/kept.pdf");
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old contents");
        }
        // Page 1 draws and page 2 throws, so the job fails partway through writing over kept.pdf.
        job.duringDraw = [](int page) {
            if (page == 2)
                throw Exception(QStringLiteral("drawing failed"));
        };
        QVERIFY_THROWS_EXCEPTION(Exception, job.PrintToPdf(kept, 1, 2));
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old contents"));
        // Only the blocker and the untouched kept.pdf remain, so the failed print left no
        // temporary file beside them.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden),
            (QStringList { QStringLiteral("file"), QStringLiteral("kept.pdf") }));
        QVERIFY(!job.IsDrawing());

        // Printing to the system printer is tried only when none is installed; the error must then
        // mention that there is no printer.
        if (!TCustomPrintJob::PrinterInstalled()) {
            job.SetPrinterName(QString());
            try {
                job.Print(1, 1);
                QFAIL("no error");
            } catch (const Exception& e) {
                QVERIFY(e.Message().contains(QStringLiteral("No printer")));
            }
        }
    }
};

TN_TEST(PrintJobPack);
#include "tst_PrintJobPack.moc"
