#pragma once
#include "Graphic.h"
#include "design/TCustomDesignCtrl.h"

// A design element whose content is turned by a text angle.
class TCustomDesignCtrlwithAngle : public TCustomDesignCtrl
{
    Q_OBJECT
    Q_PROPERTY(Graphic::TAngle Angle READ Angle WRITE SetAngle)
public:
    explicit TCustomDesignCtrlwithAngle(TComponent* owner = nullptr);

    TAngle Angle() const { return m_angle; }
    void SetAngle(TAngle angle);

protected:
    TCustomDesignCtrlwithAngle(TComponent* owner, const QMetaObject* cls);

private:
    TAngle m_angle = ta0;
};
