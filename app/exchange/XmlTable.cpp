/*
 * Reads and writes records as XML. The reader loads the whole file into memory and reads it
 * through a QBuffer with XmlStream. It maps each field name to a column, in the order names first
 * appear. The writer builds the document in memory between Begin and Finish, then writes the file
 * in one step. Begin must come first, because WriteRow and Finish use the writer it creates.
 */
#include "exchange/XmlTable.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "exchange/DataRules.h"
#include "exchange/XmlStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace
{
// Drops the code units XML 1.0 forbids in text: control characters other than tab, newline and
// carriage return, and U+FFFE and U+FFFF.
QString xmlSafe(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        out += c;
    }
    return out;
}
} // namespace

XmlTableReader::XmlTableReader(const QString& fileName)
    : m_source(QDir::toNativeSeparators(fileName))
{
    QFile f(fileName);
    // A directory is reported with EISDIR's text rather than whatever errno the failed open left.
    if (QFileInfo(fileName).isDir() || !f.open(QIODevice::ReadOnly))
        throw EFileError(
            LangText("err_open_file", { m_source, SystemErrorText(QFileInfo(fileName).isDir() ? EISDIR : errno) }));
    m_bytes = f.readAll();
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_xml.SetDevice(&m_buffer, m_source);
}

XmlTableReader::XmlTableReader(const QByteArray& bytes, const QString& source)
    : m_source(source)
    , m_bytes(bytes)
{
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
    m_xml.SetDevice(&m_buffer, m_source);
}

int XmlTableReader::column(const QString& name)
{
    // " Name", "name" and "NAME" share one column, and the first spelling seen becomes its name.
    const QString trimmed = name.trimmed();
    const QString key = trimmed.toCaseFolded();
    const auto it = m_columnOf.constFind(key);
    if (it != m_columnOf.constEnd())
        return it.value();
    // Only a new name can hit the limit; names already known always return their column.
    if (m_names.size() >= kMaxColumns)
        throw EFileError(LangText("err_import_too_many_fields", { m_source, QString::number(kMaxColumns) }));
    m_names << trimmed;
    m_columnOf.insert(key, int(m_names.size()) - 1);
    return int(m_names.size()) - 1;
}

bool XmlTableReader::ReadRow(QVector<QVariant>& cells)
{
    cells.clear();
    while (!m_xml.atEnd()) {
        // Any start element named record counts, wherever it stands; everything outside records is
        // skipped.
        if (m_xml.readNext() != QXmlStreamReader::StartElement || m_xml.name() != QLatin1String("record"))
            continue;
        ++m_row;
        m_xml.SetRow(m_row);
        while (!m_xml.atEnd()) {
            const auto t = m_xml.readNext();
            if (t == QXmlStreamReader::EndElement && m_xml.name() == QLatin1String("record"))
                break;
            if (t != QXmlStreamReader::StartElement)
                continue;
            // A field element takes its column from its name attribute; any other child takes its
            // column from its element name.
            QString name = m_xml.name().toString();
            if (name == QLatin1String("field")) {
                name = m_xml.attributes().value(QStringLiteral("name")).toString();
                if (name.trimmed().isEmpty()) {
                    m_xml.skipCurrentElement();
                    continue;
                }
            }
            // readElementText consumes the child whole, so deeper elements add text to this cell
            // instead of becoming cells.
            const QString text = m_xml.readElementText();
            if (m_xml.hasError())
                break;
            PutCell(cells, column(name), text);
        }
        // A record cut short by an error is not returned; the check after the loop throws instead.
        if (m_xml.hasError())
            break;
        // A record without children still returns true, with cells left empty.
        return true;
    }
    if (m_xml.hasError())
        throw EFileError(
            LangText("err_xml_damaged", { m_source, QString::number(m_xml.lineNumber()), QString::number(m_row) }));
    return false;
}

XmlTableWriter::XmlTableWriter(const QString& fileName)
    : m_fileName(fileName)
{
}

XmlTableWriter::~XmlTableWriter() = default;

// The header flag is unused, since every field carries its name in an attribute.
void XmlTableWriter::Begin(const QVector<Column>& columns, bool)
{
    m_columns = columns;
    m_xml = std::make_unique<QXmlStreamWriter>(&m_bytes);
    m_xml->setAutoFormatting(true);
    m_xml->setAutoFormattingIndent(1);
    m_xml->writeStartDocument();
    m_xml->writeStartElement(QStringLiteral("records"));
}

void XmlTableWriter::WriteRow(const QVector<QVariant>& values)
{
    QXmlStreamWriter& x = *m_xml;
    x.writeStartElement(QStringLiteral("record"));
    for (qsizetype c = 0; c < values.size(); ++c) {
        // A null value writes no element, so reading the file back leaves that cell unset.
        if (values.at(c).isNull())
            continue;
        x.writeStartElement(QStringLiteral("field"));
        x.writeAttribute(QStringLiteral("name"), m_columns.at(c).name);
        x.writeCharacters(xmlSafe(DataRules::ExportText(values.at(c), m_columns.at(c).def)));
        x.writeEndElement();
    }
    x.writeEndElement();
}

void XmlTableWriter::Finish()
{
    m_xml->writeEndElement();
    m_xml->writeEndDocument();
    // Nothing reaches the file before this; an aborted export leaves any existing file unchanged.
    WriteFileAtomically(m_fileName, m_bytes);
}
