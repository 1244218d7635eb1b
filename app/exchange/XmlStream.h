#pragma once
#include "exchange/TableReader.h"

#include <QString>
#include <QXmlStreamReader>

class QIODevice;
class ZipEntry;

// The XML of an import source, read token by token with bounds a damaged or hostile file cannot
// pass: the reader stops at an element nested deeper than kMaxDepth levels (before its own
// stack of open elements grows with the file), and element text is read without recursion and
// refused beyond kMaxCellText characters. Throws EFileError naming the source.
class XmlStream
{
public:
    static constexpr int kMaxDepth = 256;
    static constexpr qsizetype kMaxCellText = TableReader::kMaxCellText;

    XmlStream() = default;
    XmlStream(QIODevice* device, const QString& source) { SetDevice(device, source); }
    // A part of a zip file: its errors (damaged, too large) are thrown as they occur.
    XmlStream(ZipEntry* entry, const QString& source) { SetDevice(entry, source); }
    void SetDevice(QIODevice* device, const QString& source);
    void SetDevice(ZipEntry* entry, const QString& source);

    QXmlStreamReader::TokenType readNext();
    // Reads up to the end of the element the reader stands on.
    void skipCurrentElement();
    // The text of the element the reader stands on and of every element inside it; the reader
    // ends on its end element.
    QString readElementText();
    // Throws when the text of one cell would be longer than kMaxCellText.
    void CheckCellText(qsizetype length) const;
    // The row the reader is in, for messages (0: none).
    void SetRow(int row) { m_row = row; }

    bool atEnd() const { return m_xml.atEnd(); }
    bool hasError() const { return m_xml.hasError(); }
    qint64 lineNumber() const { return m_xml.lineNumber(); }
    QStringView name() const { return m_xml.name(); }
    QStringView namespaceUri() const { return m_xml.namespaceUri(); }
    QStringView text() const { return m_xml.text(); }
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }

private:
    QXmlStreamReader m_xml;
    QString m_source;
    const ZipEntry* m_entry = nullptr;
    int m_depth = 0;
    int m_row = 0;
};
