#pragma once
#include "standard/TPControl.h"

#include <QList>

// Records what the Standard fields hand the text-drawing routine, while it lives.
class DrawRecorder
{
public:
    struct Call {
        const TFont* font;
        bool outline;
        TColor backColor;
        bool transparent;
        TVAlignment vAlign;
        THAlignment hAlign;
        TAngle angle;
        QString text;
        bool shrinkToFit;
        TRect rect;
    };
    DrawRecorder();
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder&) = delete;
    DrawRecorder& operator=(const DrawRecorder&) = delete;

    QList<Call> calls;
};
