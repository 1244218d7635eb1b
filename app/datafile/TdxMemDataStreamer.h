#pragma once
#include "datafile/TdxFieldReader.h"
#include "datafile/TdxFieldWriter.h"

#include <QStringList>
#include <memory>
#include <vector>

class MemDataColumn;

// The most records a label data file holds: as many as an import may bring.
constexpr int MaxLabelDataRecords = 1048576;

class MemoryStream;
class TdxMemData;

// Base of the label data file's reader and writer; lives for one load or save.
class TdxMemDataStreamer
{
public:
    TdxMemDataStreamer(TdxMemData* dataSet, MemoryStream* stream)
        : Stream(stream)
        , DataSet(dataSet)
    {
    }
    virtual ~TdxMemDataStreamer() = default;

    // The reader or writer of a dataset field (the first one), or nullptr.
    TdxFieldStreamer* FieldStreamerOf(int field) const;

    MemoryStream* const Stream;
    TdxMemData* const DataSet;
    std::vector<int> StoredFields; // dataset fields neither calculated nor lookup, in order
    std::vector<std::unique_ptr<TdxFieldStreamer>> FieldStreamers;

protected:
    void CollectStoredFields();
};

// Reads a label data file into the dataset, which must be open with its loading mark set.
// A damaged or empty file ends with Exception "The data is incorrect"; the records read before
// stay. One of more than MaxLabelDataRecords records ends with a message naming the limit
// before any record is stored.
class TdxMemDataStreamReader : public TdxMemDataStreamer
{
public:
    TdxMemDataStreamReader(TdxMemData* dataSet, MemoryStream* stream);
    void ReadAll();
    // After ReadAll: the names of the stored fields whose values went to no dataset field.
    QStringList NotLoaded() const;

    double Version = -1.0;

private:
    bool ReadHeader();
    bool ReadFieldDescriptors();
    bool ReadRecordValues();
    qint64 ValueChars(size_t storedField) const;
    void StoreRecord();
    [[noreturn]] void Damaged() const;

    qint64 m_start = 0;
    std::vector<TdxFieldReader*> m_readers; // FieldStreamers, typed
    std::vector<TdxFieldReader*> m_readerOf; // per stored field; nullptr: none
    std::vector<MemDataColumn*> m_columns; // per stored field
};

// Writes the dataset as a label data file of version 1.91.
class TdxMemDataStreamWriter : public TdxMemDataStreamer
{
public:
    using TdxMemDataStreamer::TdxMemDataStreamer;
    // Throws, before anything is written, when a field name or the number of records could
    // not be read back.
    void WriteAll();

private:
    qint64 RecordBytes() const;
    void WriteHeader();
    void WriteFieldDescriptors();
    void WriteRecord(int record);
};
