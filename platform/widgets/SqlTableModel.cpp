/*
 * Presents chosen fields of a TSqlTable as a flat Qt table, reading display values by row. The
 * table's signals drive the updates. ActiveChanged resets the model. StateChanged and DataChanged
 * go through Refresh, which turns a record that starts or stops being inserted into one row insert
 * or remove. FieldChanged repaints the current display row. m_rows and m_insertRow hold what views
 * were last told.
 */
#include "widgets/SqlTableModel.h"

#include "sql/SqlTable.h"
#include "widgets/ErrorGuard.h"

#include <QBrush>
#include <QColor>

SqlTableModel::SqlTableModel(TSqlTable* table, const QStringList& fieldNames, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
    , m_fieldNames(fieldNames)
{
    connect(table, &TDataSet::ActiveChanged, this, [this] { Reset(); });
    connect(table, &TDataSet::StateChanged, this, [this] { Refresh(); });
    connect(table, &TDataSet::DataChanged, this, [this] { Refresh(); });
    connect(table, &TDataSet::FieldChanged, this, [this](int) {
        // Nothing is repainted while DisplayRow is negative.
        if (m_table && m_table->DisplayRow() >= 0)
            Q_EMIT dataChanged(index(m_table->DisplayRow(), 0), index(m_table->DisplayRow(), columnCount() - 1));
    });
    m_rows = table->DisplayRowCount();
    // Taken at construction so the first Refresh can tell whether an insert began or ended since
    // then.
    m_insertRow = insertingRow();
}

int SqlTableModel::insertingRow() const
{
    return m_table && m_table->State() == TDataSetState::dsInsert ? m_table->DisplayRow() : -1;
}

void SqlTableModel::Reset()
{
    beginResetModel();
    m_rows = m_table ? m_table->DisplayRowCount() : 0;
    m_insertRow = insertingRow();
    endResetModel();
}

void SqlTableModel::Refresh()
{
    // A reset would close a cell's editor while it is being committed (editing and posting
    // change the state) and lose the current row: the rows that stay are told of their new
    // values, and a record being inserted comes and goes as one row.
    const int rows = m_table ? m_table->DisplayRowCount() : 0;
    const int inserting = insertingRow();
    // Example: 10 rows are shown and an insert puts a new record at display row 4. Then rows is
    // 11, inserting is 4 and m_insertRow is -1, so one row is inserted at 4 instead of a reset.
    if (rows == m_rows + 1 && inserting >= 0 && m_insertRow < 0) {
        beginInsertRows(QModelIndex(), inserting, inserting);
        m_rows = rows;
        endInsertRows();
    } else if (rows == m_rows - 1 && inserting < 0 && m_insertRow >= 0 && m_insertRow < m_rows) {
        beginRemoveRows(QModelIndex(), m_insertRow, m_insertRow);
        m_rows = rows;
        endRemoveRows();
    } else if (rows != m_rows) {
        // Any other change of count falls back to a full reset, which also re-reads m_insertRow.
        Reset();
        return;
    }
    m_insertRow = inserting;
    if (rows > 0) {
        // All cells and the vertical header are repainted, since values and the current-row marker
        // may have moved.
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
        Q_EMIT headerDataChanged(Qt::Vertical, 0, rows - 1);
    }
}

void SqlTableModel::SetRowColors(const QColor& odd, const QColor& even)
{
    m_odd = odd;
    m_even = even;
}

int SqlTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SqlTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldNames.size());
}

QVariant SqlTableModel::data(const QModelIndex& index, int role) const
{
    if (!m_table || !index.isValid() || index.row() >= m_table->DisplayRowCount())
        return {};
    if (role == Qt::BackgroundRole) {
        // Row index 0 is the user's first, odd row, so even indexes take m_odd.
        const QColor& c = index.row() % 2 == 0 ? m_odd : m_even;
        return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The field is looked up by name on every read, so the columns follow m_fieldNames whatever
    // the table's field order is.
    return m_table->DisplayValue(index.row(), m_table->FindField(m_fieldNames.at(index.column())));
}

QVariant SqlTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_fieldNames.size() ? m_fieldNames.at(section) : QVariant();
    // Only the current display row gets a marker; the other rows are blank.
    return m_table && section == m_table->DisplayRow() ? QStringLiteral("\u25B6") : QString();
}

Qt::ItemFlags SqlTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly.contains(m_fieldNames.at(index.column()), Qt::CaseInsensitive))
        f |= Qt::ItemIsEditable;
    return f;
}

bool SqlTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_table || role != Qt::EditRole || !index.isValid())
        return false;
    TSqlTable* t = m_table;
    return Guarded([&] {
        const int field = t->FieldByName(m_fieldNames.at(index.column()));
        // When the edited row is the record being inserted or is already current, the cursor is
        // not moved.
        const bool inserting = t->State() == TDataSetState::dsInsert && index.row() == t->DisplayRow();
        if (!inserting && index.row() != t->DisplayRow())
            t->SetRecNo(index.row() + 1);
        // Edit is started only from dsBrowse, and only an edit started here is cancelled on
        // failure, so an insert already in progress is not thrown away.
        const bool started = t->State() == TDataSetState::dsBrowse;
        if (started)
            t->Edit();
        try {
            t->SetFieldValue(field, value.toString());
            t->Post();
        } catch (...) {
            if (started)
                t->Cancel();
            throw;
        }
    });
}
