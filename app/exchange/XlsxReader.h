#pragma once
#include "exchange/TableReader.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QXmlStreamReader>
#include <memory>

class ZipArchive;

// The first worksheet of an XLSX workbook: shared and inline strings, numbers, Booleans,
// errors (as their text) and numbers in a date or time format as dates and times.
class XlsxReader : public TableReader
{
public:
    // Reads the workbook's parts now; throws EFileError naming the file.
    explicit XlsxReader(const QString& fileName);
    ~XlsxReader() override;
    bool ReadRow(QVector<QVariant>& cells) override;
    qint64 Position() const override { return m_buffer.pos(); }
    qint64 Size() const override { return m_sheet.size(); }

private:
    enum class DateKind { None, Date, Time, DateTime };
    void readSharedStrings(const QByteArray& xml);
    void readStyles(const QByteArray& xml);
    QString sheetPath(ZipArchive& zip);
    QVariant readCell(int* column);
    [[noreturn]] void damaged(const QString& what) const;

    QString m_source;
    QStringList m_shared;
    QVector<DateKind> m_styleKind; // per cell format index
    QByteArray m_sheet;
    QBuffer m_buffer;
    QXmlStreamReader m_xml;
    bool m_inData = false;
};
