// One table of cursor, filter and edit cases, run against the in-memory dataset and the SQL
// table alike: both share one buffered cursor and must behave the same.
#include "TestRegistry.h"
#include "TestSupport.h"

#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace
{
// Field 0 is the key in both (RecId, ID); then Name, Count, Flag. Records a/1/True,
// b/2/False, c/3/True.
struct Subject {
    // Set only for the SQL subject; stored() uses its presence to choose between reading the SQL
    // table and reading the memory set.
    std::unique_ptr<TSqlDatabase> db;
    // The dataset under test, either TSqlTable or TdxMemData, driven only through the shared
    // TBufferedDataSet interface.
    std::unique_ptr<TBufferedDataSet> ds;
    // Log written by AfterPost and BeforeClose in call order; the script's events check joins it
    // with commas.
    QStringList events;
    // A stored() snapshot taken inside BeforeClose, showing what had reached storage at the moment
    // of closing.
    QString storedAtClose;
    // While set, BeforePost throws "refused", so a script can test a post that is turned down.
    bool failPost = false;

    // Builds the same three records either way: the SQL file is filled through its own
    // QSqlDatabase connection, while the memory set gets its fields from AddField and its values
    // posted one record at a time.
    explicit Subject(bool sql)
    {
        if (sql) {
            const QString path = TestSupport::tempDir() + QStringLiteral("/cursor.tdbd");
            {
                QSqlDatabase fx = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cursorfx"));
                fx.setDatabaseName(path);
                if (!fx.open())
                    qFatal("cannot create fixture");
                QSqlQuery q(fx);
                for (const char* s : { "CREATE TABLE t (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Count INTEGER, "
                                       "Flag BOOLEAN)",
                         "INSERT INTO t (Name, Count, Flag) VALUES ('a', 1, 1), ('b', 2, 0), ('c', 3, 1)" })
                    if (!q.exec(QLatin1String(s)))
                        qFatal("fixture statement failed: %s", s);
                fx.close();
            }
            // The connection is removed only after the braces have ended the handle's scope; Qt
            // warns when a connection that is still in use is removed.
            QSqlDatabase::removeDatabase(QStringLiteral("cursorfx"));
            db = std::make_unique<TSqlDatabase>();
            db->SetLocation(path);
            db->Connect();
            auto t = std::make_unique<TSqlTable>();
            t->SetDatabase(db.get());
            t->SetTableName(QStringLiteral("t"));
            ds = std::move(t);
        } else {
            auto m = std::make_unique<TdxMemData>();
            m->AddField(QStringLiteral("Name"), ftString, 20);
            m->AddField(QStringLiteral("Count"), ftInteger);
            m->AddField(QStringLiteral("Flag"), ftBoolean);
            m->Open();
            const char* names[] = { "a", "b", "c" };
            for (int i = 0; i < 3; ++i) {
                m->Append();
                // Field 1 is Name, because field 0 is the RecId key.
                m->SetFieldValue(1, QLatin1String(names[i]));
                m->SetFieldValue(2, i + 1);
                // i != 1 gives Flag values True, False, True for a, b, c.
                m->SetFieldValue(3, i != 1);
                m->Post();
            }
            ds = std::move(m);
        }
        // Only the SQL table needs opening here; the memory set was opened before the rows were
        // appended.
        if (sql)
            ds->Open();
        ds->First();
        // The hooks are attached after the fixture rows are posted, so those posts are never
        // logged.
        ds->BeforePost = [this] {
            if (failPost)
                throw Exception(QStringLiteral("refused"));
        };
        ds->AfterPost = [this] { events << QStringLiteral("post"); };
        ds->BeforeClose = [this] {
            // Logs the record count and snapshots storage just before closing, so a script can
            // check that a pending edit was posted before the close.
            events << QStringLiteral("close %1").arg(ds->RecordCount());
            storedAtClose = stored();
        };
    }
    ~Subject()
    {
        // BeforeClose is cleared because its handler reads this Subject; Cancel then drops any
        // edit or insert a script left pending.
        ds->BeforeClose = nullptr;
        ds->Cancel();
    }

    // "Name:Count" of every stored record in stored order, read from the storage itself.
    QString stored()
    {
        QStringList out;
        // The memory branch reads the raw stored rows, so records hidden by a filter still appear,
        // as the "new record outside the filter" case expects.
        if (db) {
            QSqlQuery q(db->Connection());
            if (!q.exec(QStringLiteral("SELECT Name, Count FROM t ORDER BY ID")))
                return QStringLiteral("<unreadable>");
            while (q.next())
                out << q.value(0).toString() + u':' + q.value(1).toString();
        } else {
            // Without db the subject was built as TdxMemData, so the cast matches.
            auto* m = static_cast<TdxMemData*>(ds.get());
            for (int i = 0; i < m->StoredRecordCount(); ++i)
                out << m->StoredText(i, 1) + u':' + m->StoredText(i, 2);
        }
        return out.join(u',');
    }
};

// Maps a state to the word scripts use after "state"; a value not listed gives an empty string.
QString stateName(TDataSetState s)
{
    switch (s) {
    case TDataSetState::dsInactive:
        return QStringLiteral("inactive");
    case TDataSetState::dsBrowse:
        return QStringLiteral("browse");
    case TDataSetState::dsEdit:
        return QStringLiteral("edit");
    case TDataSetState::dsInsert:
        return QStringLiteral("insert");
    }
    return QString();
}

// Runs one step of a script; returns an empty string or what went wrong.
QString step(Subject& s, const QString& command)
{
    TBufferedDataSet& ds = *s.ds;
    // Words are split on spaces: op is the first word, a1 the second, and a2 all remaining words
    // joined again, so "set Name d" gives a1 Name and a2 d.
    const QStringList w = command.split(u' ', Qt::SkipEmptyParts);
    const QString op = w.value(0);
    const QString a1 = w.value(1), a2 = w.mid(2).join(u' ');
    // Returns an empty string on a match, or else a message that quotes the whole command so the
    // failing step is named.
    auto expect = [&](const QString& got, const QString& want) {
        return got == want ? QString() : QStringLiteral("%1: got '%2', want '%3'").arg(command, got, want);
    };
    auto field = [&](const QString& name) { return ds.FieldByName(name); };
    // "throws X" runs X recursively and passes only if X throws an Exception; a check inside X
    // that merely returns a mismatch counts as not throwing.
    if (op == QLatin1String("throws")) {
        try {
            step(s, w.mid(1).join(u' '));
        } catch (const Exception&) {
            return QString();
        }
        return command + QStringLiteral(": did not throw");
    }
    if (op == QLatin1String("append"))
        ds.Append();
    else if (op == QLatin1String("insert"))
        ds.Insert();
    else if (op == QLatin1String("edit"))
        ds.Edit();
    else if (op == QLatin1String("post"))
        ds.Post();
    else if (op == QLatin1String("cancel"))
        ds.Cancel();
    else if (op == QLatin1String("delete"))
        ds.Delete();
    else if (op == QLatin1String("first"))
        ds.First();
    else if (op == QLatin1String("last"))
        ds.Last();
    else if (op == QLatin1String("next"))
        ds.Next();
    else if (op == QLatin1String("prior"))
        ds.Prior();
    else if (op == QLatin1String("moveby"))
        ds.MoveBy(a1.toInt());
    else if (op == QLatin1String("goto"))
        ds.SetRecNo(a1.toInt());
    else if (op == QLatin1String("close"))
        ds.Close();
    else if (op == QLatin1String("open"))
        ds.Open();
    else if (op == QLatin1String("set"))
        ds.SetFieldValue(field(a1), a2 == QLatin1String("null") ? QVariant() : QVariant(a2));
    else if (op == QLatin1String("filter") || op == QLatin1String("filteri"))
        ds.SetFilter(a1, a2, op == QLatin1String("filteri"));
    else if (op == QLatin1String("unfilter"))
        ds.ClearFilter();
    else if (op == QLatin1String("failpost"))
        s.failPost = a1 != QLatin1String("off");
    else if (op == QLatin1String("postkeepsrecno")) {
        // Compares RecNo before and after Post, so a new record must already carry the number it
        // will have once stored.
        const int before = ds.RecNo();
        ds.Post();
        return expect(QString::number(ds.RecNo()), QString::number(before));
    }
    // --- checks
    else if (op == QLatin1String("state"))
        return expect(stateName(ds.State()), a1);
    else if (op == QLatin1String("eof"))
        return expect(QString::number(ds.Eof()), a1);
    else if (op == QLatin1String("bof"))
        return expect(QString::number(ds.Bof()), a1);
    else if (op == QLatin1String("recno"))
        return expect(QString::number(ds.RecNo()), a1);
    else if (op == QLatin1String("count"))
        return expect(QString::number(ds.RecordCount()), a1);
    else if (op == QLatin1String("value"))
        return expect(ds.FieldText(field(a1)), a2);
    else if (op == QLatin1String("stored"))
        return expect(s.stored(), a1);
    else if (op == QLatin1String("storedatclose"))
        return expect(s.storedAtClose, a1);
    else if (op == QLatin1String("events"))
        return expect(s.events.join(u','), w.mid(1).join(u' '));
    else if (op == QLatin1String("visible")) {
        // Walks from First to Eof collecting field 1 (Name), which leaves the cursor at Eof for
        // any checks that follow.
        QStringList names;
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.FieldText(1);
        return expect(names.join(u','), a1);
    } else
        return QStringLiteral("unknown step ") + command;
    // Action commands fall through to here and pass unless they threw.
    return QString();
}
} // namespace

class DataSetCursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sameRulesForBoth_data()
    {
        QTest::addColumn<bool>("sql");
        QTest::addColumn<QString>("script");
        // In the expected storage, "d:" means a record posted with only Name set, its Count shown
        // as empty text.
        const struct {
            const char* name;
            const char* script;
        } cases[] = {
            { "loop visits every record", "visible a,b,c; eof 1; bof 0" },
            { "append then first stores nothing",
                "append; state insert; first; state browse; count 3; stored a:1,b:2,c:3; events ; bof 1" },
            { "append with a value then first posts it",
                "append; set Name d; first; stored a:1,b:2,c:3,d:; events post" },
            { "edit then next without a value cancels", "edit; next; state browse; events ; value Name b; recno 2" },
            { "edit then next posts the value set", "edit; set Count 7; next; events post; stored a:7,b:2,c:3" },
            { "cancel drops what was set", "edit; set Name z; value Name z; cancel; value Name a; stored a:1,b:2,c:3" },
            { "close posts an edit holding values before BeforeClose",
                "edit; set Name z; close; events post,close 3; storedatclose z:1,b:2,c:3" },
            { "close posts a new record before BeforeClose",
                "append; set Name d; close; events post,close 4; storedatclose a:1,b:2,c:3,d:" },
            { "close cancels an untouched new record", "append; close; events close 3; storedatclose a:1,b:2,c:3" },
            { "a failing post stops the move and keeps the edit",
                "goto 2; edit; set Name z; failpost; throws next; state edit; value Name z; recno 2; failpost off; "
                "next; recno 3; stored a:1,z:2,c:3" },
            { "a failing post stops the close and keeps the new record",
                "append; set Name d; failpost; throws close; state insert; value Name d; failpost off; close; "
                "events post,close 4" },
            { "a failing explicit post keeps the edit",
                "edit; set Name z; failpost; throws post; state edit; "
                "value Name z; stored a:1,b:2,c:3" },
            { "moveby 0 clears eof", "last; next; eof 1; moveby 0; eof 0; bof 0; recno 3" },
            { "moveby 0 clears bof", "first; bof 1; moveby 0; bof 0; eof 0; recno 1" },
            { "moving past the ends", "moveby 10; eof 1; recno 3; moveby -10; bof 1; recno 1; goto 2; recno 2" },
            { "boolean filter compares the text",
                "filter Flag True; count 2; filter Flag 1; count 0; filteri Flag "
                "false; count 1; value Name b" },
            { "filter by name with and without case",
                "filter Name B; count 0; filteri Name B; count 1; unfilter; count 3; value Name b" },
            { "filter hides a posted record that no longer matches",
                "filter Flag True; count 2; edit; set Flag False; post; count 1; value Name c; unfilter; count 3" },
            { "a new record outside the filter is stored, not shown",
                "filter Name a; append; set Name q; post; count 1; stored a:1,b:2,c:3,q:" },
            { "an appended record is numbered where it appears",
                "goto 2; append; recno 4; set Name d; postkeepsrecno" },
            { "an inserted record is numbered where it appears",
                "goto 2; insert; set Name d; postkeepsrecno; value "
                "Name d" },
            { "an inserted record in a filter", "filteri Name C; insert; set Name c; postkeepsrecno; count 2" },
            { "delete removes the current record", "goto 2; delete; count 2; value Name c; stored a:1,c:3" },
            { "delete of the last record", "last; delete; recno 2; value Name b; stored a:1,b:2" },
            { "delete in insert state only cancels", "append; set Name d; delete; state browse; count 3; events " },
            { "edit of an empty set inserts", "filter Name none; edit; state insert; cancel; count 0" },
            { "setting a value needs edit state", "throws set Name x; stored a:1,b:2,c:3" },
            { "a value the field cannot hold leaves the buffer",
                "edit; throws set Count abc; value Count 1; cancel; events " },
            { "starting another edit posts the first",
                "append; set Name d; append; set Name e; post; "
                "stored a:1,b:2,c:3,d:,e:; events post,post" },
            { "filtering posts the edit", "edit; set Name z; filter Name z; events post; count 1" },
        };
        // Every case is registered twice, with a "memory:" or "sql:" prefix, so a rule passes only
        // if both datasets keep it.
        for (bool sql : { false, true })
            for (const auto& c : cases)
                QTest::addRow("%s: %s", sql ? "sql" : "memory", c.name) << sql << QString::fromLatin1(c.script);
    }
    void sameRulesForBoth()
    {
        QFETCH(bool, sql);
        QFETCH(QString, script);
        Subject s(sql);
        // Starts each script with an empty event log.
        s.events.clear();
        for (const QString& command : script.split(u';')) {
            const QString c = command.trimmed();
            if (c.isEmpty())
                continue;
            QString problem;
            try {
                // An Exception escaping a step fails that step with its message, unless the step
                // was wrapped in throws.
                problem = step(s, c);
            } catch (const Exception& e) {
                problem = c + QStringLiteral(": threw ") + e.Message();
            }
            // The first failing step ends the row, because QVERIFY2 returns from the test
            // function.
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
        }
    }
};
TN_TEST(DataSetCursor);
#include "tst_DataSetCursor.moc"
