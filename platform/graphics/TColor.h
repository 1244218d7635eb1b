#pragma once
#include <QColor>
#include <QMetaType>
#include <QString>
#include <cstdint>

// A colour as the original platform stores it: 0x00BBGGRR (red in the low byte), the
// "no colour" value clNone, and system colours 0xFF0000nn mapped to fixed RGB values.
// A distinct type (not a bare int) so that component text can write colours by name.
struct TColor {
    int32_t value = 0;
    constexpr TColor() = default;
    constexpr TColor(int32_t v)
        : value(v)
    {
    }
    constexpr TColor(uint32_t v)
        : value(int32_t(v))
    {
    }
    constexpr operator int32_t() const { return value; }
};
Q_DECLARE_METATYPE(TColor)

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr uint32_t clSystemColor = 0xFF000000u;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

// The 0x00BBGGRR value of a colour; system colours resolve to their fixed RGB values.
// clNone and clDefault have no RGB value and give black here: callers test for them first.
uint32_t ColorToRGB(TColor c);
// The colour to paint with. clNone gives a fully transparent colour.
QColor ColorToQColor(TColor c);
// A plain RGB colour (alpha ignored) as 0x00BBGGRR.
TColor QColorToColor(const QColor& c);
// The platform names of colours: "clRed", "clWindowText", "clNone" ...
bool ColorToIdent(TColor c, QString& ident);
bool IdentToColor(const QString& ident, TColor& c); // without regard to case
