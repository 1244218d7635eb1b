/*
 * Tests TSqlDatabase and TSqlTable against SQLite files that makeDb builds through a separate
 * QSqlDatabase connection, so the fixtures do not depend on the classes under test. OpenTable
 * connects a TSqlDatabase and opens one TSqlTable on it; the tests then read, filter, edit and
 * delete through that table and check the file with plain queries or SqlFile helpers. They cover
 * refusing files that are missing, not databases, or damaged, and matching table and field names
 * without case. They also cover filters kept across Close and Open, the key used to address rows,
 * refusing writes to rows another program changed, and closing tables on disconnect.
 */
#include "SqlFile.h"
#include "TestRegistry.h"
#include "TestSupport.h"

#include "base/Exceptions.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace
{
// Builds an SQLite file with the given statements, outside the program's own classes.
QString makeDb(const QString& path, const QStringList& statements)
{
    {
        // A named connection keeps the fixture apart from the default one; the braces end the
        // handle's scope before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        if (!db.open())
            qFatal("cannot create fixture");
        QSqlQuery q(db);
        for (const QString& s : statements)
            if (!q.exec(s))
                qFatal("fixture statement failed: %s", qPrintable(s));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    return path;
}

// colortable has no declared key, so its rows are addressed by row id; its four rows are stored in
// the order b, ä, A, Ä. templates has an autoincrement ID and quoted Top and Left columns.
QString sampleDb()
{
    return makeDb(TestSupport::tempDir() + QStringLiteral("/t.tdbd"),
        { QStringLiteral("CREATE TABLE colortable (\"CHAR\" VARCHAR(3), FontColor BIGINT, FontName VARCHAR(50), "
                         "FontSize INTEGER, FontStyle INTEGER, BackColor BIGINT, FontOutline BOOLEAN)"),
            QStringLiteral("INSERT INTO colortable VALUES ('b', 1, 'Arial', 10, 0, 16777215, 0)"),
            QStringLiteral("INSERT INTO colortable VALUES ('ä', 2, 'Arial', 10, 0, 255, 1)"),
            QStringLiteral("INSERT INTO colortable VALUES ('A', 3, 'Arial', 10, 0, 255, 0)"),
            QStringLiteral("INSERT INTO colortable VALUES ('Ä', 4, 'Arial', 10, 0, 255, 0)"),
            QStringLiteral("CREATE TABLE templates (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(50), "
                           "\"Top\" DOUBLE, \"Left\" DOUBLE, Design BLOB)") });
}

// A connected database with one of its tables open.
struct OpenTable {
    // db is declared before t, so it is constructed first and destroyed last, after the table that
    // points to it.
    TSqlDatabase db;
    TSqlTable t;
    OpenTable(const QString& path, const QString& table)
    {
        db.SetLocation(path);
        db.Connect();
        t.SetDatabase(&db);
        t.SetTableName(table);
        t.Open();
    }
};
} // namespace

class SqlTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void refusesWhatIsNotADatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("folder") << "folder";
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
    }
    void refusesWhatIsNotADatabase()
    {
        QFETCH(QString, kind);
        const QString dir = TestSupport::tempDir();
        QString path = dir + QStringLiteral("/x.tdbd");
        if (kind == QLatin1String("folder"))
            QDir().mkpath(path);
        if (kind == QLatin1String("text") || kind == QLatin1String("empty")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("text"))
                f.write("hello, this is not a database at all");
        }
        // The listing taken before connecting must still match after the failed Connect; in
        // particular, no database file may appear at a missing path.
        const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        TSqlDatabase db;
        bool connectedHook = false;
        // AfterConnect must not run when Connect throws.
        db.AfterConnect = [&] { connectedHook = true; };
        db.SetLocation(path);
        QVERIFY_THROWS_EXCEPTION(Exception, db.Connect());
        QVERIFY(!db.Connected());
        QVERIFY(!connectedHook);
        QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }
    void fieldsAndStoredOrder()
    {
        // The upper-case table name here and the lower-case "char" below both resolve, so names
        // are matched without case.
        OpenTable o(sampleDb(), QStringLiteral("COLORTABLE"));
        TSqlTable& t = o.t;
        QCOMPARE(t.FieldCount(), 7);
        // The size comes from the VARCHAR(3) declaration.
        QCOMPARE(t.FieldSize(t.FieldByName(QStringLiteral("char"))), 3);
        QCOMPARE(t.Fields().at(t.FieldByName(QStringLiteral("FontOutline"))).kind, TSqlTable::fkBoolean);
        QStringList keys;
        for (t.First(); !t.Eof(); t.Next())
            keys << t.FieldText(0);
        // Records arrive in stored (insert) order, not sorted.
        QCOMPARE(keys, (QStringList { "b", "ä", "A", "Ä" }));
        // The boolean column's 0 reads back as the text "False".
        QCOMPARE(t.FieldText(6), QStringLiteral("False"));
    }
    void filterWithAndWithoutCase()
    {
        OpenTable o(sampleDb(), QStringLiteral("colortable"));
        TSqlTable& t = o.t;
        // Matching with case finds only the exact "ä"; ignoring case also finds "Ä", so the count
        // rises from 1 to 2.
        t.SetFilter(QStringLiteral("CHAR"), QStringLiteral("ä"), false);
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.FieldValue(1).toInt(), 2);
        t.SetFilter(QStringLiteral("CHAR"), QStringLiteral("ä"), true);
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(t.FieldValue(1).toInt(), 2); // first match in stored order
        // A value containing a quote simply matches nothing and raises no error, and FilterValue
        // returns the text exactly as it was given.
        t.SetFilter(QStringLiteral("CHAR"), QStringLiteral("x'"), true);
        QCOMPARE(t.RecordCount(), 0);
        QVERIFY(t.Filtered());
        QCOMPARE(t.FilterValue(), QStringLiteral("x'"));
        t.ClearFilter();
        QCOMPARE(t.RecordCount(), 4);

        // A filter stays set until changed: across closing and opening, and set while closed.
        t.SetFilter(QStringLiteral("CHAR"), QStringLiteral("a"), true);
        // Ignoring case, "a" matches only "A" (FontColor 3), and that result survives Close and
        // Open.
        t.Close();
        t.Open();
        QVERIFY(t.Filtered());
        QCOMPARE(t.FilterField(), QStringLiteral("CHAR"));
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.FieldValue(1).toInt(), 3);
        t.Close();
        // A filter set while the table is closed applies on the next Open: an exact "b" gives the
        // row with FontColor 1.
        t.SetFilter(QStringLiteral("CHAR"), QStringLiteral("b"), false);
        t.Open();
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.FieldValue(1).toInt(), 1);
    }
    void editInsertDeleteWriteThrough()
    {
        const QString path = sampleDb();
        OpenTable o(path, QStringLiteral("templates"));
        TSqlTable& t = o.t;
        int posts = 0;
        t.AfterPost = [&] { ++posts; };
        for (const char* name : { "one", "two", "three" }) {
            t.Append();
            t.SetFieldValue(t.FieldByName(QStringLiteral("Bezeichnung")), QString::fromLatin1(name));
            t.SetFieldValue(t.FieldByName(QStringLiteral("Top")), 1.5);
            t.Post();
        }
        QCOMPARE(posts, 3);
        // The ID SQLite generated for the third insert is read back into the current record after
        // Post.
        QCOMPARE(t.FieldValue(0).toInt(), 3); // generated key read back
        // A value longer than the declared size is refused, the record stays as it was.
        t.Edit();
        // 51 characters exceed VARCHAR(50); the throw comes at SetFieldValue, before any Post.
        QVERIFY_THROWS_EXCEPTION(Exception, t.SetFieldValue(1, QString(51, QLatin1Char('x'))));
        t.Cancel();
        // With true as its third argument, Locate matches without case, so "bezeichnung" and "TWO"
        // find "two".
        QVERIFY(t.Locate(QStringLiteral("bezeichnung"), QStringLiteral("TWO"), true));
        t.Delete();
        // A deleted key is never given out again.
        t.Append();
        t.SetFieldValue(1, QStringLiteral("four"));
        t.Post();
        // The new record gets 4, above the 3 issued so far, even though key 2 was freed;
        // AUTOINCREMENT in the schema stops SQLite from handing out an issued key again.
        QCOMPARE(t.FieldValue(0).toInt(), 4);
        t.Close();
        t.Open();
        QStringList names;
        for (t.First(); !t.Eof(); t.Next())
            names << t.FieldText(1);
        QCOMPARE(names, (QStringList { "one", "three", "four" }));
        // Left was never set on any record, so after reopening it reads as NULL.
        QCOMPARE(t.FieldValue(t.FieldByName(QStringLiteral("Left"))).isNull(), true);
    }
    void refreshKeepsTheCurrentRecord()
    {
        OpenTable o(sampleDb(), QStringLiteral("colortable"));
        TSqlDatabase& db = o.db;
        TSqlTable& t = o.t;
        // MoveBy(2) from the first row lands on the third row, "A"; deleting the first row
        // elsewhere shifts every position, yet Refresh must stay on "A".
        t.MoveBy(2);
        QSqlQuery q(db.Connection());
        QVERIFY(q.exec(QStringLiteral("DELETE FROM colortable WHERE FontColor = 1")));
        t.Refresh();
        QCOMPARE(t.RecordCount(), 3);
        QCOMPARE(t.FieldText(0), QStringLiteral("A"));
    }
    // A user column named rowid (0 in every row) must not pick the rows that are written.
    void rowsAreAddressedByAKeyNoColumnShadows_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("key");
        // Each row lists the columns that take row id names and the key the table must pick:
        // _rowid_ when rowid is a column, oid when rowid and _rowid_ both are, and a declared
        // INTEGER PRIMARY KEY ahead of all of them.
        QTest::newRow("rowid column") << "rowid INTEGER, Name VARCHAR(10), Size INTEGER"
                                      << "_rowid_";
        QTest::newRow("rowid and _rowid_ columns") << "rowid INTEGER, _ROWID_ INTEGER, Name VARCHAR(10), Size INTEGER"
                                                   << "oid";
        QTest::newRow("integer primary key beside them")
            << "oid INTEGER, rowid INTEGER, _rowid_ INTEGER, Nr INTEGER PRIMARY KEY, Name VARCHAR(10), Size INTEGER"
            << "Nr";
    }
    void rowsAreAddressedByAKeyNoColumnShadows()
    {
        QFETCH(QString, columns);
        QFETCH(QString, key);
        // All three rows hold 0 in the user column rowid, so addressing rows by that column would
        // reach every row at once.
        const QString path = makeDb(TestSupport::tempDir() + QStringLiteral("/r.tdbd"),
            { QStringLiteral("CREATE TABLE c (%1)").arg(columns),
                QStringLiteral("INSERT INTO c (rowid, Name, Size) VALUES (0, 'a', 1)"),
                QStringLiteral("INSERT INTO c (rowid, Name, Size) VALUES (0, 'b', 2)"),
                QStringLiteral("INSERT INTO c (rowid, Name, Size) VALUES (0, 'c', 3)") });
        OpenTable o(path, QStringLiteral("c"));
        TSqlTable& t = o.t;
        QCOMPARE(t.KeyName(), key);
        auto stored = [&] {
            QSqlQuery q(o.db.Connection());
            q.exec(QStringLiteral("SELECT Name, Size FROM c ORDER BY Name"));
            QStringList out;
            while (q.next())
                out << q.value(0).toString() + u':' + q.value(1).toString();
            return out.join(u',');
        };
        const int size = t.FieldByName(QStringLiteral("Size"));
        t.SetRecNo(2);
        t.Edit();
        t.SetFieldValue(size, 20);
        t.Post();
        // Only b changed, so the write reached exactly one row.
        QCOMPARE(stored(), QStringLiteral("a:1,b:20,c:3"));
        t.Last();
        t.Delete();
        QCOMPARE(stored(), QStringLiteral("a:1,b:20"));
        QCOMPARE(t.RecordCount(), 2);
        t.Append();
        t.SetFieldValue(t.FieldByName(QStringLiteral("Name")), QStringLiteral("d"));
        // An appended row must be addressable straight after its Post: the following edit writes
        // to d alone.
        t.Post();
        t.Edit();
        t.SetFieldValue(size, 4);
        t.Post();
        QCOMPARE(stored(), QStringLiteral("a:1,b:20,d:4"));
    }

    void tablesWithoutAKeyAreRefused_data()
    {
        QTest::addColumn<QString>("create");
        // Neither table leaves a key to address rows: one uses all three row id names as columns
        // with no INTEGER PRIMARY KEY, and the other is WITHOUT ROWID.
        QTest::newRow("every row id name taken")
            << "CREATE TABLE c (rowid INTEGER, _rowid_ INTEGER, oid INTEGER, Name VARCHAR(10))";
        QTest::newRow("without rowid") << "CREATE TABLE c (Name VARCHAR(10) PRIMARY KEY, Size INTEGER) WITHOUT ROWID";
    }
    void tablesWithoutAKeyAreRefused()
    {
        QFETCH(QString, create);
        const QString path = makeDb(TestSupport::tempDir() + QStringLiteral("/n.tdbd"), { create });
        TSqlDatabase db;
        db.SetLocation(path);
        db.Connect();
        TSqlTable t;
        t.SetDatabase(&db);
        t.SetTableName(QStringLiteral("c"));
        try {
            t.Open();
            QFAIL("opened");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("INTEGER PRIMARY KEY")), qPrintable(e.Message()));
        }
        // A failed Open leaves the table inactive.
        QVERIFY(!t.Active());
    }

    // An edit writes only the fields given a value: a change made meanwhile to another
    // column stays.
    // A row addressed by its own key: another program's change of another column stays.
    void editWritesOnlyTheFieldsSet()
    {
        const QString path = sampleDb();
        SqlFile::execute(path, QStringLiteral("INSERT INTO templates (Bezeichnung, \"Top\") VALUES ('one', 1.5)"));
        OpenTable o(path, QStringLiteral("templates"));
        TSqlTable& t = o.t;
        QSqlQuery q(o.db.Connection());
        // Another connection renames every row after the table has read them; because the edit
        // sets only Top, Bezeichnung must stay "Verdana".
        QVERIFY(q.exec(QStringLiteral("UPDATE templates SET Bezeichnung = 'Verdana'")));
        t.Edit();
        t.SetFieldValue(t.FieldByName(QStringLiteral("Top")), 12.0);
        t.Post();
        QVERIFY(q.exec(QStringLiteral("SELECT Bezeichnung, \"Top\" FROM templates WHERE ID = 1")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Verdana"));
        QCOMPARE(q.value(1).toDouble(), 12.0);
    }

    // A row addressed by SQLite's row id may be another row under the same id: another program
    // deleted it and added one. A write or delete goes through only while the stored row holds
    // every value that was read; otherwise nothing is written.
    void rowIdWriteConfirmsTheWholeRow_data()
    {
        QTest::addColumn<QString>("other"); // what the other program does after the read
        QTest::addColumn<bool>("deleting"); // else the font size is edited
        QTest::addColumn<bool>("refused");
        // Row 4 is "Ä" (FontColor 4). Once it is deleted, the highest row id is 3, and without
        // AUTOINCREMENT SQLite gives the new row max(rowid)+1, which is 4 again.
        const QString reuse = QStringLiteral("DELETE FROM colortable WHERE rowid = 4; "
                                             "INSERT INTO colortable VALUES ('Z', 9, 'Arial', 10, 0, 255, 0)");
        const QString other = QStringLiteral("UPDATE colortable SET BackColor = 0 WHERE rowid = 4");
        const QString gone = QStringLiteral("DELETE FROM colortable WHERE rowid = 4");
        // Writes the value back unchanged, so the row still holds everything that was read and the
        // write must go through.
        const QString same = QStringLiteral("UPDATE colortable SET FontName = FontName WHERE rowid = 4");
        QTest::newRow("edit, row id given to a new row") << reuse << false << true;
        QTest::newRow("delete, row id given to a new row") << reuse << true << true;
        QTest::newRow("edit, another column changed") << other << false << true;
        QTest::newRow("delete, another column changed") << other << true << true;
        QTest::newRow("edit, row gone") << gone << false << true;
        QTest::newRow("delete, row gone") << gone << true << true;
        QTest::newRow("edit, values written again") << same << false << false;
        QTest::newRow("delete, values written again") << same << true << false;
    }
    void rowIdWriteConfirmsTheWholeRow()
    {
        QFETCH(QString, other);
        QFETCH(bool, deleting);
        QFETCH(bool, refused);
        const QString path = sampleDb();
        OpenTable o(path, QStringLiteral("colortable"));
        TSqlTable& t = o.t;
        // FontColor 4 belongs to the fourth inserted row, hence row id 4.
        QVERIFY(t.Locate(QStringLiteral("FontColor"), 4));
        QCOMPARE(t.CurrentRowId(), 4);
        SqlFile::execute(path, other.split(QStringLiteral("; ")));
        // A snapshot of the file after the other program's change; a refused write must leave it
        // exactly so.
        const QList<QVariantList> theirs = SqlFile::query(path, QStringLiteral("SELECT rowid, * FROM colortable"));
        bool changed = false;
        try {
            if (deleting) {
                t.Delete();
            } else {
                t.Edit();
                t.SetFieldValue(t.FieldByName(QStringLiteral("FontSize")), 12);
                t.Post();
            }
        } catch (const ERecordChanged& e) {
            changed = true;
            // The exception names the table that refused the write.
            QCOMPARE(e.Table.data(), &t);
            // An edit left pending by a refused Post is cancelled before the checks.
            if (t.State() != TDataSetState::dsBrowse)
                t.Cancel();
        }
        QCOMPARE(changed, refused);
        const QList<QVariantList> after = SqlFile::query(path, QStringLiteral("SELECT rowid, * FROM colortable"));
        if (refused) {
            QCOMPARE(after, theirs);
            QCOMPARE(t.RecordCount(), 4); // the view keeps what was read
            return;
        }
        if (deleting) {
            // The delete removed row 4 and nothing else, leaving three of the four rows.
            QCOMPARE(after.size(), 3);
            QCOMPARE(
                SqlFile::value(path, QStringLiteral("SELECT COUNT(*) FROM colortable WHERE rowid = 4")).toInt(), 0);
        } else {
            QCOMPARE(
                SqlFile::value(path, QStringLiteral("SELECT FontSize FROM colortable WHERE rowid = 4")).toInt(), 12);
        }
    }

    // Opening runs SQLite's quick check: a damaged page is refused, not read with rows missing.
    void damagedFileIsRefused()
    {
        // With 1024-byte pages, 60 rows of roughly 100 bytes each spread the table across several
        // pages, so the file reaches at least five pages.
        QStringList statements { QStringLiteral("PRAGMA page_size = 1024"),
            QStringLiteral("CREATE TABLE colortable (\"CHAR\" VARCHAR(3), Pad TEXT)") };
        for (int i = 0; i < 60; ++i)
            statements << QStringLiteral("INSERT INTO colortable VALUES ('%1', '%2')").arg(i).arg(QString(100, u'x'));
        const QString path = makeDb(TestSupport::tempDir() + QStringLiteral("/d.tdbd"), statements);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() >= 5 * 1024);
        // Page 4 holds table rows: its header now names no valid page type.
        f.seek(3 * 1024);
        f.write(QByteArray(1024, '\x55'));
        f.close();
        TSqlDatabase db;
        db.SetLocation(path);
        try {
            db.Connect();
            QFAIL("opened");
        } catch (const Exception& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("damaged")), qPrintable(e.Message()));
        }
        QVERIFY(!db.Connected());
    }
    void disconnectClosesTables()
    {
        TSqlDatabase db;
        db.SetLocation(sampleDb());
        QStringList order;
        db.BeforeDisconnect = [&] { order << QStringLiteral("before"); };
        db.Connect();
        TSqlTable t;
        t.SetDatabase(&db);
        t.SetTableName(QStringLiteral("colortable"));
        t.Open();
        t.BeforeClose = [&] { order << QStringLiteral("close"); };
        // Disconnect runs BeforeDisconnect first and then closes the open table, which fires its
        // BeforeClose.
        db.Disconnect();
        QVERIFY(!t.Active());
        QCOMPARE(order, (QStringList { "before", "close" }));
        // The table cannot be opened again while its database is disconnected.
        QVERIFY_THROWS_EXCEPTION(Exception, t.Open());
    }
};
TN_TEST(SqlTable);
#include "tst_SqlTable.moc"
