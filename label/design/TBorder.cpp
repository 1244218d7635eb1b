/*
 * Stores the eight border lines of a design element. Each setter and Assign ask the owning element
 * to repaint, when there is an owner.
 */
#include "design/TBorder.h"

#include "design/TCustomDesignCtrl.h"

TBorder::TBorder(TCustomDesignCtrl* owner)
    : m_owner(owner)
{
}

void TBorder::set(bool& field, bool v)
{
    // The value is stored without any comparison; a border with no owner only keeps the value.
    field = v;
    if (m_owner)
        m_owner->Repaint();
}

void TBorder::SetLeft(bool v)
{
    set(m_left, v);
}
void TBorder::SetRight(bool v)
{
    set(m_right, v);
}
void TBorder::SetTop(bool v)
{
    set(m_top, v);
}
void TBorder::SetBottom(bool v)
{
    set(m_bottom, v);
}
void TBorder::SetLT_RB(bool v)
{
    set(m_ltRb, v);
}
void TBorder::SetLB_RT(bool v)
{
    set(m_lbRt, v);
}
void TBorder::SetVMiddle(bool v)
{
    set(m_vMiddle, v);
}
void TBorder::SetHMiddle(bool v)
{
    set(m_hMiddle, v);
}

void TBorder::Assign(const TBorder& other)
{
    m_right = other.m_right;
    m_bottom = other.m_bottom;
    m_vMiddle = other.m_vMiddle;
    m_lbRt = other.m_lbRt;
    m_ltRb = other.m_ltRb;
    m_hMiddle = other.m_hMiddle;
    m_top = other.m_top;
    m_left = other.m_left;
    // A border with no owner, as the default constructor makes, only copies the lines.
    if (m_owner)
        m_owner->Repaint();
}

bool TBorder::AnyLine() const
{
    return m_right || m_bottom || m_vMiddle || m_lbRt || m_ltRb || m_hMiddle || m_top || m_left;
}
