/*
 * Paints the design glyphs on demand: each Image() call draws one glyph by index into a fresh
 * transparent 16 x 16 pixmap with antialiasing off, and Icon() wraps that pixmap. Named() paints
 * further glyphs chosen by string. An unknown index or name still yields the blank transparent
 * image rather than no image.
 */
#include "DesignImages.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace
{
QPixmap blank()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

void letter(QPainter& p, const QString& text, bool bold, bool italic, bool underline, const QColor& c = Qt::black)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

// Four lines of a text block; which: 0 left, 1 centre, 2 right, 3 justified (auto).
void hLines(QPainter& p, int which)
{
    p.setPen(QPen(Qt::black, 1));
    const int widths[] = { 12, 8, 12, 8 };
    for (int i = 0; i < 4; ++i) {
        const int w = which == 3 ? 12 : widths[i];
        // Which 1 centres each line on column 8: an 8-wide line starts at 8 - 4 = 4 and ends at
        // 11; which 2 ends lines at 13, so an 8-wide one starts at 6. Lines sit on rows 3, 6, 9
        // and 12.
        const int x = which == 0 || which == 3 ? 2 : which == 1 ? 8 - w / 2 : 14 - w;
        p.drawLine(x, 3 + i * 3, x + w - 1, 3 + i * 3);
    }
}

// A box with a bar at the top, centre or bottom; 3: bars filling the box (auto).
void vLines(QPainter& p, int which)
{
    // A grey frame around the bars; the bars use a 2-pixel pen at rows 4, 8 and 12, and which 3
    // draws all three.
    p.setPen(QColor(128, 128, 128));
    p.drawRect(1, 1, 13, 13);
    p.setPen(QPen(Qt::black, 2));
    if (which == 3) {
        for (int y = 4; y <= 12; y += 4)
            p.drawLine(4, y, 11, y);
        return;
    }
    const int y = which == 0 ? 4 : which == 1 ? 8 : 12;
    p.drawLine(4, y, 11, y);
}

void angle(QPainter& p, int degrees)
{
    // Translating to the centre, rotating and translating back turns the whole glyph about (8, 8),
    // including the red baseline that shows which way the text runs.
    p.translate(8, 8);
    p.rotate(-degrees);
    p.translate(-8, -8);
    letter(p, QStringLiteral("A"), true, false, false, QColor(0, 0, 160));
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(2, 14, 13, 14);
}

void swatchBar(QPainter& p, const QColor& c)
{
    // fillRect ignores the painter's pen and brush, so a swatch needs no pen reset.
    p.fillRect(1, 12, 14, 4, c);
}
} // namespace

QPixmap DesignImages::Image(int index)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    // Pixel-exact lines; only the outline glyph turns antialiasing back on.
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (index) {
    case 0:
        letter(p, QStringLiteral("B"), true, false, false);
        break;
    case 1:
        letter(p, QStringLiteral("I"), false, true, false);
        break;
    case 2:
        letter(p, QStringLiteral("U"), false, false, true);
        break;
    case 3:
        hLines(p, 3);
        break;
    case 4:
        vLines(p, 0);
        break;
    case 5:
        vLines(p, 1);
        break;
    case 6:
        vLines(p, 2);
        break;
    case 7:
        angle(p, 0);
        break;
    case 8:
        angle(p, 90);
        break;
    case 9:
        angle(p, 180);
        break;
    case 10:
        angle(p, 270);
        break;
    case 11: // a printer
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 7, 5);
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(1, 6, 13, 6);
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 7, 5);
        break;
    case 12:
        hLines(p, 2);
        break;
    case 13:
        hLines(p, 1);
        break;
    case 14:
        hLines(p, 0);
        break;
    case 15:
        vLines(p, 3);
        break;
    case 16:
        letter(p, QStringLiteral("F"), true, false, false);
        break;
    case 17:
        // Clipping to the top 12 rows keeps the letter out of the red swatch; the clip has to end
        // before the swatch, which covers rows 12 to 15.
        p.setClipRect(0, 0, 16, 12);
        letter(p, QStringLiteral("A"), true, false, false);
        p.setClipping(false);
        swatchBar(p, Qt::red);
        break;
    case 18: {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(14);
        f.setBold(true);
        QPainterPath path;
        path.addText(2, 14, f, QStringLiteral("O"));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::yellow);
        p.drawPath(path);
        break;
    }
    case 19:
        p.setPen(Qt::black);
        p.setBrush(QColor(255, 255, 160));
        p.drawRect(1, 1, 13, 10);
        swatchBar(p, QColor(0, 128, 255));
        break;
    default:
        break;
    }
    return pm;
}

QIcon DesignImages::Icon(int index)
{
    return QIcon(Image(index));
}

QIcon DesignImages::Named(const QString& name)
{
    QPixmap pm = blank();
    QPainter p(&pm);
    // Only the four names below paint anything; the string comparison is case-sensitive.
    if (name == QLatin1String("designer")) { // a pencil over a label
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(1, 4, 12, 9);
        p.setPen(QPen(QColor(200, 120, 0), 2));
        p.drawLine(6, 11, 14, 2);
    } else if (name == QLatin1String("clear")) { // a crossed-out label
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(1, 3, 13, 10);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(3, 4, 12, 13);
        p.drawLine(12, 4, 3, 13);
    } else if (name == QLatin1String("poLeft2Right") || name == QLatin1String("poTop2Bottom")) {
        // Both orientations share one branch: the frame and the blue line are the same shapes
        // transposed.
        const bool across = name == QLatin1String("poLeft2Right");
        p.setPen(Qt::black);
        p.setBrush(QColor(220, 230, 255));
        p.drawRect(across ? QRect(1, 4, 13, 7) : QRect(4, 1, 7, 13));
        p.setPen(QPen(Qt::blue, 1));
        if (across)
            p.drawLine(3, 7, 11, 7);
        else
            p.drawLine(7, 3, 7, 11);
    }
    return QIcon(pm);
}
