/*
 * Writes a rectangle to Qt debug output as TRect(left,top,right,bottom).
 */
#include "graphics/TRect.h"
#include <QDebug>

QDebug operator<<(QDebug d, const TRect& r)
{
    QDebugStateSaver s(d);
    d.nospace() << "TRect(" << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
    return d;
}
