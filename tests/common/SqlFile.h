#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

// Reads and changes a database file through its own SQLite connection, apart from the
// program's layer (another program's view of the file).
namespace SqlFile
{
// The rows of a query, each as a list of values.
QList<QVariantList> query(const QString& dbFile, const QString& sql);
QVariant value(const QString& dbFile, const QString& sql);
// Runs one statement that changes the file.
void execute(const QString& dbFile, const QString& sql);
} // namespace SqlFile
