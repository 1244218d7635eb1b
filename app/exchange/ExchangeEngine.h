#pragma once
#include "base/Exceptions.h"
#include "exchange/ExchangeTypes.h"
#include "exchange/TableReader.h"
#include "exchange/TableWriter.h"

#include <memory>

class TdxMemData;

namespace Exchange
{

// An import stopped at a row it could not take: the row as the source counts it, the 1-based
// column (0 when the row as a whole was refused) and the field it was meant for.
class EImportError : public EConvertError
{
public:
    EImportError(int row, int column, const QString& field, const QString& reason);
    int Row() const { return m_row; }
    int Column() const { return m_column; }
    const QString& Field() const { return m_field; }
    const QString& Reason() const { return m_reason; }

private:
    int m_row, m_column;
    QString m_field, m_reason;
};

// The fields that columns without a name go to, in order: the data fields but RecId.
QVector<int> DataFields(const TdxMemData& data);

// The reader of the source options name (a file format or the clipboard).
std::unique_ptr<TableReader> OpenReader(const Options& options);
// The writer of the target options name.
std::unique_ptr<TableWriter> MakeWriter(const Options& options);

// Appends the rows of the source to the records of target (which must be open), through the
// dataset. With a header line its cells name the field of each column (field names without
// regard to case; other columns are left out); without one the columns go to the data fields
// in their order. Rows whose cells that fill a field are empty are skipped; a source with
// values of which none fills a field is refused, so is one of more than TableReader::kMaxRecords
// records. The rows are read into a copy first and appended
// only when all of them were taken, so an error or a cancel leaves target as it was. Throws
// EImportError at the first bad row, EAbort when progress returned false.
Statistics Import(TdxMemData& target, const Options& options, const ProgressFn& progress = {});
Statistics ImportFrom(TdxMemData& target, TableReader& reader, bool headerLine, const ProgressFn& progress = {});

// Writes the records target's cursor sees (every data field, in field order) to the target
// options name (with the format's extension when the name has none). An existing file is replaced only after confirm
// (or, without one, the UI service's question) said yes, and only when the new file is complete. EAbort when the user
// said no or progress returned false.
Statistics Export(TdxMemData& source, const Options& options, const ProgressFn& progress = {},
    const ConfirmOverwriteFn& confirm = {});
Statistics ExportTo(TdxMemData& source, TableWriter& writer, bool headerLine, const ProgressFn& progress = {});

} // namespace Exchange
