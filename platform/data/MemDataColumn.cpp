/*
 * Stores one field's values for every record column-wise. Fixed-size values sit in one byte array,
 * with a parallel array of null flags. Strings and blobs are (offset, length) slots into an 8-bit
 * pool, or a 16-bit one for ftWideString. Replacing or releasing a value leaves its characters in
 * the pool, counted as garbage. put compacts the pool when garbage outweighs live data or when the
 * pool would reach the kNull limit. InsertNull and Remove shift the arrays, so later record
 * indexes move by one. Record indexes are not range-checked, so callers must keep them in
 * 0..Count()-1.
 */
#include "data/MemDataColumn.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

MemDataColumn::MemDataColumn(TFieldType type, int declaredSize)
    : m_type(type)
    , m_category(FieldTypes::Category(type))
    , m_valueSize(FieldTypes::ValueSize(type))
    , m_declaredSize(declaredSize)
{
}

bool MemDataColumn::IsNull(int rec) const
{
    switch (m_category) {
    case TFieldCategory::Fixed:
        // Fixed values keep nullness in a separate flag, since any byte pattern is a valid value.
        return m_nulls[size_t(rec)] != 0;
    case TFieldCategory::String:
        // A string is null only with the kNull marker, so length 0 means an empty but set string.
        return m_slots[size_t(rec)].length == kNull;
    case TFieldCategory::Blob:
        // A blob has no null marker: length 0 is its null.
        return m_slots[size_t(rec)].length == 0;
    }
    // Reached only for a category value outside the three listed.
    return true;
}

QByteArrayView MemDataColumn::Narrow(int rec) const
{
    const Slot s = m_slots[size_t(rec)];
    // Null and empty both give an empty view.
    if (s.length == kNull || s.length == 0)
        return {};
    return QByteArrayView(m_pool8.data() + s.offset, qsizetype(s.length));
}

QStringView MemDataColumn::Wide(int rec) const
{
    const Slot s = m_slots[size_t(rec)];
    if (s.length == kNull || s.length == 0)
        return {};
    return QStringView(m_pool16.data() + s.offset, qsizetype(s.length));
}

void MemDataColumn::release(int rec)
{
    Slot& s = m_slots[size_t(rec)];
    // Only real lengths count as garbage; a null slot owns no characters.
    if (s.length != kNull)
        m_garbage += s.length;
    // A string slot returns to null, a blob slot to length 0, each category's null.
    s = Slot { 0, m_category == TFieldCategory::Blob ? 0u : kNull };
}

template <class C> void MemDataColumn::compact(std::vector<C>& pool)
{
    std::vector<C> fresh;
    // The pool size minus the garbage is exactly the number of characters still referenced.
    fresh.reserve(pool.size() - m_garbage);
    // Live values are copied in slot order and each offset is rewritten; null and empty slots keep
    // theirs, which are never read.
    for (Slot& s : m_slots) {
        if (s.length == kNull || s.length == 0)
            continue;
        const quint32 at = quint32(fresh.size());
        fresh.insert(fresh.end(), pool.begin() + s.offset, pool.begin() + s.offset + s.length);
        s.offset = at;
    }
    pool.swap(fresh);
    m_garbage = 0;
}

template <class C> void MemDataColumn::put(std::vector<C>& pool, int rec, const C* chars, qsizetype count)
{
    // The value may come from this very pool, which can move below.
    if (count > 0 && chars >= pool.data() && chars < pool.data() + pool.size()) {
        // Adding to the pool or compacting it may reallocate and invalidate chars, so a value
        // taken from the same pool is copied out first.
        const std::vector<C> copy(chars, chars + count);
        put(pool, rec, copy.data(), count);
        return;
    }
    release(rec);
    // Compaction runs only when garbage exceeds 65536 and more than half the pool. With a pool of
    // 200000, garbage of 120000 compacts but 70000 does not.
    if (m_garbage > (1u << 16) && m_garbage * 2 > pool.size())
        compact(pool);
    // A count of zero or less stores an empty value; for a blob that is the same as null.
    if (count <= 0) {
        m_slots[size_t(rec)] = Slot { 0, 0 };
        return;
    }
    // Offsets and lengths must stay below kNull, so that no real length can equal the null marker.
    // Compacting is tried first, and only if that is not enough does the write fail.
    if (quint64(pool.size()) + quint64(count) >= quint64(kNull)) {
        if (m_garbage)
            compact(pool);
        if (quint64(pool.size()) + quint64(count) >= quint64(kNull))
            throw Exception(LangText("err_field_too_much"));
    }
    // The offset is taken before appending, so it points at the first new character.
    const quint32 at = quint32(pool.size());
    pool.insert(pool.end(), chars, chars + count);
    m_slots[size_t(rec)] = Slot { at, quint32(count) };
}

void MemDataColumn::SetNull(int rec)
{
    if (m_category == TFieldCategory::Fixed) {
        m_nulls[size_t(rec)] = 1;
        // The bytes are zeroed too, so Fixed reads all zeros for a null value.
        std::memset(m_fixed.data() + size_t(rec) * size_t(m_valueSize), 0, size_t(m_valueSize));
    } else {
        release(rec);
    }
}

void MemDataColumn::SetFixed(int rec, const char* bytes)
{
    // Clears the null flag and copies exactly ValueSize bytes; bytes must hold that many.
    m_nulls[size_t(rec)] = 0;
    std::memcpy(m_fixed.data() + size_t(rec) * size_t(m_valueSize), bytes, size_t(m_valueSize));
}

void MemDataColumn::SetNarrow(int rec, const char* chars, qsizetype count)
{
    put(m_pool8, rec, chars, count);
}

void MemDataColumn::SetWide(int rec, const char16_t* chars, qsizetype count)
{
    put(m_pool16, rec, chars, count);
}

void MemDataColumn::SetWideLE(int rec, const char* bytes, qsizetype count)
{
    if (count <= 0) {
        // A non-positive count stores an empty string through put.
        put(m_pool16, rec, static_cast<const char16_t*>(nullptr), 0);
        return;
    }
    std::vector<char16_t> units(static_cast<size_t>(count));
    // On a little-endian host the bytes already have the in-memory layout; otherwise each unit is
    // byte-swapped while being copied.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        std::memcpy(units.data(), bytes, size_t(count) * 2);
    else
        qFromLittleEndian<quint16>(bytes, count, units.data());
    put(m_pool16, rec, units.data(), count);
}

void MemDataColumn::Reserve(int records, qsizetype chars)
{
    // A negative record count adds nothing; the total includes the records already held.
    const size_t total = size_t(m_count) + size_t(std::max(records, 0));
    if (m_category == TFieldCategory::Fixed) {
        m_fixed.reserve(total * size_t(m_valueSize));
        m_nulls.reserve(total);
        return;
    }
    m_slots.reserve(total);
    if (chars > 0) {
        // Only ftWideString uses the 16-bit pool; ftString and every blob type use the 8-bit one.
        if (m_type == ftWideString)
            m_pool16.reserve(m_pool16.size() + size_t(chars));
        else
            m_pool8.reserve(m_pool8.size() + size_t(chars));
    }
}

void MemDataColumn::AppendNull()
{
    InsertNull(m_count);
}

void MemDataColumn::InsertNull(int at)
{
    if (m_category == TFieldCategory::Fixed) {
        // A new fixed value is zero bytes with its null flag set.
        m_fixed.insert(m_fixed.begin() + ptrdiff_t(at) * m_valueSize, size_t(m_valueSize), char(0));
        m_nulls.insert(m_nulls.begin() + at, quint8(1));
    } else {
        // A new string slot is null (kNull), and a new blob slot has length 0.
        m_slots.insert(m_slots.begin() + at, Slot { 0, m_category == TFieldCategory::Blob ? 0u : kNull });
    }
    ++m_count;
}

void MemDataColumn::Remove(int at)
{
    if (m_category == TFieldCategory::Fixed) {
        const auto from = m_fixed.begin() + ptrdiff_t(at) * m_valueSize;
        m_fixed.erase(from, from + m_valueSize);
        m_nulls.erase(m_nulls.begin() + at);
    } else {
        // Released first, so the removed value's characters are counted as garbage before the slot
        // disappears.
        release(at);
        m_slots.erase(m_slots.begin() + at);
    }
    --m_count;
}

void MemDataColumn::Clear()
{
    // Give the memory back: a closed dataset holds nothing.
    std::vector<char>().swap(m_fixed);
    std::vector<quint8>().swap(m_nulls);
    std::vector<Slot>().swap(m_slots);
    std::vector<char>().swap(m_pool8);
    std::vector<char16_t>().swap(m_pool16);
    // With the pools gone, no characters remain unreferenced.
    m_garbage = 0;
    m_count = 0;
}
