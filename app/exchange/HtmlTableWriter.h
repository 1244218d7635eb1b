#pragma once
#include "exchange/TableWriter.h"

#include <QStringList>

// An HTML page with one table of the values as the data rules write them.
class HtmlTableWriter : public TableWriter
{
public:
    explicit HtmlTableWriter(const QString& fileName);
    void Begin(const QVector<Column>& columns, bool headerLine) override;
    void WriteRow(const QVector<QVariant>& values) override;
    void Finish() override;

private:
    QString m_fileName;
    QVector<Column> m_columns;
    QString m_html;
};
