/*
 * Tests how the main module's print requests behave against a private print server started once
 * for the class: an empty request is refused, CopyAll copies and prints every record, and printing
 * a selection uses the label records as they stand. byName snapshots a dataset's records by field
 * name, so each test can compare the records before printing, inside the dialog callback and
 * afterwards. Each test notes the captured job count first, then registers a PrintScript callback
 * that drives the print dialog before calling PrintLabels. It then checks the new job count and
 * that the label records are closed.
 */
#include "PdfTools.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_PrintScript.h"
#include "support_TemplateFixtures.h"

#include "PrivateCups.h"
#include "TLabelPrint.h"
#include "Tdm_language.h"
#include "TfLabelPrintDialog.h"
#include "data/TdxMemData.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignPanel.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "widgets/ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <memory>

using namespace TemplateFixtures;

namespace
{
const QString kBuilt = QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/");
const QString kQueue = QStringLiteral("Etiketten-Büro");

// Every stored record of a dataset as "name=value|..." by field name.
QStringList byName(TdxMemData* data)
{
    QStringList out;
    if (!data->Active())
        return out;
    // The walk below moves the cursor with First and MoveBy, so the current record number is kept
    // and restored afterwards; a number of 0 or less is not restored.
    const int keep = data->RecNo();
    data->First();
    while (!data->Eof()) {
        QStringList fields;
        // Field index 0 is left out of the snapshot, starting from 1.
        for (int i = 1; i < data->FieldCount(); ++i)
            fields << data->FieldName(i) + QLatin1Char('=') + data->FieldText(i);
        out << fields.join(QLatin1Char('|'));
        data->MoveBy(1);
    }
    if (keep > 0)
        data->SetRecNo(keep);
    return out;
}

// Fixture with a shipped database open, its first template current, the language file read.
struct Opened : Shipped {
    using Shipped::Shipped;
    void addRecords(int count)
    {
        // Field 0 is skipped here as in byName. Record 2, column 3 gets "R2c3x"; the closing x
        // keeps "R1c1x" from matching inside "R1c10x" when the printed text is searched.
        const int columns = module.MemData()->FieldCount() - 1;
        for (int i = 1; i <= count; ++i) {
            QStringList values;
            for (int c = 1; c <= columns; ++c)
                values << QStringLiteral("R%1c%2x").arg(i).arg(c);
            addRecord(values);
        }
    }
};
} // namespace

class PrintRequests : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        // Before anything asks Qt for printers.
        cups = std::make_unique<PrivateCups>();
        QVERIFY2(cups->start(PrivateCups::defaultQueues(), kQueue), qPrintable(cups->errorString()));
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    }
    void cleanupTestCase() { cups.reset(); }

    // An empty set of records is refused with "err_NoData2Print": no dialog, nothing printed,
    // the records and their current record as they were, the label records closed.
    void emptyPrintIsRefused_data()
    {
        QTest::addColumn<bool>("copyAll");
        QTest::addColumn<int>("records");
        // copyAll with no records at all; without copyAll, three records but no label records
        // opened.
        QTest::newRow("all of no records") << true << 0;
        QTest::newRow("none selected") << false << 3;
    }
    void emptyPrintIsRefused()
    {
        QFETCH(bool, copyAll);
        QFETCH(int, records);
        Opened f(QStringLiteral("Standard.tdbd"));
        f.addRecords(records);
        if (records > 0)
            f.module.MemData()->SetRecNo(2);
        const QStringList before = byName(f.module.MemData());
        const int recNo = f.module.MemData()->RecNo();
        const int jobs = cups->capturedJobs().size();
        // This reading is discarded; the comparison below expects the count to cover only dialogs
        // shown after it.
        PrintScript::dialogsShown();
        // If a dialog wrongly appeared, this callback would print to the queue and the job count
        // check would fail.
        PrintScript::whenDialogShown([](TfLabelPrintDialog& d) { PrintScript::printTo(d, kQueue); }, 2000);
        QVERIFY(!Guarded([&] { f.module.PrintLabels(copyAll, true, true); }));
        const QString text = f.module.GetLangText(QStringLiteral("err_NoData2Print"));
        // Guards against the language file lacking the key, in which case the error comparison
        // would match the bare key.
        QVERIFY(text != QLatin1String("err_NoData2Print"));
        QCOMPARE(f.ui.errors(), QStringList { text });
        QTest::qWait(100);
        // Drops the unused callback so it cannot fire on a dialog in a later test.
        PrintScript::cancelPending();
        QCOMPARE(PrintScript::dialogsShown(), 0);
        QCOMPARE(byName(f.module.MemData()), before);
        QCOMPARE(f.module.MemData()->RecNo(), recNo);
        QVERIFY(!f.templates.MemLabel()->Active());
        QCOMPARE(cups->capturedJobs().size(), jobs);
    }

    // CopyAll gives the label records a copy of every record, field by field name, and prints
    // them; afterwards one copy, start label 1, offsets 0, the current record as it was and
    // the label records closed.
    void copyAllPrints_data()
    {
        QTest::addColumn<QString>("database");
        QTest::newRow("Standard") << QStringLiteral("Standard.tdbd");
        QTest::newRow("Professional") << QStringLiteral("Farbcode.tdbd");
    }
    void copyAllPrints()
    {
        QFETCH(QString, database);
        Opened f(database);
        f.addRecords(5);
        TdxMemData* data = f.module.MemData();
        data->SetRecNo(3);
        const QStringList before = byName(data);
        TLabelPrint* job = f.templates.LabelPrint();
        const int jobs = cups->capturedJobs().size();
        QStringList printed;
        PrintScript::dialogsShown();
        PrintScript::whenDialogShown([&](TfLabelPrintDialog& d) {
            // Snapshot taken while the dialog is open, so it shows what was copied into the label
            // records before printing.
            printed = byName(f.templates.MemLabel());
            // Copies 2, offset X 3 and a click on cell (0, 1); the checks below expect these back
            // at 1 copy, start label 1 and offsets 0 once printing is done.
            d.findChild<QSpinBox*>(QStringLiteral("se_copys"))->setValue(2);
            d.findChild<QSpinBox*>(QStringLiteral("se_POffsetX"))->setValue(3);
            auto* sg = d.findChild<QTableWidget*>(QStringLiteral("sg"));
            QTest::mouseClick(sg->viewport(), Qt::LeftButton, {}, sg->visualRect(sg->model()->index(0, 1)).center());
            PrintScript::printTo(d, kQueue);
        });
        QVERIFY(Guarded([&] { f.module.PrintLabels(true, false, true); }));
        QCOMPARE(f.ui.errors(), QStringList());
        QCOMPARE(PrintScript::dialogsShown(), 1);
        QCOMPARE(printed, before);

        QCOMPARE(job->Copies(), 1);
        QCOMPARE(job->StartLabelIdx(), 1);
        QCOMPARE(job->PrintOffsetX(), 0);
        QCOMPARE(job->PrintOffsetY(), 0);
        QCOMPARE(data->RecNo(), 3);
        QCOMPARE(byName(data), before);
        QVERIFY(!f.templates.MemLabel()->Active());

        const QStringList captured = cups->waitForJobs(jobs + 1);
        QCOMPARE(captured.size(), jobs + 1);
        // Whitespace is stripped so that a value broken across lines in the extracted text still
        // matches.
        const QString text = PdfTools::run(QStringLiteral("pdftotext"), { captured.last(), QStringLiteral("-") })
                                 .remove(QRegularExpression(QStringLiteral("\\s")));
        const QList<int> columns = printedColumns(f);
        QVERIFY(!columns.isEmpty());
        // Two copies were chosen, so each of the five values, such as "R3c2x" when the first
        // column is 2, must appear exactly twice.
        for (int i = 1; i <= 5; ++i) {
            const QString value = QStringLiteral("R%1c%2x").arg(i).arg(columns.first());
            QVERIFY2(text.count(value, Qt::CaseInsensitive) == 2, qPrintable(value + QLatin1String(": ") + text));
        }
    }

    // The selected rows: the label records as the main window filled them; a cancelled
    // dialog prints nothing and still closes them.
    void selectionPrintsTheLabelRecords()
    {
        Opened f(QStringLiteral("Standard.tdbd"));
        f.addRecords(2);
        TdxMemData* label = f.templates.MemLabel();
        label->Open();
        // A single label record stands for the selection, while the main records hold 2.
        label->Append();
        label->SetFieldValue(1, QStringLiteral("Nur-dies"));
        label->Post();
        const int jobs = cups->capturedJobs().size();
        int labels = 0;
        PrintScript::whenDialogShown([&](TfLabelPrintDialog& d) {
            labels = label->RecordCount();
            // Rejecting the dialog cancels the print; the label records must still be closed.
            d.reject();
        });
        QVERIFY(Guarded([&] { f.module.PrintLabels(false, true, true); }));
        QCOMPARE(labels, 1);
        QVERIFY(!label->Active());
        QCOMPARE(f.module.MemData()->RecordCount(), 2);
        // Waits so that a job still on its way to the server would be counted.
        QTest::qWait(300);
        QCOMPARE(cups->capturedJobs().size(), jobs);
    }
};

TN_TEST(PrintRequests);
#include "tst_PrintRequests.moc"
