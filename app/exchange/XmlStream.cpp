#include "exchange/XmlStream.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "exchange/ZipArchive.h"

void XmlStream::SetDevice(QIODevice* device, const QString& source)
{
    m_xml.setDevice(device);
    m_source = source;
}

void XmlStream::SetDevice(ZipEntry* entry, const QString& source)
{
    SetDevice(static_cast<QIODevice*>(entry), source);
    m_entry = entry;
}

QXmlStreamReader::TokenType XmlStream::readNext()
{
    const QXmlStreamReader::TokenType token = m_xml.readNext();
    if (token == QXmlStreamReader::Invalid && m_entry)
        m_entry->Check();
    if (token == QXmlStreamReader::StartElement) {
        if (++m_depth > kMaxDepth)
            throw EFileError(LangText("err_import_too_deep", { m_source, QString::number(kMaxDepth) }));
    } else if (token == QXmlStreamReader::EndElement) {
        --m_depth;
    }
    return token;
}

void XmlStream::skipCurrentElement()
{
    const int level = m_depth;
    while (m_depth >= level && !m_xml.atEnd())
        readNext();
}

QString XmlStream::readElementText()
{
    QString text;
    const int level = m_depth;
    while (!m_xml.atEnd()) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            CheckCellText(text.size() + m_xml.text().size());
            text += m_xml.text();
        } else if (token == QXmlStreamReader::EndElement && m_depth < level) {
            break;
        }
    }
    return text;
}

void XmlStream::CheckCellText(qsizetype length) const
{
    if (length <= kMaxCellText)
        return;
    if (m_row > 0)
        throw EFileError(
            LangText("err_import_cell_too_long", { m_source, QString::number(m_row), QString::number(kMaxCellText) }));
    throw EFileError(LangText("err_import_text_too_long", { m_source, QString::number(kMaxCellText) }));
}
