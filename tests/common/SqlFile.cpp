/*
 * Gives tests direct access to a SQLite file apart from the program. Each call opens its own named
 * connection, runs its work through one QSqlQuery, then closes and removes the connection, so
 * nothing stays open between calls. query collects every row, value reads the first cell of that
 * result, and execute runs changing statements in order. Any failure to open or to run SQL ends
 * the process through qFatal.
 */
#include "SqlFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace SqlFile
{
namespace
{
// Runs work on a connection of its own to dbFile, closed and removed afterwards.
void onConnection(const QString& dbFile, bool readOnly, const std::function<void(QSqlQuery&)>& work)
{
    // The name joins the mode and the file, so a read and a write on the same file use separate
    // connections.
    const QString name = (readOnly ? QStringLiteral("check-") : QStringLiteral("exec-")) + dbFile;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(dbFile));
        QSqlQuery q(db);
        work(q);
        q.finish();
        db.close();
    }
    // This runs after the block has destroyed the query and database handles, because Qt wants no
    // handle alive when a connection is removed.
    QSqlDatabase::removeDatabase(name);
}
} // namespace

QList<QVariantList> query(const QString& dbFile, const QString& sql)
{
    QList<QVariantList> rows;
    onConnection(dbFile, true, [&](QSqlQuery& q) {
        if (!q.exec(sql))
            qFatal("check query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
    });
    return rows;
}

void execute(const QString& dbFile, const QStringList& statements)
{
    onConnection(dbFile, false, [&](QSqlQuery& q) {
        // Statements run one by one, and a failing one ends the process; the statements before it
        // stay applied.
        for (const QString& sql : statements)
            if (!q.exec(sql))
                qFatal("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    });
}

void execute(const QString& dbFile, const QString& sql)
{
    execute(dbFile, QStringList { sql });
}

QVariant value(const QString& dbFile, const QString& sql)
{
    const QList<QVariantList> rows = query(dbFile, sql);
    // An empty result, or a first row with no columns, gives an invalid QVariant.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}
} // namespace SqlFile
