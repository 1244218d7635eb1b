/*
 * Installs a text-drawing routine that appends each call's arguments, except the canvas, to calls
 * while the recorder lives, and resets the routine to empty when it is destroyed.
 */
#include "support_DrawRecorder.h"

DrawRecorder::DrawRecorder()
{
    TPControl::SetDrawTextProc(
        [this](TCanvas&, const TRect& rect, const TFont* font, bool outline, TColor backColor, bool transparent,
            TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text, bool shrinkToFit) {
            calls.append({ font, outline, backColor, transparent, vAlign, hAlign, angle, text, shrinkToFit, rect });
        });
}

DrawRecorder::~DrawRecorder()
{
    TPControl::SetDrawTextProc({});
}
