/*
 * Remembers the record count, -1 while inactive, so cursor moves that leave it alone schedule no
 * refresh; activation changes refresh at once, before the base class sees them.
 */
#include "TBaseLabelDataLink.h"

#include "TBaseLabelPrint.h"

TBaseLabelDataLink::TBaseLabelDataLink(TBaseLabelPrint* owner)
    : m_owner(owner)
{
}

int TBaseLabelDataLink::recordCount() const
{
    const TDataSet* ds = DataSet();
    return Active() && ds ? ds->RecordCount() : -1;
}

void TBaseLabelDataLink::DataSetChanged()
{
    const int count = recordCount();
    if (count == m_recordCount)
        return;
    m_recordCount = count;
    m_owner->RefreshLater();
}

void TBaseLabelDataLink::ActiveChanged()
{
    m_recordCount = recordCount();
    m_owner->Refresh();
    TDataLink::ActiveChanged();
}
