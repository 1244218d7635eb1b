#pragma once
#include "base/TPersistent.h"
#include "graphics/TColor.h"

#include <QFlags>
#include <QFont>
#include <QMetaType>

namespace Graphics
{
Q_NAMESPACE
enum TFontPitch { fpDefault, fpVariable, fpFixed };
Q_ENUM_NS(TFontPitch)
// Set members are bits in the order of the original enumeration.
enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)
} // namespace Graphics
Q_DECLARE_OPERATORS_FOR_FLAGS(Graphics::TFontStyles)
// The enumerations and their values are used unqualified throughout.
using Graphics::fpDefault;
using Graphics::fpFixed;
using Graphics::fpVariable;
using Graphics::fsBold;
using Graphics::fsItalic;
using Graphics::fsStrikeOut;
using Graphics::fsUnderline;
using Graphics::TFontPitch;
using Graphics::TFontStyle;
using Graphics::TFontStyles;

// A font character set, written by its platform name (DEFAULT_CHARSET ...).
struct TFontCharset {
    int value = 1;
    constexpr TFontCharset() = default;
    constexpr TFontCharset(int v)
        : value(v)
    {
    }
    constexpr operator int() const { return value; }
};
Q_DECLARE_METATYPE(TFontCharset)
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
constexpr int SYMBOL_CHARSET = 2;
constexpr int OEM_CHARSET = 255;
bool CharsetToIdent(int charset, QString& ident);
bool IdentToCharset(const QString& ident, int& charset);

// What decides the face and the size a font draws with; the key of the drawing caches.
struct FontFace {
    QString name;
    int height = 0;
    TFontStyles style;
    TFontPitch pitch = fpDefault;

    bool operator==(const FontFace& o) const
    {
        return height == o.height && style == o.style && pitch == o.pitch && name == o.name;
    }
    bool operator!=(const FontFace& o) const { return !(*this == o); }
    // The font to draw with; computed once per face and thread.
    QFont toQFont() const;
};
size_t qHash(const FontFace& face, size_t seed = 0) noexcept;

// A font value as the original platform has it. Height < 0 is the em height in pixels (the
// character height without internal leading), Height > 0 the cell height (ascent + descent).
// Size is in points; Size and Height are linked through PixelsPerInch (Size is not stored:
// the Height is). Changed is emitted after every change. Heights beyond MaxHeight pixels and
// sizes beyond MaxSize points are refused (Exception): no label printer draws them, and the
// drawing code's arithmetic stays far from overflow.
class TFont : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TFontCharset Charset READ Charset WRITE SetCharset)
    Q_PROPERTY(TColor Color READ Color WRITE SetColor)
    Q_PROPERTY(int Height READ Height WRITE SetHeight)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(int Orientation READ Orientation WRITE SetOrientation)
    Q_PROPERTY(Graphics::TFontPitch Pitch READ Pitch WRITE SetPitch)
    Q_PROPERTY(int Size READ Size WRITE SetSize)
    Q_PROPERTY(Graphics::TFontStyles Style READ Style WRITE SetStyle)
public:
    // Qt's font metrics overflow from about 28,000 pixels; this is a letter of 35 cm at
    // 1200 pixels per inch.
    static constexpr int MaxHeight = 16384;
    static constexpr int MaxSize = 3000;

    // The platform's default font: "Tahoma", 8 points (Height -11 at 96 pixels per inch),
    // clWindowText, DEFAULT_CHARSET, no style.
    explicit TFont(QObject* qparent = nullptr);

    TFontCharset Charset() const { return m_charset; }
    void SetCharset(TFontCharset v);
    TColor Color() const { return m_color; }
    void SetColor(TColor v);
    int Height() const { return m_height; }
    void SetHeight(int v);
    QString Name() const { return m_name; }
    void SetName(const QString& v);
    int Orientation() const { return m_orientation; }
    void SetOrientation(int v);
    TFontPitch Pitch() const { return m_pitch; }
    void SetPitch(TFontPitch v);
    // -MulDiv(Height, 72, PixelsPerInch)
    int Size() const;
    // Height := -MulDiv(Size, PixelsPerInch, 72)
    void SetSize(int points);
    TFontStyles Style() const { return m_style; }
    void SetStyle(TFontStyles v);

    int PixelsPerInch() const { return m_ppi; }
    // Changes the resolution only; Height stays (as the original platform's field).
    void SetPixelsPerInch(int ppi) { m_ppi = ppi > 0 ? ppi : 96; }

    // Takes all settings of another font. Of another resolution, the point Size is kept and
    // the Height recomputed for this one (a -11 font of 96 ppi is -33 at 300 ppi... rounded
    // as the platform does: 8 pt at 300 ppi is -33).
    void Assign(const TFont& src);

    // The font to draw with on a device of this font's resolution.
    QFont ToQFont() const { return face().toQFont(); }
    FontFace face() const { return { m_name, m_height, m_style, m_pitch }; }

Q_SIGNALS:
    void Changed();

private:
    void changed();

    TFontCharset m_charset = DEFAULT_CHARSET;
    TColor m_color = clWindowText;
    int m_height = -11;
    QString m_name = QStringLiteral("Tahoma");
    int m_orientation = 0;
    TFontPitch m_pitch = fpDefault;
    TFontStyles m_style;
    int m_ppi = 96;
    int m_updating = 0;
};
