#pragma once
#include "component/Component.h"

class TBaseLabelPrint;

// The four sides of a border in device units, whole numbers.
struct TDeviceMargins {
    double Top = 0;
    double Left = 0;
    double Right = 0;
    double Bottom = 0;
};

// Four margins of a rectangle in millimetres, with their copies in device units of the
// owning print job. Sides: 0 left, 1 top, 2 right, 3 bottom.
class TBaseBorder : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(double _Top READ Top WRITE SetTop)
    Q_PROPERTY(double _Left READ Left WRITE SetLeft)
    Q_PROPERTY(double _Bottom READ Bottom WRITE SetBottom)
    Q_PROPERTY(double _Right READ Right WRITE SetRight)
public:
    // Four sides of 0 mm.
    explicit TBaseBorder(TBaseLabelPrint* owner);

    TBaseLabelPrint* Owner() const { return m_owner; }
    const TDeviceMargins& DeviceMargins() const { return m_deviceMargins; }

    double Top() const { return m_top; }
    double Left() const { return m_left; }
    double Bottom() const { return m_bottom; }
    double Right() const { return m_right; }
    void SetLeft(double mm) { setBorder(0, mm); }
    void SetTop(double mm) { setBorder(1, mm); }
    void SetRight(double mm) { setBorder(2, mm); }
    void SetBottom(double mm) { setBorder(3, mm); }

    // Base: stores nothing; recomputes the device margins and refreshes the owner.
    virtual void setBorder(int side, double value);
    // Takes the four sides of another border, through the setters.
    Q_INVOKABLE void Assign(TBaseBorder* source);
    // Device margins again at the owner's current resolution, without refreshing.
    void UpdateDeviceMargins();

protected:
    // Stores value into the side when it differs and is not negative; returns whether it did.
    bool storeSide(int side, double value);

private:
    TDeviceMargins m_deviceMargins;
    TBaseLabelPrint* m_owner;
    double m_bottom = 0;
    double m_top = 0;
    double m_left = 0;
    double m_right = 0;
};
