#pragma once
#include <QString>

// Tables of values and the names the component text gives them ("clRed", "crArrow"): each
// entry has an int value and a const char* name.

// The name of value; false when the table has none.
template <typename Table> bool IdentOfValue(const Table& table, int value, QString& ident)
{
    for (const auto& entry : table) {
        if (entry.value == value) {
            ident = QString::fromLatin1(entry.name);
            return true;
        }
    }
    return false;
}

// The value of a name, compared without regard to case; false when the table has none.
template <typename Table> bool ValueOfIdent(const Table& table, const QString& ident, int& value)
{
    for (const auto& entry : table) {
        if (ident.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            value = entry.value;
            return true;
        }
    }
    return false;
}
