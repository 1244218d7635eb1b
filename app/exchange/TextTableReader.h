#pragma once
#include "base/TextCodec.h"
#include "exchange/ExchangeTypes.h"
#include "exchange/TableReader.h"

#include <QString>

// Delimited text: records separated by CR LF (a lone LF is taken as well), fields by the
// delimiter; a field that starts with the quote character runs to the closing quote, a
// doubled quote standing for one, and may hold delimiters and line breaks.
class TextTableReader : public TableReader
{
public:
    // Reads and decodes the whole file now (Decode). Throws
    // EFileError naming the file when it cannot be read.
    TextTableReader(const QString& fileName, QChar delimiter, QChar quote, Exchange::TextEncoding encoding);
    // Rows of text already decoded (the clipboard).
    TextTableReader(const QString& text, QChar delimiter, QChar quote);

    bool ReadRow(QVector<QVariant>& cells) override;
    qint64 Position() const override { return m_pos; }
    qint64 Size() const override { return m_text.size(); }

    // The text of a file's bytes: a byte-order mark (UTF-8, UTF-16 LE or BE) decides, else the
    // encoding chosen (Auto: UTF-8 when the bytes are valid UTF-8, else Windows-1252).
    static QString Decode(const QByteArray& bytes, Exchange::TextEncoding encoding);
    // The encoding Decode reads bytes in; with complete false they are a file's beginning.
    static TextCodec::Encoding EncodingOf(
        const QByteArray& bytes, Exchange::TextEncoding encoding, bool complete = true);

private:
    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 0; // lines begun so far (a quoted line break begins one)
    QChar m_delimiter, m_quote;
    QString m_source; // the file name for messages
};
