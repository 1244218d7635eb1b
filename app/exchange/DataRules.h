#pragma once
#include "data/FieldDef.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The fixed data formats of import and export, never taken from the regional settings:
// dates "dd.MM.yyyy", times "hh:mm:ss", "." between thousands, "," before decimals, "€" for
// money; Boolean texts "True"/"False" read and "Wahr"/"Falsch" written (both pairs are read).
// Cells come from the readers as QString, double, bool, QDate, QTime, QDateTime or null.
namespace DataRules
{
// A null cell, or text that is empty once trimmed.
bool IsEmptyCell(const QVariant& cell);
// The value a field of def's type takes from a cell (null for an empty one). Throws
// EConvertError with a message that names the value, not where it stood; a text longer than
// a string field is refused.
QVariant ImportValue(const QVariant& cell, const TFieldDef& def);
// The text written for a stored value of def's type ("" for null).
QString ExportText(const QVariant& value, const TFieldDef& def);
// A number as written: the shortest text that reads back to the same double, "," decimals.
QString NumberText(double value);
bool IsMoney(const TFieldDef& def);
bool IsNumberType(TFieldType type);
bool IsIntegerType(TFieldType type);
// Spreadsheet serial days (day 0 is 1899-12-30) to and from dates and times.
QDateTime DateTimeOfSerial(double serial);
double SerialOfDateTime(const QDateTime& dt);
} // namespace DataRules
