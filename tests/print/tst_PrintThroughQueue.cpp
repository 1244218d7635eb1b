/*
 * Checks that a label job printed through its print dialog reaches a private print scheduler as a
 * PDF job, and that the dialog's settings are reset on the job afterwards. Each test builds a
 * Sheet, which is a 2 x 2 label job over a five-record dataset. It queues a scripted action for
 * the dialog with whenShown, then calls PrintWithDialog inside Guarded. The scheduler is started
 * once before Qt is asked for printers, and init starts it again if a test stopped it. Jobs are
 * counted before each print, and the captured PDFs are checked for page count, page size, text and
 * colour.
 */
#include "TestRegistry.h"
#include "TestSupport.h"

#include "PrivateCups.h"
#include "ScriptedUi.h"
#include "TestDataSet.h"
#include "WhenShown.h"
#include "support_PrintDialogFixtures.h"

#include "TLabelPrint.h"
#include "TfLabelPrintDialog.h"
#include "Tf_LabelPreview.h"
#include "printing/TPreview.h"
#include "standard/TLabelDesign.h"
#include "widgets/ErrorGuard.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

using namespace PrintDialogFixtures;

namespace
{
// A job of 2 x 2 labels whose print event writes "Etikett" and the record's name.
struct Sheet {
    TLabelDesign layout;
    TLabelPrint job;
    // Five records; with four labels a page, that is two pages before copies or a start label are
    // set.
    TestDataSet data { 5 };
    TDataSource source;
    // Page sizes are in millimetres, as the page-size check in okPrintsTheRunThroughTheQueue
    // compares them. The default 210 x 297 gives a portrait page.
    explicit Sheet(int pageWidth = 210, int pageHeight = 297)
    {
        job.SetPageWidth(pageWidth);
        job.SetPageHeight(pageHeight);
        job.SetPRowCount(2);
        job.SetPColCount(2);
        job.Label()->SetLWidth(80);
        job.Label()->SetLHeight(60);
        data.Open();
        source.SetDataSet(&data);
        job.SetDataSource(&source);
        // poPrintLayout is the option expectReset expects back after every dialog run on a job
        // left at this value.
        job.SetPrintOption(poPrintLayout);
        job.SetMaxFields(layout.MaxFields());
        job.SetLabelDesign(&layout);
        // Setting printDefault to false leaves only this text on each label. The font height is an
        // eighth of the label rectangle with a minimum of 8, so a rectangle 400 high gives 50
        // pixels. FieldText(0) is the current record's name.
        job.SetOnPrintData([](TBaseLabelPrint* sender, TPControlList*, TCanvas& canvas, TDrawArea, TDrawTarget, int,
                               int row, int col, int, bool& printDefault) {
            printDefault = false;
            const TRect r = sender->GetLabelRect(row, col);
            QPainter* p = canvas.Painter();
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(qMax(8, r.Height() / 8));
            p->setFont(font);
            p->setPen(Qt::black);
            p->drawText(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::AlignCenter,
                QStringLiteral("Etikett ") + sender->DataSource()->DataSet()->FieldText(0));
        });
    }
    // Checks that the values the dialog lets the user change are back at their defaults. `where`
    // names the step in the failure message.
    void expectReset(const char* where) const
    {
        QVERIFY2(job.Copies() == 1, where);
        QVERIFY2(job.StartLabelIdx() == 1, where);
        QVERIFY2(job.PrintOffsetX() == 0, where);
        QVERIFY2(job.PrintOffsetY() == 0, where);
        QVERIFY2(job.PrintOption() == poPrintLayout, where);
    }
};

// An empty name selects the dialog's PDF-file entry instead of a queue.
void choosePrinter(TfLabelPrintDialog& d, const QString& name)
{
    auto* cb = d.findChild<QComboBox*>(QStringLiteral("cb_printer"));
    cb->setCurrentIndex(name.isEmpty() ? d.PdfEntryIndex() : cb->findText(name));
}

// Finds the button by its object name and left-clicks it.
void press(TfLabelPrintDialog& d, const char* button)
{
    QTest::mouseClick(d.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
}
} // namespace

class PrintThroughQueue : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;

    // Replaces any earlier scheduler. A failed start fails the test with the scheduler's own error
    // text.
    void startCups()
    {
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->start(), qPrintable(cups->errorString()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything asks Qt for printers.
        startCups();
        // The named queue must be listed here, otherwise choosePrinter later finds no entry for
        // it.
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Etiketten-Büro")));
    }
    // aStoppedSchedulerGivesAnErrorNotAHang stops the scheduler in the middle of a test, so the
    // next test starts it again here.
    void init()
    {
        if (!cups || !cups->isRunning())
            startCups();
    }
    // Resetting the pointer destroys the scheduler after the last test.
    void cleanupTestCase() { cups.reset(); }

    void okPrintsTheRunThroughTheQueue_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("orientation");
        QTest::newRow("210 x 297 portrait") << 210 << 297 << "portrait";
        QTest::newRow("297 x 210 landscape") << 297 << 210 << "landscape";
        // A square page has no longer side, so its "square" orientation skips the orientation
        // check below.
        QTest::newRow("200 x 200 landscape") << 200 << 200 << "square";
    }
    void okPrintsTheRunThroughTheQueue()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, orientation);
        ScopedServices services;
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Sheet s(width, height);
        // Jobs from earlier tests are counted here so that only this print's job is compared.
        const int before = cups->capturedJobs().size();
        // 5 records x 2 copies from label 3 on 4 labels a page: 12 positions, 3 pages.
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            choosePrinter(d, QStringLiteral("Etiketten-Büro"));
            d.findChild<QSpinBox*>(QStringLiteral("se_copys"))->setValue(2);
            d.findChild<QSpinBox*>(QStringLiteral("se_POffsetX"))->setValue(2);
            d.findChild<QSpinBox*>(QStringLiteral("se_POffsetY"))->setValue(-1);
            auto* sg = d.findChild<QTableWidget*>(QStringLiteral("sg"));
            // In the 2 x 2 grid, row 1, column 0 is label 3, the start label the comment above
            // counts from.
            QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, sg->visualRect(sg->model()->index(1, 0)).center());
            press(d, "btn_OK");
        });
        // Guarded is true when the print raised no error.
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        QCOMPARE(ui.errors(), QStringList());
        // The 2 copies, the offsets of 2 and -1 and start label 3 chosen in the dialog must not
        // stay on the job.
        s.expectReset("after OK");
        QCOMPARE(TCustomPrintJob::CurrentPrinterName(), QStringLiteral("Etiketten-Büro"));

        // The size check next catches a wait that ended without the new job.
        const QStringList jobs = cups->waitForJobs(before + 1);
        QCOMPARE(jobs.size(), before + 1);
        const QString pdf = jobs.last();
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("3"));
        const QSizeF page = pdfPageSize(pdf);
        // Converts PDF points to millimetres: 595.3 pt times 25.4 / 72 gives 210.0 mm. Each side
        // must match within half a millimetre.
        const double mmW = page.width() * 25.4 / 72, mmH = page.height() * 25.4 / 72;
        QVERIFY2(qAbs(mmW - width) < 0.5 && qAbs(mmH - height) < 0.5,
            qPrintable(QStringLiteral("%1 x %2 mm").arg(mmW).arg(mmH)));
        if (orientation == QLatin1String("portrait"))
            QVERIFY(page.height() > page.width());
        else if (orientation == QLatin1String("landscape"))
            QVERIFY(page.width() > page.height());
        const QString text = pdfText(pdf);
        // Each of R1 to R5 appears once per copy, so twice.
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(text.count(QStringLiteral("Etikett R%1").arg(i)), 2);
    }

    // A queue without a driver defaults to greyscale: colour-coded labels must keep their colours.
    void coloursReachTheQueue()
    {
        // Without ScriptedUi, any error box would come from the default services.
        ScopedServices services;
        Sheet s;
        // Every label is filled solid red so that one pixel decides the colour.
        s.job.SetOnPrintData([](TBaseLabelPrint* sender, TPControlList*, TCanvas& canvas, TDrawArea, TDrawTarget, int,
                                 int row, int col, int, bool& printDefault) {
            printDefault = false;
            const TRect r = sender->GetLabelRect(row, col);
            canvas.Painter()->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), QColor(220, 0, 0));
        });
        const int before = cups->capturedJobs().size();
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            choosePrinter(d, QStringLiteral("Etiketten-Büro"));
            press(d, "btn_OK");
        });
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        const QStringList jobs = cups->waitForJobs(before + 1);
        QCOMPARE(jobs.size(), before + 1);
        QTemporaryDir dir;
        QProcess render;
        // Renders the page at 20 dpi into one PNG. -singlefile makes the output name exactly
        // page.png.
        render.start(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                jobs.last(), dir.filePath(QStringLiteral("page")) });
        QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        // The first label (80 x 60 mm at the top left) is red, not grey.
        const QColor c = page.pixelColor(int(40 / 25.4 * 20), int(30 / 25.4 * 20));
        // A grey conversion gives roughly equal channels, which cannot meet red above 180 with
        // green and blue below 80.
        QVERIFY2(c.red() > 180 && c.green() < 80 && c.blue() < 80, qPrintable(c.name()));
    }

    // Cancel after changing copies and offsets must send no job and leave the job reset.
    void cancelPrintsNothingAndResets()
    {
        ScopedServices services;
        Sheet s;
        s.job.SetPrintOrientation(poLeft2Right);
        const int before = cups->capturedJobs().size();
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            choosePrinter(d, QStringLiteral("Etiketten-Büro"));
            d.findChild<QSpinBox*>(QStringLiteral("se_copys"))->setValue(3);
            d.findChild<QSpinBox*>(QStringLiteral("se_POffsetX"))->setValue(2);
            d.findChild<QSpinBox*>(QStringLiteral("se_POffsetY"))->setValue(-1);
            press(d, "btn_Cancel");
        });
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        s.expectReset("after Cancel");
        // Gives a job that was wrongly sent time to arrive before the count is compared.
        QThread::msleep(500);
        QCOMPARE(cups->capturedJobs().size(), before);
        // No job may be waiting in any queue either.
        QCOMPARE(cups->runTool(QStringLiteral("lpstat"), { QStringLiteral("-o") }), QString(""));
    }

    void aPreviewFromTheDialogFollowsWhatIsTyped()
    {
        ScopedServices services;
        Sheet s;
        // poPrintData prints one label per record: 5 records give 2 pages, and 2 copies give 10
        // labels and 3 pages.
        s.job.SetPrintOption(poPrintData);
        // An active main window is needed so that the dialog takes it as its parent, which the
        // lambda checks.
        QWidget mainWindow;
        mainWindow.show();
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        // A failed check inside the lambda only returns from the lambda, so this flag proves every
        // check there ran.
        bool checked = false;
        whenShown<TfLabelPrintDialog>([&](TfLabelPrintDialog& d) {
            // Modal to the main window only: the preview window stays usable.
            QCOMPARE(d.parentWidget(), &mainWindow);
            QCOMPARE(d.windowModality(), Qt::WindowModal);
            press(d, "btn_Preview");
            // Preview windows are kept on the job and outlive the dialog.
            QCOMPARE(s.job.PreviewWindows().size(), 1);
            Tf_LabelPreview* preview = s.job.PreviewWindows().first();
            QCOMPARE(preview->windowModality(), Qt::NonModal);
            QVERIFY(preview->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            // Lets the preview process the pending change before its page count is read.
            settle();
            QCOMPARE(preview->pr()->PageCount(), 2);
            d.findChild<QSpinBox*>(QStringLiteral("se_copys"))->setValue(2);
            d.findChild<QSpinBox*>(QStringLiteral("se_POffsetX"))->setValue(5);
            settle();
            QCOMPARE(preview->pr()->PageCount(), 3);
            QCOMPARE(s.job.PrintOffsetX(), 5);
            // Switches to a view mode in which NextPage moves one page, so the current page
            // becomes 2.
            preview->pr()->SetViewMode(vmCustom);
            preview->pr()->NextPage();
            QCOMPARE(preview->pr()->CurrentPage(), 2);
            checked = true;
            press(d, "btn_Cancel");
        });
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        QVERIFY(checked);
        // The preview stays open after the dialog and shows the job as it is now.
        QCOMPARE(s.job.PreviewWindows().size(), 1);
        settle();
        // After Cancel, copies and offset are reset, so the open preview is back to 2 pages.
        QCOMPARE(s.job.PreviewWindows().first()->pr()->PageCount(), 2);
        s.job.PreviewWindows().first()->close();
        settle();
    }

    // The scheduler is stopped after the queue was chosen, so the dialog knows the queue but the
    // job cannot be sent.
    void aStoppedSchedulerGivesAnErrorNotAHang()
    {
        ScopedServices services;
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Sheet s;
        whenShown<TfLabelPrintDialog>([this](TfLabelPrintDialog& d) {
            choosePrinter(d, QStringLiteral("Etiketten-Büro"));
            d.findChild<QSpinBox*>(QStringLiteral("se_copys"))->setValue(2);
            cups->stop();
            press(d, "btn_OK");
        });
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!Guarded([&] { s.job.PrintWithDialog(true); }));
        // The failure must come back within 30 seconds instead of waiting on the stopped
        // scheduler.
        QVERIFY(timer.elapsed() < 30000);
        QCOMPARE(ui.errors().size(), 1);
        qInfo("%s", qPrintable(ui.errors().first()));
        // The error text must name the queue the job was meant for.
        QVERIFY2(ui.errors().first().contains(QStringLiteral("Etiketten-Büro")), qPrintable(ui.errors().first()));
        s.expectReset("after a failed print");
    }

    void aQueueThatRefusesGivesAnError()
    {
        ScopedServices services;
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Sheet s;
        // The queue stays listed but rejects new jobs.
        QVERIFY(cups->setAccepting(QStringLiteral("Etiketten-Büro"), false));
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            choosePrinter(d, QStringLiteral("Etiketten-Büro"));
            press(d, "btn_OK");
        });
        QVERIFY(!Guarded([&] { s.job.PrintWithDialog(true); }));
        // Re-enabled before the checks, so a failing check cannot leave the queue refusing for
        // later tests.
        QVERIFY(cups->setAccepting(QStringLiteral("Etiketten-Büro"), true));
        QCOMPARE(ui.errors().size(), 1);
        qInfo("%s", qPrintable(ui.errors().first()));
        QVERIFY2(ui.errors().first().contains(QStringLiteral("Etiketten-Büro")), qPrintable(ui.errors().first()));
        s.expectReset("after a refused print");
    }

    void thePdfFileIsAskedWhenPrinting()
    {
        ScopedServices services;
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Sheet s;
        const QString dir = TestSupport::tempDir();
        // The answer has no extension, and the check below expects ".pdf" to be added.
        ui.fileAnswers.push_back(dir + QStringLiteral("/etiketten"));
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            choosePrinter(d, QString());
            press(d, "btn_OK");
        });
        const int before = cups->capturedJobs().size();
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        QCOMPARE(ui.log.size(), 1);
        QVERIFY(ui.log.first().startsWith(QStringLiteral("save: ")));
        const QString pdf = dir + QStringLiteral("/etiketten.pdf");
        // 5 records on 4 labels a page give 2 pages with 5 labels in the file, and no job in the
        // scheduler.
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));
        QCOMPARE(pdfText(pdf).count(QStringLiteral("Etikett R")), 5);
        QCOMPARE(cups->capturedJobs().size(), before);
        s.expectReset("after printing into a file");

        // An existing file is replaced only after a Yes; No prints nothing and keeps it.
        const QByteArray old = [&] {
            QFile f(pdf);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        ui.log.clear();
        ui.fileAnswers.push_back(pdf);
        ui.confirmAnswers.push_back(false);
        // With one record, a replaced file would differ from the one read above.
        s.data.SetRecords(1);
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            choosePrinter(d, QString());
            press(d, "btn_OK");
        });
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        // Exactly one overwrite question was asked, and it names the file.
        QCOMPARE(ui.confirms().size(), 1);
        QVERIFY(ui.confirms().first().contains(QStringLiteral("etiketten.pdf")));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);

        // Cancelling the file dialog prints nothing and still resets.
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            choosePrinter(d, QString());
            d.findChild<QSpinBox*>(QStringLiteral("se_copys"))->setValue(4);
            press(d, "btn_OK");
        });
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        // The 4 copies set before the cancelled file dialog must not remain.
        s.expectReset("after a cancelled file dialog");
    }

    void pagesAreCountedRightBeforePrinting()
    {
        ScopedServices services;
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Sheet s;
        s.job.SetPrintOption(poPrintData);
        s.job.Refresh();
        // Refresh counts 2 pages for the current 5 records.
        QCOMPARE(s.job.PageCount(), 2);
        // Records added without a refresh of the job: all of them print.
        s.data.SetRecords(9);
        const int before = cups->capturedJobs().size();
        whenShown<TfLabelPrintDialog>([](TfLabelPrintDialog& d) {
            // A second queue of the private scheduler.
            choosePrinter(d, QStringLiteral("Etikettendrucker"));
            press(d, "btn_OK");
        });
        QVERIFY(Guarded([&] { s.job.PrintWithDialog(true); }));
        const QStringList jobs = cups->waitForJobs(before + 1);
        QCOMPARE(jobs.size(), before + 1);
        QCOMPARE(pdfInfo(jobs.last(), QStringLiteral("Pages")), QStringLiteral("3"));
        QCOMPARE(pdfText(jobs.last()).count(QStringLiteral("Etikett R")), 9);
        // The reset restores the job's own option, here poPrintData, and not poPrintLayout.
        QCOMPARE(s.job.PrintOption(), poPrintData);
    }
};

// Registers the class with the suite's test runner.
TN_TEST(PrintThroughQueue);
#include "tst_PrintThroughQueue.moc"
