/*
 * Loads and saves a dataset in the label data format: a three-byte signature and a version double,
 * a count of field descriptors, each descriptor with size, type code and name, then the records,
 * each holding one value per descriptor in descriptor order. The reader matches descriptors to
 * dataset fields by name. It reads all records once to count them and to size the columns, then
 * reads them again to store them. The writer first checks the names and the record count, then
 * writes the header, the descriptors and the records at version 1.91, with one field writer per
 * stored field.
 */
#include "datafile/TdxMemDataStreamer.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/Win1252.h"
#include "data/TdxMemData.h"
#include "datafile/MemoryStream.h"

#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
constexpr char kSignature[3] = { 'V', 'e', 'r' };
// 1.91 is at least 1.905, so reading a saved file picks the newest string reader.
constexpr double kWrittenVersion = 1.91;
// A descriptor takes at least its size, type code and name length.
constexpr qint64 kMinDescriptorBytes = 8;
constexpr int kMaxNameLength = 255; // L, the name's characters plus one
// The label records have a field per column of the template database's "UserData" table, and
// SQLite allows no table more than 32,767 columns: no file the program writes has more.
constexpr qint32 kMaxDescriptors = 32767;

template <class T> void writeLE(MemoryStream& s, T v)
{
    char b[sizeof(T)];
    qToLittleEndian<T>(v, b);
    s.Write(b, sizeof(T));
}
} // namespace

// Linear search in which the first streamer of the field wins, matching the reader's rule that the
// first descriptor of a field supplies its values.
TdxFieldStreamer* TdxMemDataStreamer::FieldStreamerOf(int field) const
{
    for (const auto& s : FieldStreamers)
        if (s->Field == field)
            return s.get();
    return nullptr;
}

// Reader and writer both handle values only of these fields, in dataset order; m_readerOf,
// m_columns and the writer's FieldStreamers are indexed in step with StoredFields.
void TdxMemDataStreamer::CollectStoredFields()
{
    StoredFields.clear();
    for (int i = 0; i < DataSet->FieldCount(); ++i) {
        const TFieldKind kind = DataSet->FieldKind(i);
        if (kind != fkCalculated && kind != fkLookup)
            StoredFields.push_back(i);
    }
}

// --- reading

TdxMemDataStreamReader::TdxMemDataStreamReader(TdxMemData* dataSet, MemoryStream* stream)
    : TdxMemDataStreamer(dataSet, stream)
{
}

void TdxMemDataStreamReader::Damaged() const
{
    throw Exception(LangText("err_data_damaged"));
}

bool TdxMemDataStreamReader::ReadHeader()
{
    // The start is kept so that a stream without the signature can be read again from there as
    // version 0.
    m_start = Stream->Position();
    // No file the program writes lacks its header: an empty one is what a failed copy leaves.
    if (Stream->AtEnd())
        Damaged();
    char sig[3];
    // With fewer than three bytes or another signature, the stream has no header and is read from
    // its start as version 0, whose fixed values have no flag byte.
    if (Stream->Read(sig, 3) != 3) {
        Stream->SetPosition(m_start);
        Version = 0;
        return true;
    }
    if (std::memcmp(sig, kSignature, 3) != 0) {
        Stream->SetPosition(m_start);
        Version = 0;
        return true;
    }
    char v[8];
    if (Stream->Read(v, 8) != 8)
        Damaged();
    Version = qFromLittleEndian<double>(v);
    // Version 0 thus comes only from a missing signature; a stored value below 1.0, or NaN, fails
    // the comparison and becomes 1.0.
    if (!(Version >= 1.0)) // also not a number
        Version = 1.0;
    return true;
}

bool TdxMemDataStreamReader::ReadFieldDescriptors()
{
    char b[8];
    if (Stream->Read(b, 4) != 4)
        Damaged();
    const qint32 count = qFromLittleEndian<qint32>(b);
    // Each descriptor takes at least 8 bytes, so a count larger than the remaining bytes allow is
    // damage, found before any reader is made.
    if (count < 0 || count > kMaxDescriptors || qint64(count) * kMinDescriptorBytes > Stream->Remaining())
        Damaged();
    for (qint32 i = 0; i < count; ++i) {
        if (Stream->Read(b, 8) != 8)
            Damaged();
        const qint32 size = qFromLittleEndian<qint32>(b);
        const qint16 code = qFromLittleEndian<qint16>(b + 4);
        const qint16 length = qFromLittleEndian<qint16>(b + 6);
        // A name length over 255 or a negative size is damage.
        if (length > kMaxNameLength || size < 0)
            Damaged();
        // A negative name length reads no name: the stored field matches none and is skipped.
        QByteArrayView nameBytes;
        if (length > 0 && !Stream->ReadView(length, &nameBytes))
            Damaged();
        // The stored length counts the terminating zero; the name ends at the first zero byte.
        const qsizetype zero = nameBytes.indexOf('\0');
        if (zero >= 0)
            nameBytes = nameBytes.first(zero);
        const QString name = Win1252::toUnicode(nameBytes.data(), int(nameBytes.size()));
        // A name the dataset lacks gives field -1: the reader then still passes over its values in
        // every record.
        const int field = name.isEmpty() ? -1 : DataSet->FindField(name);
        auto reader = TdxFieldReader::Create(name, field, size, code, Version);
        // m_readers keeps typed pointers in descriptor order, while FieldStreamers owns the
        // readers.
        m_readers.push_back(reader.get());
        FieldStreamers.push_back(std::move(reader));
    }
    if (FieldStreamers.empty()) {
        // Records of no values would take no bytes: anything after the count is damage.
        if (!Stream->AtEnd())
            Damaged();
        return false;
    }
    // Otherwise true when bytes remain for records.
    return !Stream->AtEnd();
}

bool TdxMemDataStreamReader::ReadRecordValues()
{
    // Position is compared at the end because a Skip may move past the end of the stream; the
    // check below treats that as damage.
    const qint64 start = Stream->Position();
    for (TdxFieldReader* r : m_readers)
        if (!r->ReadValue(*Stream, Version))
            return false;
    // A record that takes no bytes would never end.
    return Stream->Position() > start && Stream->Position() <= Stream->Size();
}

// The characters (blob bytes) that the value last read puts into the stored field's column.
qint64 TdxMemDataStreamReader::ValueChars(size_t storedField) const
{
    // Follows the same category rules as StoreRecord, so a value that would not be stored counts
    // as 0 in the first pass.
    const TdxFieldReader* r = m_readerOf[storedField];
    if (!r)
        return 0;
    const MemDataColumn& col = *m_columns[storedField];
    if (col.Category() == TFieldCategory::Blob)
        return r->Category() == TFieldCategory::Blob ? r->BlobData.size() : 0;
    if (col.Category() == TFieldCategory::String && r->Category() == TFieldCategory::String && r->HasValue == 1)
        return std::min<qint64>(r->Buffer.size() / r->CharSize(), col.DeclaredSize());
    return 0;
}

void TdxMemDataStreamReader::StoreRecord()
{
    const int rec = DataSet->AppendStoredRecord();
    for (size_t i = 0; i < StoredFields.size(); ++i) {
        const TdxFieldReader* r = m_readerOf[i];
        if (!r)
            continue;
        MemDataColumn& col = *m_columns[i];
        const TFieldCategory stored = r->Category();
        // A value is stored only when the stored category and the column category agree; otherwise
        // nothing is set for this field in the record.
        switch (col.Category()) {
        case TFieldCategory::Blob:
            if (stored == TFieldCategory::Blob && !r->BlobData.isEmpty())
                col.SetBlob(rec, r->BlobData.data(), r->BlobData.size());
            break;
        case TFieldCategory::Fixed:
            if (stored == TFieldCategory::Fixed && r->HasValue == 1) {
                // Bytes as stored; a shorter stored value is filled with zero bytes.
                char value[64] = {};
                // At most the smaller of the stored value's size and the column's value size is
                // copied.
                std::memcpy(value, r->Buffer.data(), size_t(std::min<qsizetype>(r->Buffer.size(), col.ValueSize())));
                col.SetFixed(rec, value);
            }
            break;
        case TFieldCategory::String:
            if (stored == TFieldCategory::String && r->HasValue == 1) {
                const qsizetype chars = r->Buffer.size() / r->CharSize();
                const qsizetype keep = std::min<qsizetype>(chars, col.DeclaredSize());
                const bool wideField = col.DataType() == ftWideString;
                // Four cases: narrow to narrow and wide to wide copy the characters, narrow stored
                // text is decoded through Win1252 for a wide column, and wide stored text is
                // decoded from UTF-16LE and encoded through Win1252 for a narrow column.
                if (r->CharSize() == 1 && !wideField) {
                    col.SetNarrow(rec, r->Buffer.data(), keep);
                } else if (r->CharSize() == 2 && wideField) {
                    col.SetWideLE(rec, r->Buffer.data(), keep);
                } else if (wideField) {
                    const QString s = Win1252::toUnicode(r->Buffer.data(), int(keep));
                    col.SetWide(rec, reinterpret_cast<const char16_t*>(s.utf16()), s.size());
                } else {
                    // keep is already limited to the declared size, so at most that many
                    // characters are converted.
                    QString s(keep, Qt::Uninitialized);
                    for (qsizetype k = 0; k < keep; ++k)
                        s[k] = QChar(qFromLittleEndian<quint16>(r->Buffer.data() + 2 * k));
                    const QByteArray b = Win1252::fromUnicode(s);
                    col.SetNarrow(rec, b.constData(), b.size());
                }
            }
            break;
        }
    }
    DataSet->FinishStoredRecord(rec);
}

void TdxMemDataStreamReader::ReadAll()
{
    if (!ReadHeader())
        return;
    const bool anyRecords = ReadFieldDescriptors();
    CollectStoredFields();
    // The first descriptor of a field supplies its values.
    std::vector<TdxFieldReader*> byField(size_t(DataSet->FieldCount()), nullptr);
    // Later descriptors of the same field are still read, to keep the stream in step, but their
    // values are dropped and NotLoaded lists them.
    for (TdxFieldReader* r : m_readers)
        if (r->Field >= 0 && r->Field < DataSet->FieldCount() && !byField[size_t(r->Field)])
            byField[size_t(r->Field)] = r;
    m_readerOf.clear();
    for (int f : StoredFields)
        m_readerOf.push_back(byField[size_t(f)]);
    m_columns.clear();
    for (int f : StoredFields)
        m_columns.push_back(&DataSet->StoredColumn(f));
    if (!anyRecords)
        return;

    // A first pass finds the records and the size of their values, so that the storage is
    // taken once; the second stores them. Records before damage are stored all the same.
    const qint64 recordsStart = Stream->Position();
    std::vector<qint64> chars(StoredFields.size(), 0);
    qint64 records = 0;
    bool damaged = false;
    // The limit check runs after a record reads cleanly, so exactly MaxLabelDataRecords records
    // pass and the throw comes on reading record 1,048,577.
    while (!Stream->AtEnd()) {
        // A failed record ends the first pass; the records counted before it are stored below and
        // the damage is reported afterwards.
        if (!ReadRecordValues()) {
            damaged = true;
            break;
        }
        // Refused before any storage is taken: a file of one-byte records would fill the memory.
        if (records == MaxLabelDataRecords)
            throw Exception(LangText("err_data_too_many_records", { QString::number(MaxLabelDataRecords) }));
        for (size_t i = 0; i < StoredFields.size(); ++i)
            chars[i] += ValueChars(i);
        ++records;
    }
    // records cannot exceed MaxLabelDataRecords here, so the int clamp is only a bound.
    DataSet->ReserveStoredRecords(int(std::min<qint64>(records, std::numeric_limits<int>::max())));
    for (size_t i = 0; i < StoredFields.size(); ++i)
        m_columns[i]->Reserve(0, chars[i]);
    // The second pass reads the same bytes, so each counted record reads cleanly again and the
    // return value of ReadRecordValues is not needed.
    Stream->SetPosition(recordsStart);
    for (qint64 r = 0; r < records; ++r) {
        ReadRecordValues();
        StoreRecord();
    }
    if (damaged)
        Damaged();
}

QStringList TdxMemDataStreamReader::NotLoaded() const
{
    QSet<const TdxFieldReader*> loaded;
    // A reader counts as loaded only as the chosen reader of a stored field whose column has its
    // category. Names the dataset lacks, later duplicates, mismatched categories and calculated or
    // lookup fields are all reported.
    for (size_t i = 0; i < m_readerOf.size(); ++i)
        if (m_readerOf[i] && m_columns[i]->Category() == m_readerOf[i]->Category())
            loaded.insert(m_readerOf[i]);
    // Sets, not searches of the list: a file may hold tens of thousands of descriptors.
    QSet<QString> named;
    QStringList out;
    for (const TdxFieldReader* r : m_readers) {
        if (loaded.contains(r) || r->Name.isEmpty())
            continue;
        // Names are compared case-folded, so each is listed once, spelled as its first descriptor
        // has it.
        const QString folded = r->Name.toCaseFolded();
        if (!named.contains(folded)) {
            named.insert(folded);
            out << r->Name;
        }
    }
    return out;
}

// --- writing

void TdxMemDataStreamWriter::WriteAll()
{
    CollectStoredFields();
    for (int f : StoredFields) {
        const QString name = DataSet->FieldName(f);
        // At most 254 characters, because the stored length adds one for the terminating zero and
        // the reader refuses more than 255; a zero character would cut the name when read back.
        if (name.size() > kMaxNameLength - 1 || !Win1252::canEncode(name) || name.contains(QChar(0)))
            throw Exception(LangText("err_data_field_name", { name, QString::number(kMaxNameLength - 1) }));
    }
    // A file the reader would refuse is not written.
    if (DataSet->StoredRecordCount() > MaxLabelDataRecords)
        throw Exception(LangText("err_data_save_too_many_records",
            { QString::number(DataSet->StoredRecordCount()), QString::number(MaxLabelDataRecords) }));
    // The 1024 bytes are a margin for the header and descriptors; Reserve only sets capacity, so a
    // low estimate costs regrowth, not correctness.
    Stream->Reserve(Stream->Position() + 1024 + RecordBytes());
    WriteHeader();
    WriteFieldDescriptors();
    const int count = DataSet->StoredRecordCount();
    for (int rec = 0; rec < count; ++rec)
        WriteRecord(rec);
}

// The bytes of all records, so that the stream is grown once.
qint64 TdxMemDataStreamWriter::RecordBytes() const
{
    const int count = DataSet->StoredRecordCount();
    qint64 total = 0;
    for (int f : StoredFields) {
        const MemDataColumn& col = DataSet->Column(f);
        switch (col.Category()) {
        case TFieldCategory::Fixed:
            // Per record, a flag byte and the value bytes, whether null or not.
            total += qint64(count) * (1 + col.ValueSize());
            break;
        case TFieldCategory::String: {
            const bool wide = col.DataType() == ftWideString;
            for (int r = 0; r < count; ++r)
                total += col.IsNull(r) ? 1 : 5 + (wide ? 2 * col.Wide(r).size() : col.Narrow(r).size());
            break;
        }
        case TFieldCategory::Blob:
            for (int r = 0; r < count; ++r)
                total += 4 + col.Blob(r).size();
            break;
        }
    }
    return total;
}

void TdxMemDataStreamWriter::WriteHeader()
{
    Stream->Write(kSignature, 3);
    writeLE<double>(*Stream, kWrittenVersion);
}

void TdxMemDataStreamWriter::WriteFieldDescriptors()
{
    writeLE<qint32>(*Stream, qint32(StoredFields.size()));
    for (int f : StoredFields) {
        const TFieldType type = DataSet->FieldType(f);
        // Strings store the field's declared size, other types the value size of their type.
        const qint32 size = FieldTypes::Category(type) == TFieldCategory::String ? DataSet->FieldSize(f)
                                                                                 : FieldTypes::ValueSize(type);
        const qint16 code = type >= ftString && type <= ftFMTBcd ? qint16(type) : qint16(-1);
        const QByteArray name = Win1252::fromUnicode(DataSet->FieldName(f));
        writeLE<qint32>(*Stream, size);
        writeLE<qint16>(*Stream, code);
        // The name length counts the zero byte written after the name.
        writeLE<qint16>(*Stream, qint16(name.size() + 1));
        Stream->Write(name.constData(), name.size());
        Stream->Write("", 1);
        FieldStreamers.push_back(TdxFieldWriter::Create(DataSet, f));
    }
}

void TdxMemDataStreamWriter::WriteRecord(int record)
{
    // Writers were added in StoredFields order, so FieldStreamers[i] belongs to StoredFields[i];
    // all of them are TdxFieldWriter, which the cast relies on.
    for (size_t i = 0; i < StoredFields.size(); ++i)
        static_cast<TdxFieldWriter*>(FieldStreamers[i].get())
            ->WriteValue(*Stream, DataSet->Column(StoredFields[i]), record);
}
