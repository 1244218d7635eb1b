#pragma once
#include "Graphic.h"
#include "graphics/TRect.h"

// The arithmetic of DrawAlignedText, apart from any device: which font height the Auto
// alignment across the text sets, and where the text goes for given text metrics.

// The font height the alignment across the text fits (only when setHeight), and the length
// along the text that is available.
struct TextHeightFit {
    bool setHeight = false;
    // Positive: cell height; negative: em height (ta90/ta270 measure with L - R).
    int height = 0;
    int available = 0;
};
TextHeightFit FitTextHeight(const TRect& r, TVAlignment vAlign, THAlignment hAlign, TAngle angle);

// Where the text goes: (X, Y) is the top-left corner of the unturned text, which turns about it.
struct TextPlacement {
    // The alignments after shrink-to-fit.
    TVAlignment vAlign = taVAuto;
    THAlignment hAlign = taHAuto;
    // False for an empty text (TW or TH below 1): nothing is drawn.
    bool placed = false;
    int X = 0;
    int Y = 0;
    // Alignment along the text is Auto: the text is stretched or compressed to the available
    // length; width is the average character width that gives it.
    bool stretch = false;
    int width = 0;
    // ta90/ta270 with taHAuto draw with the positive (cell) height R - L.
    bool setHeight = false;
    int height = 0;
    int available = 0;
};

// TW, TH: the text's width and height, A: the average character width, all measured with the
// font of FitTextHeight.
TextPlacement PlaceText(
    const TRect& r, TVAlignment vAlign, THAlignment hAlign, TAngle angle, bool shrinkToFit, int TW, int TH, int A);
