#pragma once
#include "graphics/TCanvas.h"
#include "graphics/TColor.h"
#include "graphics/TFont.h"
#include "graphics/TRect.h"

#include <QObject>
#include <QString>

// Text placement in a rectangle, the millimetre/pixel conversion of the screen and the one
// routine that draws every label text.
namespace Graphic
{
Q_NAMESPACE
// Direction of the text, counter-clockwise: ta90 reads bottom to top, ta270 top to bottom.
enum TAngle { ta0, ta90, ta180, ta270 };
Q_ENUM_NS(TAngle)
enum THAlignment { taHAuto, taLeft, taRight, taHCenter };
Q_ENUM_NS(THAlignment)
enum TVAlignment { taVAuto, taTop, taBottom, taVCenter };
Q_ENUM_NS(TVAlignment)
} // namespace Graphic
// The enumerations and their values are used unqualified throughout.
using Graphic::ta0;
using Graphic::ta180;
using Graphic::ta270;
using Graphic::ta90;
using Graphic::taBottom;
using Graphic::taHAuto;
using Graphic::taHCenter;
using Graphic::taLeft;
using Graphic::TAngle;
using Graphic::taRight;
using Graphic::taTop;
using Graphic::taVAuto;
using Graphic::taVCenter;
using Graphic::THAlignment;
using Graphic::TVAlignment;

// Screen pixels <-> millimetres at the screen's pixels per inch; not rounded.
double PixelsToMM(double pixels);
double MMToPixels(double mm);

// Cuts the rectangle into count equal stripes (direction 0: side by side, 1: one above the
// other; any other direction gives the whole rectangle) and returns stripe index.
TRect SplitRect(const TRect& rect, int direction, int count, int index);

TAngle RotateAngle180(TAngle a);
TAngle RotateAngle90(TAngle a);
TVAlignment MirrorVAlignment(TVAlignment a);
THAlignment MirrorHAlignment(THAlignment a);

// Draws text as one line into rect, clipped to it. font may be null (the canvas font is used);
// outline draws black-bordered glyphs filled with the font's colour and needs a font. The
// canvas font is given back afterwards; brush and pen stay as the drawing set them.
void DrawAlignedText(TCanvas& canvas, const TRect& rect, const TFont* font, bool outline, TColor backColor,
    bool transparent, TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text, bool shrinkToFit);
// The same with the angle turned by RotateAngle90.
void DrawAlignedTextRotated90(TCanvas& canvas, const TRect& rect, const TFont* font, bool outline, TColor backColor,
    bool transparent, TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text, bool shrinkToFit);
