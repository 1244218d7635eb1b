#pragma once
#include "data/FieldDef.h"

#include <QByteArrayView>
#include <QString>
#include <memory>

class MemoryStream;

// Base of the field readers and writers: the dataset field the values belong to (an index;
// -1 for a stored field the dataset lacks).
class TdxFieldStreamer
{
public:
    explicit TdxFieldStreamer(int field)
        : Field(field)
    {
    }
    virtual ~TdxFieldStreamer() = default;
    const int Field;
};

// Reads the values of one stored field, one record at a time. The value read last stays in
// Buffer (fixed-size bytes or characters) or BlobData: views into the stream, which outlives
// the reader. Made through Create, so that the size rules of the subclasses apply.
class TdxFieldReader : public TdxFieldStreamer
{
public:
    TdxFieldReader(const QString& name, int field, qint32 storedSize, int typeCode);

    virtual qint64 GetBufferSize(qint32 storedSize) const { return storedSize; }
    virtual qint64 GetValueSize(qint32 storedSize) const { return storedSize; }
    // False when the value cannot be read in full: the file is damaged.
    virtual bool ReadValue(MemoryStream& stream, double version) = 0;

    TFieldCategory Category() const { return FieldTypes::Category(DataType); }
    int CharSize() const { return FieldTypes::CharSize(DataType); }

    const QString Name;
    const qint32 StoredSize;
    const int TypeCode;
    const TFieldType DataType;
    qint64 BufferSize = 0;
    qint64 ValueSize = 0;
    QByteArrayView Buffer; // fixed-size value bytes, or the characters of a string value
    QByteArrayView BlobData; // the blob value
    qint32 Length = 0; // the last length or count read
    quint8 HasValue = 0; // the value is present only when this is 1

    // The reader class for the type code and the stream version, with its sizes set.
    static std::unique_ptr<TdxFieldReader> Create(
        const QString& name, int field, qint32 storedSize, int typeCode, double version);

protected:
    // Reads Length characters, keeps at most ValueSize of them (up to a zero character).
    bool ReadChars(MemoryStream& stream);
    bool ReadLength(MemoryStream& stream);
};

// Fixed-size values: a flag byte (from version 1.0 on), then the stored size in bytes.
class TdxOrdinalFieldReader : public TdxFieldReader
{
public:
    using TdxFieldReader::TdxFieldReader;
    bool ReadValue(MemoryStream& stream, double version) override;
};

// Blobs: a 32-bit byte count, then the bytes.
class TdxBlobFieldReader : public TdxFieldReader
{
public:
    using TdxFieldReader::TdxFieldReader;
    bool ReadValue(MemoryStream& stream, double version) override;
};

// Strings below version 1.85: a 32-bit length that counts the terminating zero.
class TdxStringFieldReader : public TdxFieldReader
{
public:
    using TdxFieldReader::TdxFieldReader;
    qint64 GetBufferSize(qint32 storedSize) const override;
    qint64 GetValueSize(qint32 storedSize) const override;
    bool ReadValue(MemoryStream& stream, double version) override;
};

// Strings from 1.85: a flag byte, then a 32-bit count and the characters.
class TdxStringFieldReaderVer190 : public TdxStringFieldReader
{
public:
    using TdxStringFieldReader::TdxStringFieldReader;
    bool ReadValue(MemoryStream& stream, double version) override;
};

// Strings from 1.905: the stored size of ftString no longer counts a terminating zero.
class TdxStringFieldReaderVer191 : public TdxStringFieldReaderVer190
{
public:
    using TdxStringFieldReaderVer190::TdxStringFieldReaderVer190;
    qint64 GetBufferSize(qint32 storedSize) const override;
    qint64 GetValueSize(qint32 storedSize) const override;
};
