/*
 * Tests the data exchange code of Tdm_import, the Exchange profile functions and TExchangeWizard.
 * It covers writing and reading a profile's AUTOLOAD section, saving and loading exchange options,
 * running import and export profiles without dialogs, the wording of the closing statistics, and
 * the wizard driven offscreen. Each test works in its own temporary folder, mostly through a
 * Fixture that opens a database, answers prompts from preset lists (fileAnswers, confirmAnswers)
 * and records what the interface was asked (log, confirms, errors, file filters). Hooks takes over
 * two static callbacks of Tdm_import for one test and resets them afterwards. Tests that compare
 * German texts copy the language resource to the module's LangFile path before constructing
 * Tdm_language.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_ExchangeFixtures.h"
#include "support_TemplateFixtures.h"

#include "Tdm_import.h"
#include "Tdm_language.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "exchange/ExchangeProfile.h"
#include "sql/SqlDatabase.h"
#include "widgets/ErrorGuard.h"
#include "windows/TExchangeWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace TemplateFixtures;
using Exchange::Direction;
using ExchangeFixtures::readFile;
using ExchangeFixtures::writeFile;

namespace
{
// Records the closing messages and the template ID the module reads for the test's length.
struct Hooks {
    // Every closing message is appended in call order, so a test can check both how many were
    // given and what the first one said.
    QStringList messages;
    // The default 3 is the value the "TemplateID=3" expectations rely on; a test changes it midway
    // to prove the section is rewritten.
    int templateId = 3;
    Hooks()
    {
        // Both lambdas capture this, so the callbacks are only valid while this Hooks object
        // lives.
        Tdm_import::ClosingMessage = [this](const QString& t) { messages << t; };
        Tdm_import::CurrentTemplateId = [this] { return templateId; };
    }
    ~Hooks()
    {
        // Cleared so that no callback still points at a destroyed Hooks once the test has ended.
        Tdm_import::ClosingMessage = nullptr;
        Tdm_import::CurrentTemplateId = nullptr;
    }
};

// Writes a semicolon-separated file with CRLF line ends: one header line with field names and two
// data rows. These three lines are what give "2 Datensätze aus 3 Zeilen" when the file is imported
// with HeaderLine=1. Returns the full path.
QString textFile(const QString& dir)
{
    const QString file = dir + QStringLiteral("/daten.csv");
    writeFile(file, "Aktennummer;Name;Jahr\r\nA-1;M\xFCller;2024\r\nA-2;Schulz;2025\r\n");
    return file;
}
} // namespace

class ImportProfiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::initTestEnvironment(); }

    // Saving a profile twice leaves one "AUTOLOAD" section with the new values and
    // every other line as it was; a file that does not exist is not created.
    void autoLoadSectionWrittenOnce()
    {
        Fixture f;
        Hooks hooks;
        const QString db = f.db(QStringLiteral("a.tdbd"));
        QVERIFY(f.open(db));
        const QString spec = f.dir + QStringLiteral("/spec.ini");
        // The comment line, the blank line and the spaced "x = 1" are included so the
        // byte-for-byte comparison catches any change to lines outside the AUTOLOAD section.
        const QByteArray before
            = "; Import spec\r\n[Import]\r\nFormat=Text\r\nFileName=daten.csv\r\n\r\n[Other]\r\nx = 1\r\n";
        writeFile(spec, before);
        Tdm_import module(&f.module);
        // The module is passed both as the object and as the sender argument; the second argument
        // is the profile that was just saved.
        module.Import2WizardAfterSaveProfile(&module, spec);
        const QByteArray once = readFile(spec);
        // The first save appends the section at the end, using CRLF. Templatefile is the open
        // database's Location as UTF-8, and TemplateID comes from the hook.
        QCOMPARE(
            once, before + "[AUTOLOAD]\r\nTemplatefile=" + f.module.db()->Location().toUtf8() + "\r\nTemplateID=3\r\n");
        // With the ID changed, a second save must show whether the section is updated or appended
        // again.
        hooks.templateId = 12;
        module.Import2WizardAfterSaveProfile(&module, spec);
        const QByteArray twice = readFile(spec);
        // The expected bytes equal the first result with only the ID changed to 12, so the section
        // was replaced in place.
        QCOMPARE(twice,
            before + "[AUTOLOAD]\r\nTemplatefile=" + f.module.db()->Location().toUtf8() + "\r\nTemplateID=12\r\n");
        QCOMPARE(twice.count("[AUTOLOAD]"), 1);

        // This profile path does not exist, and the call must not create it.
        module.Import2WizardAfterSaveProfile(&module, f.dir + QStringLiteral("/none.ini"));
        QVERIFY(!QFileInfo::exists(f.dir + QStringLiteral("/none.ini")));
    }

    // "[autoload]" and "TEMPLATEFILE=" are read whatever their case; a relative path is taken
    // from the profile's folder; the decided faults end with an error naming the file.
    void autoLoadRead_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The error column holds a substring expected in the exception message.
        QTest::addColumn<QString>("error"); // empty: read
        QTest::newRow("as written") << QByteArray("[AUTOLOAD]\nTemplatefile=db/a.tdbd\nTemplateID=3\n") << QString();
        // A lower-case section name, an upper-case key with spaces around '=', and CRLF line ends
        // are all expected to read like the first row.
        QTest::newRow("any case") << QByteArray("[autoload]\r\nTEMPLATEFILE = db/a.tdbd\r\ntemplateid=3\r\n")
                                  << QString();
        QTest::newRow("no section") << QByteArray("[Import]\nFormat=Text\n") << QStringLiteral("no section [AUTOLOAD]");
        QTest::newRow("no database") << QByteArray("[AUTOLOAD]\nTemplateID=3\n") << QStringLiteral("(TEMPLATEFILE)");
        // Only db/a.tdbd is created by autoLoadRead, so b.tdbd is absent.
        QTest::newRow("missing database") << QByteArray("[AUTOLOAD]\nTemplatefile=db/b.tdbd\nTemplateID=3\n")
                                          << QStringLiteral("b.tdbd does not exist");
        // "db" is the folder autoLoadRead creates, so the path exists but is not a regular file.
        QTest::newRow("a folder") << QByteArray("[AUTOLOAD]\nTemplatefile=db\nTemplateID=3\n")
                                  << QStringLiteral("is no regular file");
        QTest::newRow("no template") << QByteArray("[AUTOLOAD]\nTemplatefile=db/a.tdbd\n")
                                     << QStringLiteral("(TemplateID)");
    }
    void autoLoadRead()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        // A fresh folder for each data row, so the rows cannot see each other's files.
        const QString dir = TestSupport::tempDir();
        QDir(dir).mkdir(QStringLiteral("db"));
        // Only the file's existence matters to these checks, so one byte of content is enough.
        writeFile(dir + QStringLiteral("/db/a.tdbd"), "x");
        const QString spec = dir + QStringLiteral("/s.ini");
        writeFile(spec, text);
        // A snapshot of the folder, to prove that reading a profile neither creates nor removes
        // files there.
        const QStringList filesBefore
            = QDir(dir + QStringLiteral("/db")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        try {
            // The relative "db/a.tdbd" has to be resolved against the folder of s.ini, not against
            // the working directory.
            const Tdm_import::AutoLoad a = Tdm_import::ReadAutoLoad(spec);
            QVERIFY2(error.isEmpty(), "no error");
            // The result is compared as an absolute, cleaned path.
            QCOMPARE(a.TemplateFile, QDir::cleanPath(dir + QStringLiteral("/db/a.tdbd")));
            QCOMPARE(a.TemplateID, 3);
        } catch (const Exception& e) {
            // A throw is only accepted on a row that expects an error; on failure the actual
            // message is printed.
            QVERIFY2(!error.isEmpty() && e.Message().contains(error), qPrintable(e.Message()));
            // Each error names the profile or database file with native separators, which is
            // checked through the folder part of the path.
            QVERIFY(e.Message().contains(QDir::toNativeSeparators(dir)));
        }
        // This runs after both the success branch and the catch branch.
        QCOMPARE(QDir(dir + QStringLiteral("/db")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
    }

    // A profile keeps every choice; the source is found from the profile's folder
    // and must be an existing regular file.
    void profileSavedAndLoaded()
    {
        const QString dir = TestSupport::tempDir();
        const QString spec = dir + QStringLiteral("/s.ini");
        Exchange::Options o;
        o.format = Exchange::Format::Text;
        o.fileName = QStringLiteral("sub/in.txt");
        // A tab delimiter and a null quote character are the values most likely to be lost when
        // written to text, which is why they are chosen here.
        o.delimiter = u'\t';
        o.quote = QChar();
        o.headerLine = true;
        o.encoding = Exchange::TextEncoding::Utf8;
        Exchange::SaveProfile(spec, Direction::Import, o);
        // The source sub/in.txt does not exist yet, so loading fails with EFileError. Loading
        // therefore resolves the source and checks it, not only the options.
        QVERIFY_THROWS_EXCEPTION(EFileError, Exchange::LoadProfile(spec, Direction::Import));
        QDir(dir).mkdir(QStringLiteral("sub"));
        writeFile(dir + QStringLiteral("/sub/in.txt"), "x");
        const Exchange::Options back = Exchange::LoadProfile(spec, Direction::Import);
        // The relative name comes back joined to the profile's folder.
        QCOMPARE(back.fileName, dir + QStringLiteral("/sub/in.txt"));
        QCOMPARE(back.delimiter, QChar(u'\t'));
        // A null QChar, meaning no quote character, survives the round trip as null.
        QVERIFY(back.quote.isNull());
        QVERIFY(back.headerLine);
        QCOMPARE(back.encoding, Exchange::TextEncoding::Utf8);
        // The profile was saved for an import; asking for it as an export throws.
        QVERIFY_THROWS_EXCEPTION(Exception, Exchange::LoadProfile(spec, Direction::Export));
        // The tab is stored as the word TAB instead of a raw tab character.
        QVERIFY(readFile(spec).contains("Delimiter=TAB"));
    }

    // A profile runs without any dialog: the records take the rows, are marked
    // modified, and the closing message gives the statistics. An export asks before it
    // replaces a file.
    void profileRunsWithoutDialog()
    {
        Fixture f;
        Hooks hooks;
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
        Tdm_language language;
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"))));
        textFile(f.dir);
        const QString spec = f.dir + QStringLiteral("/import.ini");
        // The source name is relative and the format is written in lower case. HeaderLine=1 makes
        // the first line field names rather than a record.
        writeFile(spec, "[Import]\nFormat=text\nFileName=daten.csv\nHeaderLine=1\n");
        // Clearing the log means an empty log afterwards proves the import opened no dialog.
        f.ui.log.clear();
        Tdm_import::ExecuteImport(spec);
        QCOMPARE(f.ui.log, QStringList());
        QCOMPARE(f.module.MemData()->RecordCount(), 2);
        QVERIFY(f.module.IsDataModified());
        QCOMPARE(hooks.messages.size(), 1);
        // Exactly 52 characters cover the text up to "übernommen". The rest of the message holds
        // further counts and the elapsed milliseconds, which vary from run to run.
        QCOMPARE(
            hooks.messages.first().left(52), QStringLiteral("Import beendet: 2 Datensätze aus 3 Zeilen übernommen"));

        const QString out = f.dir + QStringLiteral("/out.xml");
        writeFile(out, "old");
        writeFile(f.dir + QStringLiteral("/export.ini"), "[Export]\nFormat=XML\nFileName=out.xml\n");
        // The first overwrite question is answered "no". ExecuteExport then throws EAbort and
        // out.xml keeps its content "old".
        f.ui.confirmAnswers = { false };
        QVERIFY_THROWS_EXCEPTION(EAbort, Tdm_import::ExecuteExport(f.dir + QStringLiteral("/export.ini")));
        QCOMPARE(readFile(out), QByteArray("old"));
        // Exactly one question is asked, and it contains the full output path.
        QCOMPARE(f.ui.confirms(),
            QStringList({ QStringLiteral("Die Datei %1 ist bereits vorhanden.\nMöchten Sie sie ersetzen?").arg(out) }));
        f.ui.confirmAnswers = { true };
        // Answering "yes" replaces the file with XML that holds the record imported above.
        Tdm_import::ExecuteExport(f.dir + QStringLiteral("/export.ini"));
        QVERIFY(readFile(out).contains("<field name=\"Name\">Müller</field>"));
    }

    // The closing message counts in words: one thing in the singular, any other number in
    // the plural.
    void statisticsInWords_data()
    {
        QTest::addColumn<int>("direction"); // 0 import, 1 export
        // Read by index in statisticsInWords: 0 records, 1 rowsRead, 2 emptyRowsSkipped, 3
        // columns.
        QTest::addColumn<QList<int>>("counts"); // records, rows, empty rows, columns
        QTest::addColumn<QString>("message");
        // Each count of 1 picks the singular noun.
        QTest::newRow("one of each")
            << 0 << QList<int> { 1, 1, 1, 1 }
            << QString::fromUtf8("Import beendet: 1 Datensatz aus 1 Zeile übernommen, 1 leere Zeile übersprungen, 1 "
                                 "Spalte zugeordnet (7 ms).");
        QTest::newRow("several")
            << 0 << QList<int> { 2, 3, 1, 4 }
            << QString::fromUtf8("Import beendet: 2 Datensätze aus 3 Zeilen übernommen, 1 leere Zeile übersprungen, "
                                 "4 Spalten zugeordnet (7 ms).");
        // Zero takes the plural ("0 Datensätze", "0 Zeilen"), like every count other than 1.
        QTest::newRow("none")
            << 0 << QList<int> { 0, 0, 0, 0 }
            << QString::fromUtf8("Import beendet: 0 Datensätze aus 0 Zeilen übernommen, 0 leere Zeilen übersprungen, "
                                 "0 Spalten zugeordnet (7 ms).");
        // The export text names only records and columns, so the row counts are 0 here.
        QTest::newRow("export one") << 1 << QList<int> { 1, 0, 0, 1 }
                                    << QString::fromUtf8(
                                           "Export beendet: 1 Datensatz mit 1 Spalte geschrieben (7 ms).");
        QTest::newRow("export several") << 1 << QList<int> { 12, 0, 0, 5 }
                                        << QString::fromUtf8(
                                               "Export beendet: 12 Datensätze mit 5 Spalten geschrieben (7 ms).");
    }
    void statisticsInWords()
    {
        QFETCH(int, direction);
        QFETCH(QList<int>, counts);
        QFETCH(QString, message);
        Fixture f;
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
        Tdm_language language;
        // No database is opened; StatisticsText only needs the loaded language.
        Tdm_import module(&f.module);
        Exchange::Statistics s;
        s.records = counts.at(0);
        s.rowsRead = counts.at(1);
        s.emptyRowsSkipped = counts.at(2);
        s.columns = counts.at(3);
        // A fixed duration makes the "(7 ms)" ending predictable.
        s.msecs = 7;
        QCOMPARE(module.StatisticsText(direction == 0 ? Direction::Import : Direction::Export, s), message);
    }

    // A profile that names a file no longer there says which and what to do.
    void missingFileOfAProfile()
    {
        Fixture f;
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
        Tdm_language language;
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"))));
        const QString spec = f.dir + QStringLiteral("/import.ini");
        // weg.csv is never written, so the profile names a file that is not there.
        writeFile(spec, "[Import]\nFormat=text\nFileName=weg.csv\nHeaderLine=1\n");
        f.ui.log.clear();
        // The exception is expected to reach the Fixture as a shown error through Guarded, not
        // escape the test.
        Guarded([&] { Tdm_import::ExecuteImport(spec); });
        // Both the missing file and the profile are named with native separators.
        QCOMPARE(f.ui.errors(),
            QStringList({ QString::fromUtf8("Die Datei %1 ist nicht vorhanden. Das Profil %2 nennt sie: Legen Sie die "
                                            "Datei wieder dorthin, oder wählen Sie im Import eine vorhandene Datei und "
                                            "speichern Sie das Profil erneut.")
                              .arg(QDir::toNativeSeparators(f.dir + QStringLiteral("/weg.csv")),
                                  QDir::toNativeSeparators(spec)) }));
        // The failed run imports no records.
        QCOMPARE(f.module.MemData()->RecordCount(), 0);
    }

    // The wizard, driven offscreen: choose the source and options, import; save a
    // profile from its first page (which gets the auto-load section), load and delete it.
    void wizardImportsAndKeepsProfiles()
    {
        Fixture f;
        Hooks hooks;
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"))));
        const QString file = textFile(f.dir);
        Tdm_import module(&f.module);
        TExchangeWizard wizard(Direction::Import, f.module.MemData());
        // Connected here so that saving from the wizard also writes the AUTOLOAD section, which
        // the check of "TemplateID=3" below depends on.
        wizard.AfterSaveProfile = [&](const QString& s) { module.Import2WizardAfterSaveProfile(&module, s); };
        Exchange::Options o;
        o.fileName = file;
        o.headerLine = true;
        // The options are set before show(), so the first page opens with the source file already
        // filled in.
        wizard.SetOptions(o);
        wizard.show();
        QCOMPARE(wizard.currentId(), int(TExchangeWizard::SourcePage));

        const QString spec = f.dir + QStringLiteral("/w.ini");
        // The save dialog will return this path.
        f.ui.fileAnswers = { spec };
        wizard.findChild<QPushButton*>(QStringLiteral("btn_SaveSpec"))->click();
        QVERIFY(readFile(spec).contains("[Import]"));
        // TemplateID=3 is the Hooks default, which shows that AfterSaveProfile ran after the save.
        QVERIFY(readFile(spec).contains("TemplateID=3"));

        // The file field is changed first, so only a real load can bring back the original name.
        wizard.findChild<QLineEdit*>(QStringLiteral("ed_File"))->setText(QStringLiteral("elsewhere"));
        f.ui.fileAnswers = { spec };
        wizard.findChild<QPushButton*>(QStringLiteral("btn_LoadSpec"))->click();
        // The loaded name is the absolute path that textFile returned.
        QCOMPARE(wizard.Options().fileName, file);

        // The source exists, so page validation lets the wizard move on.
        wizard.next();
        QCOMPARE(wizard.currentId(), int(TExchangeWizard::OptionsPage));
        QVERIFY(wizard.findChild<QCheckBox*>(QStringLiteral("cb_HeaderLine"))->isChecked());
        wizard.next();
        QCOMPARE(wizard.currentId(), int(TExchangeWizard::RunPage));
        // Finish runs the import; Finished() and an Accepted result show that it completed.
        wizard.button(QWizard::FinishButton)->click();
        QVERIFY(wizard.Finished());
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(f.module.MemData()->RecordCount(), 2);
        QCOMPARE(wizard.Statistics().records, 2);

        // The delete button first asks for a profile and then for confirmation, and both answers
        // come from these lists.
        f.ui.fileAnswers = { spec };
        f.ui.confirmAnswers = { true };
        TExchangeWizard second(Direction::Export, f.module.MemData());
        second.findChild<QPushButton*>(QStringLiteral("btn_DeleteSpec"))->click();
        QVERIFY(!QFileInfo::exists(spec));
    }

    // A missing source keeps the wizard on its first page with an error; the texts come from
    // the wizard's own container.
    void wizardTextsAndChecks()
    {
        Fixture f;
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile());
        Tdm_language language;
        TExchangeWizard wizard(Direction::Import, f.module.MemData());
        // The window, label, combo box and page texts come from the language file copied in above.
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Import"));
        QCOMPARE(wizard.findChild<QLabel*>(QStringLiteral("l_File"))->text(), QStringLiteral("&Datei"));
        QCOMPARE(wizard.findChild<QComboBox*>(QStringLiteral("cb_Format"))->itemText(0),
            QStringLiteral("Textdatei (CSV, mit Trennzeichen)"));
        // The import wizard offers 6 formats and the export wizard 7.
        QCOMPARE(wizard.findChild<QComboBox*>(QStringLiteral("cb_Format"))->count(), 6);
        QCOMPARE(wizard.page(TExchangeWizard::SourcePage)->title(), QStringLiteral("Quelle"));
        Exchange::Options o;
        o.fileName = f.dir + QStringLiteral("/none.csv");
        wizard.SetOptions(o);
        wizard.show();
        // With a missing source, next() stays on SourcePage and reports one error. The error shows
        // the path as typed, without converting separators.
        wizard.next();
        QCOMPARE(wizard.currentId(), int(TExchangeWizard::SourcePage));
        QCOMPARE(f.ui.errors(),
            QStringList({ QStringLiteral("Die Datei %1 ist nicht vorhanden. Prüfen Sie den Namen, oder wählen Sie die "
                                         "Datei mit „Durchsuchen...“.")
                              .arg(o.fileName) }));
        TExchangeWizard exportWizard(Direction::Export, f.module.MemData());
        QCOMPARE(exportWizard.findChild<QComboBox*>(QStringLiteral("cb_Format"))->count(), 7);
        // An export writes the field names first by default, as an import reads them by default.
        QCOMPARE(exportWizard.findChild<QCheckBox*>(QStringLiteral("cb_HeaderLine"))->isChecked(), true);

        // The file dialogs name their file types in German.
        wizard.findChild<QComboBox*>(QStringLiteral("cb_Format"))->setCurrentIndex(1);
        // Import with format index 1 produces the Excel workbook filter.
        wizard.findChild<QPushButton*>(QStringLiteral("btn_Browse"))->click();
        // Loading a profile produces the *.ini filter.
        wizard.findChild<QPushButton*>(QStringLiteral("btn_LoadSpec"))->click();
        exportWizard.findChild<QComboBox*>(QStringLiteral("cb_Format"))->setCurrentIndex(0);
        // Export with format index 0 produces the text file filter.
        exportWizard.findChild<QPushButton*>(QStringLiteral("btn_Browse"))->click();
        // The filters are recorded in the order the buttons were clicked.
        QCOMPARE(f.ui.fileFilters,
            QStringList({ QStringLiteral("Excel-Arbeitsmappe (*.xlsx);;Alle Dateien (*)"),
                QStringLiteral("Profile (*.ini);;Alle Dateien (*)"),
                QStringLiteral("Textdateien (*.csv *.txt *.tab);;Alle Dateien (*)") }));
    }
};

TN_TEST(ImportProfiles);
#include "tst_ImportProfiles.moc"
