#pragma once
#include "data/FieldDef.h"

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <vector>

// The stored values of one field of the in-memory dataset, one entry per record, packed:
// fixed-size values side by side in their little-endian file form, texts and blobs in one
// character pool per column. A null string is kept apart from an empty one; a blob is null
// exactly when it is empty.
class MemDataColumn
{
public:
    MemDataColumn(TFieldType type, int declaredSize);

    TFieldType DataType() const { return m_type; }
    TFieldCategory Category() const { return m_category; }
    // Bytes of a fixed-size value (0 for strings and blobs).
    int ValueSize() const { return m_valueSize; }
    // Declared characters of a string field.
    int DeclaredSize() const { return m_declaredSize; }
    int Count() const { return m_count; }

    bool IsNull(int rec) const;
    // ValueSize() bytes, little-endian; all zero when the value is null.
    const char* Fixed(int rec) const { return m_fixed.data() + size_t(rec) * size_t(m_valueSize); }
    // ftString: Windows-1252 bytes. Empty for null.
    QByteArrayView Narrow(int rec) const;
    // ftWideString: UTF-16 code units. Empty for null.
    QStringView Wide(int rec) const;
    // Blob bytes (for text blobs Windows-1252 characters).
    QByteArrayView Blob(int rec) const { return Narrow(rec); }

    // Setters take the values as stored: no check and no cut to the declared size.
    void SetNull(int rec);
    void SetFixed(int rec, const char* bytes);
    void SetNarrow(int rec, const char* chars, qsizetype count);
    void SetWide(int rec, const char16_t* chars, qsizetype count);
    // count UTF-16 code units given as little-endian bytes (2 * count of them).
    void SetWideLE(int rec, const char* bytes, qsizetype count);
    void SetBlob(int rec, const char* bytes, qsizetype count) { SetNarrow(rec, bytes, count); }

    // Room for records and for the characters (or blob bytes) of their values, so that a
    // loader that knows the sizes fills the column without regrowing it.
    void Reserve(int records, qsizetype chars);
    // A new null record at the end or before position at.
    void AppendNull();
    void InsertNull(int at);
    void Remove(int at);
    void Clear();

private:
    struct Slot {
        quint32 offset;
        quint32 length; // kNull: null string
    };
    static constexpr quint32 kNull = 0xFFFFFFFFu;
    template <class C> void put(std::vector<C>& pool, int rec, const C* chars, qsizetype count);
    template <class C> void compact(std::vector<C>& pool);
    void release(int rec);

    TFieldType m_type;
    TFieldCategory m_category;
    int m_valueSize = 0;
    int m_declaredSize = 0;
    int m_count = 0;
    std::vector<char> m_fixed;
    std::vector<quint8> m_nulls; // fixed-size values only
    std::vector<Slot> m_slots; // strings and blobs
    std::vector<char> m_pool8;
    std::vector<char16_t> m_pool16;
    size_t m_garbage = 0; // pool characters no slot refers to any more
};
