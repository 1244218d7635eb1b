/*
 * Implements the concrete parts of the data set and data source: a field lookup by name that
 * throws, a base field description, and the source's link to one data set. The source forwards
 * that set's signals and unlinks itself when the set is removed.
 */
#include "data/DataSet.h"

#include "base/Exceptions.h"
#include "base/LangText.h"

// Watchers meet a data set or data source still of its class (they compare and let go of it).
TDataSet::~TDataSet()
{
    NotifyWatchersOfRemoval();
}

int TDataSet::FieldByName(const QString& name) const
{
    const int i = FindField(name);
    if (i < 0)
        throw Exception(LangText("err_field_missing", { name }));
    return i;
}

TFieldDef TDataSet::FieldDef(int index) const
{
    TFieldDef def;
    // DataType keeps its default, ftUnknown.
    def.Name = FieldName(index);
    def.Size = FieldSize(index);
    return def;
}

TDataSource::~TDataSource()
{
    NotifyWatchersOfRemoval();
}

void TDataSource::SetDataSet(TDataSet* ds)
{
    if (ds == m_dataSet)
        return;
    // Every connection from the old data set to this source is dropped before it changes, so old
    // signals do not reach the source after the switch.
    if (m_dataSet) {
        disconnect(m_dataSet, nullptr, this, nullptr);
        RemoveFreeNotification(m_dataSet);
    }
    m_dataSet = ds;
    if (ds) {
        FreeNotification(ds);
        // A scroll of the data set reaches listeners as DataChanged, just as an edit does.
        connect(ds, &TDataSet::ActiveChanged, this, &TDataSource::DataSetChanged);
        connect(ds, &TDataSet::DataChanged, this, &TDataSource::DataChanged);
        connect(ds, &TDataSet::Scrolled, this, &TDataSource::DataChanged);
    }
    Q_EMIT DataSetChanged();
}

void TDataSource::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    // When the linked data set is being removed, the source unlinks itself, so neither the pointer
    // nor the connections outlive it.
    if (operation == TOperation::opRemove && component == m_dataSet)
        SetDataSet(nullptr);
}
