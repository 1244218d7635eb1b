#pragma once
#include <QString>

// Field types of the data sets. The numbers are the type codes of the label data file.
enum TFieldType : int {
    ftUnknown = 0,
    ftString = 1, // single-byte (Windows-1252) text of a declared length
    ftSmallint = 2, // signed 16-bit
    ftInteger = 3, // signed 32-bit
    ftWord = 4, // unsigned 16-bit
    ftBoolean = 5, // 16-bit, 1 true, 0 false
    ftFloat = 6, // double
    ftCurrency = 7, // double
    ftBCD = 8, // 34-byte packed decimal
    ftDate = 9, // signed 32-bit day number, 0001-01-01 is day 1
    ftTime = 10, // signed 32-bit milliseconds since midnight
    ftDateTime = 11, // double: day number * 86400000 + milliseconds
    ftAutoInc = 12, // signed 32-bit, numbered on post
    ftBlob = 13,
    ftMemo = 14, // Windows-1252 text of any length
    ftGraphic = 15,
    ftFmtMemo = 16,
    ftParadoxOle = 17,
    ftDBaseOle = 18,
    ftTypedBinary = 19,
    ftWideString = 20, // UTF-16 text of a declared length
    ftLargeint = 21, // signed 64-bit
    ftTimeStamp = 22, // 16 bytes: year, month, day, hour, minute, second, milliseconds
    ftFMTBcd = 23, // 34-byte packed decimal
};

enum TFieldKind { fkData, fkCalculated, fkLookup };

enum class TFieldCategory { Fixed, String, Blob };

// The structure of one field, as a data set describes it and another copies it.
struct TFieldDef {
    QString Name;
    TFieldType DataType = ftUnknown;
    int Size = 0; // declared characters of ftString/ftWideString, else 0
    TFieldKind Kind = fkData;
    QString DisplayLabel; // empty: the name
    int DisplayWidth = 0; // characters; 0: from the size
    bool Visible = true;
    QString EditMask;
    bool Currency = false; // ftFloat shown as money
    int Precision = 15; // significant digits of ftFloat/ftCurrency
};

namespace FieldTypes
{
// Blob for the large-object types, String for ftString/ftWideString, Fixed for every other.
TFieldCategory Category(TFieldType type);
// Bytes of a fixed-size value; 0 for strings, blobs and ftUnknown.
int ValueSize(TFieldType type);
// Bytes per character of a string type (1 or 2); 0 for the others.
int CharSize(TFieldType type);
// Text types whose blob holds Windows-1252 characters.
bool IsTextBlob(TFieldType type);
// The field type of a stored type code; ftUnknown outside 1..23.
TFieldType FromCode(int code);
QString Name(TFieldType type);
} // namespace FieldTypes
