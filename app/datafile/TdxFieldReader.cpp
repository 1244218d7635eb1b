/*
 * Reads the stored values of one field, one record at a time, from a label data stream. Create
 * picks a reader class from the field's type category and, for strings, from the file version.
 * Only after that does it set BufferSize and ValueSize, which ReadValue and ReadChars use. Each
 * ReadValue either passes over a field the dataset lacks (Field below 0) or leaves views into the
 * stream in Buffer or BlobData, with Length and HasValue, for the caller to copy before the next
 * record is read.
 */
#include "datafile/TdxFieldReader.h"

#include "datafile/MemoryStream.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

TdxFieldReader::TdxFieldReader(const QString& name, int field, qint32 storedSize, int typeCode)
    : TdxFieldStreamer(field)
    , Name(name)
    , StoredSize(storedSize)
    , TypeCode(typeCode)
    , DataType(FieldTypes::FromCode(typeCode))
{
    // Before version 1.0, fixed-size values carry no flag byte, so a reader of a dataset field
    // starts with its value present; ReadValue overwrites this wherever a flag or length is read.
    if (field >= 0)
        HasValue = 1;
}

std::unique_ptr<TdxFieldReader> TdxFieldReader::Create(
    const QString& name, int field, qint32 storedSize, int typeCode, double version)
{
    std::unique_ptr<TdxFieldReader> r;
    switch (FieldTypes::Category(FieldTypes::FromCode(typeCode))) {
    case TFieldCategory::Blob:
        r = std::make_unique<TdxBlobFieldReader>(name, field, storedSize, typeCode);
        break;
    case TFieldCategory::Fixed:
        r = std::make_unique<TdxOrdinalFieldReader>(name, field, storedSize, typeCode);
        break;
    case TFieldCategory::String:
        // Below 1.85 strings use the length layout, below 1.905 the flag layout, and from there
        // the flag layout whose stored size counts no terminating zero; the writer's 1.91 falls
        // into the last.
        if (version < 1.85)
            r = std::make_unique<TdxStringFieldReader>(name, field, storedSize, typeCode);
        else if (version < 1.905)
            r = std::make_unique<TdxStringFieldReaderVer190>(name, field, storedSize, typeCode);
        else
            r = std::make_unique<TdxStringFieldReaderVer191>(name, field, storedSize, typeCode);
        break;
    }
    // The sizes are set here, after construction, because a virtual call from the base constructor
    // would not reach the subclass rules. For example, a narrow string of stored size 20 gets 20
    // and 19 below 1.905, and 21 and 20 from 1.905.
    r->BufferSize = r->GetBufferSize(storedSize);
    r->ValueSize = r->GetValueSize(storedSize);
    return r;
}

bool TdxFieldReader::ReadLength(MemoryStream& stream)
{
    char b[4];
    if (stream.Read(b, 4) != 4)
        return false;
    Length = qFromLittleEndian<qint32>(b);
    return true;
}

bool TdxFieldReader::ReadChars(MemoryStream& stream)
{
    const qint64 charSize = CharSize();
    Buffer = QByteArrayView();
    // A length or count of 0 or less reads nothing.
    if (Length <= 0)
        return true;
    // Checking the whole length first means the view below cannot fall short, and no partial value
    // is kept on failure.
    if (qint64(Length) * charSize > stream.Remaining())
        return false;
    // Example: Length 10, ValueSize 5, two-byte characters: 20 bytes must remain, 10 are viewed
    // and the other 10 skipped.
    const qint64 n = std::max<qint64>(0, std::min<qint64>(ValueSize, Length));
    QByteArrayView chars;
    stream.ReadView(n * charSize, &chars);
    stream.Skip((Length - n) * charSize);
    // The value ends at the first zero character; a two-byte character is zero only when both its
    // bytes are.
    qint64 keep = 0;
    if (charSize == 1) {
        const void* zero = n > 0 ? std::memchr(chars.data(), 0, size_t(n)) : nullptr;
        keep = zero ? static_cast<const char*>(zero) - chars.data() : n;
    } else {
        while (keep < n && (chars[keep * 2] != 0 || chars[keep * 2 + 1] != 0))
            ++keep;
    }
    Buffer = chars.first(keep * charSize);
    return true;
}

bool TdxOrdinalFieldReader::ReadValue(MemoryStream& stream, double version)
{
    if (Field < 0) {
        // A skipped value still takes its flag byte (from version 1.0 on) and BufferSize bytes.
        const qint64 need = (version > 0 ? 1 : 0) + BufferSize;
        if (need > stream.Remaining())
            return false;
        stream.Skip(need);
        return true;
    }
    // A version 0 stream has no flag byte, so HasValue keeps its value from construction.
    if (version > 0 && stream.Read(&HasValue, 1) != 1)
        return false;
    return stream.ReadView(BufferSize, &Buffer);
}

bool TdxBlobFieldReader::ReadValue(MemoryStream& stream, double)
{
    // The count is checked against what remains before anything is viewed or skipped, so a
    // negative or oversized count fails as damage.
    if (!ReadLength(stream) || Length < 0 || Length > stream.Remaining())
        return false;
    if (Field < 0) {
        stream.Skip(Length);
        return true;
    }
    // An empty blob counts as no value.
    HasValue = Length > 0 ? 1 : 0;
    return stream.ReadView(Length, &BlobData);
}

qint64 TdxStringFieldReader::GetBufferSize(qint32 storedSize) const
{
    return DataType == ftWideString ? (qint64(storedSize) + 1) * 2 : storedSize;
}

qint64 TdxStringFieldReader::GetValueSize(qint32 storedSize) const
{
    return DataType == ftWideString ? storedSize : qint64(storedSize) - 1;
}

bool TdxStringFieldReader::ReadValue(MemoryStream& stream, double)
{
    if (!ReadLength(stream))
        return false;
    const bool wide = DataType == ftWideString;
    if (Field < 0) {
        // Passing over it backwards would read values twice: damage.
        if (!wide && Length < 0)
            return false;
        // A wide string takes one more byte and two per character, as when it is read.
        const qint64 need = wide ? (Length > 1 ? 1 + 2 * qint64(Length) : 0) : Length;
        if (need > stream.Remaining())
            return false;
        stream.Skip(need);
        return true;
    }
    // The length counts the terminating zero, so 1 or less means no characters; for a wide string
    // of no value no bytes follow, as in the skip above.
    HasValue = Length > 1 ? 1 : 0;
    if (wide) {
        Buffer = QByteArrayView();
        if (!HasValue)
            return true;
        // The one extra byte that precedes the wide characters.
        if (stream.Remaining() < 1)
            return false;
        stream.Skip(1);
    }
    return ReadChars(stream);
}

bool TdxStringFieldReaderVer190::ReadValue(MemoryStream& stream, double)
{
    quint8 flag = 0;
    if (stream.Read(&flag, 1) != 1)
        return false;
    if (Field < 0) {
        // A flag other than 1 ends the value: no count or characters follow.
        if (flag != 1)
            return true;
        char b[4];
        if (stream.Read(b, 4) != 4)
            return false;
        const qint64 count = qFromLittleEndian<qint32>(b);
        const qint64 need = count * CharSize();
        if (count < 0 || need > stream.Remaining())
            return false;
        stream.Skip(need);
        return true;
    }
    // HasValue takes the flag as stored; elsewhere only 1 counts as present.
    HasValue = flag;
    Buffer = QByteArrayView();
    if (flag != 1)
        return true;
    return ReadLength(stream) && ReadChars(stream);
}

qint64 TdxStringFieldReaderVer191::GetBufferSize(qint32 storedSize) const
{
    // Room for the stored number of characters plus one, in bytes.
    return (qint64(storedSize) + 1) * CharSize();
}

qint64 TdxStringFieldReaderVer191::GetValueSize(qint32 storedSize) const
{
    return storedSize;
}
