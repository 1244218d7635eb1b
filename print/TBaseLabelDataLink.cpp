#include "TBaseLabelDataLink.h"

#include "TBaseLabelPrint.h"

TBaseLabelDataLink::TBaseLabelDataLink(TBaseLabelPrint* owner)
    : m_owner(owner)
{
}

void TBaseLabelDataLink::ActiveChanged()
{
    m_owner->Refresh();
    TDataLink::ActiveChanged();
}
