#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QPointer>
#include <QStringList>

class TSqlTable;

// Chosen columns of an SQL table as a model for a grid. Reading never moves the table's
// cursor; a cell edit moves to the row, edits, sets the value and posts, so the table's
// events run. A refused value is shown through the error guard and the cell keeps its value.
class SqlTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    SqlTableModel(TSqlTable* table, const QStringList& fieldNames, QObject* parent = nullptr);

    TSqlTable* Table() const { return m_table; }
    // Fields that show but cannot be edited.
    void SetReadOnlyFields(const QStringList& names) { m_readOnly = names; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Background of the odd and the even rows as the user counts them (the first row is odd);
    // invalid: the view's.
    void SetRowColors(const QColor& odd, const QColor& even);

    // Re-reads everything (the table changed).
    void Reset();
    // Shows the table's values again: the same rows changed, else a reset.
    void Refresh();

private:
    // The row of the record being inserted; -1 when none is.
    int insertingRow() const;

    QPointer<TSqlTable> m_table;
    QStringList m_fieldNames, m_readOnly;
    QColor m_odd, m_even;
    int m_rows = 0;
    int m_insertRow = -1; // the row of a record being inserted, as last reported
};
