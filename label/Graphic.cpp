#include "Graphic.h"

#include "MathUtil.h"
#include "Screen.h"
#include "TextPlacement.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

double PixelsToMM(double pixels) { return 25.4 * pixels / Screen::PixelsPerInch(); }

double MMToPixels(double mm) { return Screen::PixelsPerInch() * mm / 25.4; }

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

TAngle RotateAngle180(TAngle a) { return TAngle((int(a) + 2) % 4); }

TAngle RotateAngle90(TAngle a) { return TAngle((int(a) + 1) % 4); }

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

namespace {
// Gives the canvas its font back however the drawing ends.
class CanvasFontKeeper {
public:
    explicit CanvasFontKeeper(TCanvas& canvas) : m_canvas(canvas)
    {
        m_saved.SetPixelsPerInch(canvas.Font().PixelsPerInch());
        m_saved.Assign(canvas.Font());
    }
    ~CanvasFontKeeper() { m_canvas.Font().Assign(m_saved); }
    CanvasFontKeeper(const CanvasFontKeeper&) = delete;
    CanvasFontKeeper& operator=(const CanvasFontKeeper&) = delete;

private:
    TCanvas& m_canvas;
    TFont m_saved;
};

class PainterStateKeeper {
public:
    explicit PainterStateKeeper(QPainter* p) : m_painter(p) { m_painter->save(); }
    ~PainterStateKeeper() { m_painter->restore(); }
    PainterStateKeeper(const PainterStateKeeper&) = delete;
    PainterStateKeeper& operator=(const PainterStateKeeper&) = delete;

private:
    QPainter* m_painter;
};
} // namespace

void DrawAlignedText(TCanvas& canvas, const TRect& rect, const TFont* font, bool outline, TColor backColor,
                     bool transparent, TVAlignment vAlign, THAlignment hAlign, TAngle angle, const QString& text,
                     bool shrinkToFit)
{
    QPainter* painter = canvas.Painter();
    CanvasFontKeeper keeper(canvas);
    TFont& canvasFont = canvas.Font();
    if (font)
        canvasFont.Assign(*font);

    const TextHeightFit fit = FitTextHeight(rect, vAlign, hAlign, angle);
    if (fit.setHeight)
        canvasFont.SetHeight(fit.height);

    if (!transparent && backColor != clNone && !text.isEmpty()) {
        canvas.BrushColor = backColor;
        canvas.BrushStyle = TCanvas::bsSolid;
        canvas.FillRect(rect);
    } else {
        canvas.BrushStyle = TCanvas::bsClear;
    }

    // Measured unturned, with the font of the fitted height.
    const QFontMetrics measure(canvasFont.ToQFont(), painter->device());
    const TextPlacement place = PlaceText(rect, vAlign, hAlign, angle, shrinkToFit, measure.horizontalAdvance(text),
                                          measure.height(), measure.averageCharWidth());
    if (!place.placed)
        return;

    TFont drawn;
    drawn.SetPixelsPerInch(canvasFont.PixelsPerInch());
    drawn.Assign(canvasFont);
    if (place.setHeight)
        drawn.SetHeight(place.height);
    const QFont drawFont = drawn.ToQFont();
    const QFontMetrics drawMetrics(drawFont, painter->device());

    // The stretch is taken from the font actually drawn, so the text fills the length exactly
    // even where it is drawn at another height than it was measured with.
    double scaleX = 1.0;
    if (place.stretch && place.available > 0) {
        const double natural = QFontMetricsF(drawFont, painter->device()).horizontalAdvance(text);
        if (natural > 0)
            scaleX = place.available / natural;
    }

    PainterStateKeeper state(painter);
    if (painter->hasClipping())
        painter->setClipRect(rect.toQRect(), Qt::IntersectClip);
    else
        painter->setClipRect(rect.toQRect());
    painter->translate(place.X, place.Y);
    painter->rotate(-90.0 * int(angle));
    painter->scale(scaleX, 1.0);
    // (X, Y) is the top of the text; Qt draws at the baseline.
    const QPointF baseline(0, drawMetrics.ascent());

    if (!outline) {
        painter->setFont(drawFont);
        painter->setPen(ColorToQColor(canvasFont.Color()));
        painter->drawText(baseline, text);
        return;
    }

    const TColor fill = font ? font->Color() : canvasFont.Color();
    canvas.PenWidth = 1;
    canvas.PenColor = clBlack;
    canvas.PenStyle = TCanvas::psSolid;
    canvas.BrushColor = fill;
    canvas.BrushStyle = TCanvas::bsSolid;
    QPainterPath path;
    path.addText(baseline, drawFont, text);
    painter->fillPath(path, ColorToQColor(fill));
    QPen pen(ColorToQColor(clBlack), 1);
    pen.setCosmetic(true);
    painter->strokePath(path, pen);
}

void DrawAlignedTextRotated90(TCanvas& canvas, const TRect& rect, const TFont* font, bool outline,
                              TColor backColor, bool transparent, TVAlignment vAlign, THAlignment hAlign,
                              TAngle angle, const QString& text, bool shrinkToFit)
{
    DrawAlignedText(canvas, rect, font, outline, backColor, transparent, vAlign, hAlign, RotateAngle90(angle), text,
                    shrinkToFit);
}
