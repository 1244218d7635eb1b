/*
 * Derives storage facts from a field type: its category, the byte size of a fixed value, the bytes
 * per character, whether a blob holds text, and a display name. FromCode and Name fall back to
 * ftUnknown or "Unknown" for numbers outside the enum.
 */
#include "data/FieldDef.h"

TFieldCategory FieldTypes::Category(TFieldType type)
{
    switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        // These seven types are stored as variable-length byte blobs.
        return TFieldCategory::Blob;
    case ftString:
    case ftWideString:
        return TFieldCategory::String;
    default:
        return TFieldCategory::Fixed;
    }
}

int FieldTypes::ValueSize(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftWord:
    case ftBoolean:
        // Boolean takes 2 bytes, like the 16-bit integers, matching its file form.
        return 2;
    case ftInteger:
    case ftDate:
    case ftTime:
    case ftAutoInc:
        return 4;
    case ftFloat:
    case ftCurrency:
    case ftDateTime:
    case ftLargeint:
        return 8;
    case ftTimeStamp:
        return 16;
    case ftBCD:
    case ftFMTBcd:
        // Both packed-decimal types take 34 bytes.
        return 34;
    default:
        // Strings, blobs and ftUnknown have no fixed size.
        return 0;
    }
}

int FieldTypes::CharSize(TFieldType type)
{
    return type == ftString ? 1 : type == ftWideString ? 2 : 0;
}

bool FieldTypes::IsTextBlob(TFieldType type)
{
    return type == ftMemo || type == ftFmtMemo;
}

TFieldType FieldTypes::FromCode(int code)
{
    // Codes 0, 24 or -1 all give ftUnknown; 0 is ftUnknown anyway.
    return code >= 1 && code <= 23 ? TFieldType(code) : ftUnknown;
}

QString FieldTypes::Name(TFieldType type)
{
    static const char* const names[] = { "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float",
        "Currency", "BCD", "Date", "Time", "DateTime", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle",
        "DBaseOle", "TypedBinary", "WideString", "Largeint", "TimeStamp", "FMTBcd" };
    const int i = int(type);
    // The names are listed in enum order, so the value indexes them directly: ftMemo (14) gives
    // "Memo".
    return QString::fromLatin1(i >= 0 && i <= 23 ? names[i] : "Unknown");
}
