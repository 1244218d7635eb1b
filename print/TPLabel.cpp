/*
 * Holds one label's millimetre settings and keeps its device size in step with the owning job.
 * Setters that change a value call the owner's Refresh so the sheet is recomputed.
 */
#include "TPLabel.h"

#include "TBaseLabelPrint.h"

TPLabel::TPLabel(TBaseLabelPrint* owner)
    : m_owner(owner)
    , m_border(std::make_unique<TPLabelBorder>(owner))
{
}

TPLabel::~TPLabel() = default;

void TPLabel::SetOrientation(TPrintOrientation value)
{
    if (value == m_orientation)
        return;
    m_orientation = value;
    m_owner->Refresh();
}

void TPLabel::SetBorder(TPLabelBorder* value)
{
    // A null border, or the label's own border, changes nothing. Otherwise the owned border copies
    // the sides, and the given pointer is never kept.
    if (value && value != m_border.get())
        m_border->Assign(value);
}

void TPLabel::SetMiddle(double mm)
{
    // The !(mm >= 0) test also rejects NaN, because every comparison with NaN is false.
    if (mm == m_middle || !(mm >= 0))
        return;
    m_middle = mm;
    m_owner->Refresh();
}

void TPLabel::SetLHeight(double mm)
{
    // Unlike SetMiddle, there is no equality check here, so the owner is refreshed on every call.
    m_lHeight = mm;
    m_deviceHeight = m_owner->MMToDeviceY(m_lHeight);
    m_owner->Refresh();
}

void TPLabel::SetLWidth(double mm)
{
    m_lWidth = mm;
    m_deviceWidth = m_owner->MMToDeviceX(m_lWidth + 0.1);
    m_owner->Refresh();
}

void TPLabel::UpdateDeviceSize()
{
    m_deviceHeight = m_owner->MMToDeviceY(m_lHeight);
    m_deviceWidth = m_owner->MMToDeviceX(m_lWidth + 0.1);
}

// SetMiddle, SetLWidth and SetLHeight each refresh the owner, so one Assign can refresh it up to
// three times.
void TPLabel::Assign(TPLabel* source)
{
    if (!source)
        return;
    m_border->Assign(source->Border());
    SetMiddle(source->Middle());
    SetLWidth(source->LWidth());
    SetLHeight(source->LHeight());
}
