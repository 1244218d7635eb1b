/*
 * Streams the first table of an ODS content.xml, one row per ReadRow call. ReadRow skips ahead to
 * the first table element, then reads table-rows, with readCell and readParagraphs turning each
 * cell into a value. m_depth follows element nesting so that the table's end is recognised.
 * Repeated rows are not expanded at once: a non-empty one is kept in m_repeat and returned on
 * later calls, and repeated empty rows only advance m_row.
 */
#include "exchange/OdsReader.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/XmlStream.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace
{
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr int kMaxRows = 1048576;

// Example: "PT8H30M0.5S" gives 8, 30 and 0.5, so 08:30:00.500. Hours wrap modulo 24, so "PT26H"
// gives 02:00, and a day part or a leading minus is matched but ignored.
QTime timeOfDuration(const QString& s)
{
    // "PT08H30M00S", "PT8H30M0.5S"
    static const QRegularExpression re(
        QStringLiteral("^-?P(?:\\d+D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:[.,]\\d+)?)S)?$"));
    const QRegularExpressionMatch m = re.match(s.trimmed());
    if (!m.hasMatch())
        return QTime();
    const int h = m.captured(1).toInt() % 24;
    const int min = m.captured(2).toInt();
    const double sec = QString(m.captured(3)).replace(u',', u'.').toDouble();
    // Minutes over 59 or seconds of 60 or more give an invalid time, which readCell replaces with
    // the cell's text.
    if (min > 59 || sec >= 60)
        return QTime();
    const int ms = int(sec * 1000.0 + 0.5);
    return QTime(h, min).addMSecs(ms);
}
} // namespace

OdsReader::OdsReader(const QString& fileName)
    : ZipTableReader(fileName, LangText("kind_ods"))
{
    ReadPart(QStringLiteral("content.xml"));
}

OdsReader::~OdsReader() = default;

QString OdsReader::readParagraphs()
{
    // The reader stands on the cell; its paragraphs become lines.
    QString text;
    int paragraphs = 0;
    // Depth 1 stands for the cell itself, so the loop ends on the cell's own end element.
    // Characters directly inside the cell, outside any paragraph, are not taken.
    int depth = 1;
    while (depth > 0 && !m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = m_xml.name();
            if (name == QLatin1String("p") || name == QLatin1String("h")) {
                // A line break goes before every paragraph but the first, so paragraphs "a" and
                // "b" give "a\nb".
                if (paragraphs++ > 0)
                    text += u'\n';
            } else if (name == QLatin1String("s")) {
                // Spaces are counted before they are made: a cell can ask for millions.
                const int n = std::clamp(m_xml.attributes().value(kText, QStringLiteral("c")).toInt(), 1, 1000);
                // A missing or zero count gives one space, and counts above 1000 are cut to 1000.
                m_xml.CheckCellText(text.size() + n);
                text += QString(n, u' ');
            } else if (name == QLatin1String("tab")) {
                text += u'\t';
            } else if (name == QLatin1String("line-break")) {
                text += u'\n';
            } else if (name == QLatin1String("annotation") || name == QLatin1String("note")) {
                // skipCurrentElement consumes the annotation's end element, which the loop would
                // otherwise have counted, so the depth is lowered here.
                m_xml.skipCurrentElement();
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters && depth > 1) {
            m_xml.CheckCellText(text.size() + m_xml.text().size());
            text += m_xml.text();
        }
        m_xml.CheckCellText(text.size());
    }
    return text;
}

QVariant OdsReader::readCell()
{
    // The attributes are copied first, because readParagraphs moves the reader past the cell's
    // start element.
    const QXmlStreamAttributes a = m_xml.attributes();
    const QString type = a.value(kOffice, QStringLiteral("value-type")).toString();
    const QString text = readParagraphs();
    if (type == QLatin1String("float") || type == QLatin1String("percentage") || type == QLatin1String("currency")) {
        bool ok = false;
        // The value attribute is parsed with the C locale, so "1234.5" reads the same on every
        // system. For numbers the shown text is not used.
        const double v = QLocale::c().toDouble(a.value(kOffice, QStringLiteral("value")).toString().trimmed(), &ok);
        if (!ok)
            damaged(LangText("dmg_number", { QString::number(m_row), QString() }));
        return v;
    }
    if (type == QLatin1String("date")) {
        const QString v = a.value(kOffice, QStringLiteral("date-value")).toString().trimmed();
        // A date-value without "T" is read as a plain date, and one with "T" as a QDateTime. When
        // parsing fails, the cell's text is returned instead.
        if (!v.contains(u'T')) {
            const QDate d = QDate::fromString(v, Qt::ISODate);
            if (d.isValid())
                return d;
        } else {
            const QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
            if (dt.isValid())
                return dt;
        }
        return text;
    }
    if (type == QLatin1String("time")) {
        const QTime t = timeOfDuration(a.value(kOffice, QStringLiteral("time-value")).toString());
        return t.isValid() ? QVariant(t) : QVariant(text);
    }
    if (type == QLatin1String("boolean"))
        return a.value(kOffice, QStringLiteral("boolean-value")).trimmed() == QLatin1String("true");
    // A string-value attribute takes precedence over the paragraph text read above.
    if (a.hasAttribute(kOffice, QStringLiteral("string-value"))) {
        m_xml.CheckCellText(a.value(kOffice, QStringLiteral("string-value")).size());
        return a.value(kOffice, QStringLiteral("string-value")).toString();
    }
    // An empty cell becomes null, which ReadRow passes over without placing a value.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

bool OdsReader::ReadRow(QVector<QVariant>& cells)
{
    cells.clear();
    // Empty rows that repeat are given once, numbered by the first of them.
    m_row += m_emptyRowsLeft;
    m_emptyRowsLeft = 0;
    if (m_repeatLeft > 0) {
        --m_repeatLeft;
        ++m_row;
        cells = m_repeat;
        return true;
    }
    while (!m_tableDone && !m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --m_depth;
            // The end element that drops below the table's depth closes the first table; any later
            // table is not read.
            if (m_tableDepth >= 0 && m_depth < m_tableDepth) {
                m_tableDone = true;
                break;
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++m_depth;
        const QStringView name = m_xml.name();
        if (m_tableDepth < 0) {
            if (name == QLatin1String("table") && m_xml.namespaceUri() == kTable)
                m_tableDepth = m_depth;
            continue;
        }
        if (name != QLatin1String("table-row"))
            continue;
        // A missing or non-numeric repeat count reads as 0 and is raised to 1; the same holds for
        // cells.
        const int repeated
            = std::max(1, m_xml.attributes().value(kTable, QStringLiteral("number-rows-repeated")).toInt());
        int column = 0;
        m_xml.SetRow(m_row + 1);
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            if (t == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("table-row"))
                break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            const QStringView cellName = m_xml.name();
            // Other elements inside a row are skipped with their content. Covered cells count as
            // cells and take their columns.
            if (cellName != QLatin1String("table-cell") && cellName != QLatin1String("covered-table-cell")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const int times
                = std::max(1, m_xml.attributes().value(kTable, QStringLiteral("number-columns-repeated")).toInt());
            const QVariant v = readCell();
            if (!v.isNull()) {
                // Only non-null values are checked against kMaxColumns, so a long run of empty
                // repeated cells at the end of a row is accepted.
                if (qint64(column) + times > kMaxColumns)
                    damaged(LangText("dmg_columns", { QString::number(m_row + 1), QString::number(kMaxColumns) }));
                PutCells(cells, column, times, v);
            }
            // The column is capped at kMaxColumns + 1, so adding repeat counts cannot overflow an
            // int.
            column = int(std::min<qint64>(qint64(column) + times, kMaxColumns + 1));
        }
        // The inner loop consumed the row's end element, so the depth is lowered here.
        --m_depth;
        if (m_xml.hasError())
            break;
        bool empty = true;
        for (const QVariant& c : cells)
            empty = empty && c.isNull();
        // A row whose repeats would pass kMaxRows ends the table, and only a non-empty one is
        // reported.
        if (qint64(m_row) + repeated > kMaxRows) {
            if (!empty)
                damaged(LangText("dmg_rows", { QString::number(kMaxRows) }));
            // Trailing empty rows that fill the sheet: the end of the table.
            m_tableDone = true;
            break;
        }
        ++m_row;
        if (repeated > 1) {
            if (empty) {
                m_emptyRowsLeft = repeated - 1;
            } else {
                m_repeat = cells;
                m_repeatLeft = repeated - 1;
            }
        }
        return true;
    }
    // Damaged XML is named before a table it may have hidden.
    if (!m_xml.hasError() && m_tableDepth < 0)
        damaged(LangText("dmg_no_table"));
    FinishPart();
    return false;
}
