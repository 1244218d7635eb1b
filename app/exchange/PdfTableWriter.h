#pragma once
#include "exchange/TableWriter.h"

#include <QStringList>

// A PDF of A4 pages holding the values as a table with grid lines; a row that does not fit
// the page goes to the next one, and the header line, when asked for, heads every page.
class PdfTableWriter : public TableWriter
{
public:
    explicit PdfTableWriter(const QString& fileName);
    void Begin(const QVector<Column>& columns, bool headerLine) override;
    void WriteRow(const QVector<QVariant>& values) override;
    void Finish() override;

private:
    QString m_fileName;
    QVector<Column> m_columns;
    QStringList m_header;
    QList<QStringList> m_rows;
};
