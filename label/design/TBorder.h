/*
 * Declares the set of border lines that a design element owns, exposed as eight Qt properties. The
 * element passes itself as owner so that any change repaints it. Assign copies a whole set with a
 * single repaint, and AnyLine lets drawing skip a border with no lines.
 */
#pragma once
#include "component/Component.h"

class TCustomDesignCtrl;

// The eight optional border lines of a design element. Each setter repaints the element,
// also when the value does not change.
class TBorder : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(bool Left READ Left WRITE SetLeft)
    Q_PROPERTY(bool Right READ Right WRITE SetRight)
    Q_PROPERTY(bool Top READ Top WRITE SetTop)
    Q_PROPERTY(bool Bottom READ Bottom WRITE SetBottom)
    Q_PROPERTY(bool LT_RB READ LT_RB WRITE SetLT_RB)
    Q_PROPERTY(bool LB_RT READ LB_RT WRITE SetLB_RT)
    Q_PROPERTY(bool VMiddle READ VMiddle WRITE SetVMiddle)
    Q_PROPERTY(bool HMiddle READ HMiddle WRITE SetHMiddle)
public:
    explicit TBorder(TCustomDesignCtrl* owner = nullptr);

    bool Left() const { return m_left; }
    bool Right() const { return m_right; }
    bool Top() const { return m_top; }
    bool Bottom() const { return m_bottom; }
    bool LT_RB() const { return m_ltRb; }
    bool LB_RT() const { return m_lbRt; }
    bool VMiddle() const { return m_vMiddle; }
    bool HMiddle() const { return m_hMiddle; }
    void SetLeft(bool v);
    void SetRight(bool v);
    void SetTop(bool v);
    void SetBottom(bool v);
    void SetLT_RB(bool v);
    void SetLB_RT(bool v);
    void SetVMiddle(bool v);
    void SetHMiddle(bool v);

    // Takes the eight lines of another border (one repaint).
    void Assign(const TBorder& other);
    // True when at least one of the eight lines is on; DrawBorder returns at once otherwise.
    bool AnyLine() const;

private:
    void set(bool& field, bool v);

    // Not owned, and may be null; then changes repaint nothing.
    TCustomDesignCtrl* m_owner;
    // Every line starts off, so a new border draws nothing.
    bool m_right = false;
    bool m_bottom = false;
    bool m_vMiddle = false;
    bool m_lbRt = false;
    bool m_ltRb = false;
    bool m_hMiddle = false;
    bool m_top = false;
    bool m_left = false;
};
