#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A source of rows of cells, read one row at a time. Cells are QString, double, bool, QDate,
// QTime, QDateTime or null. Readers throw Exception (EFileError, EConvertError) naming the file
// and, where it helps, the row.
class TableReader
{
public:
    virtual ~TableReader() = default;
    // The next row of the source, empty rows included; false at the end.
    virtual bool ReadRow(QVector<QVariant>& cells) = 0;
    // 1-based number of the row ReadRow gave last, as the source counts its rows.
    int RowNumber() const { return m_row; }
    // A source whose columns carry their names (XML): Names() gives the name of each column
    // index used so far, and may grow with every row.
    virtual bool NamedColumns() const { return false; }
    const QStringList& Names() const { return m_names; }
    // Work done and the whole, for progress (any unit; 0 when unknown).
    virtual qint64 Position() const = 0;
    virtual qint64 Size() const = 0;

protected:
    int m_row = 0;
    QStringList m_names;
};
