/*
 * Implements the font value. Its setters refuse heights and sizes out of range, emit Changed only
 * on a real change, and convert between the point Size and the pixel Height through the font's
 * resolution. For drawing, a FontFace becomes a QFont through a per-thread cache. makeQFont sets a
 * negative height directly as the pixel size, and finds the pixel size for a positive cell height
 * by a search. The charset table supplies the platform names of character sets.
 */
#include "graphics/TFont.h"
#include "base/LangText.h"

#include "base/Exceptions.h"
#include "base/IdentNames.h"
#include "base/MathUtil.h"
#include "base/Screen.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>

namespace
{
struct CharsetName {
    int value;
    const char* name;
};
const CharsetName kCharsets[] = {
    { 0, "ANSI_CHARSET" },
    { 1, "DEFAULT_CHARSET" },
    { 2, "SYMBOL_CHARSET" },
    { 77, "MAC_CHARSET" },
    { 128, "SHIFTJIS_CHARSET" },
    { 129, "HANGEUL_CHARSET" },
    { 130, "JOHAB_CHARSET" },
    { 134, "GB2312_CHARSET" },
    { 136, "CHINESEBIG5_CHARSET" },
    { 161, "GREEK_CHARSET" },
    { 162, "TURKISH_CHARSET" },
    { 163, "VIETNAMESE_CHARSET" },
    { 177, "HEBREW_CHARSET" },
    { 178, "ARABIC_CHARSET" },
    { 186, "BALTIC_CHARSET" },
    { 204, "RUSSIAN_CHARSET" },
    { 222, "THAI_CHARSET" },
    { 238, "EASTEUROPE_CHARSET" },
    { 255, "OEM_CHARSET" },
};

// The largest pixel size whose cell (ascent + descent) is not taller than the height, so that a
// cell-height font never reaches beyond the cell. Hinting keeps the cell from scaling exactly
// with the size, hence the search from the linear estimate: galloping away from it, then
// halving, so a few probes suffice at any height.
int CellPixelSize(const QFont& font, int height)
{
    // Each probe copies the font and measures it. This is the costly step, so the search keeps the
    // number of probes small.
    auto fits = [&font, height](int px) {
        QFont probe = font;
        probe.setPixelSize(px);
        return QFontMetrics(probe).height() <= height;
    };
    // Heights of 0 or 1 give 1 pixel without measuring anything.
    if (height <= 1)
        return 1;
    QFont probe = font;
    probe.setPixelSize(100);
    // The cell measured at 100 pixels gives a linear estimate. For example, with a cell of 115 and
    // a height of 20 the guess is round(2000 / 115) = 17, held within 1..height.
    const double cell100 = QFontMetricsF(probe).height();
    const int guess = cell100 > 0 ? int(qBound(1.0, std::nearbyint(height * 100.0 / cell100), double(height))) : height;
    // lo fits (or is 1), hi does not (or is height + 1).
    int lo = 1;
    int hi = height + 1;
    // If the guess fits, the search gallops upward by steps of 1, 2, 4 and so on until a size
    // fails. Otherwise it gallops downward until a size fits. Either way, lo and hi then bracket
    // the answer.
    if (fits(guess)) {
        lo = guess;
        for (int step = 1; lo + step < hi; step *= 2) {
            if (!fits(lo + step)) {
                hi = lo + step;
                break;
            }
            lo += step;
        }
    } else {
        hi = guess;
        for (int step = 1; hi - step > lo; step *= 2) {
            if (fits(hi - step)) {
                lo = hi - step;
                break;
            }
            hi -= step;
        }
    }
    // Halving keeps lo fitting and hi failing and stops when the two are adjacent. So lo is the
    // largest size that fits, and never less than 1.
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

QFont makeQFont(const FontFace& face)
{
    QFont f(face.name);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setBold(face.style.testFlag(fsBold));
    f.setItalic(face.style.testFlag(fsItalic));
    f.setUnderline(face.style.testFlag(fsUnderline));
    f.setStrikeOut(face.style.testFlag(fsStrikeOut));
    if (face.pitch == fpFixed)
        f.setFixedPitch(true);
    // A height of 0 sets no pixel size and leaves the size the QFont constructor gave.
    if (face.height < 0)
        f.setPixelSize(-face.height);
    else if (face.height > 0)
        f.setPixelSize(CellPixelSize(f, face.height));
    return f;
}
} // namespace

bool CharsetToIdent(int charset, QString& ident)
{
    return IdentOfValue(kCharsets, charset, ident);
}

bool IdentToCharset(const QString& ident, int& charset)
{
    return ValueOfIdent(kCharsets, ident, charset);
}

TFont::TFont(QObject* qparent)
    : TPersistent(qparent)
    , m_ppi(Screen::PixelsPerInch())
{
    // This is 8 points at the screen resolution: at 96 ppi it gives -11, and at 300 ppi it gives
    // -33.
    m_height = -MulDiv(8, m_ppi, 72);
}

void TFont::changed()
{
    if (m_updating == 0)
        Q_EMIT Changed();
}

void TFont::SetCharset(TFontCharset v)
{
    if (v.value == m_charset.value)
        return;
    m_charset = v;
    changed();
}

void TFont::SetColor(TColor v)
{
    if (v.value == m_color.value)
        return;
    m_color = v;
    changed();
}

void TFont::SetHeight(int v)
{
    // A value out of range throws and leaves the stored height unchanged.
    if (v < -MaxHeight || v > MaxHeight)
        throw Exception(LangText(
            "err_font_height", { QString::number(v), QString::number(-MaxHeight), QString::number(MaxHeight) }));
    if (v == m_height)
        return;
    m_height = v;
    changed();
}

void TFont::SetName(const QString& v)
{
    if (v == m_name || v.isEmpty())
        return;
    m_name = v;
    changed();
}

void TFont::SetOrientation(int v)
{
    if (v == m_orientation)
        return;
    m_orientation = v;
    changed();
}

void TFont::SetPitch(TFontPitch v)
{
    if (v == m_pitch)
        return;
    m_pitch = v;
    changed();
}

int TFont::Size() const
{
    return -MulDiv(m_height, 72, m_ppi);
}

void TFont::SetSize(int points)
{
    if (points < -MaxSize || points > MaxSize)
        throw Exception(LangText(
            "err_font_size", { QString::number(points), QString::number(-MaxSize), QString::number(MaxSize) }));
    // SetHeight checks the converted value again. For example, 3000 points at 1200 ppi is -50000
    // pixels, beyond MaxHeight, so it throws although the size itself is in range.
    SetHeight(-MulDiv(points, m_ppi, 72));
}

void TFont::SetStyle(TFontStyles v)
{
    if (v == m_style)
        return;
    m_style = v;
    changed();
}

void TFont::Assign(const TFont& src)
{
    if (&src == this)
        return;
    // The old values are kept so that Changed is emitted once, and only when some setting actually
    // differs.
    const int before = m_height;
    const auto old = std::make_tuple(m_charset.value, m_color.value, m_name, m_orientation, m_pitch, m_style);
    m_charset = src.m_charset;
    m_color = src.m_color;
    m_name = src.m_name;
    m_orientation = src.m_orientation;
    m_pitch = src.m_pitch;
    m_style = src.m_style;
    // When the resolutions differ, the height goes through the point size and is clamped rather
    // than refused. For example, -11 at 96 ppi is 8 points, which becomes -33 at 300 ppi. This
    // font's own m_ppi is not copied.
    if (src.m_ppi != m_ppi)
        m_height = qBound(-MaxHeight, -MulDiv(src.Size(), m_ppi, 72), MaxHeight);
    else
        m_height = src.m_height;
    if (before != m_height
        || old != std::make_tuple(m_charset.value, m_color.value, m_name, m_orientation, m_pitch, m_style))
        changed();
}

size_t qHash(const FontFace& face, size_t seed) noexcept
{
    // Hashes the same fields that operator== compares, so equal faces always hash alike.
    return qHashMulti(seed, face.name, face.height, int(face.style), int(face.pitch));
}

QFont FontFace::toQFont() const
{
    // Labels print thousands of texts in a few faces. Fonts are not shared between threads,
    // so each thread keeps its own; the bound keeps memory flat whatever is printed.
    thread_local QHash<FontFace, QFont> cache;
    if (const auto it = cache.constFind(*this); it != cache.constEnd())
        return it.value();
    // Once 256 faces are cached, the whole cache is dropped instead of evicting single entries.
    if (cache.size() >= 256)
        cache.clear();
    const QFont f = makeQFont(*this);
    cache.insert(*this, f);
    return f;
}
