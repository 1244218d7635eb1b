/*
 * Writes one record's value of a dataset field in the layout that the readers of version 1.905 and
 * later expect, with a writer class chosen by the field's type category. Counts go out as 32-bit
 * little-endian integers through writeInt32.
 */
#include "datafile/TdxFieldWriter.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "datafile/MemoryStream.h"

#include <QtEndian>
#include <limits>
#include <vector>

namespace
{
void writeInt32(MemoryStream& stream, qint32 v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    stream.Write(b, 4);
}
} // namespace

std::unique_ptr<TdxFieldWriter> TdxFieldWriter::Create(TdxMemData* dataSet, int field)
{
    switch (FieldTypes::Category(dataSet->FieldType(field))) {
    case TFieldCategory::Blob:
        return std::make_unique<TdxBlobFieldWriter>(dataSet, field);
    case TFieldCategory::String:
        return std::make_unique<TdxStringFieldWriter>(dataSet, field);
    case TFieldCategory::Fixed:
        break;
    }
    // Fixed fields, and any category the switch does not name, get the ordinal writer.
    return std::make_unique<TdxOrdinalFieldWriter>(dataSet, field);
}

void TdxOrdinalFieldWriter::WriteValue(MemoryStream& stream, const MemDataColumn& column, int record)
{
    // A null value's bytes are kept zero by the column.
    const char flag = column.IsNull(record) ? 0 : 1;
    stream.Write(&flag, 1);
    // The value bytes are written even for a null value, so each record of the field takes 1 +
    // ValueSize bytes.
    stream.Write(column.Fixed(record), column.ValueSize());
}

void TdxStringFieldWriter::WriteValue(MemoryStream& stream, const MemDataColumn& column, int record)
{
    const char flag = column.IsNull(record) ? 0 : 1;
    stream.Write(&flag, 1);
    if (!flag)
        return;
    if (column.DataType() == ftWideString) {
        const QStringView s = column.Wide(record);
        // The count is in characters, not bytes; the characters follow as UTF-16 in little-endian
        // order, converted through a buffer on big-endian hosts.
        writeInt32(stream, qint32(s.size()));
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            stream.Write(s.utf16(), s.size() * 2);
        } else {
            std::vector<char> le(size_t(s.size()) * 2);
            qToLittleEndian<quint16>(s.utf16(), s.size(), le.data());
            stream.Write(le.data(), qint64(le.size()));
        }
    } else {
        const QByteArrayView s = column.Narrow(record);
        writeInt32(stream, qint32(s.size()));
        stream.Write(s.data(), s.size());
    }
}

void TdxBlobFieldWriter::WriteValue(MemoryStream& stream, const MemDataColumn& column, int record)
{
    const QByteArrayView b = column.Blob(record);
    // The count must fit the signed 32-bit field, and the check throws before any byte of this
    // value is written. A blob has no flag byte, so an empty one reads back as no value.
    if (b.size() > std::numeric_limits<qint32>::max())
        throw Exception(LangText("err_data_value_large", { DataSet->FieldName(Field) }));
    writeInt32(stream, qint32(b.size()));
    stream.Write(b.data(), b.size());
}
