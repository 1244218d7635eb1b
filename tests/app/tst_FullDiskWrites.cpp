/*
 * Checks that each way of writing the shipped template's records to a file (printing to a PDF
 * file, and exporting as PDF or as XLSX) reports a full disk with exactly one German message
 * naming the file. It also checks that the file already there is kept and that no other file is
 * left behind. Each data row supplies a Write that drives the program as a user would, with its
 * answers queued in advance on f.ui. aFullDiskIsReported adds 40 records, sets up a FullDisk with
 * the row's room and puts the old file in place. It then fills the disk and runs the Write. The
 * test is skipped when FullDisk reports a refusal.
 */
#include "SystemFixtures.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_PrintScript.h"
#include "support_TemplateFixtures.h"

#include "TfLabelPrintDialog.h"
#include "exchange/ExchangeEngine.h"
#include "widgets/ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

using namespace TemplateFixtures;

namespace
{
// Writes the shipped template's records into the file the way a user does.
using Write = std::function<void(Shipped&, const QString&)>;

Write exportAs(Exchange::Format format)
{
    // The Write exports every record of the template's MemData, with a header line, in the
    // captured format.
    return [format](Shipped& f, const QString& file) {
        Exchange::Options o;
        o.format = format;
        o.fileName = file;
        o.headerLine = true;
        // The target already exists, so one confirmation is expected and answered in advance.
        f.ui.confirmAnswers.push_back(true); // replace the file
        Guarded([&] { Exchange::Export(*f.module.MemData(), o); });
    };
}

const QString kDiskFull
    = QString::fromUtf8("Der Datenträger ist voll. Schaffen Sie Platz oder wählen Sie einen anderen Speicherort.");
} // namespace
// Lets Write be used as a QTest data column.
Q_DECLARE_METATYPE(Write)

// A write that fails because the disk is full says so in German, keeps the file the user had
// and leaves no part of the new one behind, whatever the output.
class FullDiskWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    void aFullDiskIsReported_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message"); // %1: the file
        // The free space handed to FullDisk; the rows treat 0 as no room and 8192 as room for part
        // of the file.
        QTest::addColumn<qint64>("room");

        const Write printToPdfFile = [](Shipped& f, const QString& file) {
            f.ui.fileAnswers.push_back(file);
            f.ui.confirmAnswers.push_back(true); // replace the file
            // When the print dialog is shown, PrintScript drives it to print.
            PrintScript::whenDialogShown([](TfLabelPrintDialog& d) { PrintScript::printTo(d, QString()); });
            Guarded([&] { f.module.PrintLabels(true, true, true); });
        };
        const QString pdfFile = QString::fromUtf8("Die PDF-Datei „%1“ kann nicht geschrieben werden. ") + kDiskFull;
        const QString file = QString::fromUtf8("Die Datei „%1“ kann nicht geschrieben werden. ") + kDiskFull;
        QTest::newRow("PDF-Datei, no room") << printToPdfFile << "etiketten.pdf" << pdfFile << qint64(0);
        QTest::newRow("PDF-Datei, room for a part") << printToPdfFile << "etiketten.pdf" << pdfFile << qint64(8192);
        QTest::newRow("PDF export") << exportAs(Exchange::Format::Pdf) << "liste.pdf" << file << qint64(8192);
        QTest::newRow("XLSX export") << exportAs(Exchange::Format::Xlsx) << "liste.xlsx" << file << qint64(4096);
    }
    void aFullDiskIsReported()
    {
        QFETCH(Write, write);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(qint64, room);
        Shipped f(QStringLiteral("Standard.tdbd"), QStringLiteral("Etiketten 70 x 36 (3 x 8)"));
        // Record numbers run from "2024000000" to "2024000039" (i padded to five digits), with
        // long names so that the output exceeds the room left.
        for (int i = 0; i < 40; ++i)
            f.addRecord(
                { QStringLiteral("20240%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Müller-Lüdenscheidt"),
                    QStringLiteral("Anna-Katharina"), QStringLiteral("2024"), QStringLiteral("Einkauf") });
        FullDisk disk(room);
        if (!disk.Refused().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no file system of its own: ") + disk.Refused()));
        const QByteArray old = "the file the user had";
        QVERIFY(disk.Keep(name, old));
        QVERIFY(disk.Fill());
        const QString target = disk.Path() + QLatin1Char('/') + name;

        write(f, target);

        // Only the replace question may be asked; on failure the whole log is shown.
        QVERIFY2(f.ui.confirms().size() == 1, qPrintable(f.ui.log.join(u'\n')));
        QCOMPARE(f.ui.errors(), QStringList { message.arg(QDir::toNativeSeparators(target)) });
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
        // Hidden files are included, so a leftover temporary file would also make this fail.
        QCOMPARE(QDir(disk.Path()).entryList(QDir::Files | QDir::Hidden), QStringList { name });
    }
};

TN_TEST(FullDiskWrites);
#include "tst_FullDiskWrites.moc"
