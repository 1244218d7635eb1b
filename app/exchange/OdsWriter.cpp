/*
 * Writes an ODS file. Begin opens a QXmlStreamWriter over the in-memory content.xml, declares the
 * data and cell styles, starts the only table and writes the optional header row. WriteRow adds
 * one table-row per call. Finish closes the XML and packs it into a zip together with fixed
 * manifest and styles parts. Calls must go Begin, then WriteRow any number of times, then Finish,
 * because m_xml is created in Begin.
 */
#include "exchange/OdsWriter.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/DataRules.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace
{
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");

// The manifest lists only content.xml and styles.xml, the two parts Finish writes besides
// mimetype.
const char* kManifest = R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="styles.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
)";

// styles.xml holds no styles; all cell styles are automatic styles inside content.xml.
const char* kStyles = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-styles xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" office:version="1.2"/>
)";

// The duration form of a time of day: "PT08H30M00S".
QString durationOf(const QTime& t)
{
    // Example: 08:30:05.250 gives "PT08H30M05.250S". Milliseconds appear only when non-zero, and
    // timeOfDuration in the reader accepts both forms.
    QString s = QStringLiteral("PT%1H%2M%3")
                    .arg(t.hour(), 2, 10, QChar(u'0'))
                    .arg(t.minute(), 2, 10, QChar(u'0'))
                    .arg(t.second(), 2, 10, QChar(u'0'));
    if (t.msec())
        s += QStringLiteral(".%1").arg(t.msec(), 3, 10, QChar(u'0'));
    return s + u'S';
}

QString isoNumber(double v)
{
    // Gives the shortest text that reads back to the same double, always with a dot whatever the
    // locale, so 0.1 gives "0.1".
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Characters XML 1.0 cannot hold at all.
QString xmlSafe(const QString& s)
{
    QString out;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        // These characters are dropped rather than escaped, because XML 1.0 allows no character
        // reference to them either.
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        if (u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}

void addEntry(QuaZip& zip, const QString& name, const QByteArray& data, bool stored)
{
    QuaZipFile file(&zip);
    QuaZipNewInfo info(name);
    info.setPermissions(
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Method 0 stores the entry and method 8 deflates it at level 6. A failed open or a short
    // write throws with the entry's name, and Finish adds the file name.
    if (!file.open(QIODevice::WriteOnly, info, nullptr, 0, stored ? 0 : 8, stored ? 0 : 6)
        || file.write(data) != data.size()) {
        file.close();
        throw EFileError(LangText("err_write_file", { name, QString() }));
    }
    file.close();
    // Errors that only show when the entry is closed are caught here.
    if (file.getZipError() != 0)
        throw EFileError(LangText("err_write_file", { name, QString() }));
}
} // namespace

OdsWriter::OdsWriter(const QString& fileName)
    : m_fileName(fileName)
{
}

OdsWriter::~OdsWriter() = default;

void OdsWriter::Begin(const QVector<Column>& columns, bool headerLine)
{
    m_columns = columns;
    m_xml = std::make_unique<QXmlStreamWriter>(&m_content);
    QXmlStreamWriter& x = *m_xml;
    x.writeStartDocument();
    x.writeNamespace(kOffice, QStringLiteral("office"));
    x.writeNamespace(kStyle, QStringLiteral("style"));
    x.writeNamespace(kTable, QStringLiteral("table"));
    x.writeNamespace(kText, QStringLiteral("text"));
    x.writeNamespace(kNumber, QStringLiteral("number"));
    x.writeNamespace(kFo, QStringLiteral("fo"));
    x.writeStartElement(kOffice, QStringLiteral("document-content"));
    x.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));

    x.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    // part writes an empty number element, with a style attribute if one is given, and text writes
    // a literal; the data styles below are spelled out with them.
    auto part = [&](const char* element, const char* style = nullptr) {
        x.writeEmptyElement(kNumber, QLatin1String(element));
        if (style)
            x.writeAttribute(kNumber, QStringLiteral("style"), QLatin1String(style));
    };
    auto text = [&](const QString& t) { x.writeTextElement(kNumber, QStringLiteral("text"), t); };
    auto dateParts = [&] {
        part("day", "long");
        text(QStringLiteral("."));
        part("month", "long");
        text(QStringLiteral("."));
        part("year", "long");
    };
    auto timeParts = [&] {
        part("hours", "long");
        text(QStringLiteral(":"));
        part("minutes", "long");
        text(QStringLiteral(":"));
        part("seconds", "long");
    };
    // N1 is day.month.year and N2 is hours:minutes:seconds. N3 is both with a blank between them.
    // N4 is a number with two decimals and grouping, followed by a blank and the currency symbol.
    x.writeStartElement(kNumber, QStringLiteral("date-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N1"));
    dateParts();
    x.writeEndElement();
    x.writeStartElement(kNumber, QStringLiteral("time-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N2"));
    timeParts();
    x.writeEndElement();
    x.writeStartElement(kNumber, QStringLiteral("date-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N3"));
    dateParts();
    text(QStringLiteral(" "));
    timeParts();
    x.writeEndElement();
    x.writeStartElement(kNumber, QStringLiteral("currency-style"));
    x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("N4"));
    x.writeEmptyElement(kNumber, QStringLiteral("number"));
    x.writeAttribute(kNumber, QStringLiteral("decimal-places"), QStringLiteral("2"));
    x.writeAttribute(kNumber, QStringLiteral("min-integer-digits"), QStringLiteral("1"));
    x.writeAttribute(kNumber, QStringLiteral("grouping"), QStringLiteral("true"));
    text(QStringLiteral(" "));
    x.writeTextElement(kNumber, QStringLiteral("currency-symbol"), QStringLiteral("\u20AC"));
    x.writeEndElement();
    // Cell styles ce1 to ce4 are bound to N1 to N4 by number. WriteRow relies on this: ce1 for
    // dates, ce2 for times, ce3 for date-times and ce4 for money. Reordering the data styles
    // changes what those cells show.
    for (int i = 1; i <= 4; ++i) {
        x.writeEmptyElement(kStyle, QStringLiteral("style"));
        x.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("ce%1").arg(i));
        x.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
        x.writeAttribute(kStyle, QStringLiteral("data-style-name"), QStringLiteral("N%1").arg(i));
    }
    x.writeEndElement(); // automatic-styles

    x.writeStartElement(kOffice, QStringLiteral("body"));
    x.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
    x.writeStartElement(kTable, QStringLiteral("table"));
    x.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("Tabelle1"));
    x.writeEmptyElement(kTable, QStringLiteral("table-column"));
    // The repeat count must be at least 1, so a table with no columns still declares one column.
    x.writeAttribute(
        kTable, QStringLiteral("number-columns-repeated"), QString::number(std::max<qsizetype>(1, columns.size())));
    if (headerLine) {
        x.writeStartElement(kTable, QStringLiteral("table-row"));
        for (const Column& c : columns)
            stringCell(c.name);
        x.writeEndElement();
    }
}

void OdsWriter::writeText(const QString& text)
{
    // One paragraph per line; runs of blanks and tabs in their own elements, as they would
    // otherwise collapse.
    QXmlStreamWriter& x = *m_xml;
    // The text is cleaned first and split on LF. A trailing CR is chopped, so CRLF line ends give
    // one paragraph per line, and an empty text still gives one empty paragraph.
    const QStringList lines = xmlSafe(text).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        x.writeStartElement(kText, QStringLiteral("p"));
        QString run;
        for (qsizetype i = 0; i < line.size();) {
            const QChar c = line.at(i);
            if (c == u'\t') {
                x.writeCharacters(run);
                run.clear();
                x.writeEmptyElement(kText, QStringLiteral("tab"));
                ++i;
                continue;
            }
            // Example: "a  b\tc" gives "a", an s element with c="2", "b", a tab element and "c".
            if (c == u' ') {
                qsizetype j = i;
                while (j < line.size() && line.at(j) == u' ')
                    ++j;
                // A single blank between words stays a blank.
                if (j - i == 1 && i > 0 && j < line.size()) {
                    run += c;
                    i = j;
                    continue;
                }
                x.writeCharacters(run);
                run.clear();
                x.writeEmptyElement(kText, QStringLiteral("s"));
                // c is written only for runs of two or more, since a missing c means one space.
                if (j - i > 1)
                    x.writeAttribute(kText, QStringLiteral("c"), QString::number(j - i));
                i = j;
                continue;
            }
            run += c;
            ++i;
        }
        x.writeCharacters(run);
        x.writeEndElement();
    }
}

void OdsWriter::stringCell(const QString& text)
{
    QXmlStreamWriter& x = *m_xml;
    x.writeStartElement(kTable, QStringLiteral("table-cell"));
    x.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
    writeText(text);
    x.writeEndElement();
}

void OdsWriter::WriteRow(const QVector<QVariant>& values)
{
    QXmlStreamWriter& x = *m_xml;
    x.writeStartElement(kTable, QStringLiteral("table-row"));
    for (qsizetype c = 0; c < values.size(); ++c) {
        const QVariant& v = values.at(c);
        const TFieldDef& def = m_columns.at(c).def;
        // A null value gives an empty cell with no value type, which OdsReader reads back as null.
        if (v.isNull()) {
            x.writeEmptyElement(kTable, QStringLiteral("table-cell"));
            continue;
        }
        // shown becomes the paragraph text of every typed cell, and the value attribute holds the
        // machine form.
        const QString shown = DataRules::ExportText(v, def);
        auto typed = [&](const char* type, const char* attribute, const QString& value, const char* style) {
            x.writeStartElement(kTable, QStringLiteral("table-cell"));
            if (style)
                x.writeAttribute(kTable, QStringLiteral("style-name"), QLatin1String(style));
            x.writeAttribute(kOffice, QStringLiteral("value-type"), QLatin1String(type));
            // A currency cell also needs a currency code; here it is always EUR.
            if (qstrcmp(type, "currency") == 0)
                x.writeAttribute(kOffice, QStringLiteral("currency"), QStringLiteral("EUR"));
            x.writeAttribute(kOffice, QLatin1String(attribute), value);
            x.writeTextElement(kText, QStringLiteral("p"), shown);
            x.writeEndElement();
        };
        switch (def.DataType) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftAutoInc:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftFMTBcd:
            if (DataRules::IsMoney(def))
                typed("currency", "value", isoNumber(v.toDouble()), "ce4");
            else
                typed("float", "value", isoNumber(v.toDouble()), nullptr);
            break;
        case ftLargeint:
            // Integers up to 2^53 in magnitude convert to double exactly, so they are written as
            // numbers. Larger ones become string cells so that no digit is lost; for example,
            // 9007199254740993 is written as text.
            if (std::llabs(v.toLongLong()) <= (1LL << 53))
                typed("float", "value", QString::number(v.toLongLong()), nullptr);
            else
                stringCell(shown);
            break;
        case ftDate:
            // yyyy-MM-dd is the ISO form that the reader's ISO date parsing accepts.
            typed("date", "date-value", v.toDate().toString(QStringLiteral("yyyy-MM-dd")), "ce1");
            break;
        case ftTime:
            typed("time", "time-value", durationOf(v.toTime()), "ce2");
            break;
        case ftDateTime:
        case ftTimeStamp: {
            const QDateTime dt = v.toDateTime();
            // A date-time is written as a date value with "T" and seconds, with milliseconds only
            // when non-zero. This is the form the reader turns back into a QDateTime.
            typed("date", "date-value",
                dt.date().toString(QStringLiteral("yyyy-MM-dd")) + u'T'
                    + dt.time().toString(
                        dt.time().msec() ? QStringLiteral("hh:mm:ss.zzz") : QStringLiteral("hh:mm:ss")),
                "ce3");
            break;
        }
        // Every other field type, Booleans included, is written as a string cell holding its shown
        // text.
        default:
            stringCell(shown);
            break;
        }
    }
    x.writeEndElement();
}

void OdsWriter::Finish()
{
    QXmlStreamWriter& x = *m_xml;
    // These four end elements match the table, spreadsheet, body and document-content starts in
    // Begin; automatic-styles was already closed there.
    x.writeEndElement(); // table
    x.writeEndElement(); // spreadsheet
    x.writeEndElement(); // body
    x.writeEndElement(); // document-content
    x.writeEndDocument();

    TempTarget temp(m_fileName);
    {
        QuaZip zip(temp.Path());
        if (!zip.open(QuaZip::mdCreate))
            throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(m_fileName), QString() }));
        try {
            // The mimetype comes first and uncompressed, so that the format is known by its bytes.
            addEntry(zip, QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.spreadsheet", true);
            addEntry(zip, QStringLiteral("META-INF/manifest.xml"), kManifest, false);
            addEntry(zip, QStringLiteral("styles.xml"), kStyles, false);
            addEntry(zip, QStringLiteral("content.xml"), m_content, false);
        } catch (const EFileError& e) {
            zip.close();
            throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(m_fileName), e.Message() }));
        }
        zip.close();
        // Closing writes the end of the archive, so its error is checked separately from the
        // entries.
        if (zip.getZipError() != 0)
            throw EFileError(LangText("err_write_file", { QDir::toNativeSeparators(m_fileName), QString() }));
    }
    temp.Commit();
}
