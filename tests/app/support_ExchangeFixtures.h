#pragma once
#include "data/TdxMemData.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace ExchangeFixtures
{
// Label records with a field of each kind the data rules treat apart: Aktennummer (string 10),
// Name (string 30), Jahr (integer), Betrag (currency), Datum (date), Aktiv (Boolean),
// Zeit (time), Menge (float). Open and empty.
std::unique_ptr<TdxMemData> makeRecords();
// Appends one record from texts in the dataset's own forms (ISO dates, "." decimals), one per
// field from Aktennummer on; an empty text leaves the value null.
void addRecord(TdxMemData& data, const QStringList& values);
// Three records that use every rule: umlauts, a quote, a delimiter, a line break, blanks
// inside, a leading "=", "-", "+", "@", thousands, negative money, a date before 1000, nulls.
void addSampleRecords(TdxMemData& data);
// Every stored record as "value|value|..." (StoredText of each field after RecId; "<null>").
QStringList rows(const TdxMemData& data);
void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
// The Debian python3 with openpyxl and odf (not a user's own interpreter).
QString python();
// A zip file of the entries (name, bytes), as XLSX and ODS are; false when it cannot be made.
bool makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries);
} // namespace ExchangeFixtures

namespace ExchangeFixtures
{
// A legacy Excel workbook (BIFF8 in a compound file) of one sheet; a cell is a number when
// it is a double, else its text.
QByteArray makeXls(const QList<QList<QVariant>>& rows);
} // namespace ExchangeFixtures
