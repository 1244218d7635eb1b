#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

// Reads a database file through its own SQLite connection, apart from the program's layer.
namespace WindowChecks
{
// The rows of a query, each as a list of values.
QList<QVariantList> query(const QString& dbFile, const QString& sql);
QVariant value(const QString& dbFile, const QString& sql);
// Runs one statement that changes the file.
void execute(const QString& dbFile, const QString& sql);
} // namespace WindowChecks
