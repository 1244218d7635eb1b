/*
 * Reads delimited text from a file, from bytes in memory or from already decoded text. For files
 * and bytes, open reads every byte in pieces to choose the encoding, then rewinds the device.
 * more() then decodes piece by piece onto m_text as ReadRow needs it, dropping text that has been
 * read. readField parses one field from m_pos and returns false when it must see more text.
 * ReadRow then calls more() and retries, placing each cell through PutCell. The decoded-text
 * constructor sets m_atEnd, so more() never touches the null device.
 */
#include "exchange/TextTableReader.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/Win1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace
{
// Bytes read and decoded at a time.
constexpr qint64 kPiece = 1 << 20;

// The next piece: no more than is there, so that a small source costs no large buffer.
QByteArray readPiece(QIODevice& device)
{
    // An empty piece is taken as the end of the source by both callers.
    return device.read(std::min(kPiece, device.bytesAvailable()));
}

bool onlyNul(const QString& s)
{
    // An empty string does not count; a field of two NUL characters does, and ReadRow clears it.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() == 0; });
}
} // namespace

TextTableReader::TextTableReader(const QString& fileName, QChar delimiter, QChar quote, Exchange::TextEncoding encoding)
    : m_delimiter(delimiter)
    , m_quote(quote)
    , m_source(QDir::toNativeSeparators(fileName))
{
    auto f = std::make_unique<QFile>(fileName);
    // For a folder, errno would not say why the open failed, so EISDIR is reported instead.
    if (QFileInfo(fileName).isDir() || !f->open(QIODevice::ReadOnly))
        throw EFileError(
            LangText("err_open_file", { m_source, SystemErrorText(QFileInfo(fileName).isDir() ? EISDIR : errno) }));
    open(std::move(f), encoding);
}

TextTableReader::TextTableReader(
    const QByteArray& bytes, const QString& source, QChar delimiter, QChar quote, Exchange::TextEncoding encoding)
    : m_delimiter(delimiter)
    , m_quote(quote)
    , m_source(source)
{
    auto b = std::make_unique<QBuffer>();
    b->setData(bytes);
    b->open(QIODevice::ReadOnly);
    open(std::move(b), encoding);
}

// Here m_size counts characters, the same unit Position reports for decoded text.
TextTableReader::TextTableReader(const QString& text, QChar delimiter, QChar quote)
    : m_text(text)
    , m_atEnd(true)
    , m_size(text.size())
    , m_delimiter(delimiter)
    , m_quote(quote)
    , m_source(LangText("str_import_clipboard"))
{
}

TextTableReader::~TextTableReader() = default;

void TextTableReader::open(std::unique_ptr<QIODevice> device, Exchange::TextEncoding encoding)
{
    // Built at the throw, so errno is read when the failure is seen.
    const auto readFailed = [this] {
        return EFileError(LangText("err_read_file", { m_source, SystemErrorText(errno) }));
    };
    TextCodec::Scan scan;
    for (;;) {
        const QByteArray piece = readPiece(*device);
        if (piece.isEmpty())
            break;
        scan.add(piece);
    }
    scan.finish();
    // The byte count must match the device size and the rewind must work. Otherwise the second
    // pass would read bytes other than those the encoding was chosen on.
    if (scan.size() != device->size() || !device->seek(0))
        throw readFailed();
    m_size = scan.size();
    m_encoding = ChooseEncoding(scan, encoding, m_source);
    switch (m_encoding) {
    case TextCodec::Encoding::Utf8Bom:
    case TextCodec::Encoding::Utf8:
        m_decoder = QStringDecoder(QStringDecoder::Utf8);
        break;
    case TextCodec::Encoding::Utf16LE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16LE);
        break;
    case TextCodec::Encoding::Utf16BE:
        m_decoder = QStringDecoder(QStringDecoder::Utf16BE);
        break;
    // Windows-1252 leaves m_decoder unset; more() converts those pieces with Win1252 instead.
    case TextCodec::Encoding::Windows1252:
        break;
    }
    m_device = std::move(device);
}

TextCodec::Encoding TextTableReader::ChooseEncoding(
    const TextCodec::Scan& scan, Exchange::TextEncoding encoding, const QString& source)
{
    const QString badLine = QString::number(scan.firstBadLine());
    TextCodec::Encoding found = TextCodec::Encoding::Utf8;
    // A byte-order mark overrides the encoding asked for, but a UTF-8 mark is still checked for
    // valid UTF-8.
    if (scan.hasBom(&found)) {
        if (found == TextCodec::Encoding::Utf8Bom && !scan.validUtf8())
            throw EConvertError(LangText("err_text_not_utf8", { source, badLine }));
        return found;
    }
    if (scan.utf16Order(&found))
        return found;
    // Zero bytes that do not follow the UTF-16 pattern make the bytes text of no encoding.
    if (scan.zerosEven() + scan.zerosOdd() > 0)
        throw EConvertError(LangText("err_text_zero_bytes", { source, QString::number(scan.firstZeroLine()) }));
    switch (encoding) {
    case Exchange::TextEncoding::Windows1252:
        return TextCodec::Encoding::Windows1252;
    case Exchange::TextEncoding::Utf8:
        if (!scan.validUtf8())
            throw EConvertError(LangText("err_text_not_utf8", { source, badLine }));
        return TextCodec::Encoding::Utf8;
    case Exchange::TextEncoding::Auto:
        break;
    }
    // Auto: pure ASCII is valid UTF-8 and gives Utf8. Single accented bytes with no multibyte
    // sequence give Windows-1252.
    if (scan.validUtf8())
        return TextCodec::Encoding::Utf8;
    if (!scan.multibyteUtf8())
        return TextCodec::Encoding::Windows1252;
    // Valid multibyte sequences alongside invalid bytes fit neither encoding.
    throw EConvertError(LangText("err_text_mixed_encoding", { source, badLine }));
}

qint64 TextTableReader::Position() const
{
    // For a device this counts bytes decoded, matching m_size; for given text it counts characters
    // consumed.
    return m_device ? m_bytesRead : m_charsDropped + m_pos;
}

bool TextTableReader::more()
{
    if (m_atEnd)
        return false;
    // What was read is not needed any more.
    m_charsDropped += m_pos;
    m_text.remove(0, m_pos);
    m_pos = 0;
    const QByteArray piece = readPiece(*m_device);
    if (piece.isEmpty()) {
        // The source ended before the size scanned earlier, so the read failed.
        if (m_bytesRead < m_size)
            throw EFileError(LangText("err_read_file", { m_source, SystemErrorText(errno) }));
        m_atEnd = true;
        return false;
    }
    m_bytesRead += piece.size();
    // QStringDecoder keeps its state between calls, so a character split across two pieces still
    // decodes.
    if (m_encoding == TextCodec::Encoding::Windows1252)
        m_text += Win1252::toUnicode(piece);
    else
        m_text += m_decoder(piece);
    return true;
}

void TextTableReader::cellTooLong() const
{
    throw EConvertError(
        LangText("err_import_cell_too_long", { m_source, QString::number(m_row), QString::number(kMaxCellText) }));
}

bool TextTableReader::readField(QString& field, qsizetype& end, FieldEnd& how, int& lines)
{
    const qsizetype n = m_text.size();
    const QChar* data = m_text.constData();
    // Past the text decoded so far: the end of the source, or more is needed.
    const auto past = [&](qsizetype i) { return i >= n; };
    field.clear();
    lines = 0;
    qsizetype i = m_pos;
    bool quotedField = false;
    if (!m_quote.isNull()) {
        // Blanks before the opening quote do not count (values are trimmed).
        qsizetype j = i;
        // The delimiter test lets a space or tab delimiter end the blank run.
        while (!past(j) && (data[j] == u' ' || data[j] == u'\t') && data[j] != m_delimiter)
            if (++j - i > kMaxCellText)
                cellTooLong();
        // Blanks reach the end of the decoded text, so whether a quote follows is still unknown.
        if (past(j) && !m_atEnd)
            return false;
        // If no quote follows, i stays at m_pos and the blanks remain part of the unquoted value.
        if (!past(j) && data[j] == m_quote) {
            i = j;
            quotedField = true;
        }
    }
    if (quotedField) {
        ++i;
        for (;;) {
            if (past(i)) {
                if (!m_atEnd)
                    return false;
                throw EConvertError(LangText("err_text_quote", { m_source, QString::number(m_row) }));
            }
            const QChar c = data[i];
            if (c == m_quote) {
                // A quote at the end of the decoded text may be the first half of a doubled quote.
                if (past(i + 1) && !m_atEnd)
                    return false;
                // With " as the quote, "a""b" reads as a"b.
                if (!past(i + 1) && data[i + 1] == m_quote) {
                    field += m_quote;
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            // Line breaks inside quotes are counted so that m_line keeps to the source's lines.
            if (c == u'\n')
                ++lines;
            field += c;
            ++i;
            if (field.size() > kMaxCellText)
                cellTooLong();
        }
        // Anything after the closing quote up to the delimiter belongs to the value.
        while (!past(i) && data[i] != m_delimiter && data[i] != u'\n' && data[i] != u'\r') {
            field += data[i];
            ++i;
            if (field.size() > kMaxCellText)
                cellTooLong();
        }
    } else {
        const qsizetype start = i;
        while (!past(i) && data[i] != m_delimiter && data[i] != u'\n' && data[i] != u'\r')
            if (++i - start > kMaxCellText)
                cellTooLong();
        field = m_text.mid(start, i - start);
    }
    // The field may go on in the next piece, so readField parses it again from m_pos after more().
    if (past(i) && !m_atEnd)
        return false;
    if (!past(i) && data[i] == m_delimiter) {
        how = FieldEnd::Delimiter;
        end = i + 1;
        return true;
    }
    // End of the record: CR LF, LF, a lone CR, or the end of the text.
    if (!past(i) && data[i] == u'\r') {
        // A CR at the end of a piece waits for the next one, so a CR LF split across pieces is not
        // read as two record ends.
        if (past(i + 1) && !m_atEnd)
            return false;
        ++i;
    }
    if (!past(i) && data[i] == u'\n')
        ++i;
    how = FieldEnd::Record;
    end = i;
    return true;
}

bool TextTableReader::ReadRow(QVector<QVariant>& cells)
{
    cells.clear();
    // A loop, because a piece may decode to no characters, such as half of a multibyte character.
    // A final CR LF leaves nothing to read, so no empty row follows it.
    while (m_pos >= m_text.size())
        if (!more())
            return false;
    // m_row is the line on which the record begins; m_line runs ahead by the line breaks inside
    // quoted fields.
    m_row = ++m_line;
    QString field;
    int column = 0;
    for (;;) {
        qsizetype end = 0;
        FieldEnd how = FieldEnd::Record;
        int lines = 0;
        // The result of more() can be ignored: once m_atEnd is set, readField never returns false,
        // so the loop ends.
        while (!readField(field, end, how, lines))
            more();
        m_line += lines;
        if (onlyNul(field))
            field.clear();
        PutCell(cells, column++, QVariant(field));
        // m_pos moves only past whole fields, which is what lets more() drop the text before it.
        m_pos = end;
        if (how == FieldEnd::Record)
            return true;
        // As many columns as the other readers take; a longer row is refused before it grows.
        if (column >= kMaxColumns)
            throw EConvertError(LangText(
                "err_import_too_many_columns", { m_source, QString::number(m_row), QString::number(kMaxColumns) }));
    }
}
