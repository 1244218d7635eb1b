#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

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

    // The widest row any reader takes (a spreadsheet's 16,384 columns); a wider one is refused.
    static constexpr int kMaxColumns = 16384;
    // The most records one import brings (a spreadsheet's rows); a source with more is refused.
    static constexpr int kMaxRecords = 1048576;
    // The longest cell (Excel's limit for one cell; no field of a label record holds more).
    static constexpr int kMaxCellText = 32767;

    // The columns the caller takes: from now on a row holds the cell of column c at index
    // place(c), and none where place(c) is -1, so a row costs what its taken cells cost
    // whatever the source's widest column. place is asked once per column (for a named
    // column, once its name is in Names()). Null: every column at its own index. columns,
    // when not -1, says that no column from that index on is taken; place is then asked for
    // every column before it at once, and a cell repeated over many columns costs what the
    // taken ones among them cost.
    using PlaceFn = std::function<int(int column)>;
    void SetColumnPlaces(PlaceFn place, int columns = -1);
    // The column whose cells go to place (-1 for none).
    int ColumnOfPlace(int place) const { return m_columnOfPlace.value(place, -1); }
    // Whether a value that is not empty was left out since the places were set.
    bool DroppedValues() const { return m_dropped; }

protected:
    // For the readers: puts a cell of column into the row, as the places say.
    void PutCell(QVector<QVariant>& cells, int column, const QVariant& value);
    // The same cell in count columns from column on.
    void PutCells(QVector<QVariant>& cells, int column, int count, const QVariant& value);

    int m_row = 0;
    QStringList m_names;

private:
    int placeOf(int column);
    PlaceFn m_place;
    int m_columns = -1;
    QVector<int> m_placeOf; // cache per column; -2 not asked yet
    QVector<int> m_columnOfPlace;
    QVector<int> m_taken; // with columns given: the taken ones, ascending
    bool m_dropped = false;
};
