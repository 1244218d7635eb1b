/*
 * Drives the main data module's template databases through the TemplateFixtures Fixture. It covers
 * opening and closing .tdbd files, choosing Standard or Professional mode from the file name,
 * refusing unusable files, the colour table's field rules and new rows, command-line auto load,
 * completion lists and grid colours. A MessageRecorder logs the status and command messages the
 * module sends to the main window. The fixture's ui logs questions, errors and file dialogs and
 * gives scripted answers. Tests clear these logs just before the step they check and then compare
 * the whole log, so any extra, missing or reordered message fails.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "TAutoCompleteItem.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "graphics/TFont.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "widgets/ErrorGuard.h"

#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringListModel>
#include <QTest>

using namespace TemplateFixtures;

namespace
{
// Key of the question asked before a database is closed. With no language file loaded, it is
// logged as the key itself.
const QString kClose = QStringLiteral("str_close_template");

// The first template applied (grid columns: its 5 fields in the Standard mode, the 4 data fields
// of the records in the Professional one; the work area for its ID 1), then the database's own.
QStringList openingMessages(const QString& mode, const QString& path)
{
    // For example, ("Standard", "/t/Standard.tdbd") gives "cmd 1 5", "cmd 0 1", "status 1
    // Standard", "status 3 /t/Standard.tdbd", "cmd 0 1". Any other mode gives "cmd 1 4" first.
    return { mode == QLatin1String("Standard") ? QStringLiteral("cmd 1 5") : QStringLiteral("cmd 1 4"),
        QStringLiteral("cmd 0 1"), QStringLiteral("status 1 ") + mode, QStringLiteral("status 3 ") + path,
        QStringLiteral("cmd 0 1") };
}

// Closing empties status panel 1 and sends "cmd 0 0".
const QStringList kClosingMessages = { QStringLiteral("status 1 "), QStringLiteral("cmd 0 0") };

// A recorder whose main font is its own TFont, so a test can set the font that new colour rows
// should copy.
class FontWindow : public MessageRecorder
{
public:
    TFont font;
    const TFont* MainFont() const override { return &font; }
};
} // namespace

class TemplateDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void creationClearsThePanels()
    {
        MessageRecorder messages;
        ScopedMainWindow window(&messages);
        const QString dir = TestSupport::tempDir();
        Tdm module(nullptr, dir + QStringLiteral("/tavindor"));
        // Construction empties panels 0 to 3 in order, and the templates folder is the program
        // folder plus "templates/".
        QCOMPARE(messages.log, QStringList({ "status 0 ", "status 1 ", "status 2 ", "status 3 " }));
        QCOMPARE(module.TemplatesDir(), dir + QStringLiteral("/templates/"));
        QVERIFY(module.db()->Location().isEmpty());
        QVERIFY(module.IsDisconnected());
        QVERIFY(!module.Professional());
        QVERIFY(!module.MemData()->Active());

        // The running program shows its version.
        messages.log.clear();
        Tdm running;
        QVERIFY(messages.log.value(0).startsWith(QStringLiteral("status 0 Version ")));
    }

    void modeFollowsTheFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("professional");
        // Standard mode applies only when the file name, ignoring case and folder, is
        // standard.tdbd. A digit added, an extra extension or any other name gives Professional.
        QTest::newRow("Standard") << "Standard.tdbd" << false;
        QTest::newRow("upper case") << "STANDARD.TDBD" << false;
        QTest::newRow("mixed case in a subfolder") << "sub/sTaNdArD.TdBd" << false;
        QTest::newRow("digit added") << "Standard2.tdbd" << true;
        QTest::newRow("other extension") << "Standard.tdbd.bak" << true;
        QTest::newRow("other name") << "Farbcode.tdbd" << true;
    }
    void modeFollowsTheFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, professional);
        Fixture f;
        QDir(f.dir).mkpath(QStringLiteral("sub"));
        const QString path = f.db(name);
        f.messages.log.clear();
        QVERIFY(f.open(path));
        QVERIFY(f.module.IsConnected());
        QCOMPARE(f.module.Professional(), professional);
        QCOMPARE(f.messages.log, openingMessages(professional ? "Professional" : "Standard", path));
        QVERIFY(f.ui.log.isEmpty());
    }

    // Opening, closing with Yes: the messages in order; panel 3 keeps the path.
    void openAndCloseMessages()
    {
        Fixture f;
        const QString path = f.db(QStringLiteral("a.tdbd"));
        f.messages.log.clear();
        QVERIFY(f.open(path));
        QCOMPARE(f.module.db()->Location(), path);
        QVERIFY(f.module.MemData()->Active());
        QVERIFY(f.module.tcolorTable()->Active());
        QVERIFY(f.templates.tTemplates()->Active());
        QVERIFY(!f.module.tData()->Active());
        QCOMPARE(f.messages.log, openingMessages("Professional", path));

        f.messages.log.clear();
        f.ui.confirmAnswers = { true };
        QVERIFY(Guarded([&] { f.module.CloseTemplateFile(); }));
        QCOMPARE(f.ui.confirms(), QStringList { kClose });
        QVERIFY(f.module.IsDisconnected());
        QCOMPARE(f.messages.log, kClosingMessages);
        QVERIFY(!f.module.MemData()->Active());
        QVERIFY(!f.module.tcolorTable()->Active());
        QVERIFY(!f.templates.tTemplates()->Active());

        // No to the question: nothing happens.
        QVERIFY(f.open(path));
        f.messages.log.clear();
        f.ui.log.clear();
        // The one scripted Yes was used by the first close, so this question gets No and the
        // database stays open.
        f.module.CloseTemplateFile();
        QCOMPARE(f.ui.confirms(), QStringList { kClose });
        QVERIFY(f.module.IsConnected());
        QVERIFY(f.messages.log.isEmpty());
    }

    // The same file again, by any path that leads to it: no question, no reconnection.
    void sameFileAgainDoesNothing_data()
    {
        QTest::addColumn<QString>("again");
        QTest::newRow("same path") << "a.tdbd";
        // The dot-dot path needs the folder "sub" to exist, which is why it is created. The record
        // added before the second open still counts 1, which shows there was no reconnection.
        QTest::newRow("through a dot-dot") << "sub/../a.tdbd";
        QTest::newRow("through a link") << "link.tdbd";
    }
    void sameFileAgainDoesNothing()
    {
        QFETCH(QString, again);
        Fixture f;
        QDir(f.dir).mkpath(QStringLiteral("sub"));
        const QString path = f.db(QStringLiteral("a.tdbd"));
        // A symbolic link to the same database, for the "through a link" row.
        QVERIFY(QFile::link(path, f.dir + QStringLiteral("/link.tdbd")));
        QVERIFY(f.open(path));
        f.addRecord({ QStringLiteral("4711") });
        f.messages.log.clear();
        QVERIFY(f.open(f.dir + QLatin1Char('/') + again));
        QVERIFY(f.ui.log.isEmpty());
        QVERIFY(f.messages.log.isEmpty());
        QCOMPARE(f.module.MemData()->RecordCount(), 1);
    }

    // On Linux a name that differs only in letter case is another file.
    void caseMattersForTheSameFile()
    {
        Fixture f;
        // Two files whose names differ only in case. Switching between them asks the close
        // question and logs the closing messages followed by the opening ones.
        const QString upper = f.db(QStringLiteral("Vorlage.tdbd"));
        const QString lower = f.db(QStringLiteral("vorlage.tdbd"));
        QVERIFY(f.open(upper));
        f.ui.confirmAnswers = { true };
        f.messages.log.clear();
        QVERIFY(f.open(lower));
        QCOMPARE(f.ui.confirms(), QStringList { kClose });
        QCOMPARE(f.module.db()->Location(), lower);
        QCOMPARE(f.messages.log, kClosingMessages + openingMessages("Professional", lower));
    }

    void noToCloseKeepsTheOpenDatabase()
    {
        Fixture f;
        const QString first = f.db(QStringLiteral("first.tdbd"));
        // The second file is named Standard, so a switch would change the mode. Answering No keeps
        // the first file, Professional mode and the added record.
        const QString second = f.db(QStringLiteral("Standard.tdbd"));
        QVERIFY(f.open(first));
        f.addRecord({ QStringLiteral("4711") });
        f.messages.log.clear();
        f.ui.confirmAnswers = { false };
        QVERIFY(f.open(second));
        QCOMPARE(f.ui.confirms(), QStringList { kClose });
        QVERIFY(f.module.IsConnected());
        QCOMPARE(f.module.db()->Location(), first);
        QVERIFY(f.module.Professional());
        QVERIFY(f.messages.log.isEmpty());
        QCOMPARE(f.module.MemData()->RecordCount(), 1);
    }

    // A missing file, a folder, a file that is no database: refused with an error, nothing
    // created, nothing connected, and the same choice tries again.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
    }
    void refusedFiles()
    {
        QFETCH(QString, kind);
        Fixture f;
        const QString path = f.dir + QStringLiteral("/bad.tdbd");
        if (kind == QLatin1String("folder"))
            QDir(f.dir).mkdir(QStringLiteral("bad.tdbd"));
        else if (kind != QLatin1String("missing")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                file.write("Aktennummer;Name\n4711;Meier\n");
        }
        // Keeps the file's bytes, or nothing for a folder or a missing file, to prove later that
        // the refused open wrote nothing.
        const QByteArray before = QFileInfo(path).isFile() ? [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }() : QByteArray();

        // Another database is open first: the bad one is refused before it is asked to close,
        // and it stays open.
        const QString good = f.db(QStringLiteral("good.tdbd"));
        QVERIFY(f.open(good));
        f.messages.log.clear();
        f.ui.confirmAnswers = { true };
        // The refusal happens before any close question. There is exactly one error, which names
        // the file; the good database stays connected under its absolute path, and no panel
        // message is sent.
        QVERIFY(!f.open(path));
        QCOMPARE(f.ui.errors().size(), 1);
        QVERIFY(f.ui.errors().first().contains(QStringLiteral("bad.tdbd")));
        QVERIFY(f.ui.confirms().isEmpty());
        QVERIFY(f.module.IsConnected());
        QCOMPARE(f.module.db()->Location(), QFileInfo(good).absoluteFilePath());
        QCOMPARE(f.messages.log, QStringList());
        // Disconnects directly, so the second attempt starts from no open database and must still
        // leave the location empty.
        f.module.db()->Disconnect();
        QVERIFY(!f.open(path));
        QVERIFY(f.module.db()->Location().isEmpty());
        // A missing file is not created, an existing one keeps its bytes, and no journal file is
        // left beside it.
        QCOMPARE(QFileInfo::exists(path), kind != QLatin1String("missing"));
        if (QFileInfo(path).isFile()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));

        // Chosen again, it is tried again (and refused again).
        f.ui.log.clear();
        // Called directly instead of through f.open, the refusal surfaces as an Exception, and it
        // still asks nothing.
        QVERIFY_THROWS_EXCEPTION(Exception, f.module.OpenTemplateFile(path));
        QVERIFY(f.ui.confirms().isEmpty());
        QVERIFY(f.module.IsDisconnected());
    }

    // A database missing a table, or the colour table missing a column: the mode is set, then
    // the opening fails as a whole and disconnects with its messages.
    void unusableDatabases_data()
    {
        QTest::addColumn<QString>("userData");
        QTest::addColumn<QString>("colortable");
        QTest::addColumn<QString>("templates");
        QTest::addColumn<QString>("error");
        // The "default" marker is turned by columns() into QString(), which makeTemplateDb takes
        // as the fixture's own columns for that table.
        const QString none = QStringLiteral("default"); // the fixture's columns
        QTest::newRow("no UserData") << "" << none << none << "UserData";
        QTest::newRow("no colortable") << defaultUserData() << "" << none << "colortable";
        QTest::newRow("no templates") << defaultUserData() << none << ""
                                      << "templates";
        QTest::newRow("colortable without FontOutline")
            << defaultUserData()
            << "\"CHAR\" VARCHAR(3), FontColor BIGINT, FontName VARCHAR(50), FontSize INTEGER, FontStyle INTEGER, "
               "BackColor BIGINT"
            << none << "FontOutline";
        // A column whose name has a character outside Windows-1252 makes the open fail, and the
        // error names that column.
        QTest::newRow("column name outside Windows-1252")
            << "Aktennummer VARCHAR(10), \"Name\u4E2D\" VARCHAR(20)" << none << none << "Name\u4E2D";
    }
    void unusableDatabases()
    {
        QFETCH(QString, userData);
        QFETCH(QString, colortable);
        QFETCH(QString, templates);
        QFETCH(QString, error);
        auto columns = [](const QString& s) { return s == QLatin1String("default") ? QString() : s; };
        Fixture f;
        const QString path = makeTemplateDb(
            f.dir + QStringLiteral("/Farbcode.tdbd"), columns(userData), columns(colortable), columns(templates));
        f.messages.log.clear();
        QVERIFY(!f.open(path));
        QCOMPARE(f.ui.errors().size(), 1);
        QVERIFY2(f.ui.errors().first().contains(error), qPrintable(f.ui.errors().first()));
        // The file name Farbcode set Professional mode before the failure. The failure then logs
        // the closing messages and deactivates all three tables.
        QCOMPARE(f.messages.log, kClosingMessages);
        QVERIFY(f.module.IsDisconnected());
        QVERIFY(f.module.db()->Location().isEmpty());
        QVERIFY(f.module.Professional()); // the mode was set before the failure
        QVERIFY(!f.module.MemData()->Active());
        QVERIFY(!f.module.tcolorTable()->Active());
        QVERIFY(!f.templates.tTemplates()->Active());
    }

    void selectTemplateFile()
    {
        Fixture f;
        QDir(f.dir).mkpath(QStringLiteral("templates"));
        const QString path = makeTemplateDb(f.dir + QStringLiteral("/templates/Standard.tdbd"));
        // With no file answer scripted, the dialog counts as cancelled and nothing connects. The
        // second call opens the scripted path; its dialog starts in TemplatesDir with the filter
        // checked below.
        f.module.SelectTemplateFile(); // cancelled
        QVERIFY(f.module.IsDisconnected());
        f.ui.fileAnswers = { path };
        f.module.SelectTemplateFile();
        QCOMPARE(f.ui.log,
            QStringList(
                { QStringLiteral("open: Vorlagendatei öffnen"), QStringLiteral("open: Vorlagendatei öffnen") }));
        QCOMPARE(f.ui.dialogDirs.value(1), f.module.TemplatesDir());
        QCOMPARE(f.ui.dialogFilters.value(1), QStringLiteral("Tavindor 2.0 (*tdbd)"));
        QVERIFY(f.module.IsConnected());
        QVERIFY(!f.module.Professional());
    }

    // The colour table: CHAR declared with 3 characters, rows in stored order, filtered in
    // memory with and without regard to case.
    void colourTable()
    {
        Fixture f;
        const QString path = f.db(QStringLiteral("a.tdbd"));
        QVERIFY(f.open(path));
        TSqlTable* t = f.module.tcolorTable();
        // CHAR and FontName keep their declared sizes of 3 and 50, and the first row in stored
        // order has CHAR "1".
        QCOMPARE(t->FieldSize(t->FieldByName(QStringLiteral("CHAR"))), 3);
        QCOMPARE(t->FieldSize(t->FieldByName(QStringLiteral("FontName"))), 50);
        QCOMPARE(t->FieldText(t->FieldByName(QStringLiteral("CHAR"))), QStringLiteral("1"));
        // False matches case: no row has a lower-case "a". True ignores case and finds exactly one
        // row, whose BackColor is 224.
        t->SetFilter(QStringLiteral("CHAR"), QStringLiteral("a"), false);
        QCOMPARE(t->RecordCount(), 0);
        t->SetFilter(QStringLiteral("CHAR"), QStringLiteral("a"), true);
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE(t->FieldValue(t->FieldByName(QStringLiteral("BackColor"))).toLongLong(), 224);
        t->ClearFilter();
        // Longer keys than the declaration are refused rather than cut.
        t->Edit();
        // Four characters exceed CHAR's declared 3, so the value is refused with an exception.
        // Cancel then ends the edit.
        QVERIFY_THROWS_EXCEPTION(
            Exception, t->SetFieldValue(t->FieldByName(QStringLiteral("CHAR")), QStringLiteral("ABCD")));
        t->Cancel();
    }

    // A new colour-table row: "???", white background, the main window's font; posted at once.
    void newColourRow()
    {
        Fixture f;
        FontWindow window;
        window.font.SetName(QStringLiteral("Verdana"));
        window.font.SetSize(11);
        window.font.SetColor(clNavy);
        const QString path = f.db(QStringLiteral("a.tdbd"));
        QVERIFY(f.open(path));
        TSqlTable* t = f.module.tcolorTable();
        auto value = [t](const char* field) { return t->FieldValue(t->FieldByName(QLatin1String(field))); };

        t->Append();
        QCOMPARE(t->State(), TDataSetState::dsBrowse);
        QCOMPARE(t->RecordCount(), 3);
        QCOMPARE(value("CHAR").toString(), QStringLiteral("???"));
        QCOMPARE(value("BackColor").toLongLong(), 0xFFFFFF);
        QCOMPARE(value("FontName").toString(), QStringLiteral("Tahoma"));
        QCOMPARE(value("FontSize").toInt(), 8);
        QCOMPARE(int32_t(value("FontColor").toLongLong()), int32_t(clWindowText));
        // Refresh reads the rows from the file again; a count still at 3 shows the row was
        // written.
        t->Refresh(); // it is in the file
        QCOMPARE(t->RecordCount(), 3);

        // Once the FontWindow is installed, new rows copy its font name, size and colour.
        ScopedMainWindow scoped(&window);
        t->Append();
        QCOMPARE(value("FontName").toString(), QStringLiteral("Verdana"));
        QCOMPARE(value("FontSize").toInt(), 11);
        QCOMPARE(value("FontColor").toLongLong(), qint64(clNavy.value));
    }

    // A row the database refuses: the insertion is cancelled and the error reaches the caller.
    void newColourRowRefused()
    {
        Fixture f;
        const QString path = makeTemplateDb(f.dir + QStringLiteral("/a.tdbd"), defaultUserData(),
            QStringLiteral("\"CHAR\" VARCHAR(3) CHECK (\"CHAR\" <> '?' || '?' || '?'), FontColor BIGINT, "
                           "FontName VARCHAR(50), FontSize INTEGER, FontStyle INTEGER, "
                           "BackColor BIGINT, FontOutline BOOLEAN"));
        QVERIFY(f.open(path));
        TSqlTable* t = f.module.tcolorTable();
        QVERIFY_THROWS_EXCEPTION(Exception, t->Append());
        QCOMPARE(t->State(), TDataSetState::dsBrowse);
        QCOMPARE(t->RecordCount(), 0);
    }

    void isAutoLoad_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("autoLoad");
        // Auto load needs the first command-line parameter to name an existing regular file. A
        // folder, a missing file, a switch or no parameter gives false. Every row passes "-D"
        // second, so only the first parameter decides.
        QTest::newRow("no parameter") << "" << false;
        QTest::newRow("existing file") << "import.ini" << true;
        QTest::newRow("missing file") << "nothing.txt" << false;
        QTest::newRow("folder") << "folder" << false;
        QTest::newRow("switch") << "-D" << false;
    }
    void isAutoLoad()
    {
        QFETCH(QString, first);
        QFETCH(bool, autoLoad);
        Fixture f;
        QFile importFile(f.dir + QStringLiteral("/import.ini"));
        QVERIFY(importFile.open(QIODevice::WriteOnly));
        importFile.close();
        QDir(f.dir).mkdir(QStringLiteral("folder"));
        const QString old = QDir::currentPath();
        // Relative names are resolved from the current folder. It is restored before QCOMPARE, so
        // a failing row does not leave other tests in the fixture folder.
        QDir::setCurrent(f.dir);
        f.module.SetCommandLineParams(first.isEmpty() ? QStringList() : QStringList { first, QStringLiteral("-D") });
        const bool result = f.module.IsAutoLoad();
        QDir::setCurrent(old);
        QCOMPARE(result, autoLoad);
    }

    // Texts typed into an editor that completes from the list join it, sorted and once.
    void completionList()
    {
        Fixture f;
        TAutoCompleteItem* list = f.module.tiAutoEdit();
        QLineEdit edit;
        // The completer's model is the "Name" list, which is what ties this editor to that list.
        edit.setCompleter(new QCompleter(list->Model(QStringLiteral("Name")), &edit));
        // The empty text is skipped and the second "Meier" is not added again. The order ignores
        // case for ASCII but sorts by code point otherwise: "albrecht" comes before "Berg", and
        // "Äpfel" comes after "Zander".
        for (const char* text : { "Meier", "albrecht", "Zander", "Meier", "", "Äpfel", "Berg" })
            f.module.tiAutoEditPropertiesNewLookupDisplayText(&edit, QString::fromUtf8(text));
        QCOMPARE(list->Items(QStringLiteral("Name")), QStringList({ "albrecht", "Berg", "Meier", "Zander", "Äpfel" }));
        // Each field has a list of its own; its name is taken without regard to case.
        QCOMPARE(list->Items(QStringLiteral("NAME")), list->Items(QStringLiteral("Name")));
        QCOMPARE(list->Items(QStringLiteral("Vorname")), QStringList());

        // An editor without a completer, a null editor, and an editor whose completer uses another
        // model all add nothing. The other model stays empty too.
        QLineEdit plain;
        f.module.tiAutoEditPropertiesNewLookupDisplayText(&plain, QStringLiteral("Neu"));
        f.module.tiAutoEditPropertiesNewLookupDisplayText(nullptr, QStringLiteral("Neu"));
        QLineEdit foreign;
        QStringListModel other;
        foreign.setCompleter(new QCompleter(&other, &foreign));
        f.module.tiAutoEditPropertiesNewLookupDisplayText(&foreign, QStringLiteral("Neu"));
        QVERIFY(!list->Items(QStringLiteral("Name")).contains(QStringLiteral("Neu")));
        QCOMPARE(other.stringList(), QStringList());
    }

    void gridStyles()
    {
        // The colours of the two row styles must convert to exactly these RGB values.
        QCOMPARE(ColorToQColor(Tdm::cxRow1.Color), QColor(255, 255, 185));
        QCOMPARE(ColorToQColor(Tdm::cxRow2.Color), QColor(193, 218, 244));
    }
};

TN_TEST(TemplateDatabase);
#include "tst_TemplateDatabase.moc"
