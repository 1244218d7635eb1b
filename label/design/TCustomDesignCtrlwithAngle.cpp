/*
 * Builds angled design elements and sets their text angle, redrawing only when the angle changes.
 */
#include "design/TCustomDesignCtrlwithAngle.h"

// Passes this class's meta-object, which the base uses for the unique default name.
TCustomDesignCtrlwithAngle::TCustomDesignCtrlwithAngle(TComponent* owner)
    : TCustomDesignCtrlwithAngle(owner, &staticMetaObject)
{
}

TCustomDesignCtrlwithAngle::TCustomDesignCtrlwithAngle(TComponent* owner, const QMetaObject* cls)
    : TCustomDesignCtrl(owner, cls)
{
}

void TCustomDesignCtrlwithAngle::SetAngle(TAngle angle)
{
    if (angle == m_angle)
        return;
    m_angle = angle;
    Repaint();
}
