/*
 * Wraps one named Qt SQLite connection to an existing database file and keeps the list of tables
 * bound to it. Connect checks the file header, opens the file through a URI in read-write mode so
 * no file is created, and only reports the connection after a test read and a quick integrity
 * check both pass. Disconnect closes every active table before closing the connection. ErrorText
 * turns SQLite's native messages into LangText texts. The destructor disconnects, tells each
 * attached table the database is gone, and removes the named connection from Qt's registry.
 */
#include "sql/SqlDatabase.h"

#include "base/LangText.h"
#include <QSqlError>
#include <cerrno>

#include "base/Exceptions.h"
#include "sql/SqlTable.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

TSqlDatabase::TSqlDatabase(TComponent* owner)
    : TComponent(owner)
    , m_connectionName(QStringLiteral("tdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TSqlDatabase::~TSqlDatabase()
{
    // Cleared so no callback runs while the object is being destroyed.
    BeforeDisconnect = nullptr;
    try {
        Disconnect();
    } catch (...) {
        // A table's pending edit could not be saved: it goes with the database.
    }
    for (TSqlTable* t : m_tables)
        t->DatabaseGone();
    // Removed last, after Disconnect's local QSqlDatabase handle has gone out of scope.
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

QString TSqlDatabase::QuoteIdent(const QString& name)
{
    QString q = name;
    // Embedded quotes are doubled: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool TSqlDatabase::IsSqliteFile(const QString& path, QString* why)
{
    const QFileInfo fi(path);
    if (!fi.exists()) {
        if (why)
            *why = LangText("err_db_missing", { path });
        return false;
    }
    if (!fi.isFile()) {
        if (why)
            *why = LangText("err_db_not_file", { path });
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = LangText("err_db_open", { path, SystemErrorText(errno) });
        return false;
    }
    // A valid SQLite file begins with these 16 bytes; a shorter file reads fewer bytes and fails
    // the comparison too.
    const QByteArray head = f.read(16);
    if (head != QByteArray("SQLite format 3\0", 16)) {
        if (why)
            *why = LangText("err_db_no_sqlite", { path });
        return false;
    }
    return true;
}

QString TSqlDatabase::ErrorText(const QSqlError& error)
{
    const QString native = error.databaseText();
    // The text after the first colon, e.g. "templates.Name" from "NOT NULL constraint failed:
    // templates.Name", which then gives the column "Name"; for "t.a, t.b" only the first column,
    // "a", is named.
    const QString detail = native.section(QLatin1Char(':'), 1).trimmed();
    // "NOT NULL constraint failed: templates.Name": the column follows the table and a dot.
    const QString column = detail.section(QLatin1Char(','), 0, 0).section(QLatin1Char('.'), -1).trimmed();
    if (native.startsWith(QLatin1String("NOT NULL constraint failed")))
        return LangText("sql_not_null", { column });
    if (native.startsWith(QLatin1String("UNIQUE constraint failed")))
        return LangText("sql_unique", { column });
    // Checked after the NOT NULL and UNIQUE cases, so only other constraint failures get the
    // general text.
    if (native.contains(QLatin1String("constraint failed")))
        return LangText("sql_constraint");
    if (native.startsWith(QLatin1String("no such table")))
        return LangText("sql_no_table", { detail });
    if (native.startsWith(QLatin1String("no such column")))
        return LangText("sql_no_column", { detail });
    if (native.contains(QLatin1String("locked")) || native.contains(QLatin1String("busy")))
        return LangText("sql_locked");
    if (native.contains(QLatin1String("readonly")) || native.contains(QLatin1String("read-only")))
        return LangText("sql_read_only");
    if (native.contains(QLatin1String("malformed")) || native.contains(QLatin1String("not a database"))
        || native.contains(QLatin1String("corrupt")))
        return LangText("sql_damaged");
    if (native.contains(QLatin1String("full")))
        return LangText("sys_disk_full");
    if (native.contains(QLatin1String("I/O")))
        return LangText("sys_io_error");
    if (native.contains(QLatin1String("unable to open")))
        return LangText("sql_cannot_open");
    // Unrecognised messages fall back to the native error code, or "?" when there is none.
    return LangText("sql_other", { error.nativeErrorCode().isEmpty() ? QStringLiteral("?") : error.nativeErrorCode() });
}

void TSqlDatabase::Connect()
{
    if (m_connected)
        return;
    QString why;
    if (!IsSqliteFile(m_location, &why))
        throw Exception(why);
    if (BeforeConnect)
        BeforeConnect();
    // After a Disconnect the registered connection is reused rather than added a second time.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    // mode=rw: SQLite opens the existing file only and never creates one.
    QUrl url = QUrl::fromLocalFile(QFileInfo(m_location).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    // Without this option SQLite would not read the file URI and its mode=rw query.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI"));
    if (!db.open())
        throw Exception(LangText("err_db_open", { m_location, ErrorText(db.lastError()) }));
    // The header check passed, but a damaged file shows itself on the first read.
    QSqlQuery q(db);
    // On failure the query is finished and the connection closed before throwing, so m_connected
    // stays false.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString err = ErrorText(q.lastError());
        q.finish();
        db.close();
        throw Exception(LangText("err_db_read", { m_location, err }));
    }
    q.finish();
    // Damaged pages would otherwise show as rows silently missing.
    QStringList problems;
    // Lists up to five problems; a sound database returns the single row "ok".
    if (!q.exec(QStringLiteral("PRAGMA quick_check(5)")))
        problems << ErrorText(q.lastError());
    while (q.isActive() && q.next())
        problems << q.value(0).toString();
    q.finish();
    // Anything but exactly one "ok" row, an exec error included, counts as damaged.
    if (problems != QStringList { QStringLiteral("ok") }) {
        db.close();
        throw Exception(LangText("err_db_damaged", { m_location }));
    }
    m_connected = true;
    Q_EMIT ConnectedChanged(true);
    if (AfterConnect)
        AfterConnect();
}

void TSqlDatabase::Disconnect()
{
    if (!m_connected)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect();
    // Tables are closed before the connection; if a close throws, the database stays connected.
    CloseDataSets();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    m_connected = false;
    Q_EMIT ConnectedChanged(false);
}

QSqlDatabase TSqlDatabase::Connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QStringList TSqlDatabase::TableNames() const
{
    if (!m_connected)
        return {};
    // QSql::Tables leaves out views and system tables.
    return Connection().tables(QSql::Tables);
}

bool TSqlDatabase::HasTable(const QString& name) const
{
    for (const QString& t : TableNames())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TSqlDatabase::AttachTable(TSqlTable* table)
{
    // A table is listed once, however often it attaches.
    if (!m_tables.contains(table))
        m_tables.append(table);
}

void TSqlDatabase::DetachTable(TSqlTable* table)
{
    m_tables.removeAll(table);
}

void TSqlDatabase::CloseDataSets()
{
    // Iterates over a copy, so tables that detach while closing don't disturb the loop.
    const auto tables = m_tables;
    for (TSqlTable* t : tables)
        if (t->Active())
            t->Close();
}
