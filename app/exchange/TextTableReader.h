#pragma once
#include "exchange/ExchangeTypes.h"
#include "exchange/TableReader.h"

#include <QString>

// Delimited text: records separated by CR LF (a lone LF is taken as well), fields by the
// delimiter; a field that starts with the quote character runs to the closing quote, a
// doubled quote standing for one, and may hold delimiters and line breaks.
class TextTableReader : public TableReader
{
public:
    // Reads and decodes the whole file now (a byte-order mark of UTF-8 is dropped). Throws
    // EFileError naming the file when it cannot be read.
    TextTableReader(const QString& fileName, QChar delimiter, QChar quote, Exchange::TextEncoding encoding);
    // Rows of text already decoded (the clipboard).
    TextTableReader(const QString& text, QChar delimiter, QChar quote);

    bool ReadRow(QVector<QVariant>& cells) override;
    qint64 Position() const override { return m_pos; }
    qint64 Size() const override { return m_text.size(); }

    static QString Decode(const QByteArray& bytes, Exchange::TextEncoding encoding);

    static constexpr int kMaxColumns = 16384;

private:
    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 0; // lines begun so far (a quoted line break begins one)
    QChar m_delimiter, m_quote;
    QString m_source; // the file name for messages
};
