#pragma once
#include "exchange/TableReader.h"

// The first worksheet of a legacy Excel workbook (BIFF, *.xls), read with FreeXL: texts,
// numbers, dates and times.
class XlsReader : public TableReader
{
public:
    // Opens the workbook now; throws EFileError naming the file (not a workbook, damaged,
    // protected by a password).
    explicit XlsReader(const QString& fileName);
    ~XlsReader() override;
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;
    bool ReadRow(QVector<QVariant>& cells) override;
    qint64 Position() const override { return m_row; }
    qint64 Size() const override { return m_rows; }

private:
    QString m_source;
    const void* m_handle = nullptr;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
};
