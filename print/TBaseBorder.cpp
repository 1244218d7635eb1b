/*
 * Keeps a border's four millimetre sides and their device-unit copies, which the owning job
 * computes. All four setters, and so Assign, go through the virtual setBorder; the stored sides
 * change only through storeSide, which an override can call.
 */
#include "TBaseBorder.h"

#include "TBaseLabelPrint.h"

TBaseBorder::TBaseBorder(TBaseLabelPrint* owner)
    : m_owner(owner)
{
    // Called during construction, setBorder resolves to this class's version whatever the dynamic
    // type.
    SetTop(0);
    SetLeft(0);
    SetBottom(0);
    SetRight(0);
}

void TBaseBorder::setBorder(int, double)
{
    UpdateDeviceMargins();
    m_owner->Refresh();
}

void TBaseBorder::UpdateDeviceMargins()
{
    m_owner->BorderToDevice(m_deviceMargins, m_top, m_left, m_right, m_bottom);
}

bool TBaseBorder::storeSide(int side, double value)
{
    double* field = nullptr;
    switch (side) {
    case 0:
        field = &m_left;
        break;
    case 1:
        field = &m_top;
        break;
    case 2:
        field = &m_right;
        break;
    case 3:
        field = &m_bottom;
        break;
    default:
        return false;
    }
    if (value == *field || !(value >= 0))
        return false;
    *field = value;
    return true;
}

void TBaseBorder::Assign(TBaseBorder* source)
{
    if (!source)
        return;
    SetTop(source->Top());
    SetLeft(source->Left());
    SetRight(source->Right());
    SetBottom(source->Bottom());
}
