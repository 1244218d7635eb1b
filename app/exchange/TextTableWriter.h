#pragma once
#include "exchange/ExchangeTypes.h"
#include "exchange/TableWriter.h"

// Delimited text, records ended by CR LF. A value is quoted when it holds the delimiter, the
// quote or a line break, or starts or ends with a blank (which reading would trim).
class TextTableWriter : public TableWriter
{
public:
    // fileName empty: the text is only kept (Text()), for the clipboard.
    TextTableWriter(const QString& fileName, QChar delimiter, QChar quote, Exchange::TextEncoding encoding);
    void Begin(const QVector<Column>& columns, bool headerLine) override;
    void WriteRow(const QVector<QVariant>& values) override;
    void Finish() override;
    const QString& Text() const { return m_text; }

private:
    void writeCells(const QStringList& cells);
    QString m_fileName;
    QChar m_delimiter, m_quote;
    Exchange::TextEncoding m_encoding;
    QVector<Column> m_columns;
    QString m_text;
    int m_row = 0;
};
