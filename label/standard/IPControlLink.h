/*
 * Declares what a print job calls on one field: its styles and text, drawing with the field's own
 * settings or with a given font, colour, alignments and angle, and a reverse draw.
 */
#pragma once
#include "Graphic.h"
#include "Interfaces.h"

#include "graphics/TCanvas.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"
#include "graphics/TRect.h"

#include <QString>

// One field of a Standard layout as one print job sees it.
class IPControlLink
{
public:
    virtual ~IPControlLink() = default;
    virtual TPControlStyles GetStyles() = 0;
    virtual QString GetText() = 0;
    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual void DrawWith(TCanvas& canvas, const TRect& rect, const TFont* font, TColor backColor, TVAlignment vAlign,
        THAlignment hAlign, TAngle angle)
        = 0;
    virtual void DrawReverse(TCanvas& canvas, const TRect& rect) = 0;
};
