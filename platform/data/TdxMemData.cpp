/*
 * Keeps an in-memory table as one MemDataColumn per field and supplies TBufferedDataSet with
 * storage. Field definitions are built while the data set is closed; the columns are created on
 * open and dropped on close. convertIn checks a value and converts it to a per-type buffer form.
 * storeValue packs that form into little-endian fixed bytes, Windows-1252 or UTF-16 text, or blob
 * bytes, and readValue and textOf unpack it. Field 0 is a hidden auto-increment record id,
 * numbered by takeAutoInc from a per-field counter. A load mode lets a caller append and fill
 * records directly and then report them all at once.
 */
#include "data/TdxMemData.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/Win1252.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

// Name of the hidden auto-increment field that the constructor puts at index 0. ClearFields keeps
// it, and CreateFieldsFromDataSet skips a source field of that name in any case.
const QString TdxMemData::RecIdName = QStringLiteral("RecId");

namespace
{

// Day 1 is 0001-01-01 of the proleptic Gregorian calendar.
constexpr qint64 kJulianOfDay0 = 1721425;
constexpr qint64 kMsPerDay = 86400000;
// Two header bytes plus 32 bytes that hold the 64 digits, two to a byte.
constexpr int kBcdSize = 34;
constexpr int kBcdDigits = 64;

// Every fixed-size value is stored little-endian, whatever the host's byte order.
template <class T> T readLE(const char* p)
{
    return qFromLittleEndian<T>(p);
}
template <class T> void writeLE(char* p, T v)
{
    qToLittleEndian<T>(v, p);
}

QDate dateOfDay(qint64 day)
{
    return QDate::fromJulianDay(day + kJulianOfDay0);
}
// The inverse of dateOfDay, with the same origin, so a date round-trips through the stored qint32.
qint64 dayOfDate(const QDate& d)
{
    return d.toJulianDay() - kJulianOfDay0;
}

// Turns stored milliseconds since the start of day 0 into a date and time. Non-finite values, and
// values past the bound, give an invalid QDateTime.
QDateTime dateTimeOfMs(double v)
{
    if (!std::isfinite(v) || std::fabs(v) > 9.0e17)
        return QDateTime();
    const qint64 total = qint64(std::floor(v));
    // Floor division, so a time before day 0 gets a negative day and a non-negative time of day.
    // Example: total -1 gives day -((1 + 86399999) / 86400000) = -1 and ms 86399999, the last
    // millisecond of day -1.
    const qint64 day = total >= 0 ? total / kMsPerDay : -((-total + kMsPerDay - 1) / kMsPerDay);
    const qint64 ms = total - day * kMsPerDay;
    return QDateTime(dateOfDay(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

double msOfDateTime(const QDateTime& dt)
{
    // The inverse of dateTimeOfMs: the time of day is added to whole days, so a DateTime stored
    // this way reads back to the millisecond.
    return double(dayOfDate(dt.date()) * kMsPerDay + dt.time().msecsSinceStartOfDay());
}

// Packed decimal, 34 bytes: precision (digits), sign (bit 7) and decimal places (bits 0-5),
// then 64 digits as nibbles, high nibble first.
QString decodeBcd(const char* p)
{
    // Both counts are clamped, so a damaged header can neither read past the 32 digit bytes nor
    // claim more decimal places than digits.
    const int precision = std::min(int(quint8(p[0])), kBcdDigits);
    const int places = std::min(int(quint8(p[1]) & 0x3F), precision);
    const bool negative = quint8(p[1]) & 0x80;
    QString digits;
    for (int i = 0; i < precision; ++i) {
        const quint8 b = quint8(p[2 + i / 2]);
        const int d = (i % 2 == 0 ? b >> 4 : b & 0x0F);
        // A nibble above 9 reads as 9.
        digits += QChar(u'0' + std::min(d, 9));
    }
    // Example: precision 4, places 2 and nibbles 1 2 5 0 split into "12" and "50". Leading zeros
    // of the integer part and trailing zeros of the fraction are then dropped, giving "12.5", or
    // "-12.5" when the sign bit is set.
    QString intPart = digits.left(precision - places);
    QString fracPart = digits.mid(precision - places);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    while (fracPart.endsWith(u'0'))
        fracPart.chop(1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    QString text = intPart + (fracPart.isEmpty() ? QString() : u'.' + fracPart);
    // A negative zero prints as "0".
    if (negative && text != QLatin1String("0"))
        text.prepend(u'-');
    return text;
}

// Plain decimal text ("-12.50") to the packed form; false when it is no such number.
bool encodeBcd(QString text, char* p)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    // A leading or trailing dot (".5", "5.") is accepted. A second dot ends up in the fraction and
    // fails the digit check below.
    const qsizetype dot = text.indexOf(u'.');
    QString intPart = dot < 0 ? text : text.left(dot);
    QString fracPart = dot < 0 ? QString() : text.mid(dot + 1);
    // A lone sign or a lone dot is not a number.
    if (intPart.isEmpty() && fracPart.isEmpty())
        return false;
    for (QChar c : intPart + fracPart)
        if (c < u'0' || c > u'9')
            return false;
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    // More than 64 integer digits cannot be held.
    if (intPart.size() > kBcdDigits)
        return false;
    // The fraction is cut, not rounded, to what is left of the 64 digits, and to 63 at most, the
    // largest count the 6-bit places field can hold.
    fracPart.truncate(std::min<qsizetype>(63, kBcdDigits - intPart.size()));
    const QString digits = intPart + fracPart;
    std::memset(p, 0, kBcdSize);
    // Example: "-12.50" gives digits "1250", so p[0] = 4, p[1] = 0x80 | 2 and the digit bytes are
    // 0x12 0x50.
    p[0] = char(digits.size());
    p[1] = char((negative ? 0x80 : 0) | int(fracPart.size()));
    for (int i = 0; i < digits.size(); ++i) {
        const int d = digits.at(i).unicode() - u'0';
        p[2 + i / 2] = char(quint8(p[2 + i / 2]) | (i % 2 == 0 ? d << 4 : d));
    }
    return true;
}

QString bcdTextOfDouble(double v)
{
    // Fixed notation with 15 decimals, then trailing zeros and a bare dot are dropped: 2.5 gives
    // "2.5" and 3.0 gives "3". This avoids exponent notation, which encodeBcd rejects.
    QString t = QString::number(v, 'f', 15);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

QString floatText(double v)
{
    // 15 significant digits: the text form of Float and Currency values, both stored and in the
    // edit buffer.
    return QString::number(v, 'g', 15);
}

QString cutAtZero(QString s)
{
    // The text ends at the first NUL character, so nothing after it is stored.
    const qsizetype z = s.indexOf(QChar(0));
    if (z >= 0)
        s.truncate(z);
    return s;
}

// Converts a stored cell to a value: a null cell gives an invalid QVariant. p is only read for
// fixed-category columns.
QVariant readValue(const MemDataColumn& c, int rec)
{
    if (c.IsNull(rec))
        return QVariant();
    const char* p = c.Category() == TFieldCategory::Fixed ? c.Fixed(rec) : nullptr;
    switch (c.DataType()) {
    case ftString:
        return Win1252::toUnicode(c.Narrow(rec).data(), int(c.Narrow(rec).size()));
    case ftWideString:
        return c.Wide(rec).toString();
    case ftSmallint:
        return int(readLE<qint16>(p));
    case ftInteger:
    case ftAutoInc:
        return int(readLE<qint32>(p));
    case ftWord:
        return int(readLE<quint16>(p));
    case ftBoolean:
        return readLE<quint16>(p) != 0;
    case ftFloat:
    case ftCurrency:
        return readLE<double>(p);
    case ftBCD:
    case ftFMTBcd:
        // Here BCD values read as double. editValue gives the exact decimal text instead.
        return decodeBcd(p).toDouble();
    case ftDate:
        return dateOfDay(readLE<qint32>(p));
    case ftTime:
        return QTime::fromMSecsSinceStartOfDay(readLE<qint32>(p));
    case ftDateTime:
        return dateTimeOfMs(readLE<double>(p));
    case ftLargeint:
        return qlonglong(readLE<qint64>(p));
    case ftTimeStamp: {
        // The 16-byte layout that storeValue writes: year, month, day, hour, minute and second as
        // 16-bit values, then milliseconds as 32-bit, clamped to 999 on reading.
        const QDate d(readLE<qint16>(p), readLE<quint16>(p + 2), readLE<quint16>(p + 4));
        const QTime t(readLE<quint16>(p + 6), readLE<quint16>(p + 8), readLE<quint16>(p + 10),
            int(std::min<quint32>(readLE<quint32>(p + 12), 999)));
        return QDateTime(d, t);
    }
    default:
        break;
    }
    // Types without a case above are blobs. Text blobs come back as strings decoded from
    // Windows-1252, other blobs as raw bytes.
    if (c.Category() == TFieldCategory::Blob) {
        const QByteArrayView b = c.Blob(rec);
        if (FieldTypes::IsTextBlob(c.DataType()))
            return Win1252::toUnicode(b.data(), int(b.size()));
        return b.toByteArray();
    }
    return QVariant();
}

// Stored values as text, in the same forms bufferText gives for buffered values, so a record reads
// the same before and after posting.
QString textOf(const MemDataColumn& c, int rec)
{
    if (c.IsNull(rec))
        return QString();
    switch (c.DataType()) {
    case ftBoolean:
        return readLE<quint16>(c.Fixed(rec)) ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat:
    case ftCurrency:
        return floatText(readLE<double>(c.Fixed(rec)));
    case ftBCD:
    case ftFMTBcd:
        return decodeBcd(c.Fixed(rec));
    case ftDate:
        return dateOfDay(readLE<qint32>(c.Fixed(rec))).toString(Qt::ISODate);
    case ftTime:
        return QTime::fromMSecsSinceStartOfDay(readLE<qint32>(c.Fixed(rec))).toString(QStringLiteral("hh:mm:ss"));
    case ftDateTime:
    case ftTimeStamp:
        // Both date-time kinds print without milliseconds.
        return readValue(c, rec).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    // Binary blobs show their bytes as Windows-1252 text.
    case ftTypedBinary: {
        const QByteArrayView b = c.Blob(rec);
        return Win1252::toUnicode(b.data(), int(b.size()));
    }
    default:
        return readValue(c, rec).toString();
    }
}

// The message carries the rejected value and the translated name of the kind that was expected.
EConvertError notValid(const QVariant& v, const char* what)
{
    return EConvertError(LangText("err_not_valid", { v.toString(), LangText(what) }));
}

// Bool counts as a number, so true converts to 1 for numeric fields.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

double toDouble(const QVariant& v)
{
    // A numeric QVariant converts directly. Text is tried in the current locale and, only if that
    // fails, in the C locale.
    if (isNumber(v))
        return v.toDouble();
    const QString s = v.toString().trimmed();
    bool ok = false;
    double d = QLocale().toDouble(s, &ok);
    if (!ok)
        d = QLocale::c().toDouble(s, &ok);
    if (!ok)
        throw notValid(v, "val_float");
    return d;
}

qint64 toInteger(const QVariant& v)
{
    // Whole-number doubles are accepted (3.0 gives 3); 3.5, infinities and NaN throw. Unsigned
    // 64-bit values above the qint64 maximum also throw.
    if (isNumber(v)) {
        const double d = v.toDouble();
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e18)
                throw notValid(v, "val_integer");
            return qint64(d);
        }
        if (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw notValid(v, "val_integer");
        return v.toLongLong();
    }
    bool ok = false;
    // Text must be a plain integer: "12" passes, while "12.0" or "1e3" throws.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw notValid(v, "val_integer");
    return n;
}

// Accepts a QDateTime, a QDate (taken as midnight), or ISO text with or without milliseconds, with
// a space or a 'T' between date and time, or a date alone.
QDateTime toDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s.replace(u' ', u'T'), Qt::ISODateWithMs);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(v.toString().trimmed(), Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    if (!dt.isValid())
        throw notValid(v, "val_datetime");
    return dt;
}

} // namespace

TdxMemData::TdxMemData(TComponent* owner)
    : TBufferedDataSet(owner)
{
    // Field 0 is the record id: an invisible, calculated AutoInc field that ClearFields keeps and
    // convertIn refuses to set.
    TFieldDef recId;
    recId.Name = RecIdName;
    recId.DataType = ftAutoInc;
    recId.Kind = fkCalculated;
    recId.Visible = false;
    m_fields.push_back(Field { recId, {} });
}

TdxMemData::~TdxMemData() = default;

// Throws for any index outside the field list. Some methods call it only for this check.
const TdxMemData::Field& TdxMemData::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw Exception(QStringLiteral("%1: Field index %2 out of range").arg(Name()).arg(index));
    return m_fields[size_t(index)];
}

// The field structure may change only while the data set is closed, because openStorage builds one
// column per field.
void TdxMemData::checkClosed(const char* what) const
{
    if (Active())
        throw Exception(QStringLiteral("%1: Cannot %2 of an open dataset").arg(Name(), QLatin1String(what)));
}

// --- structure

int TdxMemData::AddField(const TFieldDef& def)
{
    checkClosed("change the fields");
    if (def.Name.trimmed().isEmpty())
        throw Exception(QStringLiteral("%1: A field needs a name").arg(Name()));
    // Names are unique regardless of case, so "recid" is refused too.
    if (FindField(def.Name) >= 0)
        throw Exception(QStringLiteral("%1: Duplicate field name '%2'").arg(Name(), def.Name));
    if (def.DataType == ftUnknown)
        throw Exception(QStringLiteral("%1: Field '%2' is of an unknown type").arg(Name(), def.Name));
    TFieldDef d = def;
    // A string field without a size gets 20 characters; every other field gets size 0.
    if (FieldTypes::Category(d.DataType) == TFieldCategory::String) {
        if (d.Size <= 0)
            d.Size = 20;
    } else {
        d.Size = 0;
    }
    m_fields.push_back(Field { d, {} });
    return int(m_fields.size()) - 1;
}

int TdxMemData::AddField(const QString& name, TFieldType type, int size, TFieldKind kind)
{
    TFieldDef d;
    d.Name = name;
    d.DataType = type;
    d.Size = size;
    d.Kind = kind;
    return AddField(d);
}

void TdxMemData::ClearFields()
{
    checkClosed("change the fields");
    // Keeps only the record id field.
    m_fields.resize(1);
}

void TdxMemData::CreateFieldsFromDataSet(TDataSet* source)
{
    if (!source || source == this)
        return;
    // Closes first, since the fields are about to change. A source with no fields leaves the old
    // fields in place.
    Close();
    const int n = source->FieldCount();
    if (n == 0)
        return;
    // The new list starts with the record id. Source fields that are unknown or unnamed, that are
    // named like the record id in any case, or that repeat an earlier name in any case are
    // skipped.
    std::vector<Field> fields(m_fields.begin(), m_fields.begin() + 1);
    for (int i = 0; i < n; ++i) {
        TFieldDef d = source->FieldDef(i);
        if (d.DataType == ftUnknown || d.Name.trimmed().isEmpty()
            || QString::compare(d.Name, QLatin1String("RECID"), Qt::CaseInsensitive) == 0)
            continue;
        const bool duplicate = std::any_of(fields.begin(), fields.end(),
            [&](const Field& f) { return QString::compare(f.def.Name, d.Name, Qt::CaseInsensitive) == 0; });
        if (duplicate)
            continue;
        if (FieldTypes::Category(d.DataType) == TFieldCategory::String) {
            if (d.Size <= 0)
                d.Size = 20;
        } else {
            d.Size = 0;
        }
        fields.push_back(Field { d, {} });
    }
    // The old list is replaced only once the new one is complete.
    m_fields.swap(fields);
}

// The handler runs from fieldValueSet, with the field index, each time SetFieldValue puts a value
// for that field into the edit buffer.
void TdxMemData::SetFieldOnChange(int index, std::function<void(int)> handler)
{
    field(index);
    m_fields[size_t(index)].onChange = std::move(handler);
}

int TdxMemData::FindField(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (QString::compare(m_fields[i].def.Name, name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// --- storage

void TdxMemData::openStorage()
{
    // One empty column per field, the record id included, and every auto-increment counter at 0.
    m_columns.clear();
    for (const Field& f : m_fields)
        m_columns.push_back(std::make_unique<MemDataColumn>(f.def.DataType, f.def.Size));
    m_autoInc.assign(m_fields.size(), 0);
    m_storedCount = 0;
}

void TdxMemData::closeStorage()
{
    // Closing also leaves load mode.
    m_loading = false;
    m_columns.clear();
    m_autoInc.clear();
    m_storedCount = 0;
}

// Requires an open data set and a stored index from 0 to the count minus 1. The error shows the
// index 1-based.
void TdxMemData::checkStored(int stored) const
{
    checkActive();
    if (stored < 0 || stored >= m_storedCount)
        throw Exception(QStringLiteral("%1: Record %2 out of range").arg(Name()).arg(stored + 1));
}

// Checked readers for other code. The lowercase overrides below are the unchecked path used by
// TBufferedDataSet.
QVariant TdxMemData::StoredValue(int stored, int index) const
{
    field(index);
    checkStored(stored);
    return readValue(*m_columns[size_t(index)], stored);
}

QString TdxMemData::StoredText(int stored, int index) const
{
    field(index);
    checkStored(stored);
    return textOf(*m_columns[size_t(index)], stored);
}

bool TdxMemData::StoredIsNull(int stored, int index) const
{
    field(index);
    checkStored(stored);
    return m_columns[size_t(index)]->IsNull(stored);
}

QVariant TdxMemData::storedValue(int stored, int index) const
{
    return readValue(*m_columns[size_t(index)], stored);
}

QString TdxMemData::storedText(int stored, int index) const
{
    return textOf(*m_columns[size_t(index)], stored);
}

bool TdxMemData::storedIsNull(int stored, int index) const
{
    return m_columns[size_t(index)]->IsNull(stored);
}

// Gives the form convertIn produces, so posting an edit rewrites unchanged fields exactly: BCD as
// its exact text rather than a double, binary blobs as bytes, and everything else as readValue
// gives it.
QVariant TdxMemData::editValue(int stored, int index) const
{
    const MemDataColumn& c = *m_columns[size_t(index)];
    if (c.IsNull(stored))
        return QVariant();
    if (c.DataType() == ftBCD || c.DataType() == ftFMTBcd)
        return decodeBcd(c.Fixed(stored));
    if (c.Category() == TFieldCategory::Blob && !FieldTypes::IsTextBlob(c.DataType()))
        return c.Blob(stored).toByteArray();
    return readValue(c, stored);
}

void TdxMemData::insertRecord(int at, const std::vector<QVariant>& values)
{
    // A null row is opened in every column first, so storeValue writes into cells that exist. If a
    // value or the auto-increment fails, the row is removed again and the count restored.
    for (auto& c : m_columns)
        c->InsertNull(at);
    ++m_storedCount;
    try {
        for (size_t i = 0; i < m_fields.size(); ++i)
            storeValue(at, int(i), values[i]);
        takeAutoInc(at);
    } catch (...) {
        for (auto& c : m_columns)
            c->Remove(at);
        --m_storedCount;
        throw;
    }
}

void TdxMemData::updateRecord(int stored, const std::vector<QVariant>& values, const std::vector<bool>& set)
{
    // Only fields given a value are written; the others keep what they held.
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (set[i])
            storeValue(stored, int(i), values[i]);
    // An auto-increment field set to null during the edit gets a fresh number, and one set to a
    // value raises the counter.
    takeAutoInc(stored);
}

void TdxMemData::deleteRecord(int stored)
{
    for (auto& c : m_columns)
        c->Remove(stored);
    --m_storedCount;
}

void TdxMemData::fieldValueSet(int index)
{
    if (m_fields[size_t(index)].onChange)
        m_fields[size_t(index)].onChange(index);
}

void TdxMemData::SetLoadFlag(bool loading)
{
    // Calling again with the same flag does nothing.
    if (loading == m_loading)
        return;
    if (loading) {
        checkActive();
        // Loading bypasses the edit buffer, so it may start only in browse state of an open data
        // set.
        if (State() != TDataSetState::dsBrowse)
            throw Exception(QStringLiteral("%1: Cannot load while a record is edited").arg(Name()));
        m_loading = true;
        return;
    }
    m_loading = false;
    // Leaving load mode hands the records to recordsReplaced with row 0 as the fallback row, so
    // views hear of the whole load at once.
    recordsReplaced(nullptr, 0);
}

int TdxMemData::AppendStoredRecord()
{
    if (!m_loading)
        throw Exception(QStringLiteral("%1: Records are appended to storage only while loading").arg(Name()));
    if (m_storedCount == std::numeric_limits<int>::max())
        throw Exception(LangText("err_too_many_records"));
    for (auto& c : m_columns)
        c->AppendNull();
    // The record id is the count after the increment, which is the record's 1-based position: the
    // first appended record gets 1, the third gets 3. FinishStoredRecord then lifts the counter to
    // that id.
    const int stored = m_storedCount++;
    char b[4];
    writeLE<qint32>(b, qint32(m_storedCount));
    m_columns[0]->SetFixed(stored, b);
    return stored;
}

// Direct column access for filling appended records, allowed only while loading.
MemDataColumn& TdxMemData::StoredColumn(int index)
{
    if (!m_loading)
        throw Exception(QStringLiteral("%1: Stored values are set only while loading").arg(Name()));
    field(index);
    return *m_columns[size_t(index)];
}

void TdxMemData::ReserveStoredRecords(int count)
{
    if (!m_loading)
        throw Exception(QStringLiteral("%1: Records are appended to storage only while loading").arg(Name()));
    for (auto& c : m_columns)
        c->Reserve(count, 0);
}

// Call after filling an appended record: null auto-increment cells get numbers, and the counters
// take in explicit values.
void TdxMemData::FinishStoredRecord(int stored)
{
    takeAutoInc(stored);
}

bool TdxMemData::SameFields(const TdxMemData& other) const
{
    // Requires the same field count and, position by position, the same case-sensitive name, type,
    // size and kind. Change handlers are not compared.
    return std::equal(m_fields.begin(), m_fields.end(), other.m_fields.begin(), other.m_fields.end(),
        [](const Field& a, const Field& b) {
            return a.def.Name == b.def.Name && a.def.DataType == b.def.DataType && a.def.Size == b.def.Size
                && a.def.Kind == b.def.Kind;
        });
}

void TdxMemData::SwapRecords(TdxMemData& other)
{
    checkActive();
    other.checkActive();
    // Swapping exchanges whole column sets, so neither side may hold an edit buffer or be loading.
    if (State() != TDataSetState::dsBrowse || other.State() != TDataSetState::dsBrowse || m_loading || other.m_loading)
        throw Exception(QStringLiteral("%1: Cannot swap records while a record is edited or loaded").arg(Name()));
    if (!SameFields(other))
        throw Exception(QStringLiteral("%1: Cannot swap records with other fields").arg(Name()));
    // Nested, so that the views of both hear of the reset before either storage changes.
    recordsReplaced(
        [&] {
            other.recordsReplaced(
                [&] {
                    m_columns.swap(other.m_columns);
                    m_autoInc.swap(other.m_autoInc);
                    std::swap(m_storedCount, other.m_storedCount);
                    // Returning -1 keeps no record, so both cursors go to fallback row 0.
                    return -1;
                },
                0);
            return -1;
        },
        0);
}

// For each AutoInc column of the record, a null cell gets the counter plus 1, and a set cell
// raises the counter to its value. Example: with the counter at 5, a null gets 6; a stored 10
// raises the counter to 10, so the next null gets 11. The counter does not go down while the data
// set is open.
void TdxMemData::takeAutoInc(int stored)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].def.DataType != ftAutoInc)
            continue;
        MemDataColumn& c = *m_columns[i];
        if (c.IsNull(stored)) {
            // Throws before a number would leave the 32-bit range of the cell.
            if (m_autoInc[i] >= std::numeric_limits<qint32>::max())
                throw Exception(LangText("err_autoinc_full", { m_fields[i].def.Name }));
            char b[4];
            writeLE<qint32>(b, qint32(++m_autoInc[i]));
            c.SetFixed(stored, b);
        } else {
            m_autoInc[i] = std::max<qint64>(m_autoInc[i], readLE<qint32>(c.Fixed(stored)));
        }
    }
}

// --- values

QString TdxMemData::bufferText(int index, const QVariant& v) const
{
    // The same text forms as textOf, for values in the edit buffer. Text blobs and types without a
    // case use toString.
    switch (m_fields[size_t(index)].def.DataType) {
    case ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ftFloat:
    case ftCurrency:
        return floatText(v.toDouble());
    case ftDate:
        return v.toDate().toString(Qt::ISODate);
    case ftTime:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case ftDateTime:
    case ftTimeStamp:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case ftBlob:
    case ftGraphic:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
        return Win1252::toUnicode(v.toByteArray());
    default:
        return v.toString();
    }
}

bool TdxMemData::bufferIsNull(int index, const QVariant& v) const
{
    // An invalid QVariant counts as null, and so does an empty string or byte array in a blob
    // field.
    return v.isNull()
        || (FieldTypes::Category(m_fields[size_t(index)].def.DataType) == TFieldCategory::Blob
            && (v.typeId() == QMetaType::QString ? v.toString().isEmpty() : v.toByteArray().isEmpty()));
}

QVariant TdxMemData::convertIn(int index, const QVariant& value) const
{
    const TFieldDef& d = m_fields[size_t(index)].def;
    // A null input clears the field, whatever its type.
    if (value.isNull())
        return QVariant();
    // Throws with the value, the field name and both bounds when n lies outside lo..hi.
    auto rangeCheck = [&](qint64 n, qint64 lo, qint64 hi) {
        if (n < lo || n > hi)
            throw EConvertError(
                LangText("err_field_range", { QString::number(n), d.Name, QString::number(lo), QString::number(hi) }));
        return n;
    };
    switch (d.DataType) {
    case ftString:
    case ftWideString: {
        QString s = cutAtZero(value.toString());
        // Only ftString needs every character in Windows-1252, because it is stored as 8-bit text.
        // The error names the first character that does not fit and gives its code as 4 hex
        // digits.
        if (const qsizetype at = d.DataType == ftString ? Win1252::firstUnmappable(s) : -1; at >= 0) {
            const QString bad = s.at(at);
            throw EConvertError(LangText("err_field_char",
                { d.Name, bad,
                    QStringLiteral("%1").arg(bad.isEmpty() ? 0 : bad.at(0).unicode(), 4, 16, QChar(u'0')) }));
        }
        // Example: Size 3 and "ab" followed by a character outside the Basic Multilingual Plane
        // make 4 UTF-16 units. Cutting at 3 would leave a lone high surrogate, so the text becomes
        // "ab".
        if (s.size() > d.Size) {
            qsizetype n = d.Size;
            if (n > 0 && s.at(n - 1).isHighSurrogate())
                --n;
            s.truncate(n);
        }
        return s;
    }
    case ftSmallint:
        return int(rangeCheck(toInteger(value), -32768, 32767));
    case ftWord:
        return int(rangeCheck(toInteger(value), 0, 65535));
    case ftInteger:
        return int(
            rangeCheck(toInteger(value), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    case ftAutoInc:
        // The record id at index 0 is read-only. Other AutoInc fields accept any 32-bit value.
        if (index == 0)
            throw EConvertError(LangText("err_field_readonly", { d.Name }));
        return int(
            rangeCheck(toInteger(value), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
    case ftLargeint:
        return qlonglong(toInteger(value));
    case ftBoolean: {
        // Accepts "True" or "False" in any case, and "1" or "0". Numbers convert through
        // QVariant::toBool.
        if (isNumber(value))
            return value.toBool();
        const QString s = value.toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
            return false;
        throw notValid(value, "val_boolean");
    }
    case ftFloat:
    case ftCurrency:
        return toDouble(value);
    case ftBCD:
    case ftFMTBcd: {
        // The value is kept as text, not packed; the probe only checks that encodeBcd accepts it,
        // and storeValue packs it when the record is written. Example: 2.5 becomes "2.5".
        const QString text = isNumber(value) ? bcdTextOfDouble(value.toDouble()) : value.toString().trimmed();
        char probe[kBcdSize];
        if (!encodeBcd(text, probe))
            throw notValid(value, "val_bcd");
        return text;
    }
    case ftDate: {
        // An invalid QDate falls through to toDateTime, which throws for it.
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return value.toDate();
        const QDateTime dt = toDateTime(value);
        return dt.date();
    }
    case ftTime: {
        if (value.typeId() == QMetaType::QTime && value.toTime().isValid())
            return value.toTime();
        // ISO time text is tried first. QDateTime and QDate values go to toDateTime, so a QDate
        // gives midnight.
        if (value.typeId() != QMetaType::QDateTime && value.typeId() != QMetaType::QDate) {
            const QTime t = QTime::fromString(value.toString().trimmed(), Qt::ISODateWithMs);
            if (t.isValid())
                return t;
        }
        return toDateTime(value).time();
    }
    case ftDateTime:
    case ftTimeStamp: {
        const QDateTime dt = toDateTime(value);
        // A timestamp stores its year in 16 bits, hence the year range.
        if (d.DataType == ftTimeStamp && (dt.date().year() < -32768 || dt.date().year() > 32767))
            throw notValid(value, "val_datetime");
        return QDateTime(dt.date(), dt.time());
    }
    default:
        break;
    }
    // Blobs: bytes; text blobs take Windows-1252 text.
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString s = value.toString();
    if (!Win1252::canEncode(s))
        throw EConvertError(LangText("err_field_chars", { d.Name }));
    return FieldTypes::IsTextBlob(d.DataType) ? QVariant(s) : QVariant(Win1252::fromUnicode(s));
}

// Writes a converted value into a cell. A null value clears it, and strings go to narrow or wide
// cells. Fixed values are packed into b, which is sized for the largest of them (the BCD form),
// and copied in by SetFixed. Anything else is stored as blob bytes.
void TdxMemData::storeValue(int stored, int index, const QVariant& v)
{
    MemDataColumn& c = *m_columns[size_t(index)];
    if (v.isNull()) {
        c.SetNull(stored);
        return;
    }
    char b[kBcdSize];
    switch (c.DataType()) {
    case ftString: {
        const QByteArray bytes = Win1252::fromUnicode(v.toString());
        c.SetNarrow(stored, bytes.constData(), bytes.size());
        return;
    }
    case ftWideString: {
        const QString s = v.toString();
        c.SetWide(stored, reinterpret_cast<const char16_t*>(s.utf16()), s.size());
        return;
    }
    case ftSmallint:
        writeLE<qint16>(b, qint16(v.toInt()));
        break;
    case ftWord:
    case ftBoolean:
        // Booleans are stored as 16-bit 0 or 1, and read back by testing for non-zero.
        writeLE<quint16>(b, quint16(v.toInt()));
        break;
    case ftInteger:
    case ftAutoInc:
        writeLE<qint32>(b, qint32(v.toInt()));
        break;
    case ftLargeint:
        writeLE<qint64>(b, qint64(v.toLongLong()));
        break;
    case ftFloat:
    case ftCurrency:
        writeLE<double>(b, v.toDouble());
        break;
    case ftBCD:
    case ftFMTBcd:
        // convertIn has already made sure encodeBcd accepts this text.
        encodeBcd(v.toString(), b);
        break;
    case ftDate:
        writeLE<qint32>(b, qint32(dayOfDate(v.toDate())));
        break;
    case ftTime:
        writeLE<qint32>(b, qint32(v.toTime().msecsSinceStartOfDay()));
        break;
    case ftDateTime:
        writeLE<double>(b, msOfDateTime(v.toDateTime()));
        break;
    case ftTimeStamp: {
        const QDateTime dt = v.toDateTime();
        // The layout that readValue reads back.
        writeLE<qint16>(b, qint16(dt.date().year()));
        writeLE<quint16>(b + 2, quint16(dt.date().month()));
        writeLE<quint16>(b + 4, quint16(dt.date().day()));
        writeLE<quint16>(b + 6, quint16(dt.time().hour()));
        writeLE<quint16>(b + 8, quint16(dt.time().minute()));
        writeLE<quint16>(b + 10, quint16(dt.time().second()));
        writeLE<quint32>(b + 12, quint32(dt.time().msec()));
        break;
    }
    default: {
        // The text of a text blob is encoded in Windows-1252.
        const QByteArray bytes
            = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : Win1252::fromUnicode(v.toString());
        c.SetBlob(stored, bytes.constData(), bytes.size());
        return;
    }
    }
    c.SetFixed(stored, b);
}
