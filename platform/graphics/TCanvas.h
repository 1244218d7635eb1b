#pragma once
#include "graphics/TColor.h"
#include "graphics/TFont.h"
#include "graphics/TRect.h"

#include <QPainter>

// The drawing surface the label code draws on: a QPainter with the original platform's
// font, brush and pen state. The font's PixelsPerInch is the device's resolution, so a font
// assigned from another resolution keeps its point size. The drawing operations leave the
// painter without pen and brush and with the antialiasing hint they found.
class TCanvas
{
public:
    enum TBrushStyle { bsSolid, bsClear };
    enum TPenStyle { psSolid, psDot, psDash, psClear };

    // The painter must stay active while the canvas is used; ppi is the device resolution.
    TCanvas(QPainter* painter, int pixelsPerInch);

    QPainter* Painter() const { return m_painter; }
    int PixelsPerInch() const { return m_ppi; }

    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }

    TColor BrushColor = clWhite;
    TBrushStyle BrushStyle = bsSolid;
    TColor PenColor = clBlack;
    int PenWidth = 1;
    TPenStyle PenStyle = psSolid;

    // Fills the rectangle with the brush (nothing when the brush is clear).
    void FillRect(const TRect& r);
    // Outline of the rectangle's border pixels with the given colour.
    void FrameRect(const TRect& r, TColor color);
    // The pen position, and a line from it that leaves out its end point.
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // A rectangle outlined with the pen and filled with the brush, covering Left..Right-1,
    // Top..Bottom-1 as the platform's Rectangle does.
    void Rectangle(const TRect& r);
    void Ellipse(const TRect& r);
    void RoundRect(const TRect& r, int cornerWidth, int cornerHeight);

    QPen QtPen() const;
    QBrush QtBrush() const;

private:
    QPainter* m_painter;
    int m_ppi;
    TFont m_font;
    int m_penX = 0, m_penY = 0;
};
