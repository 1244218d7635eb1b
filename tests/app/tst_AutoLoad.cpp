/*
 * Tests the batch run. A profile's AUTOLOAD section names a template database and a template ID;
 * the run then opens that database, makes the template current, imports a CSV, prints through the
 * label print dialog to a private CUPS queue and sends exit to the main window. Batch builds the
 * folder, data and profile and passes the profile as the only command-line parameter. Each test
 * calls RunAutoLoad under Guarded and checks the shown errors, the connection, the current
 * template, the recorded main-window commands and the captured print jobs. Saving a profile and
 * parsing the switch "D" are tested too.
 */
#include "PdfTools.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_PrintScript.h"
#include "support_TemplateFixtures.h"

#include "PrivateCups.h"
#include "TLabelPrint.h"
#include "Tdm_import.h"
#include "TfLabelPrintDialog.h"
#include "data/TdxMemData.h"
#include "sql/SqlDatabase.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TsiLangLinked.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>
#include <memory>

using namespace TemplateFixtures;

namespace
{
// Folder of the shipped template databases in the build; Batch copies Standard.tdbd from here.
const QString kBuilt = QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/");
// The queue the print dialog is pointed at; initTestCase requires Qt to list it.
const QString kQueue = QStringLiteral("Etiketten-Büro");

// Aborts the whole run on an open failure or a short write, so no test goes on with a half-written
// profile or CSV.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Returns an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The closing messages of the import, kept instead of shown.
struct Messages {
    QStringList shown;
    Messages()
    {
        // The hook captures this object; the destructor clears it so later code never writes into
        // a destroyed list.
        Tdm_import::ClosingMessage = [this](const QString& t) { shown << t; };
    }
    ~Messages() { Tdm_import::ClosingMessage = nullptr; }
};

// A batch folder: the shipped Standard database in "db/", three rows of text in "daten.csv"
// and the profile "batch.ini" with the given auto-load section.
struct Batch : Fixture {
    Messages closing;
    QString database, spec;
    // By default three data rows ending in CRLF; the header line is put before them.
    explicit Batch(const QByteArray& autoLoad,
        const QByteArray& rows = "A-1;M\xFCller;2024\r\nA-2;Schulz;2025\r\n"
                                 "A-3;Weber;2026\r\n")
    {
        QDir(dir).mkdir(QStringLiteral("db"));
        database = dir + QStringLiteral("/db/Standard.tdbd");
        QFile::copy(kBuilt + QStringLiteral("Standard.tdbd"), database);
        // "-": no source file.
        if (rows != "-")
            writeFile(dir + QStringLiteral("/daten.csv"), "Aktennummer;Name;Jahr\r\n" + rows);
        spec = dir + QStringLiteral("/batch.ini");
        // The Import section comes first and autoLoad is appended, so an empty autoLoad gives a
        // profile with no AUTOLOAD section at all.
        QByteArray text = "[Import]\r\nFormat=Text\r\nFileName=daten.csv\r\nHeaderLine=1\r\n" + autoLoad;
        // $DB becomes the absolute database path; rows that use a relative path do not contain it.
        text.replace("$DB", database.toUtf8());
        writeFile(spec, text);
        module.SetCommandLineParams({ spec });
    }
    // Keeps only codes 2 to 6 (print selected, print all, exit, save grid, clear grid); status
    // texts and other messages are ignored.
    QStringList commands() const { return messages.log.filter(QRegularExpression(QStringLiteral("^cmd [2-6] "))); }
    int currentTemplate() const
    {
        TdxMemData* map = templates.idxMap();
        // -1 when the index map is inactive or empty, otherwise the idxLayout field of its current
        // row.
        return map->Active() && !map->IsEmpty() ? map->FieldValue(Tdm_templates::idxLayout).toInt() : -1;
    }
};
} // namespace

class AutoLoad : public QObject
{
    Q_OBJECT
    std::unique_ptr<PrivateCups> cups;

private Q_SLOTS:
    void initTestCase()
    {
        TestSupport::initTestEnvironment();
        cups = std::make_unique<PrivateCups>();
        // The private server must be up with the queue before any test prints.
        QVERIFY2(cups->start(PrivateCups::defaultQueues(), kQueue), qPrintable(cups->errorString()));
        QVERIFY(QPrinterInfo::availablePrinterNames().contains(kQueue));
    }
    void cleanupTestCase() { cups.reset(); }

    // Each save of a profile writes the open database and the current template into
    // one "AUTOLOAD" section; every other line stays as it was.
    void savedProfileNamesDatabaseAndTemplate()
    {
        // Starts from a profile with no AUTOLOAD section.
        Batch f("");
        QVERIFY(f.open(f.database));
        f.templates.SelectTemplate(3);
        // A comment line and a foreign section are added to check that the save keeps them byte
        // for byte.
        const QByteArray before = readFile(f.spec) + "\r\n; eigene Zeile\r\n[Extra]\r\nA = 1\r\n";
        writeFile(f.spec, before);
        {
            // A fresh import module for each save, scoped so it is gone before the file is read
            // back.
            Tdm_import module(&f.module);
            module.Import2WizardAfterSaveProfile(&module, f.spec);
        }
        const QByteArray location = f.module.db()->Location().toUtf8();
        // The section is appended after all existing lines, with CRLF endings and the location as
        // the database reports it.
        QCOMPARE(readFile(f.spec), before + "[AUTOLOAD]\r\nTemplatefile=" + location + "\r\nTemplateID=3\r\n");

        f.templates.SelectTemplate(2);
        {
            Tdm_import module(&f.module);
            module.Import2WizardAfterSaveProfile(&module, f.spec);
        }
        const QByteArray twice = readFile(f.spec);
        QCOMPARE(twice, before + "[AUTOLOAD]\r\nTemplatefile=" + location + "\r\nTemplateID=2\r\n");
        // The second save replaces the section instead of adding another.
        QCOMPARE(twice.count("AUTOLOAD"), 1);
    }

    // The batch opens the database, makes the template current, imports, prints through the
    // print dialog and closes the main window; the section and keys in any case, the
    // database also relative to the profile's folder.
    void batchRuns_data()
    {
        QTest::addColumn<QByteArray>("autoLoad");
        QTest::newRow("as written") << QByteArray("[AUTOLOAD]\r\nTemplatefile=$DB\r\nTemplateID=2\r\n");
        // Lower-case section, upper-case keys, LF endings and a path relative to the profile's
        // folder.
        QTest::newRow("any case, relative") << QByteArray("[autoload]\nTEMPLATEFILE=db/Standard.tdbd\ntemplateid=2\n");
    }
    void batchRuns()
    {
        QFETCH(QByteArray, autoLoad);
        Batch f(autoLoad);
        QVERIFY(f.module.IsAutoLoad());
        // Jobs captured so far, so the later wait is for exactly one more.
        const int jobs = cups->capturedJobs().size();
        int labels = 0;
        // Read here so that the count checked after the run covers only this run.
        PrintScript::dialogsShown();
        PrintScript::whenDialogShown([&](TfLabelPrintDialog& d) {
            // Counted while the dialog is up, because the label table is no longer active
            // afterwards.
            labels = f.templates.MemLabel()->RecordCount();
            PrintScript::printTo(d, kQueue);
        });
        QVERIFY(Guarded([&] { f.module.RunAutoLoad(); }));
        QCOMPARE(f.ui.errors(), QStringList());
        QVERIFY(f.module.IsConnected());
        QCOMPARE(f.module.db()->Location(), QFileInfo(f.database).absoluteFilePath());
        QCOMPARE(f.currentTemplate(), 2);
        QCOMPARE(f.module.MemData()->RecordCount(), 3);
        QCOMPARE(f.closing.shown.size(), 1);
        QCOMPARE(PrintScript::dialogsShown(), 1);
        QCOMPARE(labels, 3);
        QVERIFY(!f.templates.MemLabel()->Active());
        // Exit is the only command of codes 2 to 6 that reaches the main window.
        QCOMPARE(f.commands(), QStringList { QStringLiteral("cmd 4 0") });
        // Closing then asks nothing.
        QVERIFY(f.module.IsAutoLoadRunning());
        const QStringList captured = cups->waitForJobs(jobs + 1);
        QCOMPARE(captured.size(), jobs + 1);
        // Three spine labels, five to a page.
        QCOMPARE(PdfTools::pdfPages(captured.last()), 1);
    }

    // Every fault ends the batch where it happens with an error naming what is wrong; the
    // main window stays open and closing asks again.
    void faultsEndTheBatch_data()
    {
        QTest::addColumn<QByteArray>("autoLoad");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("connected");
        const QByteArray rows = "A-1;M\xFCller;2024\r\n";
        // The database opens before the ID is checked, so the connection stays.
        QTest::newRow("unknown template") << QByteArray("[AUTOLOAD]\nTemplatefile=$DB\nTemplateID=99\n") << rows
                                          << "no template with the ID 99" << true;
        // The missing key is named in brackets and nothing gets opened.
        QTest::newRow("no template") << QByteArray("[AUTOLOAD]\nTemplatefile=$DB\n") << rows << "(TemplateID)" << false;
        QTest::newRow("no section") << QByteArray() << rows << "no section [AUTOLOAD]" << false;
        QTest::newRow("missing database") << QByteArray("[AUTOLOAD]\nTemplatefile=db/Fehlt.tdbd\nTemplateID=1\n")
                                          << rows << "$DIR/db/Fehlt.tdbd" << false;
        QTest::newRow("a folder") << QByteArray("[AUTOLOAD]\nTemplatefile=db\nTemplateID=1\n") << rows
                                  << "is no regular file" << false;
        // Empty rows leave a CSV with only its header, so nothing is imported.
        QTest::newRow("nothing imported") << QByteArray("[AUTOLOAD]\nTemplatefile=$DB\nTemplateID=1\n") << QByteArray()
                                          << "Es sind keine Etikettendaten" << true;
        // "-" makes Batch write no CSV.
        QTest::newRow("no source") << QByteArray("[AUTOLOAD]\nTemplatefile=$DB\nTemplateID=1\n") << QByteArray("-")
                                   << "daten.csv does not exist" << true;
    }
    void faultsEndTheBatch()
    {
        QFETCH(QByteArray, autoLoad);
        QFETCH(QByteArray, rows);
        QFETCH(QString, error);
        QFETCH(bool, connected);
        Batch f(autoLoad, rows);
        // Relative paths are taken from the profile's folder.
        error.replace(QLatin1String("$DIR"), QDir::toNativeSeparators(f.dir));
        // Sets the German text so the "nothing imported" row matches whatever language file is
        // present.
        f.module.siLang()->SetTexts({ { QStringLiteral("err_NoData2Print"),
            QStringLiteral("Es sind keine Etikettendaten zum Drucken vorhanden.") } });
        PrintScript::dialogsShown();
        // Stays armed so that a wrongly shown dialog would still be answered; the final check
        // requires that none appeared.
        PrintScript::whenDialogShown([](TfLabelPrintDialog& d) { PrintScript::printTo(d, kQueue); }, 2000);
        // False means an error reached the guard.
        QVERIFY(!Guarded([&] { f.module.RunAutoLoad(); }));
        const QStringList errors = f.ui.errors();
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(error), qPrintable(errors.first()));
        // A fault before the database opens that does not name the database must name the profile;
        // for example, "no section" must contain the spec path.
        if (!connected && !error.contains(QLatin1String("tdbd")))
            QVERIFY2(errors.first().contains(QDir::toNativeSeparators(f.spec)), qPrintable(errors.first()));
        QCOMPARE(f.module.IsConnected(), connected);
        QCOMPARE(f.commands(), QStringList());
        QVERIFY(!f.module.IsAutoLoadRunning());
        // Gives a timer-driven dialog time to appear before the script is cancelled.
        QTest::qWait(50);
        PrintScript::cancelPending();
        QCOMPARE(PrintScript::dialogsShown(), 0);
    }

    // The switch "D": "-" or "/" and the letter in any case, at any position; nothing else.
    void switchD_data()
    {
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("on");
        QTest::newRow("-D after the file") << QStringList { "spec.ini", "-D" } << true;
        QTest::newRow("/d first") << QStringList { "/d", "spec.ini" } << true;
        QTest::newRow("-d") << QStringList { "spec.ini", "-x", "-d" } << true;
        QTest::newRow("/D alone") << QStringList { "/D" } << true;
        QTest::newRow("none") << QStringList { "spec.ini" } << false;
        // In turn a doubled letter, a trailing letter, two dashes, no prefix and a prefix alone.
        QTest::newRow("other letters") << QStringList { "-DD", "/Dx", "--D", "D", "-" } << false;
        // A path that starts with "/" and ends in "d" is not the switch.
        QTest::newRow("a path") << QStringList { "/tmp/d" } << false;
    }
    void switchD()
    {
        QFETCH(QStringList, params);
        QFETCH(bool, on);
        Fixture f;
        f.module.SetCommandLineParams(params);
        // The letter is passed without its prefix.
        QCOMPARE(f.module.HasSwitch(QStringLiteral("D")), on);
    }
};

TN_TEST(AutoLoad);
#include "tst_AutoLoad.moc"
