/*
 * Converts the platform's colour values to RGB and Qt colours and back, and maps them to and from
 * their platform names. ColorToQColor goes through ColorToRGB. ColorToRGB looks system colours up
 * in a fixed table and keeps the low three bytes of any other value. The two name functions share
 * one table of value–name pairs.
 */
#include "graphics/TColor.h"

#include "base/IdentNames.h"

namespace
{
struct ColorName {
    int32_t value;
    const char* name;
};
// The value–name pairs for ColorToIdent and IdentToColor. Only values listed here have a name, so
// a plain RGB value such as 0x123456 has none.
const ColorName kNames[] = {
    { clBlack, "clBlack" },
    { clMaroon, "clMaroon" },
    { clGreen, "clGreen" },
    { clOlive, "clOlive" },
    { clNavy, "clNavy" },
    { clPurple, "clPurple" },
    { clTeal, "clTeal" },
    { clGray, "clGray" },
    { clSilver, "clSilver" },
    { clRed, "clRed" },
    { clLime, "clLime" },
    { clYellow, "clYellow" },
    { clBlue, "clBlue" },
    { clFuchsia, "clFuchsia" },
    { clAqua, "clAqua" },
    { clWhite, "clWhite" },
    { clMoneyGreen, "clMoneyGreen" },
    { clSkyBlue, "clSkyBlue" },
    { clCream, "clCream" },
    { clMedGray, "clMedGray" },
    { clActiveBorder, "clActiveBorder" },
    { clActiveCaption, "clActiveCaption" },
    { clAppWorkSpace, "clAppWorkSpace" },
    { clBackground, "clBackground" },
    { clBtnFace, "clBtnFace" },
    { clBtnHighlight, "clBtnHighlight" },
    { clBtnShadow, "clBtnShadow" },
    { clBtnText, "clBtnText" },
    { clCaptionText, "clCaptionText" },
    { clDefault, "clDefault" },
    { clGradientActiveCaption, "clGradientActiveCaption" },
    { clGradientInactiveCaption, "clGradientInactiveCaption" },
    { clGrayText, "clGrayText" },
    { clHighlight, "clHighlight" },
    { clHighlightText, "clHighlightText" },
    { clHotLight, "clHotLight" },
    { clInactiveBorder, "clInactiveBorder" },
    { clInactiveCaption, "clInactiveCaption" },
    { clInactiveCaptionText, "clInactiveCaptionText" },
    { clInfoBk, "clInfoBk" },
    { clInfoText, "clInfoText" },
    { clMenu, "clMenu" },
    { clMenuBar, "clMenuBar" },
    { clMenuHighlight, "clMenuHighlight" },
    { clMenuText, "clMenuText" },
    { clNone, "clNone" },
    { clScrollBar, "clScrollBar" },
    { cl3DDkShadow, "cl3DDkShadow" },
    { cl3DLight, "cl3DLight" },
    { clWindow, "clWindow" },
    { clWindowFrame, "clWindowFrame" },
    { clWindowText, "clWindowText" },
};

// Fixed RGB (0xRRGGBB) of the system colours by index, as a default Windows desktop shows them.
const uint32_t kSystemRGB[31] = {
    0xC8C8C8,
    0x000000,
    0x99B4D1,
    0xBFCDDB,
    0xF0F0F0,
    0xFFFFFF,
    0x646464,
    0x000000,
    0x000000,
    0x000000,
    0xB4B4B4,
    0xF4F7FC,
    0xABABAB,
    0x0078D7,
    0xFFFFFF,
    0xF0F0F0,
    0xA0A0A0,
    0x6D6D6D,
    0x000000,
    0x000000,
    0xFFFFFF,
    0x696969,
    0xE3E3E3,
    0x000000,
    0xFFFFE1,
    0x000000,
    0x0066CC,
    0xB9D1EA,
    0xD7E4F2,
    0x3399FF,
    0xF0F0F0,
};
} // namespace

uint32_t ColorToRGB(TColor c)
{
    const uint32_t v = uint32_t(c.value);
    // A high byte of 0xFF alone marks a system colour, and its low byte is the table index.
    if ((v & 0xFF000000u) == clSystemColor) {
        const uint32_t idx = v & 0xFF;
        // Indices of 31 and above lie past the table and resolve to black.
        const uint32_t rgb = idx < 31 ? kSystemRGB[idx] : 0;
        // The table holds 0xRRGGBB but the result is 0x00BBGGRR, so red and blue swap: 0x123456
        // becomes 0x563412.
        return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }
    // Neither value has a high byte of 0xFF. Without this test, clNone's low bytes would come out
    // as white.
    if (c == clNone || c == clDefault)
        return 0;
    return v & 0x00FFFFFFu;
}

QColor ColorToQColor(TColor c)
{
    // This is tested before ColorToRGB, which would turn clNone into opaque black.
    if (c == clNone)
        return QColor(0, 0, 0, 0);
    const uint32_t bgr = ColorToRGB(c);
    // Red is the low byte, so clRed (0x0000FF) gives QColor(255, 0, 0).
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& c)
{
    // The high byte stays zero, so the result is never a system colour or clNone: QColor(255, 0,
    // 0) gives 0x0000FF, which is clRed.
    return TColor(int32_t(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16)));
}

bool ColorToIdent(TColor c, QString& ident)
{
    return IdentOfValue(kNames, c.value, ident);
}

bool IdentToColor(const QString& ident, TColor& c)
{
    int value = 0;
    if (!ValueOfIdent(kNames, ident, value))
        return false;
    c = TColor(value);
    return true;
}
