#pragma once
#include "exchange/TableWriter.h"

#include <QByteArray>
#include <QXmlStreamWriter>
#include <memory>

// An OpenDocument spreadsheet of one table: numbers as floats (money as currency), dates and
// times with their own value types, Booleans as "Wahr"/"Falsch", every text as a string cell
// (a text starting with "=" is never a formula).
class OdsWriter : public TableWriter
{
public:
    explicit OdsWriter(const QString& fileName);
    ~OdsWriter() override;
    void Begin(const QVector<Column>& columns, bool headerLine) override;
    void WriteRow(const QVector<QVariant>& values) override;
    void Finish() override;

private:
    void writeText(const QString& text);
    void stringCell(const QString& text);
    QString m_fileName;
    QVector<Column> m_columns;
    QByteArray m_content;
    std::unique_ptr<QXmlStreamWriter> m_xml;
};
