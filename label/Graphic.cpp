#include "Graphic.h"

#include "TextPlacement.h"
#include "base/MathUtil.h"
#include "base/Screen.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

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
// The glyphs of one text, with the baseline at y = 0 (drawn at the top of the text plus the
// face's ascent), and how far its ink reaches from the top left of the text.
struct ShapedText {
    QList<QGlyphRun> runs; // empty when the text must go through drawText (see shape)
    QRectF reach;
    int width = 0; // as QFontMetrics::horizontalAdvance gives it
};

// Whether a laid out line's advance is the text's advance as the font metrics measure it: one
// line of text without tabs, controls, soft hyphens or breaks, ending in no white space.
bool lineWidthIsAdvance(const QString& text)
{
    if (text.isEmpty() || text.back().isSpace())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xAD || u == 0xFFFC || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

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
        , plainGlyphs(!f.underline() && !f.strikeOut() && !f.overline())
    {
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
    const ShapedText& shaped(const QString& text, const QPaintDevice* device)
    {
        if (const auto it = shapes.constFind(text); it != shapes.constEnd())
            return it.value();
        if (shapes.size() >= kTexts)
            shapes.clear();
        return shapes.insert(text, shape(text, device)).value();
    }

    ShapedText shape(const QString& text, const QPaintDevice* device) const
    {
        QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
        // Otherwise endLayout drops the glyphs and glyphRuns shapes the text again.
        layout.setCacheEnabled(true);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        ShapedText shaped;
        // Measuring the text would shape it once more.
        shaped.width = line.isValid() && line.textLength() == text.size() && lineWidthIsAdvance(text)
            ? qRound(line.horizontalAdvance())
            : metrics.horizontalAdvance(text);
        if (!line.isValid())
            return shaped;
        line.setPosition(QPointF(0, 0));
        const qreal baseline = line.ascent();
        qsizetype glyphs = 0;
        const QList<QGlyphRun> runs = layout.glyphRuns();
        for (QGlyphRun run : runs) {
            const QRawFont raw = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < positions.size(); ++i) {
                positions[i].ry() -= baseline;
                const QRectF ink = raw.boundingRect(indexes.value(i)).translated(positions[i]);
                shaped.reach |= ink.translated(0, ascent);
            }
            glyphs += indexes.size();
            run.setPositions(positions);
            shaped.runs.append(run);
        }
        // Underline, overline and strike-out run along the whole line.
        if (!plainGlyphs)
            shaped.reach |= QRectF(0, 0, line.naturalTextWidth(), qMax<qreal>(height, ascent + line.descent()));
        // A ligature or a cluster has a text of its own in the PDF only when drawText draws it,
        // and decorations are drawn from the text's width there: such texts keep drawText.
        if (glyphs != text.size() || !plainGlyphs)
            shaped.runs.clear();
        return shaped;
    }

    static constexpr int kTexts = 64;
    const QFont font;
    const QFontMetrics metrics;
    const QFontMetricsF metricsF;
    const int height;
    const int averageCharWidth;
    const int ascent;
    const bool plainGlyphs;
    QHash<QString, qreal> widthsF;
    QHash<QString, QPainterPath> outlines;
    QHash<QString, ShapedText> shapes;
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

// Whether ink reaching over `reach` (in the painter's coordinates) could colour a device pixel
// outside `cell`: the glyph boxes are whole pixels of the hinted glyphs; a renderer without
// hinting, or one that places glyphs at fractions of a pixel, colours at most one pixel more,
// and an outline's pen half a pixel beyond that. Under a turned or sheared view the cell is no
// rectangle on the device, and the text is always clipped.
bool mayLeave(const QPainter* painter, const QRect& cell, const QRectF& reach, bool outline)
{
    const QTransform view = painter->combinedTransform();
    if (view.type() > QTransform::TxScale || view.m11() == 0 || view.m22() == 0)
        return true;
    const double devicePixels = outline ? 2 : 1;
    const double mx = devicePixels / qAbs(view.m11());
    const double my = devicePixels / qAbs(view.m22());
    return !QRectF(cell).contains(reach.adjusted(-mx, -my, mx, my));
}

// Clips the painter to a cell and turns it for the text, each only when asked; afterwards
// leaves it as it was, without pen and brush. The PDF engine writes its graphics state out
// again for every change of the clip or the transformation, and for every save and restore,
// so only what was changed is given back, and a painter without clipping is not saved.
class TextStateKeeper
{
public:
    TextStateKeeper(QPainter* p, const QRect& clip, bool clipped, bool transformed)
        : m_painter(p)
        , m_clipped(clipped)
        , m_transformed(transformed)
        , m_saved(clipped && p->hasClipping())
    {
        if (m_saved) {
            m_painter->save();
            m_painter->setClipRect(clip, Qt::IntersectClip);
            return;
        }
        if (m_transformed)
            m_transform = m_painter->worldTransform();
        if (m_clipped)
            m_painter->setClipRect(clip);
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
            return;
        }
        if (m_transformed)
            m_painter->setWorldTransform(m_transform);
        if (m_clipped)
            m_painter->setClipping(false);
    }
    TextStateKeeper(const TextStateKeeper&) = delete;
    TextStateKeeper& operator=(const TextStateKeeper&) = delete;

private:
    QPainter* m_painter;
    bool m_clipped;
    bool m_transformed;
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
    const TextPlacement place = PlaceText(rect, vAlign, hAlign, angle, shrinkToFit, measure->shaped(text, device).width,
        measure->height, measure->averageCharWidth);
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

    // The text is clipped to its cell only where its ink could leave it, and turned or
    // stretched only where it has to be.
    const ShapedText& shaped = drawn.shaped(text, device);
    QTransform local;
    local.translate(place.X, place.Y);
    local.rotate(-90.0 * int(angle));
    local.scale(scaleX, 1.0);
    const QRect cell = rect.toQRect();
    const bool clipped = mayLeave(painter, cell, local.mapRect(shaped.reach), outline);
    const bool transformed = outline || angle != ta0 || scaleX != 1.0;
    const TextStateKeeper state(painter, cell, clipped, transformed);
    const QPointF origin = transformed ? QPointF(0, 0) : QPointF(place.X, place.Y);
    if (transformed) {
        painter->translate(place.X, place.Y);
        painter->rotate(-90.0 * int(angle));
        painter->scale(scaleX, 1.0);
    }

    if (!outline) {
        // (X, Y) is the top of the text; Qt draws at the baseline.
        const QPointF baseline = origin + QPointF(0, drawn.ascent);
        painter->setPen(ColorToQColor(color));
        // A PDF takes the glyphs as they are, shaped once per text; other devices shape the
        // text as they draw it.
        if (!shaped.runs.isEmpty() && painter->paintEngine()->type() == QPaintEngine::Pdf) {
            for (const QGlyphRun& run : shaped.runs)
                painter->drawGlyphRun(baseline, run);
        } else {
            painter->setFont(drawn.font);
            painter->drawText(baseline, text);
        }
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
