#include "graphics/TCanvas.h"
#include "base/MathUtil.h"

#include <QPaintDevice>

TCanvas::TCanvas(QPainter* painter, int pixelsPerInch)
    : m_painter(painter)
    , m_ppi(pixelsPerInch > 0 ? pixelsPerInch : 96)
{
    m_font.SetPixelsPerInch(m_ppi);
    m_font.SetHeight(-MulDiv(8, m_ppi, 72));
}

QPen TCanvas::QtPen() const
{
    if (PenStyle == psClear)
        return QPen(Qt::NoPen);
    QPen p(ColorToQColor(PenColor));
    p.setWidth(PenWidth < 1 ? 1 : PenWidth);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    if (PenStyle == psDot)
        p.setStyle(Qt::DotLine);
    else if (PenStyle == psDash)
        p.setStyle(Qt::DashLine);
    return p;
}

QBrush TCanvas::QtBrush() const
{
    if (BrushStyle == bsClear || BrushColor == clNone)
        return QBrush(Qt::NoBrush);
    return QBrush(ColorToQColor(BrushColor));
}

// The operations set on the painter only what they draw with and leave it without pen and
// brush: a printer's PDF engine writes its whole graphics state out again for every change
// (and for every save and restore), and an idle pen or brush would be written with it. The
// antialiasing hint is given back, since whoever drew before may rely on it.
namespace
{
void usePen(QPainter* p, const QPen& pen)
{
    if (p->pen() != pen)
        p->setPen(pen);
}

void useBrush(QPainter* p, const QBrush& brush)
{
    if (p->brush() != brush)
        p->setBrush(brush);
}

// Leaves the painter without pen and brush at the end of the scope.
class Idle
{
public:
    explicit Idle(QPainter* p)
        : m_painter(p)
    {
    }
    ~Idle()
    {
        usePen(m_painter, Qt::NoPen);
        useBrush(m_painter, Qt::NoBrush);
    }
    Idle(const Idle&) = delete;
    Idle& operator=(const Idle&) = delete;

private:
    QPainter* m_painter;
};

// Sets the antialiasing hint for the lifetime of the scope.
class Antialiasing
{
public:
    Antialiasing(QPainter* p, bool on)
        : m_painter(p)
        , m_before(p->testRenderHint(QPainter::Antialiasing))
    {
        if (m_before != on)
            m_painter->setRenderHint(QPainter::Antialiasing, on);
    }
    ~Antialiasing()
    {
        if (m_painter->testRenderHint(QPainter::Antialiasing) != m_before)
            m_painter->setRenderHint(QPainter::Antialiasing, m_before);
    }
    Antialiasing(const Antialiasing&) = delete;
    Antialiasing& operator=(const Antialiasing&) = delete;

private:
    QPainter* m_painter;
    bool m_before;
};
} // namespace

void TCanvas::FillRect(const TRect& r)
{
    if (BrushStyle == bsClear || BrushColor == clNone || r.IsEmpty())
        return;
    // Without a pen the painter's fill does not switch pens back and forth.
    usePen(m_painter, Qt::NoPen);
    m_painter->fillRect(r.toQRect(), ColorToQColor(BrushColor));
}

void TCanvas::FrameRect(const TRect& r, TColor color)
{
    if (r.IsEmpty())
        return;
    const QColor c = ColorToQColor(color);
    usePen(m_painter, Qt::NoPen);
    m_painter->fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    m_painter->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    m_painter->fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    m_painter->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
}

void TCanvas::MoveTo(int x, int y)
{
    m_penX = x;
    m_penY = y;
}

static bool isRaster(const QPainter* p)
{
    const int t = p->device() ? p->device()->devType() : 0;
    return t == QInternal::Image || t == QInternal::Pixmap || t == QInternal::Widget;
}

void TCanvas::LineTo(int x, int y)
{
    if (PenStyle != psClear && (x != m_penX || y != m_penY)) {
        const QPen pen = QtPen();
        const Idle idle(m_painter);
        const Antialiasing aa(m_painter, false);
        if (PenWidth <= 1 && PenStyle == psSolid) {
            // Pixel-exact Bresenham-like line that leaves out the end point.
            const int dx = x - m_penX, dy = y - m_penY;
            const int steps = qMax(qAbs(dx), qAbs(dy));
            if (dx == 0 || dy == 0) {
                const QRect line = dx == 0 ? QRect(m_penX, qMin(m_penY, y + (dy < 0 ? 1 : 0)), 1, qAbs(dy))
                                           : QRect(qMin(m_penX, x + (dx < 0 ? 1 : 0)), m_penY, qAbs(dx), 1);
                usePen(m_painter, Qt::NoPen);
                m_painter->fillRect(line, pen.color());
            } else if (isRaster(m_painter)) {
                // Raster targets get the exact pixels (Bresenham, end point left out); a printer
                // or PDF gets one vector line instead of a run of dots.
                usePen(m_painter, Qt::NoPen);
                const QColor c = pen.color();
                const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
                const int adx = qAbs(dx), ady = qAbs(dy);
                int px = m_penX, py = m_penY, err = adx - ady;
                for (int i = 0; i < steps; ++i) {
                    m_painter->fillRect(QRect(px, py, 1, 1), c);
                    const int e2 = 2 * err;
                    if (e2 > -ady) {
                        err -= ady;
                        px += sx;
                    }
                    if (e2 < adx) {
                        err += adx;
                        py += sy;
                    }
                }
            } else {
                usePen(m_painter, pen);
                QPointF a(m_penX + 0.5, m_penY + 0.5);
                QPointF b(m_penX + 0.5 + dx * double(steps - 1) / steps, m_penY + 0.5 + dy * double(steps - 1) / steps);
                m_painter->drawLine(a, b);
            }
        } else {
            usePen(m_painter, pen);
            m_painter->drawLine(QPointF(m_penX + 0.5, m_penY + 0.5), QPointF(x + 0.5, y + 0.5));
        }
    }
    m_penX = x;
    m_penY = y;
}

void TCanvas::Rectangle(const TRect& r)
{
    if (r.IsEmpty())
        return;
    FillRect(r);
    if (PenStyle != psClear) {
        const Idle idle(m_painter);
        const Antialiasing aa(m_painter, false);
        usePen(m_painter, QtPen());
        useBrush(m_painter, Qt::NoBrush);
        const int w = PenWidth < 1 ? 1 : PenWidth;
        const double h = w / 2.0;
        m_painter->drawRect(QRectF(r.Left + h, r.Top + h, r.Width() - w, r.Height() - w));
    }
}

void TCanvas::Ellipse(const TRect& r)
{
    if (r.IsEmpty())
        return;
    const Idle idle(m_painter);
    const Antialiasing aa(m_painter, true);
    usePen(m_painter, QtPen());
    useBrush(m_painter, QtBrush());
    const double h = (PenStyle == psClear ? 0 : (PenWidth < 1 ? 1 : PenWidth)) / 2.0;
    m_painter->drawEllipse(QRectF(r.Left + h, r.Top + h, r.Width() - 2 * h, r.Height() - 2 * h));
}

void TCanvas::RoundRect(const TRect& r, int cw, int ch)
{
    if (r.IsEmpty())
        return;
    const Idle idle(m_painter);
    const Antialiasing aa(m_painter, true);
    usePen(m_painter, QtPen());
    useBrush(m_painter, QtBrush());
    const double h = (PenStyle == psClear ? 0 : (PenWidth < 1 ? 1 : PenWidth)) / 2.0;
    m_painter->drawRoundedRect(
        QRectF(r.Left + h, r.Top + h, r.Width() - 2 * h, r.Height() - 2 * h), cw / 2.0, ch / 2.0);
}
