#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Reads and changes a database file through its own SQLite connection, apart from the
// program's layer (another program's view of the file).
namespace SqlFile
{
// The rows of a query, each as a list of values.
QList<QVariantList> query(const QString& dbFile, const QString& sql);
QVariant value(const QString& dbFile, const QString& sql);
// Runs statements that change the file (creating it when it does not exist), in order.
void execute(const QString& dbFile, const QString& sql);
void execute(const QString& dbFile, const QStringList& statements);
} // namespace SqlFile
