/*
 * Tracks whether the data set behind the held data source is open. SetDataSource moves the signal
 * connections to the new source. updateState recomputes the flag on each assignment, on the
 * source's DataSetChanged and on its destruction, and calls ActiveChanged only when the flag
 * flips. The source's DataChanged goes straight to DataSetChanged.
 */
#include "data/TDataLink.h"

TDataLink::TDataLink(QObject* qparent)
    : QObject(qparent)
{
}

void TDataLink::SetDataSource(TDataSource* dataSource)
{
    if (dataSource == m_dataSource)
        return;
    // Drops every connection from the old source to this link, so its signals stop reaching it.
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (dataSource) {
        connect(dataSource, &TDataSource::DataSetChanged, this, &TDataLink::updateState);
        connect(dataSource, &QObject::destroyed, this, &TDataLink::updateState);
        connect(dataSource, &TDataSource::DataChanged, this, [this] { DataSetChanged(); });
    }
    updateState();
}

TDataSet* TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void TDataLink::ActiveChanged() { }

void TDataLink::DataSetChanged() { }

void TDataLink::updateState()
{
    const TDataSet* ds = DataSet();
    const bool active = ds && ds->Active();
    if (active == m_active)
        return;
    m_active = active;
    ActiveChanged();
}
