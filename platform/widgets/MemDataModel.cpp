/*
 * Adapts a TdxMemData to a Qt table model by registering as its record observer. The dataset's
 * about-to and done notifications pair up as Qt's begin and end calls for rows and resets, and the
 * model's own row and column counts change only at the end of each pair. Reads go through
 * StoredIndex to the stored record. Edits run under Guarded and cancel the dataset's edit on
 * failure.
 */
#include "widgets/MemDataModel.h"

#include "widgets/ErrorGuard.h"

MemDataModel::MemDataModel(TdxMemData* dataSet, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    if (m_dataSet) {
        // The destructor unregisters only while the dataset still exists; m_dataSet is a QPointer
        // and becomes null once the dataset is destroyed.
        m_dataSet->AddObserver(this);
        m_rows = m_dataSet->RecordCount();
        // An inactive dataset shows no columns, though its record count is still taken.
        m_columns = m_dataSet->Active() ? m_dataSet->FieldCount() : 0;
    }
}

MemDataModel::~MemDataModel()
{
    if (m_dataSet)
        m_dataSet->RemoveObserver(this);
}

// The counts are those last reported, so a view never sees rows it was not told about.
int MemDataModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MemDataModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

void MemDataModel::RecordsReset()
{
    // The counts are re-read only here, after beginResetModel, so views keep the old counts until
    // the reset ends.
    m_rows = m_dataSet ? m_dataSet->RecordCount() : 0;
    m_columns = m_dataSet && m_dataSet->Active() ? m_dataSet->FieldCount() : 0;
    endResetModel();
}

void MemDataModel::RecordInserted()
{
    // Follows the one-row insert announced by RecordAboutToBeInserted, which called
    // beginInsertRows.
    ++m_rows;
    endInsertRows();
}

void MemDataModel::RecordRemoved()
{
    --m_rows;
    endRemoveRows();
}

void MemDataModel::RecordChanged(int row)
{
    Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
}

QVariant MemDataModel::data(const QModelIndex& index, int role) const
{
    if (!m_dataSet || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // The live dataset is checked as well, because it may hold fewer records than the counts last
    // reported.
    if (!m_dataSet->Active() || index.row() >= m_dataSet->RecordCount() || index.column() >= m_dataSet->FieldCount())
        return QVariant();
    // The view row is a cursor position; StoredIndex maps it to the index that the Stored* reads
    // take.
    const int stored = m_dataSet->StoredIndex(index.row());
    if (role == Qt::DisplayRole)
        return m_dataSet->StoredText(stored, index.column());
    return m_dataSet->StoredValue(stored, index.column());
}

QVariant MemDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_dataSet)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_dataSet->FieldCount())
        return QVariant();
    const TFieldDef d = m_dataSet->FieldDef(section);
    return d.DisplayLabel.isEmpty() ? d.Name : d.DisplayLabel;
}

Qt::ItemFlags MemDataModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Column 0 never becomes editable, nor does any field whose kind is not fkData.
    if (m_dataSet && index.isValid() && index.column() > 0 && index.column() < m_dataSet->FieldCount()
        && m_dataSet->FieldKind(index.column()) == fkData)
        f |= Qt::ItemIsEditable;
    return f;
}

bool MemDataModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_dataSet || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TdxMemData* ds = m_dataSet;
    return Guarded([&] {
        // SetRecNo counts from 1: model row 0 is record 1.
        ds->SetRecNo(index.row() + 1);
        ds->Edit();
        try {
            ds->SetFieldValue(index.column(), value);
            ds->Post();
        } catch (...) {
            ds->Cancel();
            throw;
        }
    });
}
