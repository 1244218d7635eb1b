/*
 * Paints the twenty design glyphs into separate 16 x 16 premultiplied ARGB images and returns them
 * in index order. Each helper starts from its own transparent image and draws one kind of glyph,
 * so the list order in DesignGlyphs() alone decides which index shows which glyph. Every call
 * paints all images afresh.
 */
#include "DesignGlyphs.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace
{
constexpr int kSize = 16;

QImage blank()
{
    QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage letter(const QString& text, bool bold, bool italic, bool underline, const QColor& color = Qt::black)
{
    QImage img = blank();
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(12);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(color);
    // The text is centred in the whole 16 x 16 square with a 12-pixel font; the bold, italic and
    // underline flags go straight to the font.
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, text);
    return img;
}

// Text lines (horizontal bars) placed by alignment; vertical: lines placed top/centre/bottom.
QImage lines(Qt::Alignment align)
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Horizontal alignments draw four bars of different widths; AlignVCenter is not in the
    // horizontal mask, so it takes the vertical branch together with top and bottom.
    if (align & Qt::AlignHorizontal_Mask) {
        const int widths[] = { 14, 9, 12, 8 };
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            // Right alignment ends each bar at column 14: a 9-wide bar starts at 15 - 9 = 6;
            // centred, it starts at (16 - 9) / 2 = 3.
            const int x = align & Qt::AlignLeft ? 1 : align & Qt::AlignRight ? 15 - w : (kSize - w) / 2;
            p.drawRect(x, 2 + 3 * i, w, 2);
        }
    } else {
        // The two bars start at y and y + 3, so bottom (9) fills rows 9 to 13, between the grey
        // rules on rows 0 and 15.
        const int y = align & Qt::AlignTop ? 1 : align & Qt::AlignBottom ? 9 : 5;
        p.setBrush(Qt::gray);
        p.drawRect(0, 0, kSize, 1);
        p.drawRect(0, 15, kSize, 1);
        p.setBrush(Qt::black);
        p.drawRect(2, y, 12, 2);
        p.drawRect(4, y + 3, 8, 2);
    }
    return img;
}

QImage autoFit(bool horizontal)
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(QPen(Qt::black, 1));
    if (horizontal) {
        p.drawLine(1, 8, 14, 8);
        p.drawLine(1, 8, 4, 5);
        p.drawLine(1, 8, 4, 11);
        p.drawLine(14, 8, 11, 5);
        p.drawLine(14, 8, 11, 11);
    } else {
        p.drawLine(8, 1, 8, 14);
        p.drawLine(8, 1, 5, 4);
        p.drawLine(8, 1, 11, 4);
        p.drawLine(8, 14, 5, 11);
        p.drawLine(8, 14, 11, 11);
    }
    return img;
}

QImage angle(int degrees)
{
    QImage img = blank();
    QPainter p(&img);
    // Rotation is about the centre (8, 8), and the minus sign turns the letter counter-clockwise
    // on screen for positive degrees, as Qt's y axis points down.
    p.translate(8, 8);
    p.rotate(-degrees);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(-8, -8, kSize, kSize), Qt::AlignCenter, QStringLiteral("A"));
    return img;
}

QImage printer()
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(Qt::lightGray);
    p.drawRect(1, 6, 13, 6);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4);
    return img;
}

QImage background()
{
    QImage img = blank();
    QPainter p(&img);
    p.setPen(Qt::black);
    p.setBrush(QColor(0x40, 0x80, 0xE0));
    p.drawRect(2, 3, 11, 10);
    return img;
}

// An invalid bar colour draws no bar; plain text is centred in the top 12 rows so it stays clear
// of the bar on rows 12 to 14.
QImage colorBar(const QString& text, const QColor& bar, bool outline)
{
    QImage img = blank();
    QPainter p(&img);
    if (outline) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(12);
        f.setBold(true);
        QPainterPath path;
        // The outline variant builds a text path with its baseline at y = 11 and fills it yellow
        // inside a black stroke.
        path.addText(3, 11, f, text);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::yellow);
        p.drawPath(path);
    } else {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, kSize, 12), Qt::AlignCenter, text);
    }
    if (bar.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRect(1, 12, 14, 3);
    }
    return img;
}
} // namespace

QVector<QImage> DesignGlyphs()
{
    return {
        letter(QStringLiteral("B"), true, false, false),
        letter(QStringLiteral("I"), false, true, false),
        letter(QStringLiteral("U"), false, false, true),
        autoFit(true),
        lines(Qt::AlignTop),
        lines(Qt::AlignVCenter),
        lines(Qt::AlignBottom),
        angle(0),
        angle(90),
        angle(180),
        angle(270),
        printer(),
        lines(Qt::AlignRight),
        lines(Qt::AlignHCenter),
        lines(Qt::AlignLeft),
        autoFit(false),
        colorBar(QStringLiteral("F"), QColor(), false),
        colorBar(QStringLiteral("A"), Qt::red, false),
        colorBar(QStringLiteral("O"), QColor(), true),
        background(),
    };
}
