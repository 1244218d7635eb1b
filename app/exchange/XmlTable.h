#pragma once
#include "exchange/TableReader.h"
#include "exchange/TableWriter.h"
#include "exchange/XmlStream.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QXmlStreamWriter>
#include <memory>

// Records as XML: <records><record><field name="Name">text</field>...</record></records>.
// Values are written by the data rules; a null value has no element. Reading also takes
// child elements named after the fields (<record><Name>text</Name></record>).
class XmlTableReader : public TableReader
{
public:
    explicit XmlTableReader(const QString& fileName);
    // For tests and fuzzing: the document's bytes.
    XmlTableReader(const QByteArray& bytes, const QString& source);
    bool ReadRow(QVector<QVariant>& cells) override;
    bool NamedColumns() const override { return true; }
    qint64 Position() const override { return m_buffer.pos(); }
    qint64 Size() const override { return m_bytes.size(); }

private:
    int column(const QString& name);
    QString m_source;
    QByteArray m_bytes;
    QBuffer m_buffer;
    XmlStream m_xml;
    QHash<QString, int> m_columnOf; // case-folded name to column
};

class XmlTableWriter : public TableWriter
{
public:
    explicit XmlTableWriter(const QString& fileName);
    ~XmlTableWriter() override;
    void Begin(const QVector<Column>& columns, bool headerLine) override;
    void WriteRow(const QVector<QVariant>& values) override;
    void Finish() override;

private:
    QString m_fileName;
    QVector<Column> m_columns;
    QByteArray m_bytes;
    std::unique_ptr<QXmlStreamWriter> m_xml;
};
