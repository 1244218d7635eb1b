/*
 * Reads the first worksheet of an XLSX package as rows of typed values. The constructor finds the
 * sheet's part through workbook.xml and its relationships, and loads the shared string table and
 * the date kind of each cell format from styles.xml. Only then does it open the sheet with
 * ReadPart, because readCell looks up both tables while rows are read. ReadRow walks the sheet's
 * XML stream one <row> at a time, and readCell turns each <c> into a QVariant by its type
 * attribute and, for plain numbers, by its style. Limits on rows, columns and shared strings turn
 * oversized or broken input into errors.
 */
#include "exchange/XlsxReader.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/DataRules.h"
#include "exchange/XmlStream.h"
#include "exchange/ZipArchive.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace
{
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
// The row limit of the XLSX format; a sheet whose rows are numbered beyond it is refused.
constexpr int kMaxRows = 1048576;

// "_x000D_" and the like stand for characters XML cannot hold.
QString unescapeOoxml(const QString& s)
{
    // Most texts hold no escape and skip the regular expression.
    if (!s.contains(QLatin1String("_x")))
        return s;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        // Four hex digits give one UTF-16 unit: "a_x0041_b" becomes "aAb".
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

// The text of the element the reader stands on: its <t> children (rich text runs too),
// leaving out phonetic runs.
QString readTextElement(XmlStream& xml)
{
    QString text;
    // Starts at 1 for the element the reader already stands on, so the loop ends at that element's
    // end tag.
    int depth = 1;
    bool inPhonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("rPh"))
                inPhonetic = true;
            else if (xml.name() == QLatin1String("t") && !inPhonetic) {
                // readElementText also consumes </t>, so the depth raised for <t> is taken back at
                // once. The running length goes to CheckCellText after each run.
                text += xml.readElementText();
                xml.CheckCellText(text.size());
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == QLatin1String("rPh"))
                inPhonetic = false;
        }
    }
    return unescapeOoxml(text);
}

// Column index (0-based) of a cell reference "AB12"; -1 when it has none.
int columnOf(QStringView ref)
{
    int col = 0;
    qsizetype i = 0;
    // Letters count in base 26 with A as 1: "AB12" gives 1*26+2 = 28, returned as column 27. The
    // digits are not read.
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            return -1;
        col = col * 26 + (c - u'A' + 1);
        // Checked after each letter, so a long run of letters cannot overflow col.
        if (col > TableReader::kMaxColumns)
            return -1;
    }
    return i == 0 ? -1 : col - 1;
}

bool isDateFormatCode(QString code, bool* hasDate, bool* hasTime)
{
    // Quoted text, escaped characters and colour or condition brackets are no date parts.
    code.remove(QRegularExpression(QStringLiteral("\"[^\"]*\"|\\\\.|_.|\\*.")));
    // Bracketed colour, condition and locale parts are removed, but the elapsed-time codes [h],
    // [m], [s], [hh], [mm] and [ss] stay: "[Red][h]:mm" leaves "[h]:mm", which counts as a time.
    code.remove(QRegularExpression(QStringLiteral("\\[(?!h\\]|m\\]|s\\]|hh\\]|mm\\]|ss\\])[^\\]]*\\]"),
        QRegularExpression::CaseInsensitiveOption));
    const QString lower = code.toLower();
    *hasDate = lower.contains(u'd') || lower.contains(u'y');
    *hasTime = lower.contains(u'h') || lower.contains(u's');
    // An m with no d, y, h or s is taken as a month only when no digit placeholder is present:
    // "mmm" counts as a date, "#,##0 m" does not, and "General" matches nothing.
    if (!*hasDate && !*hasTime && lower.contains(u'm') && !lower.contains(u'0') && !lower.contains(u'#'))
        *hasDate = true;
    return *hasDate || *hasTime;
}

} // namespace

XlsxReader::XlsxReader(const QString& fileName)
    : ZipTableReader(fileName, LangText("kind_xlsx"))
{
    const QString sheet = sheetPath(Zip());
    // Both tables are optional. Without shared strings, every "s" cell fails readCell's index
    // check; without styles, every number stays a number.
    if (Zip().Contains(QStringLiteral("xl/sharedStrings.xml")))
        readSharedStrings(Zip().Open(QStringLiteral("xl/sharedStrings.xml")).get());
    if (Zip().Contains(QStringLiteral("xl/styles.xml")))
        readStyles(Zip().Open(QStringLiteral("xl/styles.xml")).get());
    ReadPart(sheet);
}

XlsxReader::~XlsxReader() = default;

void XlsxReader::tooManySharedStrings() const
{
    throw EFileError(LangText("err_import_shared_strings",
        { m_source, QString::number(kMaxSharedStrings), QString::number(kMaxSharedChars) }));
}

QString XlsxReader::sheetPath(const ZipArchive& zip)
{
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    if (!zip.Contains(QStringLiteral("xl/workbook.xml")))
        damaged(LangText("dmg_no_workbook"));
    QString relId;
    {
        const std::unique_ptr<ZipEntry> part = zip.Open(QStringLiteral("xl/workbook.xml"));
        XmlStream xml(part.get(), m_source);
        while (!xml.atEnd() && relId.isEmpty()) {
            // Only the first <sheet> is considered; if it has no relationship id, the search ends
            // and the default path is used.
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
                relId = xml.attributes().value(kRelNs, QStringLiteral("id")).toString();
                if (relId.isEmpty())
                    break;
            }
        }
        part->Finish();
    }
    if (relId.isEmpty() || !zip.Contains(QStringLiteral("xl/_rels/workbook.xml.rels")))
        return fallback;
    const std::unique_ptr<ZipEntry> part = zip.Open(QStringLiteral("xl/_rels/workbook.xml.rels"));
    XmlStream xml(part.get(), m_source);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")
            && xml.attributes().value(QStringLiteral("Id")) == relId) {
            QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            // A leading slash means a path from the package root; otherwise the target is relative
            // to xl/, so "worksheets/sheet2.xml" gives "xl/worksheets/sheet2.xml".
            if (target.startsWith(u'/'))
                target = target.mid(1);
            else
                target = QStringLiteral("xl/") + target;
            target = QDir::cleanPath(target);
            // A target that climbs out of the package, such as "../../x.xml" (which cleans to
            // "../x.xml"), or one that cleans to nothing, falls back to sheet1.
            return target.startsWith(QLatin1String("..")) || target.isEmpty() ? fallback : target;
        }
    }
    return fallback;
}

void XlsxReader::readSharedStrings(ZipEntry* part)
{
    XmlStream xml(part, m_source);
    qint64 chars = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
            // Both limits are checked as the strings arrive, so an oversized table is refused
            // before all of it is held.
            if (m_shared.size() >= kMaxSharedStrings)
                tooManySharedStrings();
            // A string's position in m_shared is its index, which "s" cells refer to.
            m_shared << readTextElement(xml);
            chars += m_shared.constLast().size();
            if (chars > kMaxSharedChars)
                tooManySharedStrings();
        }
    }
    if (xml.hasError())
        damaged(LangText("dmg_strings_xml"));
    part->Finish();
}

void XlsxReader::readStyles(ZipEntry* part)
{
    QHash<int, DateKind> custom;
    XmlStream xml(part, m_source);
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("cellXfs"))
            inCellXfs = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Custom formats are remembered by id, up to 65536 of them. An xf entry finds only the
        // custom formats read before it in the part.
        if (xml.name() == QLatin1String("numFmt") && custom.size() < 65536) {
            bool hasDate = false, hasTime = false;
            const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
            if (isDateFormatCode(xml.attributes().value(QStringLiteral("formatCode")).toString(), &hasDate, &hasTime))
                custom.insert(id, hasDate && hasTime ? DateKind::DateTime : hasDate ? DateKind::Date : DateKind::Time);
        } else if (xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
            // An xf's position in cellXfs is the s index of the cells that use it, so each one is
            // appended even when it is no date, which keeps the indexes aligned. Past 65536
            // entries the rest are dropped, and readCell treats those styles as None.
            const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
            DateKind kind = DateKind::None;
            // Built-in formats carry no formatCode in the file. These ids are the built-in date,
            // time and date-and-time formats; any other id is looked up in the custom table.
            if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
                kind = DateKind::Date;
            else if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
                kind = DateKind::Time;
            else if (id == 22)
                kind = DateKind::DateTime;
            else
                kind = custom.value(id, DateKind::None);
            if (m_styleKind.size() < 65536)
                m_styleKind << kind;
        }
    }
    part->Finish();
}

QVariant XlsxReader::readCell(int* column)
{
    const QXmlStreamAttributes a = m_xml.attributes();
    const QStringView ref = a.value(QStringLiteral("r"));
    // A cell without an r attribute takes the column after the previous cell, as passed in by
    // ReadRow.
    if (!ref.isEmpty()) {
        const int c = columnOf(ref);
        if (c < 0)
            damaged(LangText("dmg_cell_ref", { QString::number(m_row), ref.toString() }));
        *column = c;
    }
    if (*column >= kMaxColumns)
        damaged(LangText("dmg_columns", { QString::number(m_row), QString::number(kMaxColumns) }));
    const QString type = a.value(QStringLiteral("t")).toString();
    // A missing s attribute gives 0, the first cell format.
    const int style = a.value(QStringLiteral("s")).toInt();
    QString value;
    QString inlineText;
    bool hasValue = false, hasInline = false, hasFormula = false;
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("c"))
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (m_xml.name() == QLatin1String("v")) {
            value = m_xml.readElementText();
            hasValue = true;
        } else if (m_xml.name() == QLatin1String("is")) {
            inlineText = readTextElement(m_xml);
            hasInline = true;
        } else if (m_xml.name() == QLatin1String("f")) {
            hasFormula = true;
            m_xml.skipCurrentElement();
        } else {
            m_xml.skipCurrentElement();
        }
    }
    if (type == QLatin1String("inlineStr"))
        return hasInline ? QVariant(inlineText) : QVariant();
    // A formula whose result was never computed (script libraries write none) is an empty cell.
    if (!hasValue || (hasFormula && value.isEmpty()))
        return QVariant();
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int index = value.trimmed().toInt(&ok);
        if (!ok || index < 0 || index >= m_shared.size())
            damaged(LangText("dmg_string_ref", { QString::number(m_row) }));
        return m_shared.at(index);
    }
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return unescapeOoxml(value);
    // Only "1" is true; anything else, "true" included, is false.
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1");
    if (type == QLatin1String("d")) {
        const QDateTime dt = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
        return dt.isValid() ? QVariant(dt) : QVariant(value);
    }
    bool ok = false;
    const double number = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok)
        damaged(LangText("dmg_number", { QString::number(m_row), value }));
    // A style index outside the table, as when there is no styles part, means no date format.
    const DateKind kind = style >= 0 && style < m_styleKind.size() ? m_styleKind.at(style) : DateKind::None;
    if (kind == DateKind::None)
        return number;
    // A serial that DataRules does not turn into a valid date and time stays a plain number.
    const QDateTime dt = DataRules::DateTimeOfSerial(number);
    if (!dt.isValid())
        return number;
    if (kind == DateKind::Date)
        return dt.date();
    if (kind == DateKind::Time)
        return dt.time();
    return dt;
}

bool XlsxReader::ReadRow(QVector<QVariant>& cells)
{
    cells.clear();
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Elements before sheetData are stepped through, not skipped, so the reader can descend
        // into the worksheet element to reach it.
        if (m_xml.name() == QLatin1String("sheetData")) {
            m_inData = true;
            continue;
        }
        if (!m_inData || m_xml.name() != QLatin1String("row")) {
            // Inside sheetData, anything other than <row> is skipped whole, with its children.
            if (m_inData)
                m_xml.skipCurrentElement();
            continue;
        }
        bool ok = false;
        const int r = m_xml.attributes().value(QStringLiteral("r")).toInt(&ok);
        // Row numbers only rise: r="3" after row 5 gives 6, a missing r gives the previous number
        // plus one, and r="10" after row 5 gives 10. Each <row> element still yields one ReadRow
        // result; skipped numbers add no empty rows.
        m_row = ok && r > m_row ? r : m_row + 1;
        if (m_row > kMaxRows)
            damaged(LangText("dmg_rows", { QString::number(kMaxRows) }));
        m_xml.SetRow(m_row);
        int column = 0;
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            if (t == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("row"))
                break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            if (m_xml.name() != QLatin1String("c")) {
                m_xml.skipCurrentElement();
                continue;
            }
            const QVariant v = readCell(&column);
            // Null values, that is empty cells and formulas without a computed result, are not
            // passed to PutCell.
            if (!v.isNull())
                PutCell(cells, column, v);
            ++column;
        }
        // A stream error ends the reading through FinishPart, as the end of the part does.
        if (m_xml.hasError())
            break;
        return true;
    }
    FinishPart();
    return false;
}
