/*
 * Keeps one print job's links to a layout's fields. Orientation and visibility are answered by
 * reading the print job's Styles and IsLeft2Right at each call, and are false when there is no
 * job.
 */
#include "standard/TPControlList.h"
#include "base/LangText.h"

#include "base/Exceptions.h"

// Middle and Signature links exist from the start with no field, so their getters never return
// null.
TPControlList::TPControlList(IBasePrintLabel* printJob, TDataLink* dataLink)
    : m_printJob(printJob)
    , m_dataLink(dataLink)
    , m_middle(std::make_unique<TPControlLink>(this, nullptr))
    , m_signature(std::make_unique<TPControlLink>(this, nullptr))
{
}

TPControlList::~TPControlList() = default;

bool TPControlList::Skipped() const
{
    return m_printJob && !m_printJob->IsLeft2Right();
}

bool TPControlList::Middle_Visible() const
{
    return m_printJob && m_printJob->GetStyles().testFlag(fsMiddle);
}

bool TPControlList::LeftSign_Visible() const
{
    return m_printJob && m_printJob->GetStyles().testFlag(fsLeftSign);
}

bool TPControlList::RightSign_Visible() const
{
    return m_printJob && m_printJob->GetStyles().testFlag(fsRightSign);
}

void TPControlList::AddControl(TPControl* control)
{
    // IndexOfControl compares fields, so adding the same field twice keeps one link; the lookup
    // also hands the data source to each field it passes.
    if (IndexOfControl(control) < 0)
        m_items.push_back(std::make_unique<TPControlLink>(this, control));
}

int TPControlList::IndexOfControl(TPControl* control)
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->GetControl() == control)
            return int(i);
    return -1;
}

void TPControlList::SetMiddleControl(TPControl* control)
{
    m_middle->SetControl(control);
}

void TPControlList::SetSignatureControl(TPControl* control)
{
    m_signature->SetControl(control);
}

TPControlLink* TPControlList::GetItem(int index) const
{
    // With three items, both 3 and -1 throw.
    if (index < 0 || index >= FieldCount())
        throw Exception(LangText("err_list_index", { QString::number(index) }));
    return m_items[size_t(index)].get();
}

TDataSource* TPControlList::GetDataSource() const
{
    return m_dataLink ? m_dataLink->DataSource() : nullptr;
}

void TPControlList::Clear()
{
    // The fields themselves stay with the layout.
    m_items.clear();
}
