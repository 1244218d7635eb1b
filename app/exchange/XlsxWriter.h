#pragma once
#include "exchange/TableWriter.h"

#include <memory>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// An XLSX workbook of one worksheet, written with libxlsxwriter: numbers as numbers, dates and
// times as numbers in a date or time format, Booleans as "Wahr"/"Falsch", every text as a
// text cell (a text starting with "=" is never a formula).
class XlsxWriter : public TableWriter
{
public:
    explicit XlsxWriter(const QString& fileName);
    ~XlsxWriter() override;
    void Begin(const QVector<Column>& columns, bool headerLine) override;
    void WriteRow(const QVector<QVariant>& values) override;
    void Finish() override;

private:
    void check(int error, int column);
    QString m_fileName;
    std::unique_ptr<TempTarget> m_temp;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    lxw_format *m_date = nullptr, *m_time = nullptr, *m_dateTime = nullptr, *m_money = nullptr;
    QVector<Column> m_columns;
    int m_row = 0;
};
