#pragma once
#include "datafile/TdxFieldReader.h"

class MemDataColumn;
class TdxMemData;

// Writes the values of one stored field, one record at a time, from the dataset's column.
class TdxFieldWriter : public TdxFieldStreamer
{
public:
    TdxFieldWriter(TdxMemData* dataSet, int field)
        : TdxFieldStreamer(field)
        , DataSet(dataSet)
    {
    }
    virtual void WriteValue(MemoryStream& stream, const MemDataColumn& column, int record) = 0;

    // The writer class for the field's type category.
    static std::unique_ptr<TdxFieldWriter> Create(TdxMemData* dataSet, int field);

    TdxMemData* const DataSet;
};

// The flag byte, then the value's bytes (zero bytes when null).
class TdxOrdinalFieldWriter : public TdxFieldWriter
{
public:
    using TdxFieldWriter::TdxFieldWriter;
    void WriteValue(MemoryStream& stream, const MemDataColumn& column, int record) override;
};

// The flag byte; when present, the 32-bit character count and the characters.
class TdxStringFieldWriter : public TdxFieldWriter
{
public:
    using TdxFieldWriter::TdxFieldWriter;
    void WriteValue(MemoryStream& stream, const MemDataColumn& column, int record) override;
};

// The 32-bit byte count, then the bytes.
class TdxBlobFieldWriter : public TdxFieldWriter
{
public:
    using TdxFieldWriter::TdxFieldWriter;
    void WriteValue(MemoryStream& stream, const MemDataColumn& column, int record) override;
};
