/*
 * Draws the element's shape outline. Pen and brush are set up first. The drawing box is then inset
 * by half the pen width, and for the square, rounded square and circle kinds it is made square and
 * centred. One outline is drawn, and the base class's content drawing follows, even when the
 * outline drawing throws.
 */
#include "design/TDesignShape.h"

#include "component/ComponentStream.h"

namespace
{
// Runs once at static initialisation and declares stRectangle as the stored default of Shape, the
// same value m_shape starts with.
const bool kDefaults = [] {
    DeclarePropertyDefault(&TDesignShape::staticMetaObject, "Shape", QVariant::fromValue(stRectangle));
    return true;
}();
} // namespace

TDesignShape::TDesignShape(TComponent* owner)
    : TCustomDesignCtrl(owner, &staticMetaObject)
{
    (void)kDefaults;
}

void TDesignShape::SetShape(TShapeType shape)
{
    // An unchanged shape skips the repaint.
    if (shape == m_shape)
        return;
    m_shape = shape;
    Repaint();
}

void TDesignShape::DrawContent(TCanvas& canvas, const TRect& rect)
{
    try {
        PenBrushGuard keep(canvas);
        canvas.PenStyle = TCanvas::psSolid;
        canvas.PenColor = clBlack;
        const int pw = canvas.PenWidth;
        if (Transparent()) {
            canvas.BrushStyle = TCanvas::bsClear;
        } else {
            canvas.BrushStyle = TCanvas::bsSolid;
            canvas.BrushColor = BackColor();
        }
        // With a pen 3 wide, a rect Left of 10 and a PixelWidth of 100, h is 1, x is 11 and w is
        // 100 - 3 + 1 = 98.
        const int h = pw / 2;
        int x = rect.Left + h;
        int y = rect.Top + h;
        int w = PixelWidth() - pw + 1;
        int ht = PixelHeight() - pw + 1;
        // A zero-width pen would otherwise get the extra pixel: a width of 100 gives 101, then
        // 100.
        if (pw == 0) {
            --w;
            --ht;
        }
        // With w 98 and ht 58, s is 58, so a square kind moves x right by 20 and keeps y.
        const int s = qMin(w, ht);
        if (m_shape == stSquare || m_shape == stRoundSquare || m_shape == stCircle) {
            x += (w - s) / 2;
            y += (ht - s) / 2;
            w = s;
            ht = s;
        }
        const TRect box(x, y, x + w, y + ht);
        switch (m_shape) {
        case stRectangle:
        case stSquare:
            canvas.Rectangle(box);
            break;
        case stRoundRect:
        case stRoundSquare:
            // The corner radii are a quarter of the smaller side, so s still applies to the
            // unsquared round rectangle.
            canvas.RoundRect(box, s / 4, s / 4);
            break;
        case stEllipse:
        case stCircle:
            canvas.Ellipse(box);
            break;
        }
    } catch (...) {
        // The base content is still drawn, after the guard's scope has ended, before the exception
        // goes on.
        TCustomDesignCtrl::DrawContent(canvas, rect);
        throw;
    }
    TCustomDesignCtrl::DrawContent(canvas, rect);
}
