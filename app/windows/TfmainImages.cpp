/*
 * Draws the application's pictures with QPainter rather than loading image files. drawLabel paints
 * one filing label: a rounded white card, a strip of four colour blocks and, optionally, two text
 * lines and barcode bars. Picture stacks three tilted labels on a transparent square, and
 * WindowIcon draws one label at seven sizes, leaving out the lines and bars below 48 pixels.
 */
#include "windows/TfmainImages.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// The colours a filing label gives its characters.
const QColor kCodeColors[] = {
    QColor(220, 40, 40),
    QColor(250, 140, 20),
    QColor(245, 210, 30),
    QColor(60, 160, 60),
    QColor(40, 110, 210),
    QColor(130, 70, 180),
};

// One label: a white card with a coloured code strip and two text lines.
void drawLabel(QPainter& p, const QRectF& r, int firstColor, bool lines)
{
    const qreal radius = r.height() * 0.08;
    // The pen width scales with the label's height but never drops below one pixel.
    p.setPen(QPen(QColor(90, 90, 90), qMax(1.0, r.height() / 60.0)));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, radius, radius);
    const int blocks = 4;
    const qreal margin = r.height() * 0.1;
    // The four blocks share the left 55% of the width minus the margin. Each block is drawn at 86%
    // of its slot, so gaps show between them.
    const qreal blockW = (r.width() * 0.55 - margin) / blocks;
    const qreal blockH = r.height() * (lines ? 0.45 : 0.8);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < blocks; ++i) {
        // Colours wrap around the six entries, so a firstColor of 4 gives colours 4, 5, 0 and 1.
        p.setBrush(kCodeColors[(firstColor + i) % 6]);
        p.drawRect(QRectF(r.left() + margin + i * blockW, r.top() + margin, blockW * 0.86, blockH));
    }
    if (!lines)
        return;
    p.setBrush(QColor(120, 120, 120));
    const qreal lineH = qMax(1.0, r.height() * 0.08);
    p.drawRect(QRectF(r.left() + margin, r.top() + r.height() * 0.66, r.width() * 0.62, lineH));
    p.drawRect(QRectF(r.left() + margin, r.top() + r.height() * 0.8, r.width() * 0.4, lineH));
    // A few bars of a barcode at the right.
    p.setBrush(QColor(40, 40, 40));
    const qreal right = r.right() - margin;
    const qreal bar = r.width() * 0.007;
    for (qreal x = r.left() + r.width() * 0.7, i = 0; x < right - bar; ++i) {
        // int(i*7)%3 cycles 0, 1, 2, so bars are 1, 2 and 3 times bar wide. The last bar is cut at
        // the right margin.
        const qreal w = qMin(bar * (1 + int(i * 7) % 3), right - x);
        p.drawRect(QRectF(x, r.top() + margin, w, r.height() - 2 * margin));
        x += w + bar * 1.5;
    }
}
} // namespace

namespace TfmainImages
{
QPixmap Picture(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The label centres sit at 30%, 52% and 74% of the side. They are turned by -8, -2 and 4
    // degrees and start at colours 0, 2 and 4.
    const qreal w = side * 0.78, h = side * 0.28;
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(side * 0.5, side * (0.3 + 0.22 * i));
        p.rotate(-8 + 6 * i);
        drawLabel(p, QRectF(-w / 2, -h / 2, w, h), i * 2, true);
        p.restore();
    }
    return pixmap;
}

QIcon WindowIcon()
{
    QIcon icon;
    for (int side : { 16, 24, 32, 48, 64, 128, 256 }) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the card's outline inside the pixmap.
        drawLabel(p, QRectF(0.5, side * 0.2, side - 1.0, side * 0.6), 0, side >= 48);
        // Painting is ended before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
} // namespace TfmainImages
