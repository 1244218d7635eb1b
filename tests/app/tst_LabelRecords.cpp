/*
 * Tests how the label records, the TdxMemData behind the module, get their fields from a
 * database's UserData, keep a modified mark, ask before they are discarded, and are saved to and
 * loaded from .tvd2 files. Fixtures build the starting state: Modified leaves one record saved and
 * one unsaved, and TypedRecords saves three records with the German texts, then changes the second
 * one while a RecordCalls observer watches. Each test queues the answers the fixture's UI gives to
 * file dialogs and confirmations, in the order the module asks, then checks the UI log, the
 * records, the current row and the modified mark.
 */
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_RecordCalls.h"
#include "support_TemplateFixtures.h"

#include "Tdm_language.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"
#include "datafile/TdxMemDataStreamer.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "widgets/ErrorGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace TemplateFixtures;

namespace
{
// Text keys; in fixtures that load no language file, confirms() reports these keys themselves,
// while TypedRecords compares against GetLangText(kSave).
const QString kSave = QStringLiteral("str_save_data");
const QString kClose = QStringLiteral("str_close_template");

// A missing file gives the "<missing>" marker, so a comparison with real file contents fails
// instead of matching an empty array.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Goes by index from 0 to StoredRecordCount()-1 and takes field 1 (Aktennummer), since field 0 is
// the record id.
QStringList firstColumn(TdxMemData* data)
{
    QStringList out;
    for (int i = 0; i < data->StoredRecordCount(); ++i)
        out << data->StoredText(i, 1);
    return out;
}

// An open database "a.tdbd" whose label records hold records already saved to "saved.tvd2"
// and then one more, so they are modified.
struct Modified : Fixture {
    QString dataFile;
    // The first record is written to saved.tvd2 through SaveData; the second is added afterwards,
    // so IsDataModified is true. The logs are cleared at the end so that a test sees only its own
    // calls.
    Modified()
    {
        open(db(QStringLiteral("a.tdbd")));
        addRecord({ QStringLiteral("4711"), QStringLiteral("Meier") });
        dataFile = dir + QStringLiteral("/saved.tvd2");
        ui.fileAnswers = { dataFile };
        module.SaveData();
        addRecord({ QStringLiteral("0815"), QStringLiteral("Schulz") });
        ui.log.clear();
        messages.log.clear();
    }
};

// Every record as "Aktennummer|Name".
QStringList records(TdxMemData* data)
{
    QStringList out;
    for (int i = 0; i < data->StoredRecordCount(); ++i)
        out << data->StoredText(i, 1) + QLatin1Char('|') + data->StoredText(i, 2);
    return out;
}

// The German texts; three records saved to "good.tvd2", then the second changed and not
// saved, and current.
struct TypedRecords : Fixture {
    QString goodFile;
    QByteArray good;
    std::unique_ptr<Tdm_language> language;
    RecordCalls view;
    // The language file is copied before Tdm_language is created, so the questions and errors come
    // in German. good keeps the exact bytes of the saved file for the Damage functions. Record 2
    // is changed from Schulz to Schülz and left current, and the observer is attached last, so
    // later tests can prove a failed load kept that row, that text and the mark, and notified
    // nothing.
    TypedRecords()
    {
        QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), module.LangFile());
        language = std::make_unique<Tdm_language>();
        open(db(QStringLiteral("a.tdbd")));
        addRecord({ QStringLiteral("4711"), QStringLiteral("Meier") });
        addRecord({ QStringLiteral("0815"), QStringLiteral("Schulz") });
        addRecord({ QStringLiteral("1234"), QStringLiteral("Weber") });
        goodFile = dir + QStringLiteral("/good.tvd2");
        ui.fileAnswers = { goodFile };
        module.SaveData();
        good = readFile(goodFile);
        TdxMemData* data = module.MemData();
        data->SetRecNo(2);
        data->Edit();
        data->SetFieldValue(2, QString::fromUtf8("Schülz"));
        data->Post();
        data->AddObserver(&view);
        ui.log.clear();
    }
    // Removes the observer before the base Fixture is destroyed, while MemData still exists.
    ~TypedRecords() { module.MemData()->RemoveObserver(&view); }
};

// Damages the bytes of the good file (the fixture's folder given).
using Damage = std::function<QByteArray(const QByteArray& good, const QString& dir)>;

// The bytes with the little-endian 32-bit value at offset replaced.
QByteArray patched(QByteArray bytes, qsizetype offset, quint32 value)
{
    // Writes the lowest byte first; for example, 5 at offset 11 becomes the bytes 05 00 00 00 at
    // offsets 11 to 14.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}
} // namespace
Q_DECLARE_METATYPE(Damage)

class LabelRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each column of "UserData" becomes a field of the label records by its declared type;
    // RECID and types the records cannot hold are left out.
    void structureFromUserData_data()
    {
        // Each column definition is placed between Aktennummer and Jahr; size is only checked for
        // string types and is 0 otherwise.
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("VARCHAR") << "Kennung VARCHAR(12)" << int(ftString) << 12;
        QTest::newRow("CHAR") << "Kennung CHAR(3)" << int(ftString) << 3;
        QTest::newRow("NVARCHAR") << "Kennung NVARCHAR(20)" << int(ftWideString) << 20;
        QTest::newRow("NCHAR") << "Kennung NCHAR(2)" << int(ftWideString) << 2;
        QTest::newRow("INTEGER") << "Kennung INTEGER" << int(ftInteger) << 0;
        QTest::newRow("SMALLINT") << "Kennung SMALLINT" << int(ftSmallint) << 0;
        QTest::newRow("BIGINT") << "Kennung BIGINT" << int(ftLargeint) << 0;
        QTest::newRow("BOOLEAN") << "Kennung BOOLEAN" << int(ftBoolean) << 0;
        QTest::newRow("DOUBLE") << "Kennung DOUBLE" << int(ftFloat) << 0;
        QTest::newRow("REAL") << "Kennung REAL" << int(ftFloat) << 0;
        QTest::newRow("FLOAT") << "Kennung FLOAT" << int(ftFloat) << 0;
        QTest::newRow("CURRENCY") << "Kennung CURRENCY" << int(ftCurrency) << 0;
        QTest::newRow("DATE") << "Kennung DATE" << int(ftDate) << 0;
        QTest::newRow("TIME") << "Kennung TIME" << int(ftTime) << 0;
        QTest::newRow("DATETIME") << "Kennung DATETIME" << int(ftDateTime) << 0;
        QTest::newRow("BLOB") << "Kennung BLOB" << int(ftBlob) << 0;
        QTest::newRow("TEXT") << "Kennung TEXT" << int(ftMemo) << 0;
        QTest::newRow("MEMO") << "Kennung MEMO" << int(ftMemo) << 0;
        QTest::newRow("lower-case type") << "Kennung varchar(7)" << int(ftString) << 7;
        QTest::newRow("umlaut in the name") << "Kürzel VARCHAR(4)" << int(ftString) << 4;
        // ftUnknown rows expect the column to be left out, whether it is a RECID column in any
        // letter case or a type the records cannot hold.
        QTest::newRow("RECID") << "RECID INTEGER" << int(ftUnknown) << 0;
        QTest::newRow("recid in lower case") << "recid VARCHAR(5)" << int(ftUnknown) << 0;
        QTest::newRow("unknown type") << "Kennung GEOMETRY" << int(ftUnknown) << 0;
        QTest::newRow("no type") << "Kennung" << int(ftUnknown) << 0;
    }
    void structureFromUserData()
    {
        QFETCH(QString, column);
        QFETCH(int, type);
        QFETCH(int, size);
        Fixture f;
        QVERIFY(f.open(
            f.db(QStringLiteral("a.tdbd"), QStringLiteral("Aktennummer VARCHAR(10), %1, Jahr INTEGER").arg(column))));
        TdxMemData* data = f.module.MemData();
        QVERIFY(data->Active());
        QCOMPARE(data->RecordCount(), 0);
        // Record id, Aktennummer and Jahr make 3; a column that is kept adds one, for 4.
        const int expected = type == ftUnknown ? 3 : 4;
        QCOMPARE(data->FieldCount(), expected);
        QCOMPARE(data->FieldName(0), TdxMemData::RecIdName);
        QCOMPARE(data->FieldName(1), QStringLiteral("Aktennummer"));
        QCOMPARE(data->FieldType(1), ftString);
        QCOMPARE(data->FieldSize(1), 10);
        QCOMPARE(data->FieldName(expected - 1), QStringLiteral("Jahr"));
        QCOMPARE(data->FieldType(expected - 1), ftInteger);
        if (type != ftUnknown) {
            // section takes the text before the first space, so "Kürzel VARCHAR(4)" must give a
            // field named "Kürzel".
            QCOMPARE(data->FieldName(2), column.section(QLatin1Char(' '), 0, 0));
            QCOMPARE(int(data->FieldType(2)), type);
            QCOMPARE(data->FieldSize(2), size);
        }
        // Opening produced no question and no message.
        QVERIFY(f.ui.log.isEmpty());
    }

    // Another database starts with empty records whose fields follow its own "UserData";
    // the declared sizes hold.
    void anotherDatabaseAnotherStructure()
    {
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"))));
        f.addRecord({ QStringLiteral("4711") });
        // 5 is the record id plus the four fields of the default UserData.
        QCOMPARE(f.module.MemData()->FieldCount(), 5);
        f.ui.confirmAnswers = { true, false }; // close, do not save
        QVERIFY(f.open(f.db(QStringLiteral("b.tdbd"), QStringLiteral("Kunde NVARCHAR(8), Ort VARCHAR(3)"))));
        // The answers are used in this order: first the question to close a.tdbd, then the
        // question to save its modified records.
        QCOMPARE(f.ui.confirms(), QStringList({ kClose, kSave }));
        TdxMemData* data = f.module.MemData();
        QCOMPARE(data->FieldCount(), 3);
        QCOMPARE(data->FieldName(1), QStringLiteral("Kunde"));
        QCOMPARE(data->RecordCount(), 0);
        data->Append();
        data->SetFieldValue(1, QStringLiteral("中文")); // a wide string holds any character
        data->SetFieldValue(2, QStringLiteral("Bremen")); // cut to its 3 characters
        // A VARCHAR field refuses a character it cannot hold and throws EConvertError, unlike the
        // NVARCHAR field above; the value set before, "Bre", stays.
        QVERIFY_THROWS_EXCEPTION(EConvertError, data->SetFieldValue(2, QStringLiteral("中")));
        data->Post();
        QCOMPARE(data->FieldText(1), QStringLiteral("中文"));
        QCOMPARE(data->FieldText(2), QStringLiteral("Bre"));
    }

    // Loaded into another database, a file's fields that have no field there (or one of
    // another kind) are named once, after loading; the rest is loaded.
    void fieldsNotLoadedAreNamed_data()
    {
        QTest::addColumn<QString>("userData"); // of the database loaded into
        QTest::addColumn<QString>("notLoaded"); // "" for no message
        // An empty notLoaded means no message is expected after the load.
        QTest::newRow("same fields") << defaultUserData() << "";
        QTest::newRow("fewer fields") << "Aktennummer VARCHAR(10), Jahr INTEGER"
                                      << "Name, Vorname";
        // Matching ignores letter case and field order, so every field loads.
        QTest::newRow("in another order, letter case aside")
            << "jahr INTEGER, VORNAME NVARCHAR(40), Aktennummer VARCHAR(10), Name VARCHAR(40)"
            << "";
        // Jahr exists, but as a BLOB, which does not match the file's integer, so Jahr is named.
        QTest::newRow("a field of another kind") << "Aktennummer VARCHAR(10), Name VARCHAR(40), Vorname NVARCHAR(40), "
                                                    "Jahr BLOB"
                                                 << "Jahr";
    }
    void fieldsNotLoadedAreNamed()
    {
        QFETCH(QString, userData);
        QFETCH(QString, notLoaded);
        Fixture f;
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile()));
        Tdm_language language;
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"))));
        f.addRecord({ QStringLiteral("4711"), QStringLiteral("Meier"), QStringLiteral("Eva"), QStringLiteral("2024") });
        const QString file = f.dir + QStringLiteral("/data.tvd2");
        f.ui.fileAnswers = { file };
        QVERIFY(f.module.SaveData());
        // One answer is enough: the records were just saved, so only the close question comes.
        f.ui.confirmAnswers = { true };
        QVERIFY(f.open(f.db(QStringLiteral("b.tdbd"), userData)));
        f.ui.log.clear();
        f.ui.fileAnswers = { file };
        // b.tdbd's records are empty and unmodified, so no save question comes; the log holds the
        // file dialog and at most the message.
        f.module.LoadData();
        TdxMemData* data = f.module.MemData();
        // The matching field loads even when other fields of the file are named as not loaded.
        QCOMPARE(data->RecordCount(), 1);
        QCOMPARE(data->FieldText(data->FieldByName(QStringLiteral("Aktennummer"))), QStringLiteral("4711"));
        QStringList expected { QStringLiteral("open: ") };
        if (!notLoaded.isEmpty())
            expected << QStringLiteral("message: Diese Felder der Datei %1 wurden nicht geladen, weil die geöffnete "
                                       "Vorlagendatei keine passenden Felder hat:\n%2")
                            .arg(file, notLoaded);
        QCOMPARE(f.ui.log, expected);
    }

    // 0 after opening, saving and loading; 1 after posting, editing and deleting.
    void modifiedFlag()
    {
        Fixture f;
        QVERIFY(f.open(f.db(QStringLiteral("a.tdbd"))));
        TdxMemData* data = f.module.MemData();
        QVERIFY(!f.module.IsDataModified());
        f.addRecord({ QStringLiteral("4711") });
        QVERIFY(f.module.IsDataModified());
        // Tag mirrors the modified mark: 1 after a post, 0 after a save.
        QCOMPARE(data->Tag(), 1);

        const QString file = f.dir + QStringLiteral("/data.tvd2");
        f.ui.fileAnswers = { file };
        QVERIFY(f.module.SaveData());
        QVERIFY(!f.module.IsDataModified());
        QCOMPARE(data->Tag(), 0);

        data->Edit();
        data->SetFieldValue(1, QStringLiteral("4712"));
        data->Post();
        QVERIFY(f.module.IsDataModified());
        // The mark is cleared here so that the following check can only pass because of the
        // Delete.
        f.module.SetDataModified(false);
        data->Delete();
        QVERIFY(f.module.IsDataModified()); // deleting is a change too
        QCOMPARE(data->RecordCount(), 0);

        f.ui.fileAnswers = { file };
        f.ui.confirmAnswers = { false }; // do not save the changed records
        f.ui.log.clear();
        f.module.LoadData();
        // The load's only question is the save question, and the answer No discards the changes.
        QCOMPARE(f.ui.confirms(), QStringList { kSave });
        QVERIFY(!f.module.IsDataModified());
        // The file holds 4711 as it was saved, before the edit to 4712 and the delete.
        QCOMPARE(firstColumn(data), QStringList { QStringLiteral("4711") });
        // Loading itself posts nothing.
        QCOMPARE(data->Tag(), 0);
    }

    // The question on modified records when the records close: No closes them unsaved,
    // Yes saves them first, Yes and then no file cancels what asked, silently.
    void saveQuestion_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("answer");
        // Nine rows, named like "close, no" or "load, cancel".
        for (const char* trigger : { "close", "switch", "load" })
            for (const char* answer : { "no", "save", "cancel" })
                QTest::addRow("%s, %s", trigger, answer) << trigger << answer;
    }
    void saveQuestion()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, answer);
        Modified f;
        const QString location = f.module.db()->Location();
        const QString other = f.db(QStringLiteral("b.tdbd"));
        const QString savedAgain = f.dir + QStringLiteral("/again.tvd2");
        // Closing and switching first ask whether to close the database; loading does not.
        if (trigger != QLatin1String("load"))
            f.ui.confirmAnswers.push_back(true); // close the open database
        // Both "save" and "cancel" answer Yes to the save question; "cancel" then gives no file
        // name to the save dialog, which cancels the whole action.
        f.ui.confirmAnswers.push_back(answer != QLatin1String("no"));
        if (trigger == QLatin1String("load"))
            f.ui.fileAnswers.push_back(f.dataFile);
        if (answer == QLatin1String("save"))
            f.ui.fileAnswers.push_back(savedAgain);

        bool done = false;
        if (trigger == QLatin1String("close"))
            done = Guarded([&] { f.module.CloseTemplateFile(); });
        else if (trigger == QLatin1String("switch"))
            done = f.open(other);
        else
            done = Guarded([&] { f.module.LoadData(); });

        QVERIFY(f.ui.confirms().contains(kSave));
        QVERIFY(f.ui.errors().isEmpty());
        QCOMPARE(QFileInfo::exists(savedAgain), answer == QLatin1String("save"));
        TdxMemData* data = f.module.MemData();
        // A cancelled action changes nothing: same database, both records, still modified, and no
        // message.
        if (answer == QLatin1String("cancel")) {
            QVERIFY(!done);
            QVERIFY(f.module.IsConnected());
            QCOMPARE(f.module.db()->Location(), location);
            QVERIFY(data->Active());
            QCOMPARE(firstColumn(data), QStringList({ QStringLiteral("4711"), QStringLiteral("0815") }));
            QVERIFY(f.module.IsDataModified());
            QVERIFY(f.messages.log.isEmpty());
            return;
        }
        QVERIFY(done);
        if (trigger == QLatin1String("close")) {
            QVERIFY(f.module.IsDisconnected());
        } else if (trigger == QLatin1String("switch")) {
            QCOMPARE(f.module.db()->Location(), other);
            QCOMPARE(data->RecordCount(), 0);
        } else {
            QCOMPARE(firstColumn(data), QStringList { QStringLiteral("4711") });
        }
        // After a close the records are gone, so the modified mark is only checked for switch and
        // load.
        if (trigger != QLatin1String("close"))
            QVERIFY(!f.module.IsDataModified());
        if (answer == QLatin1String("save")) {
            // What was saved is the two records.
            TdxMemData check;
            // Only Aktennummer is declared, which is enough to read the first column back from
            // what was saved.
            check.AddField(QStringLiteral("Aktennummer"), ftString, 10);
            check.Open();
            LoadFromBinaryFile(check, savedAgain);
            QCOMPARE(firstColumn(&check), QStringList({ QStringLiteral("4711"), QStringLiteral("0815") }));
        }
    }

    void noQuestionForUnchangedRecords()
    {
        Modified f;
        f.ui.fileAnswers = { f.dataFile };
        // saved.tvd2 already exists, so saving to it again asks to overwrite; answering Yes makes
        // the records unmodified.
        f.ui.confirmAnswers = { true }; // overwrite
        QVERIFY(f.module.SaveData());
        f.ui.log.clear();
        f.ui.confirmAnswers = { true };
        f.module.CloseTemplateFile();
        // Unmodified records bring no save question, only the close question.
        QCOMPARE(f.ui.confirms(), QStringList { kClose });
        QVERIFY(f.module.IsDisconnected());
    }

    // The batch never asks; a batch that failed (flag cleared) asks again, whatever the
    // command line says.
    void autoLoadBatch_data()
    {
        QTest::addColumn<bool>("fileOnCommandLine");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("asked");
        QTest::newRow("batch running") << true << true << false;
        QTest::newRow("batch failed") << true << false << true;
        QTest::newRow("no batch") << false << false << true;
    }
    void autoLoadBatch()
    {
        QFETCH(bool, fileOnCommandLine);
        QFETCH(bool, running);
        QFETCH(bool, asked);
        Modified f;
        // A file on the command line is what makes IsAutoLoad true; the next check ties the two
        // together.
        if (fileOnCommandLine)
            f.module.SetCommandLineParams({ f.dataFile });
        QCOMPARE(f.module.IsAutoLoad(), fileOnCommandLine);
        f.module.SetAutoLoadRunning(running);
        // Close Yes, then No to the save question if it is asked.
        f.ui.confirmAnswers = { true, false };
        f.module.CloseTemplateFile();
        QCOMPARE(f.ui.confirms().contains(kSave), asked);
        QVERIFY(f.module.IsDisconnected());
    }

    // The proposed name lies beside the database; the name written ends in ".tvd2" (a typed
    // ".tvd2" stays in its letter case, any other extension is replaced), and an existing file
    // of that name is replaced only after a question that names it and whose default is No.
    void saveUnderTheNameWritten_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<int>("overwrite"); // -1 not asked, 0 No, 1 Yes
        // overwrite -1 rows expect no question, because the written name does not exist yet.
        QTest::newRow("no extension") << "out"
                                      << "out.tvd2" << false << -1;
        QTest::newRow("other extension") << "out.txt"
                                         << "out.tvd2" << false << -1;
        QTest::newRow("upper case") << "OUT.TVD2"
                                    << "OUT.TVD2" << false << -1;
        QTest::newRow("mixed case") << "out.Tvd2"
                                    << "out.Tvd2" << false << -1;
        // Only the last extension is replaced, so ".bak" becomes ".tvd2" and the ".tvd2" before it
        // stays.
        QTest::newRow("two extensions") << "x.tvd2.bak"
                                        << "x.tvd2.tvd2" << false << -1;
        // A name that starts with a dot counts as a name without an extension, so ".tvd2" is
        // appended.
        QTest::newRow("a name that starts with a dot") << ".daten"
                                                       << ".daten.tvd2" << false << -1;
        QTest::newRow("the template database's extension") << "a.tdbd"
                                                           << "a.tvd2" << false << -1;
        QTest::newRow("no extension, existing, No") << "out"
                                                    << "out.tvd2" << true << 0;
        QTest::newRow("no extension, existing, Yes") << "out"
                                                     << "out.tvd2" << true << 1;
        QTest::newRow("other extension, existing, Yes") << "out.txt"
                                                        << "out.tvd2" << true << 1;
        QTest::newRow("same name, existing, No") << "out.tvd2"
                                                 << "out.tvd2" << true << 0;
    }
    void saveUnderTheNameWritten()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(bool, exists);
        QFETCH(int, overwrite);
        Modified f;
        // The program's own texts, so that the question shows the name.
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile()));
        Tdm_language language;
        // target is the file that must receive the records, the written name.
        const QString target = f.dir + QLatin1Char('/') + written;
        if (exists) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        f.ui.fileAnswers = { f.dir + QLatin1Char('/') + chosen };
        // An answer is only queued where a question is expected.
        if (overwrite >= 0)
            f.ui.confirmAnswers = { overwrite == 1 };
        const bool saved = f.module.SaveData();

        // The dialog proposes the database's name with ".tvd2", in the same folder.
        QCOMPARE(f.ui.dialogDirs.last(), f.dir + QStringLiteral("/a.tvd2"));
        QCOMPARE(f.ui.dialogFilters.last(), QStringLiteral("Tavindordata (*.tvd2)"));
        QCOMPARE(f.ui.confirms().size(), overwrite >= 0 ? 1 : 0);
        if (overwrite >= 0)
            QCOMPARE(f.ui.confirmDefaults.first(), UiService::No);
        if (overwrite >= 0)
            QVERIFY2(f.ui.confirms().first().contains(
                         QStringLiteral("Die Datei ") + target + QStringLiteral(" ist bereits")),
                qPrintable(f.ui.confirms().first()));
        // The name chosen must not be created when it differs from the name written; a.tdbd is
        // excluded because it is the open database and already exists.
        if (chosen != written && chosen != QLatin1String("a.tdbd"))
            QVERIFY(!QFileInfo::exists(f.dir + QLatin1Char('/') + chosen));
        // Only a No to the overwrite question stops the save; the modified mark is cleared only
        // when the save is done.
        QCOMPARE(saved, overwrite != 0);
        QCOMPARE(f.module.IsDataModified(), !saved);
        if (saved)
            QVERIFY(readFile(target).startsWith("Ver"));
        else
            QCOMPARE(readFile(target), QByteArray("old contents"));
    }

    // A save that cannot be written: the error reaches the caller, nothing counts as saved;
    // asked for by a close, the close does not happen.
    void saveFailure()
    {
        Modified f;
        // An ordinary file named "file" is used as a folder in the path, so the save cannot create
        // out.tvd2.
        QFile blocker(f.dir + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString impossible = f.dir + QStringLiteral("/file/out.tvd2");
        f.ui.fileAnswers = { impossible };
        QVERIFY_THROWS_EXCEPTION(EFileError, f.module.SaveData());
        // The failed save leaves the records modified.
        QVERIFY(f.module.IsDataModified());

        f.ui.fileAnswers = { impossible };
        // Close Yes, save Yes; the save fails with the same path, so Guarded returns false, one
        // error is logged, and the database stays open with both records.
        f.ui.confirmAnswers = { true, true };
        QVERIFY(!Guarded([&] { f.module.CloseTemplateFile(); }));
        QCOMPARE(f.ui.errors().size(), 1);
        QVERIFY(f.module.IsConnected());
        QCOMPARE(f.module.MemData()->RecordCount(), 2);
    }

    // Through the save action, with an overwrite question answered Yes: the records never go
    // into a file the program holds, by any name. The template database's own name gets
    // ".tvd2"; a file in use is refused in German, nothing is written and nothing asked; the
    // database opens again afterwards with all its templates.
    void filesInUseAreNeverWritten_data()
    {
        QTest::addColumn<QString>("database"); // the shipped Standard database, copied under this name
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("linkTo"); // chosen is made a link to this file; "" none
        QTest::addColumn<bool>("hard");
        QTest::addColumn<QString>("written"); // "" refused
        QTest::addColumn<QString>("use"); // what the refusal names
        // The open database chosen by its own name is written as Standard.tvd2, a different file,
        // so the save goes ahead.
        QTest::newRow("the open database") << "Standard.tdbd"
                                           << "Standard.tdbd"
                                           << "" << false << "Standard.tvd2"
                                           << "";
        // The database itself carries the data file's extension, so the name chosen is the open
        // database and is refused.
        QTest::newRow("a database named like a data file")
            << "vorlagen.tvd2"
            << "vorlagen.tvd2"
            << "" << false << "" << QString::fromUtf8("geöffnete Vorlagendatei");
        QTest::newRow("the database through a symbolic link")
            << "Standard.tdbd"
            << "verweis.tvd2"
            << "Standard.tdbd" << false << "" << QString::fromUtf8("geöffnete Vorlagendatei");
        QTest::newRow("the database through a hard link")
            << "Standard.tdbd"
            << "verweis.tvd2"
            << "Standard.tdbd" << true << "" << QString::fromUtf8("geöffnete Vorlagendatei");
        // The settings and language files are also refused when reached through a link.
        QTest::newRow("the settings file through a link") << "Standard.tdbd"
                                                          << "verweis.tvd2"
                                                          << "tavindor.ini" << false << ""
                                                          << "Einstellungsdatei";
        QTest::newRow("the language file through a link") << "Standard.tdbd"
                                                          << "verweis.tvd2"
                                                          << "tavindor.sib" << true << ""
                                                          << "Sprachdatei";
        // The settings file's name becomes tavindor.tvd2, which is not the settings file, so the
        // save is allowed.
        QTest::newRow("the settings file's name") << "Standard.tdbd"
                                                  << "tavindor.ini"
                                                  << "" << false << "tavindor.tvd2"
                                                  << "";
    }
    void filesInUseAreNeverWritten()
    {
        QFETCH(QString, database);
        QFETCH(QString, chosen);
        QFETCH(QString, linkTo);
        QFETCH(bool, hard);
        QFETCH(QString, written);
        QFETCH(QString, use);
        Fixture f;
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_SOURCE_DIR "/resources/tavindor.sib"), f.module.LangFile()));
        Tdm_language language;
        const QString db = f.dir + QLatin1Char('/') + database;
        // A copy of the built Standard database; more than one template makes the later reopen
        // check meaningful.
        QVERIFY(QFile::copy(QStringLiteral(TAVINDOR_BINARY_DIR "/bin/templates/Standard.tdbd"), db));
        QVERIFY(f.open(db));
        const int templates = f.templates.tTemplates()->RecordCount();
        QVERIFY(templates > 1);
        f.addRecord({ QStringLiteral("4711") });
        // The settings file is written with known contents so that the test can prove afterwards
        // that it was not touched.
        QFile ini(f.module.GetIniFileName());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[PDF]\r\nOffsetX=1\r\n");
        ini.close();
        const QString path = f.dir + QLatin1Char('/') + chosen;
        if (!linkTo.isEmpty()) {
            const QString target = f.dir + QLatin1Char('/') + linkTo;
            // POSIX link() makes a hard link; on Unix, QFile::link makes a symbolic one.
            QVERIFY(hard ? ::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0
                         : QFile::link(target, path));
        }
        // When refused, the file to check is the name chosen itself.
        const QString target = written.isEmpty() ? path : f.dir + QLatin1Char('/') + written;
        // An existing file of the name written, so that the overwrite question is asked.
        if (!written.isEmpty()) {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        const QByteArray before = readFile(path);
        const QByteArray iniBefore = readFile(f.module.GetIniFileName());
        const QByteArray languageBefore = readFile(f.module.LangFile());
        f.ui.log.clear();
        f.ui.fileAnswers = { path };
        f.ui.confirmAnswers = { true };
        // Goes through the save action instead of SaveData, so that a refusal reaches the log as
        // the "save: " dialog followed by one error.
        f.module.a_saveData()->trigger();

        if (written.isEmpty()) {
            // A refusal shows the file dialog and one error in German, with no question, and the
            // records stay modified.
            QCOMPARE(f.ui.log,
                (QStringList { QStringLiteral("save: "),
                    QString::fromUtf8("error: Die Etikettendaten können nicht in der Datei %1 gespeichert werden: Das "
                                      "Programm verwendet sie selbst (%2). Wählen Sie einen anderen Dateinamen.")
                        .arg(path, use) }));
            QVERIFY(f.module.IsDataModified());
        } else {
            QCOMPARE(f.ui.confirms(),
                QStringList {
                    QString::fromUtf8("Die Datei %1 ist bereits vorhanden.\nMöchten Sie sie ersetzen?").arg(target) });
            QVERIFY(f.ui.errors().isEmpty());
            QVERIFY(!f.module.IsDataModified());
            TdxMemData check;
            // Reads the written file back with the module's own fields to show that the one record
            // went there.
            check.CreateFieldsFromDataSet(f.module.MemData());
            check.Open();
            LoadFromBinaryFile(check, target);
            QCOMPARE(firstColumn(&check), QStringList { QStringLiteral("4711") });
        }
        // When the written name differs from the one chosen, the chosen file, such as the open
        // database, keeps its bytes.
        if (target != path)
            QCOMPARE(readFile(path), before);
        QCOMPARE(readFile(f.module.GetIniFileName()), iniBefore);
        QCOMPARE(readFile(f.module.LangFile()), languageBefore);

        // The database is whole: it opens again with every template.
        f.ui.confirmAnswers = { true, false }; // close, do not save
        f.module.CloseTemplateFile();
        QVERIFY(f.module.IsDisconnected());
        QVERIFY(f.open(db));
        QCOMPARE(f.templates.tTemplates()->RecordCount(), templates);
        // The log is not cleared before this, so the refusal's error is still counted.
        QCOMPARE(f.ui.errors().size(), written.isEmpty() ? 1 : 0);
    }

    // A file of more records than an import may bring is refused, naming the limit; the
    // records typed before stay, with their current row and modified mark.
    void tooManyRecordsKeepTheRecords()
    {
        TypedRecords f;
        TdxMemData* data = f.module.MemData();
        const QStringList before = records(data);
        // A record of nulls: a flag byte per text field, Jahr its flag and four bytes.
        const qsizetype nullRecord = 8;
        const QString file = f.dir + QStringLiteral("/viele.tvd2");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(f.good);
        // The good file holds 3 records; appending MaxLabelDataRecords + 1 - 3 null records of 8
        // bytes each makes one record more than the limit.
        out.write(QByteArray(nullRecord * (MaxLabelDataRecords + 1 - 3), '\0'));
        out.close();
        f.ui.fileAnswers = { file };
        // The count is checked before the save question, so the log holds only the file dialog and
        // the error.
        QVERIFY(!Guarded([&] { f.module.LoadData(); }));
        QCOMPARE(f.ui.log,
            (QStringList { QStringLiteral("open: "),
                QString::fromUtf8("error: Die Etikettendatei enthält mehr als 1048576 Datensätze; so viele lädt das "
                                  "Programm nicht. Die Etikettendaten bleiben, wie sie sind.") }));
        QCOMPARE(records(data), before);
        // The current row, the records, the mark and the observer all show that no record was
        // touched.
        QCOMPARE(data->RecNo(), 2);
        QVERIFY(f.module.IsDataModified());
        QCOMPARE(f.view.resets + f.view.others, 0);

        // One record fewer loads after the question.
        QVERIFY(out.resize(out.size() - nullRecord));
        f.ui.log.clear();
        f.ui.fileAnswers = { file };
        f.ui.confirmAnswers = { false };
        QVERIFY(Guarded([&] { f.module.LoadData(); }));
        QCOMPARE(data->StoredRecordCount(), MaxLabelDataRecords);
        QCOMPARE(data->StoredText(0, 1), QStringLiteral("4711"));
    }

    // The file chosen is the file read, whatever its extension and letter case.
    void loadTheFileChosen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("upper case") << "UPPER.TVD2";
        QTest::newRow("two extensions") << "x.tvd2.bak";
        QTest::newRow("no extension") << "daten";
    }
    void loadTheFileChosen()
    {
        QFETCH(QString, name);
        Modified f;
        const QString file = f.dir + QLatin1Char('/') + name;
        // The original is removed, so only the file under the chosen name can be read.
        QVERIFY(QFile::copy(f.dataFile, file));
        QFile::remove(f.dataFile);
        f.ui.fileAnswers = { file };
        f.ui.confirmAnswers = { false };
        // On failure, the first logged error is shown.
        QVERIFY2(Guarded([&] { f.module.LoadData(); }), qPrintable(f.ui.errors().value(0)));
        QCOMPARE(firstColumn(f.module.MemData()), QStringList { QStringLiteral("4711") });
        QVERIFY(!f.module.IsDataModified());
    }

    // A file that is damaged, cut or no label data file at all leaves the records, their
    // current row and their modified mark as they were: no question, one German error.
    void damagedFileKeepsTheRecords_data()
    {
        QTest::addColumn<Damage>("damage");
        // "Ver", the version (8 bytes), the field count (4), then per field size (4), type (2),
        // name length (2) and name; Aktennummer, Name, Vorname and Jahr, then the records.
        const auto cut = [](qsizetype size) {
            return Damage([size](const QByteArray& g, const QString&) { return g.left(size); });
        };
        // From the layout above: "Ver" is bytes 0 to 2, the version bytes 3 to 10, and the field
        // count bytes 11 to 14, so cutting at 2, 7 or 13 breaks the signature, the version or the
        // count.
        QTest::newRow("an empty file (what a failed copy leaves)") << cut(0);
        QTest::newRow("two bytes of the signature") << cut(2);
        QTest::newRow("cut in the version") << cut(7);
        QTest::newRow("cut in the field count") << cut(13);
        QTest::newRow("cut in a field's name")
            << Damage([](const QByteArray& g, const QString&) { return g.left(g.indexOf("Vorname") + 3); });
        QTest::newRow("cut in the first record")
            << Damage([](const QByteArray& g, const QString&) { return g.left(g.indexOf("4711") + 2); });
        QTest::newRow("cut in the last record")
            << Damage([](const QByteArray& g, const QString&) { return g.chopped(2); });
        QTest::newRow("wrong signature") << Damage(
            [](const QByteArray& g, const QString&) { return QByteArray("Vex") + g.mid(3); });
        QTest::newRow("a template database")
            << Damage([](const QByteArray&, const QString& dir) { return readFile(dir + QStringLiteral("/a.tdbd")); });
        QTest::newRow("a text file") << Damage(
            [](const QByteArray&, const QString&) { return QByteArray("Aktennummer;Name\r\n4711;Meier\r\n"); });
        // Offset 11 is the field count; the file was written with 4 fields, so 5 makes the reader
        // expect a field that is not there.
        QTest::newRow("one field more than written")
            << Damage([](const QByteArray& g, const QString&) { return patched(g, 11, 5); });
        // Size, type and name length take 8 bytes before a field's name, so this overwrites Jahr's
        // size.
        QTest::newRow("a field size beyond the file") << Damage(
            [](const QByteArray& g, const QString&) { return patched(g, g.indexOf("Jahr") - 8, 0x01000000); });
        // The four bytes before "4711" are overwritten; the row name calls them the text's length.
        QTest::newRow("a text length beyond the file") << Damage(
            [](const QByteArray& g, const QString&) { return patched(g, g.indexOf("4711") - 4, 0x7FFFFFF0); });
    }
    void damagedFileKeepsTheRecords()
    {
        QFETCH(Damage, damage);
        TypedRecords f;
        TdxMemData* data = f.module.MemData();
        const QStringList before = records(data);
        // Confirms the fixture's state: record 2 was changed to Schülz and not saved.
        QCOMPARE(before, (QStringList { "4711|Meier", QString::fromUtf8("0815|Schülz"), "1234|Weber" }));
        const QString file = f.dir + QStringLiteral("/kaputt.tvd2");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(damage(f.good, f.dir));
        out.close();
        f.ui.fileAnswers = { file };

        // A damaged file is refused before any save question: the log holds only the file dialog
        // and one error.
        QVERIFY(!Guarded([&] { f.module.LoadData(); }));
        QCOMPARE(f.ui.log,
            (QStringList { QStringLiteral("open: "),
                QString::fromUtf8("error: Die Etikettendatei ist beschädigt oder keine Etikettendatei; sie kann "
                                  "nicht geladen werden.") }));
        QCOMPARE(records(data), before);
        QCOMPARE(data->RecNo(), 2);
        // The records are back in browse state, with controls enabled and the load flag cleared,
        // and the observer saw no call.
        QCOMPARE(data->State(), TDataSetState::dsBrowse);
        QVERIFY(f.module.IsDataModified());
        QCOMPARE(f.view.resets + f.view.others, 0);
        QVERIFY(!data->ControlsDisabled());
        QVERIFY(!data->LoadFlag());

        // Nothing of the attempt stays behind: the good file loads after the question.
        f.ui.log.clear();
        f.ui.fileAnswers = { f.goodFile };
        f.ui.confirmAnswers = { false };
        QVERIFY(Guarded([&] { f.module.LoadData(); }));
        // The save question comes because the records are still modified, and No lets the saved
        // file replace them.
        QCOMPARE(f.ui.confirms(), QStringList { f.module.GetLangText(kSave) });
        // The reload brings back Schulz as it was saved, proving that the earlier attempt left
        // nothing behind.
        QCOMPARE(records(data), (QStringList { "4711|Meier", "0815|Schulz", "1234|Weber" }));
    }

    // A good file replaces the records after the question, with one reset of the views, on
    // the first record, unmodified. A file saved without records replaces them by none.
    void goodFileReplacesTheRecords_data()
    {
        QTest::addColumn<bool>("empty");
        QTest::newRow("saved file") << false;
        QTest::newRow("saved without records") << true;
    }
    void goodFileReplacesTheRecords()
    {
        QFETCH(bool, empty);
        TypedRecords f;
        TdxMemData* data = f.module.MemData();
        QString file = f.goodFile;
        if (empty) {
            file = f.dir + QStringLiteral("/leer.tvd2");
            // A data file with the same fields and no records, written through SaveToBinaryFile.
            TdxMemData none;
            none.CreateFieldsFromDataSet(data);
            none.Open();
            SaveToBinaryFile(none, file);
            QVERIFY(readFile(file).startsWith("Ver"));
        }
        f.ui.fileAnswers = { file };
        f.ui.confirmAnswers = { false };
        QVERIFY(Guarded([&] { f.module.LoadData(); }));
        QCOMPARE(f.ui.log,
            (QStringList { QStringLiteral("open: "), QStringLiteral("confirm: ") + f.module.GetLangText(kSave) }));
        QCOMPARE(records(data), empty ? QStringList() : (QStringList { "4711|Meier", "0815|Schulz", "1234|Weber" }));
        // The current row is 1 after loading records and 0 when there are none.
        QCOMPARE(data->RecNo(), empty ? 0 : 1);
        QVERIFY(!f.module.IsDataModified());
        // The views are told once through a reset, and nothing else.
        QCOMPARE(f.view.resets, 1);
        QCOMPARE(f.view.others, 0);
        // The numbers go on after the loaded ones.
        f.addRecord({ QStringLiteral("9999") });
        // Field 0 of the new record is its id: 4 after three loaded records, 1 after none.
        QCOMPARE(data->FieldValue(0).toInt(), empty ? 1 : 4);
    }

    // A file that cannot be read leaves the records as they are, unasked.
    void loadFailure()
    {
        Modified f;
        f.ui.fileAnswers = { f.dir + QStringLiteral("/missing.tvd2") };
        // A file that does not exist gives one error and no save question, and both records and
        // the mark stay.
        QVERIFY(!Guarded([&] { f.module.LoadData(); }));
        QCOMPARE(f.ui.errors().size(), 1);
        QVERIFY(f.ui.confirms().isEmpty());
        QCOMPARE(f.module.MemData()->RecordCount(), 2);
        QVERIFY(f.module.IsDataModified());

        // Cancelled: nothing at all.
        f.ui.log.clear();
        // fileAnswers is empty now, so the dialog returns no file and the load ends after the
        // dialog.
        f.module.LoadData();
        QCOMPARE(f.ui.log, QStringList { QStringLiteral("open: ") });
        QCOMPARE(f.module.MemData()->RecordCount(), 2);
    }
};

TN_TEST(LabelRecords);
#include "tst_LabelRecords.moc"
