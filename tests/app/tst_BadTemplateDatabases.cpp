// Template databases travel between users: bad ones, made here with Qt Sql directly, give a
// clear message or open usably, and opening never changes the file.
#include "SqlFile.h"
#include "TestRegistry.h"
#include "TestSupport.h"
#include "support_TemplateFixtures.h"

#include "data/TField.h"
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"
#include "sql/SqlTable.h"
#include "widgets/ErrorGuard.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTest>

using namespace TemplateFixtures;

namespace
{
// The colour table's columns without a row id column. Rows below recreate colortable from it with
// an extra rowid column, as a WITHOUT ROWID table, or widened to 2000 columns (these 7 plus 1993).
// CHAR is quoted because it is an SQL keyword.
const QString kColors = QStringLiteral("\"CHAR\" VARCHAR(3), FontColor BIGINT, FontName VARCHAR(50), FontSize INTEGER, "
                                       "FontStyle INTEGER, BackColor BIGINT, FontOutline BOOLEAN");
// A templates table with only the basic columns. The "templates without sheet columns" row builds
// templates from it and expects the open to stop at the missing PageHeight field.
const QString kTemplates = QStringLiteral("ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(50), MaxFields "
                                          "INTEGER, \"Top\" DOUBLE, \"Left\" DOUBLE, Design BLOB, DesignPro BLOB");

// The columns c1 ... cN, each of that type.
QString columns(int n, const QString& type)
{
    // For example, columns(3, "INTEGER") gives "c1 INTEGER, c2 INTEGER, c3 INTEGER"; an n of 0 or
    // less gives an empty string.
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("c%1 %2").arg(i).arg(type);
    return out.join(QStringLiteral(", "));
}

// SHA-256 of the whole file, taken before and after opening to show the open left the bytes
// unchanged; a file that cannot be opened yields an empty array.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Reads every value of every record, as windows and print runs do.
void readEverything(TDataSet* t)
{
    // The results are discarded: only the reading matters, so that a stored value that cannot be
    // read as text or through a TField fails inside the Guarded call of the test.
    for (t->First(); !t->Eof(); t->Next())
        for (int i = 0; i < t->FieldCount(); ++i) {
            t->FieldText(i);
            TField(t, t->FieldName(i)).AsString();
        }
}
} // namespace

// Each row of clearMessageOrUsable builds a fixture database, changes it with SQL statements and
// optionally damages the file, then checks that opening either fails with exactly one matching
// message or succeeds and reads every value without errors.
class BadTemplateDatabases : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void clearMessageOrUsable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("statements"); // run on the fixture's three tables
        QTest::addColumn<QString>("error"); // part of the message; empty: opens usably
        // A 400-character block; repeated 80 times it gives a 32000-character layout, larger than
        // a 4096-byte page, so the value spills onto overflow pages and the file grows past the
        // eight pages the cut row requires.
        const QString pad = QString(400, u'p');
        QTest::newRow("no templates table") << "" << QStringList { "DROP TABLE templates" } << "templates";
        QTest::newRow("no colour table") << "" << QStringList { "DROP TABLE colortable" } << "colortable";
        QTest::newRow("colour table without FontSize")
            << "" << QStringList { "ALTER TABLE colortable DROP COLUMN FontSize" } << "FontSize";
        // SQLite's type affinity lets any value sit in any column, so text lands in integer
        // columns, a blob in a name and text in Design; the database must still open and read.
        QTest::newRow("wrong types")
            << ""
            << QStringList { "DROP TABLE colortable",
                   "CREATE TABLE colortable (\"CHAR\" INTEGER, FontColor TEXT, FontName BLOB, FontSize VARCHAR(3), "
                   "FontStyle DOUBLE, BackColor DATE, FontOutline TEXT)",
                   "INSERT INTO colortable VALUES (12345, 'red', X'00FF', 'big', 'bold', 'white', 'maybe')",
                   "UPDATE templates SET MaxFields = 'many', \"Top\" = X'0102', Design = 'not a blob'" }
            << "";
        // Recreates templates with the fixture's full column list and inserts a row where every
        // column except the empty name is NULL, alongside an all-NULL colour row.
        QTest::newRow("nulls") << ""
                               << QStringList { "INSERT INTO colortable VALUES (NULL, NULL, NULL, NULL, NULL, NULL, "
                                                "NULL)",
                                      "DROP TABLE templates",
                                      QStringLiteral("CREATE TABLE templates (%1)").arg(templatesColumns()),
                                      "INSERT INTO templates (ID, Bezeichnung) VALUES (NULL, '')" }
                               << "";
        QTest::newRow("templates without sheet columns")
            << ""
            << QStringList { "DROP TABLE templates", QStringLiteral("CREATE TABLE templates (%1)").arg(kTemplates),
                   "INSERT INTO templates (ID) VALUES (NULL)" }
            << "Field 'PageHeight' not found";
        // Three bytes and one byte: neither is a whole number of UTF-16 code units, yet both must
        // open.
        QTest::newRow("odd-length UTF-16 layouts")
            << "" << QStringList { "UPDATE templates SET Design = X'410042', DesignPro = X'41'" } << "";
        // The 64-bit integer extremes, a value just above the 32-bit range and doubles near the
        // largest double.
        QTest::newRow("absurd numbers")
            << ""
            << QStringList { "INSERT INTO colortable VALUES ('x', 9223372036854775807, 'Arial', -9223372036854775808, "
                             "2147483648, -1, 99)",
                   "UPDATE templates SET MaxFields = 9223372036854775807, \"Top\" = 1e308, \"Left\" = -1e308" }
            << "";
        // A column named rowid hides SQLite's own row id under that name; the two rows share the
        // value 0 there and must still be told apart.
        QTest::newRow("a rowid column")
            << ""
            << QStringList { "DROP TABLE colortable",
                   QStringLiteral("CREATE TABLE colortable (rowid INTEGER, %1)").arg(kColors),
                   "INSERT INTO colortable VALUES (0, 'a', 0, 'Arial', 10, 0, 255, 0)",
                   "INSERT INTO colortable VALUES (0, 'b', 0, 'Arial', 10, 0, 255, 0)" }
            << "";
        // With rowid, _rowid_ and oid all taken by columns, SQLite's row id cannot be selected by
        // any name, so the open must fail with a message containing INTEGER PRIMARY KEY.
        QTest::newRow("every row id name a column")
            << ""
            << QStringList { "DROP TABLE colortable",
                   QStringLiteral("CREATE TABLE colortable (rowid INTEGER, _rowid_ INTEGER, oid INTEGER, %1)")
                       .arg(kColors) }
            << "INTEGER PRIMARY KEY";
        // A WITHOUT ROWID table has no row id at all and gets the same message.
        QTest::newRow("a colour table without row ids")
            << ""
            << QStringList { "DROP TABLE colortable",
                   QStringLiteral("CREATE TABLE colortable (%1, PRIMARY KEY (\"CHAR\")) WITHOUT ROWID").arg(kColors) }
            << "INTEGER PRIMARY KEY";
        // SQLite reads at most 2000 columns in one result: the label records take their
        // structure alone, a key column comes with the others, a row id cannot.
        QTest::newRow("2000 userdata columns")
            << ""
            << QStringList { "DROP TABLE UserData",
                   QStringLiteral("CREATE TABLE UserData (%1)").arg(columns(2000, QStringLiteral("VARCHAR(20)"))) }
            << "";
        // The fixture's templates columns plus 2000 - 26 integer columns, counting the fixture's
        // list as 26, make exactly 2000 columns, and the table must still open.
        QTest::newRow("templates with 2000 columns")
            << ""
            << QStringList { "DROP TABLE templates",
                   QStringLiteral("CREATE TABLE templates (%1, %2)")
                       .arg(templatesColumns(), columns(2000 - 26, QStringLiteral("INTEGER"))),
                   "INSERT INTO templates (Bezeichnung, MaxFields) VALUES ('Etikett', 5)" }
            << "";
        // The 7 kColors columns plus 1993 make 2000, leaving no room for the colour table's row
        // id, so the expected message contains err_TooManyColumns.
        QTest::newRow("colour table with 2000 columns")
            << ""
            << QStringList { "DROP TABLE colortable",
                   QStringLiteral("CREATE TABLE colortable (%1, %2)")
                       .arg(kColors, columns(2000 - 7, QStringLiteral("INTEGER"))) }
            << "err_TooManyColumns";
        // These four rows damage the file itself after the statements run. For "header" and "cut"
        // the expected part is only the file name, which the message must contain.
        QTest::newRow("not SQLite") << "text" << QStringList {} << "is not a template database";
        QTest::newRow("SQLite header only") << "header" << QStringList {} << "bad.tdbd";
        QTest::newRow("cut SQLite file") << "cut"
                                         << QStringList { QStringLiteral("INSERT INTO templates (Bezeichnung, "
                                                                         "Design) VALUES ('big', '%1')")
                                                              .arg(pad.repeated(80)) }
                                         << "bad.tdbd";
        QTest::newRow("damaged page") << "damaged"
                                      << QStringList { QStringLiteral("INSERT INTO templates (Bezeichnung, "
                                                                      "Design) VALUES ('big', '%1')")
                                                           .arg(pad.repeated(80)) }
                                      << "damaged";
    }
    void clearMessageOrUsable()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, statements);
        QFETCH(QString, error);
        Fixture f;
        // Creates bad.tdbd with the fixture's three tables, on which the row's statements then
        // run.
        const QString path = f.db(QStringLiteral("bad.tdbd"));
        SqlFile::execute(path, statements);
        QFile file(path);
        if (kind == QLatin1String("text")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Replaces the database with a semicolon-separated text file.
            file.write("CHAR;FontColor\nA;255\n");
            file.close();
        } else if (kind == QLatin1String("header")) {
            // Keeps only the first 100 bytes, the size of SQLite's file header.
            QVERIFY(file.resize(100));
        } else if (kind == QLatin1String("cut")) {
            // A file larger than eight pages makes sure that halving it cuts into the stored data.
            QVERIFY(file.size() > 8 * 4096);
            QVERIFY(file.resize(file.size() / 2));
        } else if (kind == QLatin1String("damaged")) {
            // The last page of the layout's overflow chain gets a broken header.
            QVERIFY(file.open(QIODevice::ReadWrite));
            // 4096 is SQLite's default page size; the whole last page is overwritten with 0x55
            // bytes.
            QVERIFY(file.seek(file.size() - 4096));
            file.write(QByteArray(4096, '\x55'));
            file.close();
        }
        // Hashed after the damage and before opening, so only what the open does to the file is
        // compared.
        const QByteArray before = hashOf(path);

        // Cleared so that the errors checked below are only those the open reports.
        f.ui.log.clear();
        const bool opened = f.open(path);
        if (error.isEmpty()) {
            // On failure, the first reported error is shown as the message.
            QVERIFY2(opened, qPrintable(f.ui.errors().value(0)));
            QVERIFY(f.ui.errors().isEmpty());
            QVERIFY(Guarded([&] {
                readEverything(f.module.tcolorTable());
                readEverything(f.templates.tTemplates());
            }));
            QVERIFY(f.module.MemData()->Active());
            // Queues a yes for any confirmation that closing asks for.
            f.ui.confirmAnswers = { true };
            f.module.CloseTemplateFile();
            QVERIFY(f.module.IsDisconnected());
        } else {
            QVERIFY(!opened);
            // Exactly one error, containing the expected part, and the module is left
            // disconnected.
            QCOMPARE(f.ui.errors().size(), 1);
            QVERIFY2(f.ui.errors().first().contains(error), qPrintable(f.ui.errors().first()));
            QVERIFY(f.module.IsDisconnected());
        }
        // Neither a successful nor a failed open may change the file or leave a rollback journal
        // beside it.
        QCOMPARE(hashOf(path), before);
        QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
    }

    // The widest label records SQLite allows keep and save their values.
    void wideUserDataHoldsRecords()
    {
        Fixture f;
        // The second argument gives UserData 2000 VARCHAR(20) columns, the widest this test
        // expects SQLite to read.
        const QString path = f.db(QStringLiteral("wide.tdbd"), columns(2000, QStringLiteral("VARCHAR(20)")));
        QVERIFY2(f.open(path), qPrintable(f.ui.errors().value(0)));
        TdxMemData* data = f.module.MemData();
        // 2001 fields: c1 to c2000 plus the field at index 0.
        QCOMPARE(data->FieldCount(), 2001);
        // addRecord fills the first two fields; index 2000 is c2000, the last column.
        f.addRecord({ QStringLiteral("a"), QStringLiteral("b") });
        data->Edit();
        data->SetFieldValue(2000, QStringLiteral("last"));
        data->Post();
        const QString file = f.dir + QStringLiteral("/wide.tvd2");
        SaveToBinaryFile(*data, file);
        // The modified flag is cleared between saving and loading the records back.
        f.module.SetDataModified(false);
        LoadFromBinaryFile(*data, file);
        QCOMPARE(data->RecordCount(), 1);
        QCOMPARE(data->FieldText(1), QStringLiteral("a"));
        QCOMPARE(data->FieldText(2000), QStringLiteral("last"));
        QCOMPARE(f.ui.errors(), QStringList());
    }
};
TN_TEST(BadTemplateDatabases);
#include "tst_BadTemplateDatabases.moc"
