#include "Graphic.h"

#include "TextPlacement.h"
#include "base/MathUtil.h"
#include "base/Screen.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <memory>

double PixelsToMM(double pixels)
{
    return 25.4 * pixels / Screen::PixelsPerInch();
}

double MMToPixels(double mm)
{
    return Screen::PixelsPerInch() * mm / 25.4;
}

TRect SplitRect(const TRect& rect, int direction, int count, int index)
{
    TRect r = rect;
    if (count < 1)
        return r;
    if (direction == 0) {
        const double size = double(rect.Right - rect.Left) / count;
        r.Left = Trunc(index * size + rect.Left);
        r.Right = Trunc(r.Left + size);
    } else if (direction == 1) {
        const double size = double(rect.Bottom - rect.Top) / count;
        r.Top = Trunc(index * size + rect.Top);
        r.Bottom = Trunc(r.Top + size);
    }
    return r;
}

TAngle RotateAngle180(TAngle a)
{
    return TAngle((int(a) + 2) % 4);
}

TAngle RotateAngle90(TAngle a)
{
    return TAngle((int(a) + 1) % 4);
}

TVAlignment MirrorVAlignment(TVAlignment a)
{
    if (a == taTop)
        return taBottom;
    if (a == taBottom)
        return taTop;
    return a;
}

THAlignment MirrorHAlignment(THAlignment a)
{
    if (a == taLeft)
        return taRight;
    if (a == taRight)
        return taLeft;
    return a;
}

namespace
{
// What DrawAlignedText needs of one face on devices of one resolution, and of the texts last
// drawn with it. A label run draws the same few faces over and over, and mostly the same
// texts; measuring, shaping and outlining them anew each time cost most of a print run.
struct FaceMetrics {
    FaceMetrics(const QFont& f, const QPaintDevice* device)
        : font(f)
        , metrics(f, device)
        , metricsF(f, device)
        , height(metrics.height())
        , averageCharWidth(metrics.averageCharWidth())
        , ascent(metrics.ascent())
    {
    }
    int width(const QString& text)
    {
        if (const auto it = widths.constFind(text); it != widths.constEnd())
            return it.value();
        if (widths.size() >= kTexts)
            widths.clear();
        return widths.insert(text, metrics.horizontalAdvance(text)).value();
    }
    qreal widthF(const QString& text)
    {
        if (const auto it = widthsF.constFind(text); it != widthsF.constEnd())
            return it.value();
        if (widthsF.size() >= kTexts)
            widthsF.clear();
        return widthsF.insert(text, metricsF.horizontalAdvance(text)).value();
    }
    // The glyph outlines with the top of the text at (0, 0).
    QPainterPath outline(const QString& text)
    {
        if (const auto it = outlines.constFind(text); it != outlines.constEnd())
            return it.value();
        if (outlines.size() >= kTexts)
            outlines.clear();
        QPainterPath path;
        path.addText(QPointF(0, ascent), font, text);
        return outlines.insert(text, path).value();
    }

    static constexpr int kTexts = 64;
    const QFont font;
    const QFontMetrics metrics;
    const QFontMetricsF metricsF;
    const int height;
    const int averageCharWidth;
    const int ascent;
    QHash<QString, int> widths;
    QHash<QString, qreal> widthsF;
    QHash<QString, QPainterPath> outlines;
};

struct FaceKey {
    FontFace face;
    int dpi;
    bool operator==(const FaceKey& o) const { return dpi == o.dpi && face == o.face; }
};
size_t qHash(const FaceKey& key, size_t seed = 0) noexcept
{
    return qHashMulti(seed, key.face, key.dpi);
}

// Shared: a later call may drop the cache to keep it small.
std::shared_ptr<FaceMetrics> faceMetrics(const FontFace& face, const QPaintDevice* device)
{
    thread_local QHash<FaceKey, std::shared_ptr<FaceMetrics>> cache;
    const FaceKey key { face, device ? device->logicalDpiY() : 0 };
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return it.value();
    if (cache.size() >= 64)
        cache.clear();
    auto entry = std::make_shared<FaceMetrics>(face.toQFont(), device);
    cache.insert(key, entry);
    return entry;
}

// A text fitted to a huge rectangle is drawn with the largest font there is.
int boundedHeight(int height)
{
    return qBound(-TFont::MaxHeight, height, TFont::MaxHeight);
}

// Clips the painter to a cell and turns it for the text; afterwards leaves it as it was,
// without pen and brush. The PDF engine writes its graphics state out again for every change,
// so only what was changed is given back, and a painter without clipping is not saved.
class TextStateKeeper
{
public:
    TextStateKeeper(QPainter* p, const QRect& clip)
        : m_painter(p)
        , m_saved(p->hasClipping())
    {
        if (m_saved) {
            m_painter->save();
            m_painter->setClipRect(clip, Qt::IntersectClip);
        } else {
            m_transform = m_painter->worldTransform();
            m_painter->setClipRect(clip);
        }
    }
    ~TextStateKeeper()
    {
        // Pen and brush first: taking the clip away writes the state out at once.
        if (m_painter->pen().style() != Qt::NoPen)
            m_painter->setPen(Qt::NoPen);
        if (m_painter->brush().style() != Qt::NoBrush)
            m_painter->setBrush(Qt::NoBrush);
        if (m_saved) {
            m_painter->restore();
        } else {
            m_painter->setWorldTransform(m_transform);
            m_painter->setClipping(false);
        }
    }
    TextStateKeeper(const TextStateKeeper&) = delete;
    TextStateKeeper& operator=(const TextStateKeeper&) = delete;

private:
    QPainter* m_painter;
    bool m_saved;
    QTransform m_transform;
};
} // namespace

void DrawAlignedText(TCanvas& canvas, const TRect& rect, const TFont* font, bool outline, TColor backColor,
    bool transparent, TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text, bool shrinkToFit)
{
    QPainter* painter = canvas.Painter();
    // The canvas font as it would be with the given font's settings (a font of another
    // resolution keeps its point size); the canvas font itself is left alone, which is
    // what giving it back afterwards amounts to.
    const TFont& canvasFont = canvas.Font();
    FontFace face = font ? font->face() : canvasFont.face();
    if (font && font->PixelsPerInch() != canvasFont.PixelsPerInch())
        face.height = boundedHeight(-MulDiv(font->Size(), canvasFont.PixelsPerInch(), 72));
    const TColor color = font ? font->Color() : canvasFont.Color();

    const TextHeightFit fit = FitTextHeight(rect, vAlign, hAlign, angle);
    if (fit.setHeight)
        face.height = boundedHeight(fit.height);

    if (!transparent && backColor != clNone && !text.isEmpty()) {
        canvas.BrushColor = backColor;
        canvas.BrushStyle = TCanvas::bsSolid;
        canvas.FillRect(rect);
    } else {
        canvas.BrushStyle = TCanvas::bsClear;
    }

    // Measured unturned, with the font of the fitted height.
    const QPaintDevice* device = painter->device();
    const auto measure = faceMetrics(face, device);
    const TextPlacement place = PlaceText(
        rect, vAlign, hAlign, angle, shrinkToFit, measure->width(text), measure->height, measure->averageCharWidth);
    if (!place.placed)
        return;

    if (place.setHeight)
        face.height = boundedHeight(place.height);
    const auto drawnMetrics = place.setHeight ? faceMetrics(face, device) : measure;
    FaceMetrics& drawn = *drawnMetrics;

    // The stretch is taken from the font actually drawn, so the text fills the length exactly
    // even where it is drawn at another height than it was measured with.
    double scaleX = 1.0;
    if (place.stretch && place.available > 0) {
        const double natural = drawn.widthF(text);
        if (natural > 0)
            scaleX = place.available / natural;
    }

    const TextStateKeeper state(painter, rect.toQRect());
    painter->translate(place.X, place.Y);
    painter->rotate(-90.0 * int(angle));
    painter->scale(scaleX, 1.0);

    if (!outline) {
        painter->setFont(drawn.font);
        painter->setPen(ColorToQColor(color));
        // (X, Y) is the top of the text; Qt draws at the baseline.
        painter->drawText(QPointF(0, drawn.ascent), text);
        return;
    }

    canvas.PenWidth = 1;
    canvas.PenColor = clBlack;
    canvas.PenStyle = TCanvas::psSolid;
    canvas.BrushColor = color;
    canvas.BrushStyle = TCanvas::bsSolid;
    // Filled and stroked in one go: a PDF gets the outlines once.
    QPen pen(ColorToQColor(clBlack), 1);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(ColorToQColor(color));
    painter->drawPath(drawn.outline(text));
}

void DrawAlignedTextRotated90(TCanvas& canvas, const TRect& rect, const TFont* font, bool outline, TColor backColor,
    bool transparent, TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text, bool shrinkToFit)
{
    DrawAlignedText(
        canvas, rect, font, outline, backColor, transparent, vAlign, hAlign, RotateAngle90(angle), text, shrinkToFit);
}
