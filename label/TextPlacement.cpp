/*
 * Works out where an aligned, possibly turned text goes in a rectangle, without drawing anything.
 * FitTextHeight uses the Auto alignment across the text to decide whether the font height is tied
 * to the rectangle, and how much length the text may take. PlaceText takes that available length
 * together with measured text metrics and applies shrink-to-fit. It yields the anchor corner, plus
 * an optional stretch width and cell height for the drawing routine.
 */
#include "TextPlacement.h"

#include "base/MathUtil.h"

namespace
{
bool Upright(TAngle a)
{
    return a == ta0 || a == ta180;
}
} // namespace

TextHeightFit FitTextHeight(const TRect& r, TVAlignment vAlign, THAlignment hAlign, TAngle angle)
{
    TextHeightFit fit;
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    if (Upright(angle)) {
        if (vAlign == taVAuto) {
            fit.setHeight = true;
            fit.height = B - T;
        }
        fit.available = R - L;
    } else {
        if (hAlign == taHAuto) {
            fit.setHeight = true;
            // For a rectangle with L 0 and R 20 this gives a height of -20.
            fit.height = L - R;
        }
        fit.available = B - T;
    }
    return fit;
}

TextPlacement PlaceText(
    const TRect& r, TVAlignment vAlign, THAlignment hAlign, TAngle angle, bool shrinkToFit, int TW, int TH, int A)
{
    TextPlacement p;
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    p.available = FitTextHeight(r, vAlign, hAlign, angle).available;
    // A text longer than the room switches the alignment along the text to Auto, so the Auto case
    // below compresses it to the available length.
    if (shrinkToFit && TW > p.available) {
        if (Upright(angle))
            hAlign = taHAuto;
        else
            vAlign = taVAuto;
    }
    p.vAlign = vAlign;
    p.hAlign = hAlign;
    // The alignments set after shrink-to-fit are returned even for an empty text.
    if (TH < 1 || TW < 1)
        return p;
    p.placed = true;

    auto stretchTo = [&](int length) {
        p.stretch = true;
        // Gives the average character width that makes the text fill length: with TW 200, A 10 and
        // length 100, this is 100 / (200 / 10) = 5.
        p.width = Round(length / (double(TW) / A));
    };

    switch (angle) {
    case ta0:
        switch (vAlign) {
        case taVAuto:
            p.Y = T;
            break;
        case taTop:
            p.Y = T;
            break;
        case taBottom:
            p.Y = B - TH;
            break;
        case taVCenter:
            // Div splits the spare height between top and bottom: with T 0, B 30 and TH 10, the
            // text starts at 10.
            p.Y = T + Div(B - T - TH, 2);
            break;
        }
        switch (hAlign) {
        case taHAuto:
            p.X = L;
            stretchTo(R - L);
            break;
        case taLeft:
            p.X = L;
            break;
        case taRight:
            p.X = R - TW;
            break;
        case taHCenter:
            // R - (TW + width) / 2 equals L + (width - TW) / 2: with L 0, R 100 and TW 40, X = 100
            // - 70 = 30.
            p.X = R - Div(TW + (R - L), 2);
            break;
        }
        break;
    case ta90:
        switch (vAlign) {
        case taVAuto:
            // Text reading bottom to top has its unturned top-left corner at the bottom, and it
            // runs upward by TW from Y.
            p.Y = B;
            stretchTo(B - T);
            break;
        case taTop:
            p.Y = T + TW;
            break;
        case taBottom:
            p.Y = B;
            break;
        case taVCenter:
            p.Y = B - Div(B - T - TW, 2);
            break;
        }
        switch (hAlign) {
        case taHAuto:
            p.X = L;
            p.setHeight = true;
            p.height = R - L;
            break;
        case taLeft:
            p.X = L;
            break;
        case taRight:
            p.X = R - TH;
            break;
        case taHCenter:
            p.X = R - Div(TH + (R - L), 2);
            break;
        }
        break;
    case ta180:
        switch (vAlign) {
        case taVAuto:
            // At ta180 the corner sits at the bottom right, so Auto and Bottom both anchor at B,
            // and Top needs T + TH.
            p.Y = B;
            break;
        case taTop:
            p.Y = T + TH;
            break;
        case taBottom:
            p.Y = B;
            break;
        case taVCenter:
            p.Y = B - Div(B - T - TH, 2);
            break;
        }
        switch (hAlign) {
        case taHAuto:
            p.X = R;
            stretchTo(R - L);
            break;
        case taLeft:
            p.X = L + TW;
            break;
        case taRight:
            p.X = R;
            break;
        case taHCenter:
            p.X = L + Div(TW + (R - L), 2);
            break;
        }
        break;
    case ta270:
        switch (vAlign) {
        case taVAuto:
            // At ta270 the text runs down from the top, so its corner is at the top right and Auto
            // anchors at T.
            p.Y = T;
            stretchTo(B - T);
            break;
        case taTop:
            p.Y = T;
            break;
        case taBottom:
            p.Y = B - TW;
            break;
        case taVCenter:
            // This also centres the text: with T 0, B 100 and TW 40, Y = 100 - 70 = 30.
            p.Y = B - Div(TW + (B - T), 2);
            break;
        }
        switch (hAlign) {
        case taHAuto:
            p.X = R;
            p.setHeight = true;
            p.height = R - L;
            break;
        case taLeft:
            p.X = L + TH;
            break;
        case taRight:
            p.X = R;
            break;
        case taHCenter:
            p.X = L + Div(TH + (R - L), 2);
            break;
        }
        break;
    }
    return p;
}
