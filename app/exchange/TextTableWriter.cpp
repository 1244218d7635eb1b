/*
 * Builds the whole delimited text in memory, then encodes it and writes it once in Finish. Begin
 * keeps the columns and, when asked, writes their names as the first record through writeCells.
 * WriteRow turns each value into text with DataRules::ExportText, using its column's definition,
 * and passes the cells to writeCells. writeCells checks, quotes and appends each cell and ends the
 * record with CR LF. WriteRow indexes m_columns, so Begin must come first.
 */
#include "exchange/TextTableWriter.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/Win1252.h"
#include "exchange/DataRules.h"

TextTableWriter::TextTableWriter(const QString& fileName, QChar delimiter, QChar quote, Exchange::TextEncoding encoding)
    : m_fileName(fileName)
    , m_delimiter(delimiter)
    , m_quote(quote)
    , m_encoding(encoding == Exchange::TextEncoding::Utf8 ? encoding : Exchange::TextEncoding::Windows1252)
{
}

void TextTableWriter::Begin(const QVector<Column>& columns, bool headerLine)
{
    m_columns = columns;
    if (!headerLine)
        return;
    QStringList names;
    for (const Column& c : columns)
        names << c.name;
    writeCells(names);
}

void TextTableWriter::writeCells(const QStringList& cells)
{
    // The header counts as a record, so the row numbers in messages count it too.
    ++m_row;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_text += m_delimiter;
        const QString& v = cells.at(i);
        // The check is made before quoting. The message names the row, the 1-based column and the
        // column's name when known.
        if (m_encoding == Exchange::TextEncoding::Windows1252 && !Win1252::canEncode(v))
            throw EConvertError(LangText("err_export_chars",
                { QString::number(m_row), QString::number(i + 1),
                    i < m_columns.size() ? m_columns.at(i).name : QString() }));
        // Values with leading or trailing blanks are quoted as well, so that the blanks stay
        // inside the quotes.
        const bool needsQuote = !m_quote.isNull()
            && (v.contains(m_delimiter) || v.contains(m_quote) || v.contains(u'\n') || v.contains(u'\r')
                || (!v.isEmpty() && (v.front().isSpace() || v.back().isSpace())));
        // Without a quote character, such a value cannot be written as one field.
        if (m_quote.isNull() && (v.contains(m_delimiter) || v.contains(u'\n') || v.contains(u'\r')))
            throw EConvertError(LangText("err_export_delimiter",
                { QString::number(m_row), QString::number(i + 1),
                    i < m_columns.size() ? m_columns.at(i).name : QString() }));
        if (needsQuote) {
            QString q = v;
            // With " as the quote, a"b is written as "a""b".
            q.replace(m_quote, QString(2, m_quote));
            m_text += m_quote + q + m_quote;
        } else {
            m_text += v;
        }
    }
    m_text += QLatin1String("\r\n");
}

void TextTableWriter::WriteRow(const QVector<QVariant>& values)
{
    QStringList cells;
    cells.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        cells << DataRules::ExportText(values.at(i), m_columns.at(i).def);
    writeCells(cells);
}

void TextTableWriter::Finish()
{
    // With no file name, nothing is written.
    if (m_fileName.isEmpty())
        return;
    const QByteArray bytes
        = m_encoding == Exchange::TextEncoding::Utf8 ? m_text.toUtf8() : Win1252::fromUnicode(m_text);
    WriteFileAtomically(m_fileName, bytes);
}
