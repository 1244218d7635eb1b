#pragma once
#include "data/TdxMemData.h"

#include <QAbstractTableModel>
#include <QPointer>

// The records of an in-memory dataset as a table model for a grid: one row per record the
// cursor sees, one column per field (column 0 is RecId, which a grid hides). Editing a cell
// moves the dataset to that record, edits, sets and posts, so the dataset's events run.
class MemDataModel : public QAbstractTableModel, private RecordObserver
{
    Q_OBJECT
public:
    explicit MemDataModel(TdxMemData* dataSet, QObject* parent = nullptr);
    ~MemDataModel() override;

    TdxMemData* DataSet() const { return m_dataSet; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Errors (a value the field cannot hold) are shown through the error guard; false then.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void RecordsAboutToBeReset() override { beginResetModel(); }
    void RecordsReset() override;
    void RecordAboutToBeInserted(int row) override { beginInsertRows(QModelIndex(), row, row); }
    void RecordInserted() override;
    void RecordAboutToBeRemoved(int row) override { beginRemoveRows(QModelIndex(), row, row); }
    void RecordRemoved() override;
    void RecordChanged(int row) override;

    QPointer<TdxMemData> m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
};
