#pragma once
#include "exchange/ZipTableReader.h"

#include <QHash>

// The first worksheet of an XLSX workbook: shared and inline strings, numbers, Booleans,
// errors (as their text) and numbers in a date or time format as dates and times.
class XlsxReader : public ZipTableReader
{
public:
    // Reads the workbook's parts now; throws EFileError naming the file.
    explicit XlsxReader(const QString& fileName);
    ~XlsxReader() override;
    bool ReadRow(QVector<QVariant>& cells) override;

    // A workbook with more shared strings, or more characters in them, is refused.
    static constexpr int kMaxSharedStrings = 1 << 20;
    static constexpr qint64 kMaxSharedChars = qint64(1) << 25;

private:
    enum class DateKind { None, Date, Time, DateTime };
    void readSharedStrings(ZipEntry* part);
    void readStyles(ZipEntry* part);
    QString sheetPath(const ZipArchive& zip);
    QVariant readCell(int* column);
    [[noreturn]] void tooManySharedStrings() const;

    QStringList m_shared;
    QVector<DateKind> m_styleKind; // per cell format index
    bool m_inData = false;
};
