/*
 * Checks that errors a user can provoke, a system error text, and the titles and buttons of
 * message boxes all appear in the language chosen from the shipped language file. Each data row
 * pairs a language with a Provoke callback that drives the fixture into one failure. The test
 * function then takes the fixture's recorded errors and compares the single one with the expected
 * text, after filling in the folder and the field list. LanguageFixture sets the active language
 * before it builds Tdm_language and sets German again when it is destroyed, so every row starts
 * and ends in the same state.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "WhenShown.h"
#include "support_TemplateFixtures.h"

#include "Tdm_language.h"
#include "base/LangText.h"
#include "data/TdxMemData.h"
#include "exchange/ExchangeEngine.h"
#include "sql/SqlTable.h"
#include "widgets/ErrorGuard.h"
#include "widgets/UiService.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <cerrno>
#include <functional>

using namespace TemplateFixtures;

namespace
{
// Stops the whole run with qFatal when the file cannot be opened or is written short, so a row
// never goes on with a half-written input file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The shipped language file beside the fixture's program, loaded in the language chosen.
struct LanguageFixture : Fixture {
    // The language file is copied next to the module and the active language is set before
    // make_unique, so Tdm_language is only created once both are in place.
    explicit LanguageFixture(const QString& language)
    {
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), module.LangFile());
        Tdm_language::SetActiveLanguage(language);
        lang = std::make_unique<Tdm_language>();
    }
    // Setting German again here keeps an English row from leaving the next row or test in English.
    ~LanguageFixture() { Tdm_language::SetActiveLanguage(QStringLiteral("Deutsch")); }
    std::unique_ptr<Tdm_language> lang;
};

using Provoke = std::function<void(LanguageFixture&)>;
} // namespace
// Needed so that QTest::addColumn and QFETCH can carry the std::function as a column value.
Q_DECLARE_METATYPE(Provoke)

// The errors a user provokes read in the language of the language file, with their values.
class GermanMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void errorsInTheChosenLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Provoke>("provoke");
        // Filled in by errorsInTheChosenLanguage together with %2, the list of label fields from
        // field 1 on.
        QTest::addColumn<QString>("expected"); // %1: the fixture's folder

        // Plain text under a .tdbd name; the result of open is not checked, because its failure is
        // what the row tests.
        const Provoke notADatabase = [](LanguageFixture& f) {
            writeFile(f.dir + QStringLiteral("/kaputt.tdbd"), "this is no database");
            f.open(f.dir + QStringLiteral("/kaputt.tdbd"));
        };
        QTest::newRow("no template database, German")
            << "Deutsch" << notADatabase
            << QString::fromUtf8("Die Datei „%1/kaputt.tdbd“ ist keine Vorlagendatei. Wählen Sie eine "
                                 "Vorlagendatei (*.tdbd).");
        QTest::newRow("no template database, English")
            << "English" << notADatabase << QStringLiteral("The file \"%1/kaputt.tdbd\" is not a template database.");

        // A real database is opened first, so that the load fails on the data file alone; the five
        // bytes written are far too short to be a whole data file.
        const Provoke damagedDataFile = [](LanguageFixture& f) {
            QVERIFY(f.open(f.db(QStringLiteral("t.tdbd"))));
            writeFile(f.dir + QStringLiteral("/kaputt.tvd2"), QByteArray("Ver\x01\x02", 5));
            // The queued answer is what the load's file dialog returns; the test then expects
            // exactly one error in the fixture's UI log.
            f.ui.fileAnswers.push_back(f.dir + QStringLiteral("/kaputt.tvd2"));
            Guarded([&] { f.module.LoadData(); });
        };
        QTest::newRow("damaged data file, German")
            << "Deutsch" << damagedDataFile
            << QString::fromUtf8("Die Etikettendatei ist beschädigt oder keine Etikettendatei; sie kann nicht "
                                 "geladen werden.");

        // Appends a templates row whose Bezeichnung is null, so the Post fails on its NOT NULL
        // constraint.
        const Provoke missingValue = [](LanguageFixture& f) {
            QVERIFY(f.open(f.db(QStringLiteral("t.tdbd"))));
            TSqlTable* t = f.templates.tTemplates();
            Guarded([&] {
                t->Append();
                t->SetFieldValue(t->FieldByName(QStringLiteral("Bezeichnung")), QVariant());
                t->Post();
            });
            // Cancel runs after the failed Post so the table no longer holds the unsaved row when
            // the fixture is torn down.
            t->Cancel();
        };
        QTest::newRow("NOT NULL, German")
            << "Deutsch" << missingValue
            << QString::fromUtf8("Der Datensatz kann nicht in der Tabelle „templates“ gespeichert werden. Das Feld "
                                 "„Bezeichnung“ muss einen Wert haben. Füllen Sie es aus.");
        // In English the database's own reason follows the colon unchanged; the German row
        // replaces it with a sentence that names the field.
        QTest::newRow("NOT NULL, English")
            << "English" << missingValue
            << QStringLiteral("The record cannot be saved in table \"templates\": NOT NULL constraint failed: "
                              "Bezeichnung");

        // Another program holds the file's write lock: the wait for it ends with the reason.
        const Provoke locked = [](LanguageFixture& f) {
            const QString file = f.db(QStringLiteral("t.tdbd"));
            QVERIFY(f.open(file));
            {
                // A second connection, named "other", to the same file; BEGIN IMMEDIATE takes
                // SQLite's write lock, so SaveLabelDesign on the fixture's connection cannot write
                // until the ROLLBACK.
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
                other.setDatabaseName(file);
                QVERIFY(other.open());
                QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
                Guarded([&] { f.templates.SaveLabelDesign(); });
                QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
                // The inner braces end the QSqlDatabase object before removeDatabase, which Qt
                // needs in order to drop the named connection without a warning.
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        };
        QTest::newRow("file locked, German")
            << "Deutsch" << locked
            << QString::fromUtf8("Der Datensatz kann nicht in der Tabelle „templates“ gespeichert werden. Die "
                                 "Vorlagendatei wird gerade von einem anderen Programm benutzt. Versuchen Sie es "
                                 "später noch einmal.");

        // The CSV header names columns that match none of the fields, so the import stops at its
        // first line; %2 in the expected text becomes the field list.
        const Provoke unfitImport = [](LanguageFixture& f) {
            QVERIFY(f.open(f.db(QStringLiteral("t.tdbd"))));
            writeFile(f.dir + QStringLiteral("/fremd.csv"), "Spalte A;Spalte B\r\n1;2\r\n");
            Exchange::Options o;
            o.fileName = f.dir + QStringLiteral("/fremd.csv");
            o.headerLine = true;
            Guarded([&] { Exchange::Import(*f.module.MemData(), o); });
        };
        QTest::newRow("import that does not fit, German")
            << "Deutsch" << unfitImport
            << QString::fromUtf8("Der Import wurde in Zeile 1 angehalten: Die Quelle füllt keines der Felder. Ihre "
                                 "Spalten müssen nach den Feldern benannt sein oder in deren Reihenfolge stehen (%2).");
    }
    void errorsInTheChosenLanguage()
    {
        QFETCH(QString, language);
        QFETCH(Provoke, provoke);
        QFETCH(QString, expected);
        LanguageFixture f(language);
        provoke(f);
        QStringList fields;
        // Starts at 1 to skip field 0, the record id, so the list matches the field names that the
        // import message prints.
        for (int i = 1; i < f.module.MemData()->FieldCount(); ++i)
            fields << f.module.MemData()->FieldName(i);
        const QStringList errors = f.ui.errors();
        // Exactly one error: a second message or none fails the row.
        QCOMPARE(errors.size(), 1);
        // %2 is replaced before arg because arg fills the lowest-numbered placeholder; the import
        // row has no %1, so arg alone would put the folder where the field list belongs.
        QCOMPARE(errors.first(),
            QString(expected)
                .replace(QStringLiteral("%2"), fields.join(QStringLiteral(", ")))
                .arg(QDir::toNativeSeparators(f.dir)));
    }

    // Why a write failed, in the user's words: a full disk.
    void fullDiskInWords()
    {
        LanguageFixture f(QStringLiteral("Deutsch"));
        // On Linux every write to /dev/full fails with ENOSPC; Unbuffered makes the write call
        // itself fail, not a later flush.
        QFile full(QStringLiteral("/dev/full"));
        if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            QSKIP("no /dev/full");
        // errno is cleared first so that the value read afterwards can only come from this write.
        errno = 0;
        QVERIFY(full.write("x") < 0);
        QCOMPARE(SystemErrorText(errno),
            QString::fromUtf8(
                "Der Datenträger ist voll. Schaffen Sie Platz oder wählen Sie einen anderen Speicherort."));
    }

    // The message boxes take their titles and buttons from the language file.
    void messageBoxTitles_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind"); // 0 error, 1 notice, 2 question
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("error") << "Deutsch" << 0 << "Fehler" << QStringList { "OK" };
        QTest::newRow("notice") << "Deutsch" << 1 << "Informationen" << QStringList { "OK" };
        QTest::newRow("question") << "Deutsch" << 2 << QString::fromUtf8("Bestätigen")
                                  << QStringList { "&Ja", "&Nein" };
        QTest::newRow("question, English") << "English" << 2 << "Confirm" << QStringList { "&Yes", "&No" };
    }
    void messageBoxTitles()
    {
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        LanguageFixture f(language);
        WidgetUi widgets;
        QString shownTitle;
        QStringList shownButtons;
        // The handler records the title and the button texts of the next QMessageBox, then rejects
        // the box so that the modal ShowError, ShowMessage or Confirm call returns.
        whenShown<QMessageBox>(
            [&](QMessageBox& box) {
                shownTitle = box.windowTitle();
                for (QAbstractButton* b : box.buttons())
                    shownButtons << b->text();
                box.reject();
            },
            5000);
        if (kind == 0)
            widgets.ShowError(QStringLiteral("x"));
        else if (kind == 1)
            widgets.ShowMessage(QStringLiteral("x"));
        else
            widgets.Confirm(QStringLiteral("x"));
        // Both lists are sorted so that the comparison does not depend on the order in which
        // box.buttons() returns the buttons.
        shownButtons.sort();
        buttons.sort();
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownButtons, buttons);
    }
};

TN_TEST(GermanMessages);
#include "tst_GermanMessages.moc"
