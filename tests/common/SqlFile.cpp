#include "SqlFile.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SqlFile
{
QList<QVariantList> query(const QString& dbFile, const QString& sql)
{
    QList<QVariantList> rows;
    const QString name = QStringLiteral("check-") + dbFile;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("cannot open %s", qPrintable(dbFile));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("check query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

void execute(const QString& dbFile, const QString& sql)
{
    const QString name = QStringLiteral("exec-") + dbFile;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(dbFile);
        if (!db.open())
            qFatal("cannot open %s", qPrintable(dbFile));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QVariant value(const QString& dbFile, const QString& sql)
{
    const QList<QVariantList> rows = query(dbFile, sql);
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}
} // namespace SqlFile
