/*
 * Feeds Qt's XML reader from a device in pieces of kPiece bytes and decodes the bytes itself.
 * Until the encoding is decided, the pieces collect in m_head; once headComplete allows it,
 * decideEncoding picks a decoder. From then on, each piece is decoded, checked by scan and
 * appended to the reader. scan keeps its place in m_markup, m_bang, m_quote and m_tail, so markup
 * split across two pieces is followed on. readNext fetches a piece only when the reader runs out
 * of data and counts element depth; skipCurrentElement and readElementText stop by that depth.
 * SetDevice resets all of this and must come before reading.
 */
#include "exchange/XmlStream.h"

#include "base/Exceptions.h"
#include "base/LangText.h"
#include "exchange/ZipArchive.h"

#include <QRegularExpression>
#include <utility>

namespace
{
// How much of the source the reader is handed at a time.
constexpr qint64 kPiece = 64 * 1024;
// The XML declaration, where a document in an 8-bit encoding names it, lies in this.
constexpr qsizetype kHead = 1024;

QByteArrayView withoutUtf8Mark(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
}

// Whether the first bytes are enough to decide the encoding on.
bool headComplete(const QByteArray& head)
{
    // Below four bytes nothing is decided yet; feed still decides once the source ends, however
    // short it is.
    if (head.size() < 4)
        return false;
    const QByteArrayView start = withoutUtf8Mark(head);
    // Without a declaration, the head is complete at four bytes ("<roo" will do). One starting
    // "<?xml" waits for "?>" but stops waiting at kHead bytes.
    return !start.startsWith("<?xml") || head.contains("?>") || head.size() >= kHead;
}

// The encoding the XML declaration of an 8-bit document names ("" for none).
QString declaredEncoding(const QByteArray& head)
{
    // Version must come before encoding. Group 2 makes the closing quote match the opening one,
    // and group 3 is the name; a declaration with only a version gives "".
    static const QRegularExpression re(
        QStringLiteral("^<\\?xml\\s+version\\s*=\\s*(\"[^\"]*\"|'[^']*')\\s+encoding\\s*=\\s*(\"|')([^\"']*)\\2"));
    // Latin-1 turns each byte into one character, so the ASCII declaration matches whatever 8-bit
    // encoding the document uses.
    const QRegularExpressionMatch m = re.match(
        QString::fromLatin1(withoutUtf8Mark(head).first(std::min<qsizetype>(withoutUtf8Mark(head).size(), kHead))));
    return m.hasMatch() ? m.captured(3) : QString();
}
} // namespace

void XmlStream::SetDevice(QIODevice* device, const QString& source)
{
    // Clears the previous source's data and error so the reader starts over.
    m_xml.clear();
    m_source = source;
    m_device = device;
    m_entry = nullptr;
    m_sheetPart = false;
    m_head.clear();
    m_decoder = QStringDecoder();
    m_decided = m_ended = false;
    m_markup = Markup::Text;
    m_depth = 0;
}

void XmlStream::SetDevice(ZipEntry* entry, const QString& source)
{
    // Besides the plain setup, this overload keeps the entry so its read errors can be thrown by
    // Check. It also marks the source as a spreadsheet part, where scan refuses any document type
    // declaration.
    SetDevice(static_cast<QIODevice*>(entry), source);
    m_entry = entry;
    m_sheetPart = true;
}

void XmlStream::decideEncoding()
{
    m_decided = true;
    // UTF-8 and Latin-1 findings fall through to the declaration, because an 8-bit document's
    // encoding is the one it names.
    const std::optional<QStringConverter::Encoding> found = QStringConverter::encodingForData(m_head, u'<');
    if (found && *found != QStringConverter::Utf8 && *found != QStringConverter::Latin1) {
        m_decoder = QStringDecoder(*found);
        return;
    }
    const QString named = declaredEncoding(m_head);
    // No name means UTF-8. An unknown name leaves the decoder invalid; the raised error makes
    // hasError true, and feed returns false from then on.
    m_decoder = named.isEmpty() ? QStringDecoder(QStringConverter::Utf8) : QStringDecoder(named.toLatin1().constData());
    if (!m_decoder.isValid())
        m_xml.raiseError(QStringLiteral("Encoding %1 is unsupported").arg(named));
}

bool XmlStream::feed()
{
    if (m_ended || !m_device || (m_decided && !m_decoder.isValid()))
        return false;
    QByteArray bytes(kPiece, Qt::Uninitialized);
    const qint64 n = m_device->read(bytes.data(), kPiece);
    // A failed read of a zip entry is thrown here by Check rather than shown to the reader as an
    // early end. For any other device, a failed read counts as the end.
    if (n < 0 && m_entry)
        m_entry->Check();
    bytes.resize(std::max<qint64>(n, 0));
    m_ended = n <= 0;
    if (!m_decided) {
        m_head += bytes;
        // Returning true with nothing added makes readNext try again, so the head grows one piece
        // per call.
        if (!m_ended && !headComplete(m_head))
            return true;
        decideEncoding();
        if (!m_decoder.isValid())
            return false;
        // The collected head becomes the first piece to decode, and m_head is emptied.
        bytes = std::exchange(m_head, QByteArray());
    }
    if (bytes.isEmpty())
        return false;
    // The decoder keeps state between calls, so a character split between two pieces is decoded
    // whole.
    const QString text = m_decoder(bytes);
    if (m_decoder.hasError()) {
        m_xml.raiseError(QStringLiteral("Encountered incorrectly encoded content."));
        return false;
    }
    // Scanning first lets a refused construct throw before Qt parses any of it.
    scan(text);
    // A string locks the reader's encoding: it never decodes the bytes a second way.
    m_xml.addData(text);
    return true;
}

void XmlStream::scan(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Moves i to the next c; false (and i at the end) when there is none.
    auto skipTo = [&](char16_t c) {
        const qsizetype at = text.indexOf(QChar(c), i);
        i = at < 0 ? n : at;
        return at >= 0;
    };
    // Past the next c into next; i at the end when there is none.
    auto skipPast = [&](char16_t c, Markup next) {
        if (skipTo(c)) {
            ++i;
            m_markup = next;
        }
    };
    // The end of a comment, a CDATA section or a processing instruction: the closing character
    // after count of the character before it.
    auto closes = [&](char16_t before, char16_t last, int count) {
        // m_tail counts runs of before, capped at count. For "--->" in a comment: '-' gives 1,
        // then 2, then stays 2, and '>' closes it. "- >" resets to 0 at the space. With m_tail at
        // 0, skipTo jumps straight to the next before.
        if (m_tail == 0 && !skipTo(before))
            return;
        const char16_t c = text[i++].unicode();
        if (c == last && m_tail >= count)
            m_markup = Markup::Text;
        else
            m_tail = c == before ? std::min(m_tail + 1, count) : 0;
    };
    // Each case consumes at least one character or changes state, so the loop ends with the piece.
    while (i < n) {
        switch (m_markup) {
        case Markup::Text:
            skipPast(u'<', Markup::Open);
            break;
        case Markup::Open: {
            const char16_t c = text[i].unicode();
            // Each new markup starts with no closing run seen and no attributes counted.
            m_tail = 0;
            m_attributes = 0;
            if (c == u'!') {
                m_bang.clear();
                m_markup = Markup::Bang;
            } else if (c == u'?') {
                m_markup = Markup::Pi;
            } else if (c == u'/') {
                m_markup = Markup::EndTag;
            } else {
                m_markup = Markup::StartTag;
                break; // the name's first character is the tag's
            }
            ++i;
            break;
        }
        case Markup::Bang: {
            // m_bang grows one character at a time until it equals one of the three words or can
            // no longer begin any of them.
            m_bang += text[i++];
            static constexpr QStringView comment = u"--", cdata = u"[CDATA[", doctype = u"DOCTYPE";
            if (m_bang == comment) {
                m_markup = Markup::Comment;
            } else if (m_bang == cdata) {
                m_markup = Markup::CData;
            } else if (QStringView(m_bang).compare(doctype, Qt::CaseInsensitive) == 0) {
                if (m_sheetPart)
                    throw EFileError(LangText("err_import_doctype", { m_source }));
                m_markup = Markup::Doctype;
            } else if (!comment.startsWith(m_bang) && !cdata.startsWith(m_bang)
                && !doctype.startsWith(m_bang, Qt::CaseInsensitive)) {
                m_markup = Markup::EndTag; // no XML: the reader stops at it
            }
            break;
        }
        case Markup::Comment:
            closes(u'-', u'>', 2);
            break;
        case Markup::CData:
            closes(u']', u'>', 2);
            break;
        case Markup::Pi:
            closes(u'?', u'>', 1);
            break;
        // Attributes are counted by '=' outside quotes. In <c a="x=1" b='>'>, the quoted '=' and
        // '>' are skipped, so two are counted.
        case Markup::StartTag: {
            const char16_t c = text[i++].unicode();
            if (c == u'"' || c == u'\'') {
                m_quote = c;
                m_markup = Markup::Quoted;
            } else if (c == u'=') {
                // The throw comes at the first '=' past kMaxAttributes.
                if (++m_attributes > kMaxAttributes)
                    throw EFileError(LangText("err_import_attributes", { m_source, QString::number(kMaxAttributes) }));
            } else if (c == u'>') {
                m_markup = Markup::Text;
            }
            break;
        }
        case Markup::Quoted:
            skipPast(m_quote, Markup::StartTag);
            break;
        case Markup::EndTag:
            skipPast(u'>', Markup::Text);
            break;
        case Markup::Doctype: {
            // Quoted literals are skipped, so a '[' or '>' inside a system identifier neither
            // refuses nor ends the declaration.
            const char16_t c = text[i++].unicode();
            if (c == u'"' || c == u'\'') {
                m_quote = c;
                m_markup = Markup::DoctypeQuoted;
            } else if (c == u'[') {
                // Declarations of its own: entities, default attributes.
                throw EFileError(LangText("err_import_declarations", { m_source }));
            } else if (c == u'>') {
                m_markup = Markup::Text;
            }
            break;
        }
        case Markup::DoctypeQuoted:
            skipPast(m_quote, Markup::Doctype);
            break;
        }
    }
}

QXmlStreamReader::TokenType XmlStream::readNext()
{
    // When the reader runs out of data it reports PrematureEndOfDocumentError; each such report
    // fetches a piece and retries until feed returns false.
    QXmlStreamReader::TokenType token = m_xml.readNext();
    while (
        token == QXmlStreamReader::Invalid && m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && feed())
        token = m_xml.readNext();
    // A read error of a zip entry is thrown rather than left as an invalid token.
    if (token == QXmlStreamReader::Invalid && m_entry)
        m_entry->Check();
    if (token == QXmlStreamReader::StartElement) {
        // With kMaxDepth at 256, the 257th nested start element throws.
        if (++m_depth > kMaxDepth)
            throw EFileError(LangText("err_import_too_deep", { m_source, QString::number(kMaxDepth) }));
    } else if (token == QXmlStreamReader::EndElement) {
        --m_depth;
    }
    return token;
}
void XmlStream::skipCurrentElement()
{
    // Called on a start element, which m_depth already counts; reading ends once that element's
    // end element brings the depth below level.
    const int level = m_depth;
    while (m_depth >= level && !m_xml.atEnd())
        readNext();
}

QString XmlStream::readElementText()
{
    QString text;
    // Text of nested elements is joined in document order, and each addition is checked before it
    // is appended.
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
    // A row number is named only once SetRow has set one above 0.
    if (m_row > 0)
        throw EFileError(
            LangText("err_import_cell_too_long", { m_source, QString::number(m_row), QString::number(kMaxCellText) }));
    throw EFileError(LangText("err_import_text_too_long", { m_source, QString::number(kMaxCellText) }));
}
