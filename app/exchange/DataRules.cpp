/*
 * Converts between the cell values of imports and exports and the typed values of dataset fields,
 * using German-style text: comma decimals, dot thousands groups, dd.MM.yyyy dates, Wahr/Falsch and
 * a euro sign for money. ImportValue turns a typed or text cell into the variant for a field
 * definition and throws EConvertError naming the text when it does not fit. ExportText writes
 * values in text forms that ImportValue accepts. Numbers and dates meet through serial days
 * counted from kSerialDay0, as DateTimeOfSerial and SerialOfDateTime convert them.
 */
#include "exchange/DataRules.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/Win1252.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace
{
// Serial day 0: a serial of 1.5 is noon of the day after this one.
const QDate kSerialDay0(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;

EConvertError notValid(const QString& text, const char* what)
{
    return EConvertError(LangText("err_not_valid", { text, LangText(what) }));
}

// "1.234.567" grouping: groups of three after the first; the dots are dropped.
bool dropThousands(QString& digits)
{
    if (!digits.contains(u'.'))
        return true;
    // "1.234.567" becomes "1234567"; "12.34" (a group of two), "1234.567" (a first group of four)
    // and a leading dot are refused.
    const QStringList groups = digits.split(u'.');
    if (groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3)
            return false;
    digits.remove(u'.');
    return true;
}

// Text of a number by the rules: optional sign, "." thousands, "," decimals, an exponent, "€"
// before or after. False when it is none.
bool parseNumber(QString s, double* value, bool* integral)
{
    s = s.trimmed();
    // One euro sign is dropped, after or before the number; one right after the sign is dropped
    // below, as in "-€ 5".
    if (s.endsWith(QChar(0x20AC)))
        s.chop(1);
    else if (s.startsWith(QChar(0x20AC)))
        s.remove(0, 1);
    s = s.trimmed();
    QString sign;
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        sign = s.left(1);
        s.remove(0, 1);
        if (s.startsWith(QChar(0x20AC)))
            s = s.mid(1).trimmed();
    }
    // The exponent starts at the first e or E and the decimals at the first comma of the mantissa;
    // any other character, a second comma included, fails the digit check.
    QString mantissa = s, exponent;
    const qsizetype e = s.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        mantissa = s.left(e);
        exponent = s.mid(e + 1);
    }
    const qsizetype comma = mantissa.indexOf(u',');
    QString intPart = comma < 0 ? mantissa : mantissa.left(comma);
    const QString fracPart = comma < 0 ? QString() : mantissa.mid(comma + 1);
    if (!dropThousands(intPart))
        return false;
    if (intPart.isEmpty() && fracPart.isEmpty())
        return false;
    for (QChar c : intPart + fracPart)
        if (c < u'0' || c > u'9')
            return false;
    if (e >= 0) {
        if (exponent.startsWith(u'-') || exponent.startsWith(u'+'))
            exponent.remove(0, 1);
        if (exponent.isEmpty())
            return false;
        for (QChar c : exponent)
            if (c < u'0' || c > u'9')
                return false;
    }
    // The parts are rebuilt as C-locale text: "-1.234,5e3" becomes "-1234.5e3".
    QString plain = sign + (intPart.isEmpty() ? QStringLiteral("0") : intPart);
    if (!fracPart.isEmpty())
        plain += u'.' + fracPart;
    if (e >= 0)
        plain += u'e' + s.mid(e + 1);
    bool ok = false;
    *value = QLocale::c().toDouble(plain, &ok);
    *integral = ok && fracPart.isEmpty() && e < 0;
    return ok && std::isfinite(*value);
}

QDate parseDate(const QString& s)
{
    // Day and month take one or two digits and the year exactly four characters; an impossible day
    // such as day 31 of month 2 gives an invalid QDate, which callers treat as no date.
    const QStringList parts = s.split(u'.');
    if (parts.size() != 3 || parts.at(2).size() != 4)
        return QDate();
    bool okD = false, okM = false, okY = false;
    const int d = parts.at(0).toInt(&okD), m = parts.at(1).toInt(&okM), y = parts.at(2).toInt(&okY);
    if (!okD || !okM || !okY || parts.at(0).size() > 2 || parts.at(1).size() > 2 || parts.at(0).isEmpty()
        || parts.at(1).isEmpty())
        return QDate();
    return QDate(y, m, d);
}

QTime parseTime(const QString& s)
{
    // Formats run from the longest down; one-digit hours are accepted, and so are times without
    // seconds.
    for (const char* f : { "h:mm:ss.zzz", "h:mm:ss", "h:mm" }) {
        const QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid())
            return t;
    }
    return QTime();
}

QString timeText(const QTime& t)
{
    // Milliseconds are shown only when they are not zero.
    return t.toString(t.msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss"));
}

QString dateText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

QString cellText(const QVariant& cell)
{
    switch (cell.typeId()) {
    case QMetaType::Double:
        return DataRules::NumberText(cell.toDouble());
    case QMetaType::Bool:
        return cell.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return dateText(cell.toDate());
    case QMetaType::QTime:
        return timeText(cell.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = cell.toDateTime();
        // A date-time at midnight shows as its date alone.
        return dt.time() == QTime(0, 0) ? dateText(dt.date()) : dateText(dt.date()) + u' ' + timeText(dt.time());
    }
    default:
        // Other cells, text included, give their trimmed string.
        return cell.toString().trimmed();
    }
}

QDateTime toDateTime(const QVariant& cell, bool dateOnly)
{
    switch (cell.typeId()) {
    case QMetaType::QDate:
        return QDateTime(cell.toDate(), QTime(0, 0), Qt::UTC);
    case QMetaType::QDateTime:
        return cell.toDateTime();
    case QMetaType::QTime:
        // A bare time is placed on serial day 0.
        return QDateTime(kSerialDay0, cell.toTime(), Qt::UTC);
    case QMetaType::Double:
        return DataRules::DateTimeOfSerial(cell.toDouble());
    default:
        break;
    }
    const QString s = cell.toString().trimmed();
    // Text is a date, optionally followed by a blank and a time; with dateOnly a time part makes
    // the cell invalid rather than being dropped.
    const qsizetype blank = s.indexOf(u' ');
    const QDate d = parseDate(blank < 0 ? s : s.left(blank));
    if (!d.isValid())
        return QDateTime();
    if (blank < 0)
        return QDateTime(d, QTime(0, 0), Qt::UTC);
    if (dateOnly)
        return QDateTime();
    const QTime t = parseTime(s.mid(blank + 1).trimmed());
    return t.isValid() ? QDateTime(d, t, Qt::UTC) : QDateTime();
}

bool parseBool(const QString& s, bool* value)
{
    // English and German words, in any letter case.
    for (const char* t : { "True", "Wahr" })
        if (s.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) {
            *value = true;
            return true;
        }
    for (const char* f : { "False", "Falsch" })
        if (s.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) {
            *value = false;
            return true;
        }
    return false;
}

} // namespace

namespace DataRules
{

bool IsEmptyCell(const QVariant& cell)
{
    if (cell.isNull())
        return true;
    // Only null and blank text are empty; a zero number or false is a value.
    if (cell.typeId() == QMetaType::QString)
        return cell.toString().trimmed().isEmpty();
    return false;
}

bool IsMoney(const TFieldDef& def)
{
    return def.DataType == ftCurrency || (def.DataType == ftFloat && def.Currency);
}

bool IsIntegerType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

bool IsNumberType(TFieldType type)
{
    return IsIntegerType(type) || type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

QDateTime DateTimeOfSerial(double serial)
{
    // Serials that are not finite or lie beyond 3,000,000 days either way give an invalid
    // date-time.
    if (!std::isfinite(serial) || std::fabs(serial) > 3.0e6)
        return QDateTime();
    const double ms = std::round(serial * kMsPerDay);
    const qint64 total = qint64(ms);
    // Division truncates toward zero, so a negative rest moves into the day before: serial -0.25
    // gives -21,600,000 ms, day 0 and rest -21,600,000, which becomes day -1 at 18:00.
    qint64 day = total / qint64(kMsPerDay);
    qint64 rest = total % qint64(kMsPerDay);
    if (rest < 0) {
        rest += qint64(kMsPerDay);
        --day;
    }
    return QDateTime(kSerialDay0.addDays(day), QTime::fromMSecsSinceStartOfDay(int(rest)), Qt::UTC);
}

double SerialOfDateTime(const QDateTime& dt)
{
    // The inverse, with the time zone ignored: day -1 at 18:00 gives -1 + 0.75 = -0.25.
    return double(kSerialDay0.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / kMsPerDay;
}

QString NumberText(double value)
{
    // Shortest text that reads back the same, with an exponent wherever the 'g' format chooses
    // one.
    QString t = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Plain digits where the exponent is small, as people write numbers.
    if (t.contains(u'e') && std::fabs(value) < 1e15 && std::fabs(value) >= 1e-4) {
        // Example: 1e14 first shows as "1e+14"; the loop finds that 0 places already read back,
        // giving "100000000000000".
        t = QString::number(value, 'f', 17);
        if (t.contains(u'.')) {
            // Shortest plain text that reads back the same.
            for (int places = 0; places <= 17; ++places) {
                const QString c = QString::number(value, 'f', places);
                if (c.toDouble() == value) {
                    t = c;
                    break;
                }
            }
        }
    }
    // The decimal point becomes a comma, the form parseNumber expects.
    t.replace(u'.', u',');
    return t;
}

QVariant ImportValue(const QVariant& cell, const TFieldDef& def)
{
    if (IsEmptyCell(cell))
        return QVariant();
    const QString text = cellText(cell);
    switch (def.DataType) {
    case ftBoolean: {
        // Booleans come from a bool cell, a number 0 or 1, or the words parseBool knows; any other
        // number is tried as text and refused.
        if (cell.typeId() == QMetaType::Bool)
            return cell.toBool();
        if (cell.typeId() == QMetaType::Double && (cell.toDouble() == 0 || cell.toDouble() == 1))
            return cell.toDouble() != 0;
        bool b = false;
        if (!parseBool(text, &b))
            throw notValid(text, "val_boolean_text");
        return b;
    }
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: {
        double d = 0;
        bool integral = false;
        if (cell.typeId() == QMetaType::Double) {
            d = cell.toDouble();
            // A numeric cell must be whole; text must parse with no decimals and no exponent.
            integral = std::isfinite(d) && d == std::floor(d);
        } else if (!parseNumber(text, &d, &integral)) {
            throw notValid(text, "val_integer");
        }
        // The bound keeps the value inside the qlonglong range for the conversion below.
        if (!integral || std::fabs(d) > 9.0e18)
            throw notValid(text, "val_integer");
        if (cell.typeId() != QMetaType::Double && def.DataType == ftLargeint) {
            // Beyond 2^53 a double loses digits: read the digits themselves.
            QString digits = text;
            // Dots are thousands separators here, already checked by parseNumber; when toLongLong
            // fails, as on a euro sign, the double is used instead.
            digits.remove(u'.');
            bool ok = false;
            const qlonglong n = digits.toLongLong(&ok);
            if (ok)
                return n;
        }
        return qlonglong(d);
    }
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        if (cell.typeId() == QMetaType::Double)
            return cell.toDouble();
        double d = 0;
        bool integral = false;
        if (!parseNumber(text, &d, &integral))
            throw notValid(text, "val_number");
        return d;
    }
    case ftDate: {
        // dateOnly makes text with a time part invalid, while a date-time cell gives its date.
        const QDateTime dt = toDateTime(cell, true);
        if (!dt.isValid())
            throw notValid(text, "val_date_text");
        return dt.date();
    }
    case ftTime: {
        QTime t;
        if (cell.typeId() == QMetaType::QTime)
            t = cell.toTime();
        else if (cell.typeId() == QMetaType::QDateTime)
            t = cell.toDateTime().time();
        else if (cell.typeId() == QMetaType::Double)
            t = DateTimeOfSerial(cell.toDouble()).time();
        else
            t = parseTime(text);
        if (!t.isValid())
            throw notValid(text, "val_time_text");
        return t;
    }
    case ftDateTime:
    case ftTimeStamp: {
        const QDateTime dt = toDateTime(cell, false);
        if (!dt.isValid())
            throw notValid(text, "val_datetime_text");
        return dt;
    }
    // A Size of 0 or less sets no length limit.
    case ftString:
    case ftWideString:
        // A value the field cannot hold whole is refused, never cut.
        if (def.Size > 0 && text.size() > def.Size)
            throw EConvertError(
                LangText("err_import_too_long", { QString::number(text.size()), QString::number(def.Size) }));
        return text;
    default:
        return text;
    }
}

QString ExportText(const QVariant& value, const TFieldDef& def)
{
    if (value.isNull())
        return QString();
    switch (def.DataType) {
    case ftBoolean:
        // The German words, which parseBool reads back.
        return value.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return QString::number(value.toLongLong());
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: {
        const QString t = NumberText(value.toDouble());
        // Money gets a trailing euro sign after a blank, which parseNumber drops on import.
        return IsMoney(def) ? t + QStringLiteral(" \u20AC") : t;
    }
    case ftDate:
        return dateText(value.toDate());
    case ftTime:
        return timeText(value.toTime());
    case ftDateTime:
    case ftTimeStamp: {
        const QDateTime dt = value.toDateTime();
        // Unlike cellText, the time is always written, midnight included.
        return dateText(dt.date()) + u' ' + timeText(dt.time());
    }
    default:
        // Byte arrays are decoded through Win1252.
        if (value.typeId() == QMetaType::QByteArray)
            return Win1252::toUnicode(value.toByteArray());
        return value.toString();
    }
}

} // namespace DataRules
