#include "exchange/TextTableReader.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

TextTableReader::TextTableReader(const QString& fileName, QChar delimiter, QChar quote, Exchange::TextEncoding encoding)
    : m_delimiter(delimiter)
    , m_quote(quote)
    , m_source(QDir::toNativeSeparators(fileName))
{
    QFile f(fileName);
    if (QFileInfo(fileName).isDir() || !f.open(QIODevice::ReadOnly))
        throw EFileError(
            LangText("err_open_file", { m_source, SystemErrorText(QFileInfo(fileName).isDir() ? EISDIR : errno) }));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EFileError(LangText("err_read_file", { m_source, SystemErrorText(errno) }));
    m_text = Decode(bytes, encoding);
}

TextTableReader::TextTableReader(const QString& text, QChar delimiter, QChar quote)
    : m_text(text)
    , m_delimiter(delimiter)
    , m_quote(quote)
    , m_source(LangText("str_import_clipboard"))
{
}

QString TextTableReader::Decode(const QByteArray& bytes, Exchange::TextEncoding encoding)
{
    return TextCodec::decode(bytes, EncodingOf(bytes, encoding));
}

TextCodec::Encoding TextTableReader::EncodingOf(const QByteArray& bytes, Exchange::TextEncoding encoding, bool complete)
{
    const TextCodec::Encoding found = TextCodec::detect(bytes, complete);
    switch (found) {
    case TextCodec::Encoding::Utf8Bom:
    case TextCodec::Encoding::Utf16LE:
    case TextCodec::Encoding::Utf16BE:
        return found;
    default:
        break;
    }
    if (encoding == Exchange::TextEncoding::Utf8)
        return TextCodec::Encoding::Utf8;
    if (encoding == Exchange::TextEncoding::Windows1252)
        return TextCodec::Encoding::Windows1252;
    return found;
}

bool TextTableReader::ReadRow(QVector<QVariant>& cells)
{
    cells.clear();
    const qsizetype n = m_text.size();
    if (m_pos >= n)
        return false;
    m_row = ++m_line;
    const QChar* data = m_text.constData();
    QString field;
    bool quotedField = false;
    int column = 0;
    for (;;) {
        // At the start of a field.
        field.clear();
        quotedField = false;
        qsizetype i = m_pos;
        if (!m_quote.isNull() && i < n && data[i] == m_quote) {
            // Blanks before the opening quote do not count (values are trimmed).
            quotedField = true;
        } else if (!m_quote.isNull()) {
            qsizetype j = i;
            while (j < n && (data[j] == u' ' || data[j] == u'\t') && data[j] != m_delimiter)
                ++j;
            if (j < n && data[j] == m_quote && j > i) {
                i = j;
                quotedField = true;
            }
        }
        if (quotedField) {
            const int startRow = m_row;
            ++i;
            for (;;) {
                if (i >= n)
                    throw EConvertError(LangText("err_text_quote", { m_source, QString::number(startRow) }));
                const QChar c = data[i];
                if (c == m_quote) {
                    if (i + 1 < n && data[i + 1] == m_quote) {
                        field += m_quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (c == u'\n')
                    ++m_line;
                field += c;
                ++i;
            }
            // Anything after the closing quote up to the delimiter belongs to the value.
            while (i < n && data[i] != m_delimiter && data[i] != u'\n' && data[i] != u'\r') {
                field += data[i];
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < n && data[i] != m_delimiter && data[i] != u'\n' && data[i] != u'\r')
                ++i;
            field = m_text.mid(start, i - start);
        }
        PutCell(cells, column++, QVariant(field));
        if (i < n && data[i] == m_delimiter) {
            // As many columns as the other readers take; a longer row is refused before it grows.
            if (column >= kMaxColumns)
                throw EConvertError(LangText(
                    "err_import_too_many_columns", { m_source, QString::number(m_row), QString::number(kMaxColumns) }));
            m_pos = i + 1;
            continue;
        }
        // End of the record: CR LF, LF, a lone CR, or the end of the text.
        if (i < n && data[i] == u'\r')
            ++i;
        if (i < n && data[i] == u'\n')
            ++i;
        m_pos = i;
        return true;
    }
}
