/*
 * Drives the label print dialog against a private CUPS server that has three queues, plus a
 * "PDF-Datei" entry that the dialog adds itself. Each test builds a Sheet, a 3 x 2 data job over
 * six records, opens a TfLabelPrintDialog on it and works it through child widgets found by object
 * name. The tests check start-label numbering and cell colours, when the start label and fill
 * order reach the job (on OK, on the preview page, on the preview button), per-printer offset
 * loading, preselection and saving, and the case with no printers at all. ScopedServices and
 * ScriptedUi stand in for the language, offset store and printer-setup dialogs, and the tests read
 * back their counters and logs.
 */
#include "TestRegistry.h"

#include "PrivateCups.h"
#include "ScriptedUi.h"
#include "TestDataSet.h"
#include "support_PrintDialogFixtures.h"

#include "TLabelPrint.h"
#include "TfLabelPrintDialog.h"
#include "Tf_LabelPreview.h"
#include "printing/TPreview.h"
#include "widgets/TsiLangLinked.h"

#include <QComboBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace PrintDialogFixtures;

namespace
{
constexpr QRgb kYellow = 0xFFFF9D; // RGB of $009DFFFF
constexpr QRgb kWhite = 0xFFFFFF;

// A job of 3 rows and 2 columns over six records.
struct Sheet {
    TLabelPrint job;
    TestDataSet data { 6 };
    TDataSource source;
    Sheet()
    {
        // 100 ppi keeps the numbers small. 3 rows by 2 columns gives six labels a page, one page
        // for the six records.
        job.SetDeviceResolution(100);
        job.SetPRowCount(3);
        job.SetPColCount(2);
        job.Label()->SetLWidth(90);
        job.Label()->SetLHeight(80);
        data.Open();
        source.SetDataSet(&data);
        job.SetDataSource(&source);
        job.SetPrintOption(poPrintData);
    }
};

template <class T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

// The background of each cell, sampled just inside its top-left corner, row by row.
QList<QRgb> cellBackgrounds(QTableWidget* sg)
{
    // Grabs what the viewport actually painted, so the colours come from the cell delegate as
    // drawn, not from item data.
    const QImage img = sg->viewport()->grab().toImage();
    if (qEnvironmentVariableIsSet("TN_SAVE_GRID"))
        img.save(QStringLiteral("/tmp/tn-grid.png"));
    QList<QRgb> out;
    for (int r = 0; r < sg->rowCount(); ++r)
        for (int c = 0; c < sg->columnCount(); ++c) {
            const QRect cell = sg->visualRect(sg->model()->index(r, c));
            // Sampling 2 px inside the corner keeps clear of grid lines, and the mask drops the
            // alpha byte so the result compares with kYellow and kWhite.
            out << (img.pixel(cell.topLeft() + QPoint(2, 2)) & 0xFFFFFF);
        }
    return out;
}

void clickCell(QTableWidget* sg, int row, int col)
{
    const QRect cell = sg->visualRect(sg->model()->index(row, col));
    // A real mouse click at the cell centre goes through the dialog's own click handling rather
    // than setting the selection directly.
    QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, cell.center());
}
} // namespace

class PrintDialog : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;
    QStringList printers;

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything asks Qt for printers.
        cups = std::make_unique<PrivateCups>();
        QList<PrivateCups::Queue> queues = PrivateCups::defaultQueues();
        queues.append({ QStringLiteral("Lager-Laser"), QStringLiteral("Laser im Lager") });
        // The third argument names the server's default printer, which later tests expect the
        // dialog to fall back on.
        QVERIFY2(cups->start(queues, QStringLiteral("Etikettendrucker")), qPrintable(cups->errorString()));
        printers = QPrinterInfo::availablePrinterNames();
        // Three queues, the default ones plus "Lager-Laser". Tests index this list to pick
        // printers in the order Qt reports them.
        QCOMPARE(printers.size(), 3);
        QVERIFY(printers.contains(QStringLiteral("Etiketten-Büro")));
    }
    void cleanupTestCase() { cups.reset(); }
    // Each test starts with no current printer name, so preselection depends only on what the test
    // sets up.
    void init() { TCustomPrintJob::SetCurrentPrinterName(QString()); }

    void buildsTranslatedWithThePrintersAndThePdfFile()
    {
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        QCOMPARE(d.objectName(), QStringLiteral("fLabelPrintDialog"));
        QCOMPARE(d.siLangPrint()->objectName(), QStringLiteral("siLangPrint"));
        QCOMPARE(services.language.loads, 1);
        auto* cb = child<QComboBox>(&d, "cb_printer");
        QStringList entries;
        for (int i = 0; i < cb->count(); ++i)
            entries << cb->itemText(i);
        // The printers come first in Qt's order, and the PDF entry comes last at index 3.
        QCOMPARE(entries, printers + QStringList { QStringLiteral("PDF-Datei") });
        QCOMPARE(d.PdfEntryIndex(), 3);
        QCOMPARE(child<QTabWidget>(&d, "pc")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(&d, "cb_Printorientation")->currentIndex(), 0);
        QCOMPARE(d.FillOrder(), poLeft2Right);
        QCOMPARE(d.StartLabel(), 0);
        QCOMPARE(child<TPreview>(&d, "pv")->PrintJob(), &s.job);
        QCOMPARE(child<TPreview>(&d, "pv")->ViewMode(), vmWholePage);
        QCOMPARE(child<QSpinBox>(&d, "se_copys")->value(), 1);
        // Copies from 1 to 9999.
        child<QSpinBox>(&d, "se_copys")->setValue(-3);
        QCOMPARE(s.job.Copies(), 1);
        child<QSpinBox>(&d, "se_copys")->setValue(20000);
        QCOMPARE(s.job.Copies(), 9999);
        QCOMPARE(d.size(), QSize(528, 343));
    }

    void startLabelNumbering_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("left to right") << 0 << QList<int> { 1, 2, 3, 4, 5, 6 };
        // With 3 rows, top-to-bottom numbering goes down each column first, so cell (row r, column
        // c) gets c * 3 + r + 1. Read row by row that is 1, 4, 2, 5, 3, 6.
        QTest::newRow("top to bottom") << 1 << QList<int> { 1, 4, 2, 5, 3, 6 };
    }
    void startLabelNumbering()
    {
        QFETCH(int, order);
        QFETCH(QList<int>, numbers);
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        child<QComboBox>(&d, "cb_Printorientation")->setCurrentIndex(order);
        d.SizeGrid();
        auto* sg = child<QTableWidget>(&d, "sg");
        QCOMPARE(sg->rowCount(), 3);
        QCOMPARE(sg->columnCount(), 2);
        QList<int> got;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                got << d.CellNumber(c, r);
        QCOMPARE(got, numbers);
        // The cells fill the page: 3 rows and 2 columns of equal size.
        const QRect last = sg->visualRect(sg->model()->index(2, 1));
        // The small tolerance allows for the spacing between the grid's rows and columns.
        QVERIFY(last.bottom() >= sg->viewport()->height() - 6);
        QVERIFY(last.right() >= sg->viewport()->width() - 4);
    }

    void aClickSetsTheStartLabelAndGreysTheCellsBefore()
    {
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        d.SizeGrid();
        d.show();
        auto* sg = child<QTableWidget>(&d, "sg");
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // Nothing chosen: every cell is black on light yellow.
        QCOMPARE(cellBackgrounds(sg), QList<QRgb>(6, kYellow));

        // Row 1, column 1 is label 1 * 2 + 1 + 1 = 4 under left-to-right numbering, so labels 1 to
        // 3 turn white.
        clickCell(sg, 1, 1);
        QCOMPARE(d.StartLabel(), 4);
        QCOMPARE(cellBackgrounds(sg), (QList<QRgb> { kWhite, kWhite, kWhite, kYellow, kYellow, kYellow }));
        // The job learns of it only later.
        QCOMPARE(s.job.StartLabelIdx(), 1);

        // The same cell under the other fill order.
        child<QComboBox>(&d, "cb_Printorientation")->setCurrentIndex(1);
        QCOMPARE(d.FillOrder(), poTop2Bottom);
        QCOMPARE(d.StartLabel(), 5);
        // The same cell is label 5 when numbered top to bottom, so every cell numbered below 5
        // turns white. The job's fill order is still unchanged.
        QCOMPARE(cellBackgrounds(sg), (QList<QRgb> { kWhite, kWhite, kWhite, kYellow, kWhite, kYellow }));
        QCOMPARE(s.job.PrintOrientation(), poLeft2Right);

        // OK hands start label and fill order to the job.
        QTest::mouseClick(child<QPushButton>(&d, "btn_OK"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(s.job.StartLabelIdx(), 5);
        QCOMPARE(s.job.PrintOrientation(), poTop2Bottom);
    }

    void okWithoutAChosenCellStartsAtTheFirstLabel()
    {
        ScopedServices services;
        Sheet s;
        s.job.SetStartLabelIdx(3);
        TfLabelPrintDialog d(&s.job);
        d.SizeGrid();
        d.show();
        // No cell was clicked, so OK must replace the job's start index of 3 with 1, the first
        // label.
        QTest::mouseClick(child<QPushButton>(&d, "btn_OK"), Qt::LeftButton);
        s.job.Refresh();
        QCOMPARE(s.job.StartLabelIdx(), 1);
    }

    void cancelWritesNothingMore()
    {
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        d.SizeGrid();
        d.show();
        clickCell(child<QTableWidget>(&d, "sg"), 2, 0);
        child<QComboBox>(&d, "cb_Printorientation")->setCurrentIndex(1);
        child<QComboBox>(&d, "cb_printer")->setCurrentIndex(2);
        // Start cell, fill order and printer were all changed before Cancel, and none of them may
        // reach the job or the current printer.
        QTest::mouseClick(child<QPushButton>(&d, "btn_Cancel"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(s.job.StartLabelIdx(), 1);
        QCOMPARE(s.job.PrintOrientation(), poLeft2Right);
        QCOMPARE(TCustomPrintJob::CurrentPrinterName(), QStringLiteral("Etikettendrucker"));
    }

    void firstPrinterWithSavedOffsetsIsPreselected()
    {
        ScopedServices services;
        // Printers 1 and 2 both have saved offsets, and 2 is the current printer. The expected
        // choice is 1, the first in list order with saved offsets, over the current printer.
        services.offsets.saved.insert(printers.at(1), { true, 2, -1 });
        services.offsets.saved.insert(printers.at(2), { true, 7, 7 });
        TCustomPrintJob::SetCurrentPrinterName(printers.at(2));
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        auto* cb = child<QComboBox>(&d, "cb_printer");
        QCOMPARE(cb->currentText(), printers.at(1));
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetX")->value(), 2);
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetY")->value(), -1);
        // Through their change events the offsets reached the job.
        QCOMPARE(s.job.PrintOffsetX(), 2);
        QCOMPARE(s.job.PrintOffsetY(), -1);
        // The current printer is not changed by the preselection, only by OK.
        QCOMPARE(TCustomPrintJob::CurrentPrinterName(), printers.at(2));
        d.show();
        QTest::mouseClick(child<QPushButton>(&d, "btn_OK"), Qt::LeftButton);
        QCOMPARE(TCustomPrintJob::CurrentPrinterName(), printers.at(1));
    }

    void withoutSavedOffsetsTheCurrentPrinterIsPreselected()
    {
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        // The server's default printer.
        QCOMPARE(child<QComboBox>(&d, "cb_printer")->currentText(), QStringLiteral("Etikettendrucker"));
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetX")->value(), 0);
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetY")->value(), 0);
        // The offset store is expected to have been asked once for each entry, in list order, with
        // the PDF entry last.
        QCOMPARE(services.offsets.loads.mid(0, 4), printers + QStringList { QStringLiteral("PDF-Datei") });
    }

    void choosingAPrinterLoadsItsOffsets()
    {
        ScopedServices services;
        services.offsets.saved.insert(QStringLiteral("Lager-Laser"), { true, 0, 5 });
        services.offsets.saved.insert(QStringLiteral("PDF-Datei"), { true, -3, 4 });
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        auto* cb = child<QComboBox>(&d, "cb_printer");
        QCOMPARE(cb->currentText(), QStringLiteral("Lager-Laser"));
        // Etiketten-Büro has no saved offsets, so both fields drop to 0 and the job follows.
        cb->setCurrentIndex(cb->findText(QStringLiteral("Etiketten-Büro")));
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetX")->value(), 0);
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetY")->value(), 0);
        QCOMPARE(s.job.PrintOffsetY(), 0);
        // The PDF file keeps its offsets like a printer, under the name the list shows.
        cb->setCurrentIndex(d.PdfEntryIndex());
        QVERIFY(d.PrintsToPdf());
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetX")->value(), -3);
        QCOMPARE(s.job.PrintOffsetX(), -3);
        QCOMPARE(s.job.PrintOffsetY(), 4);
    }

    void offsetsReachTheJobAndThePreview()
    {
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        d.SizeGrid();
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* pc = child<QTabWidget>(&d, "pc");
        auto* pv = child<TPreview>(&d, "pv");
        // Index 1 is the preview page. It must open at whole-page view until an offset field gets
        // focus.
        pc->setCurrentIndex(1);
        settle();
        QCOMPARE(pv->ViewMode(), vmWholePage);
        auto* x = child<QSpinBox>(&d, "se_POffsetX");
        auto* y = child<QSpinBox>(&d, "se_POffsetY");
        x->setFocus();
        QTRY_VERIFY(x->hasFocus());
        // Focus in an offset field switches the preview to a custom 50 % view. Focus in the copies
        // field returns it to whole-page view.
        QCOMPARE(pv->ViewMode(), vmCustom);
        QCOMPARE(pv->ViewScale(), 50);
        const int draws = pv->DrawCount();
        QTest::keyClick(x, Qt::Key_Up);
        QCOMPARE(s.job.PrintOffsetX(), 1);
        settle();
        // One key press sets offset X to 1 and causes exactly one more preview drawing.
        QCOMPARE(pv->DrawCount(), draws + 1);
        // From one offset field to the other: still at 50 per cent.
        y->setFocus();
        QTRY_VERIFY(y->hasFocus());
        QCOMPARE(pv->ViewMode(), vmCustom);
        y->setValue(-2);
        QCOMPARE(s.job.PrintOffsetY(), -2);
        child<QSpinBox>(&d, "se_copys")->setFocus();
        QTRY_COMPARE(pv->ViewMode(), vmWholePage);
        child<QSpinBox>(&d, "se_copys")->setValue(3);
        QCOMPARE(s.job.Copies(), 3);
        settle();
        QCOMPARE(pv->PageCount(), 3); // 6 records x 3 on 6 labels a page
    }

    void thePreviewPageAndButtonPassStartAndOrder()
    {
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        d.SizeGrid();
        d.show();
        // Row 0, column 1 is label 2 left to right and 0 * 3 + 1 * 3 - 2... that is, label 4 top
        // to bottom (column 1 * 3 + row 0 + 1). The job still holds its old index until the
        // preview page is shown.
        clickCell(child<QTableWidget>(&d, "sg"), 0, 1);
        child<QComboBox>(&d, "cb_Printorientation")->setCurrentIndex(1);
        QCOMPARE(d.StartLabel(), 4);
        QCOMPARE(s.job.StartLabelIdx(), 1);
        child<QTabWidget>(&d, "pc")->setCurrentIndex(1);
        // Showing the preview page passes the dialog's start label and fill order to the job.
        QCOMPARE(s.job.StartLabelIdx(), 4);
        QCOMPARE(s.job.PrintOrientation(), poTop2Bottom);
        // While the preview page is shown the fill order goes to the job at once.
        child<QComboBox>(&d, "cb_Printorientation")->setCurrentIndex(0);
        QCOMPARE(s.job.PrintOrientation(), poLeft2Right);
        QCOMPARE(s.job.StartLabelIdx(), 4); // the start label waits for the next pass
        QCOMPARE(d.StartLabel(), 2);

        // Twice the preview button: two windows, and the start label passed.
        child<QTabWidget>(&d, "pc")->setCurrentIndex(0);
        // Each click is expected to open its own preview window and to pass the current start
        // label (2) to the job.
        QTest::mouseClick(child<QPushButton>(&d, "btn_Preview"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&d, "btn_Preview"), Qt::LeftButton);
        QCOMPARE(s.job.StartLabelIdx(), 2);
        QCOMPARE(s.job.PreviewWindows().size(), 2);
        // The windows are closed and the events settled before the dialog and job go out of scope.
        for (Tf_LabelPreview* w : s.job.PreviewWindows())
            w->close();
        settle();
    }

    void printerSetupTakesThePrinterWithItsOffsets()
    {
        ScopedServices services;
        services.offsets.saved.insert(QStringLiteral("Etiketten-Büro"), { true, 1, 1 });
        services.offsets.saved.insert(QStringLiteral("Lager-Laser"), { true, 6, -6 });
        ScriptedUi ui;
        ScopedUi scoped(&ui);
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        auto* cb = child<QComboBox>(&d, "cb_printer");
        QCOMPARE(cb->currentText(), QStringLiteral("Etiketten-Büro"));
        // Cancelled: nothing changes.
        QTest::mouseClick(child<QToolButton>(&d, "sb_PrinterSetup"), Qt::LeftButton);
        QCOMPARE(ui.log, QStringList { QStringLiteral("printer setup: Etiketten-Büro") });
        QCOMPARE(cb->currentText(), QStringLiteral("Etiketten-Büro"));
        // The queued answer makes the next printer setup return "Lager-Laser". The dialog must
        // then show it, make it current and load its offsets in place of those shown before.
        ui.printerAnswers.push_back(QStringLiteral("Lager-Laser"));
        QTest::mouseClick(child<QToolButton>(&d, "sb_PrinterSetup"), Qt::LeftButton);
        QCOMPARE(cb->currentText(), QStringLiteral("Lager-Laser"));
        QCOMPARE(TCustomPrintJob::CurrentPrinterName(), QStringLiteral("Lager-Laser"));
        // The printer's own offsets, not the ones of the printer shown before.
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetX")->value(), 6);
        QCOMPARE(child<QSpinBox>(&d, "se_POffsetY")->value(), -6);
        QCOMPARE(s.job.PrintOffsetX(), 6);
    }

    void saveButtonSavesTheOffsetsShownForThePrinterShown()
    {
        ScopedServices services;
        Sheet s;
        TfLabelPrintDialog d(&s.job);
        auto* cb = child<QComboBox>(&d, "cb_printer");
        cb->setCurrentIndex(cb->findText(QStringLiteral("Etiketten-Büro")));
        child<QSpinBox>(&d, "se_POffsetX")->setValue(-4);
        child<QSpinBox>(&d, "se_POffsetY")->setValue(9);
        // The save button stores the offsets on screen under the printer on screen, exactly once.
        QTest::mouseClick(child<QToolButton>(&d, "sb_SavePrinterSetup"), Qt::LeftButton);
        QCOMPARE(services.offsets.saves.size(), 1);
        QCOMPARE(services.offsets.saves.first().first, QStringLiteral("Etiketten-Büro"));
        QCOMPARE(services.offsets.saves.first().second, qMakePair(-4, 9));
    }

    void withoutPrintersThePdfFileIsTheOnlyChoice()
    {
        ScopedServices services;
        // With the server stopped Qt reports no printers, so the PDF entry is the only one and
        // printer setup is disabled.
        cups->stop();
        Sheet s;
        {
            // The inner scope destroys the dialog before the server is started again.
            TfLabelPrintDialog d(&s.job);
            auto* cb = child<QComboBox>(&d, "cb_printer");
            QCOMPARE(cb->count(), 1);
            QCOMPARE(cb->currentText(), QStringLiteral("PDF-Datei"));
            QVERIFY(d.PrintsToPdf());
            QVERIFY(!child<QToolButton>(&d, "sb_PrinterSetup")->isEnabled());
        }
        QList<PrivateCups::Queue> queues = PrivateCups::defaultQueues();
        queues.append({ QStringLiteral("Lager-Laser"), QStringLiteral("Laser im Lager") });
        // Starting the same queues again lets any test that follows find the three printers.
        QVERIFY2(cups->start(queues, QStringLiteral("Etikettendrucker")), qPrintable(cups->errorString()));
        QCOMPARE(QPrinterInfo::availablePrinterNames().size(), 3);
    }
};

TN_TEST(PrintDialog);
#include "tst_PrintDialog.moc"
