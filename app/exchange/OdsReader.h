#pragma once
#include "exchange/ZipTableReader.h"

// The first table of an OpenDocument spreadsheet: strings (paragraphs joined by line breaks,
// spaces and tabs restored), floats, percentages and currencies as numbers, dates, times and
// Booleans; repeated rows and cells as often as they repeat.
class OdsReader : public ZipTableReader
{
public:
    // Reads content.xml now; throws EFileError naming the file.
    explicit OdsReader(const QString& fileName);
    ~OdsReader() override;
    bool ReadRow(QVector<QVariant>& cells) override;

private:
    QVariant readCell();
    QString readParagraphs();

    int m_tableDepth = -1; // depth of the first table's element while inside it
    int m_depth = 0;
    bool m_tableDone = false;
    QVector<QVariant> m_repeat; // a row that repeats, and how often it still does
    int m_repeatLeft = 0;
    int m_emptyRowsLeft = 0;
};
