#pragma once
#include "exchange/TableReader.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

class QIODevice;
class ZipEntry;

// The XML of an import source, read token by token with bounds a damaged or hostile file cannot
// pass: the reader stops at an element nested deeper than kMaxDepth levels (before its own
// stack of open elements grows with the file), and element text is read without recursion and
// refused beyond kMaxCellText characters. Throws EFileError naming the source.
//
// The stream decides the encoding once, decodes the bytes itself and looks at the markup before
// Qt's reader parses it: a start tag with more than kMaxAttributes attributes (Qt compares each
// new one with all before it) and document type declarations (whose entities Qt expands without
// a bound on their sum) are refused before they cost anything. A spreadsheet part has no reason
// for a document type declaration at all; other XML may name one, but declare nothing in it.
class XmlStream
{
public:
    static constexpr int kMaxDepth = 256;
    static constexpr qsizetype kMaxCellText = TableReader::kMaxCellText;
    static constexpr int kMaxAttributes = 1000;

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
    // Hands the reader the next piece of the source; false at its end.
    bool feed();
    void decideEncoding();
    // Looks at the markup of the next piece before the reader gets it.
    void scan(QStringView text);

    enum class Markup {
        Text,
        Open, // after '<'
        Bang, // after "<!", deciding what follows
        Comment,
        CData,
        Pi,
        StartTag,
        Quoted, // an attribute value
        EndTag,
        Doctype,
        DoctypeQuoted,
    };

    QXmlStreamReader m_xml;
    QString m_source;
    QIODevice* m_device = nullptr;
    const ZipEntry* m_entry = nullptr;
    bool m_sheetPart = false;
    QByteArray m_head; // the first bytes, until the encoding is decided
    QStringDecoder m_decoder;
    bool m_decided = false;
    bool m_ended = false;
    Markup m_markup = Markup::Text;
    QString m_bang; // what follows "<!" so far
    char16_t m_quote = 0;
    int m_tail = 0; // how much of a closing "-->", "]]>" or "?>" was seen
    int m_attributes = 0;
    int m_depth = 0;
    int m_row = 0;
};
