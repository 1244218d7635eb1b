/*
 * Paints a millimetre scale whose pixel spacing comes from the screen resolution and the zoom,
 * plus a corner square that names the unit. The setters store a value and schedule a repaint, some
 * skipping it when nothing changes. paintEvent derives its tick spacing from PixelsPerMM and
 * LabelStep on each paint, so all geometry follows the current scale and offset.
 */
#include "widgets/TRsRuler.h"

#include "base/Screen.h"

#include <QPainter>
#include <cmath>

TRsRuler::TRsRuler(QWidget* parent)
    : QWidget(parent)
{
}

void TRsRuler::SetDirection(TRulerDir direction)
{
    m_direction = direction;
    update();
}

void TRsRuler::SetScale(int percent)
{
    // Non-positive scales are ignored, which keeps PixelsPerMM positive for the divisions in
    // paintEvent.
    if (percent <= 0 || percent == m_scale)
        return;
    m_scale = percent;
    update();
}

void TRsRuler::SetOffset(int px)
{
    if (px == m_offset)
        return;
    m_offset = px;
    update();
}

void TRsRuler::SetHairLine(bool on)
{
    m_hairLine = on;
    update();
}

void TRsRuler::SetHairLinePos(int px)
{
    if (px == m_hairLinePos)
        return;
    m_hairLinePos = px;
    // While the hair line is off, a new position changes nothing visible.
    if (m_hairLine)
        update();
}

double TRsRuler::PixelsPerMM() const
{
    // Example: at 96 pixels per inch and 100 per cent, 96 / 25.4 gives about 3.78 pixels per
    // millimetre; at 200 per cent about 7.56.
    return Screen::PixelsPerInch() / 25.4 * m_scale / 100.0;
}

int TRsRuler::LabelStep() const
{
    // Numbers at least 40 pixels apart.
    static const int steps[] = { 1, 2, 5, 10, 20, 50, 100, 200, 500, 1000 };
    const double ppmm = PixelsPerMM();
    // At 3.78 px/mm, steps 1, 2, 5 and 10 give 3.78, 7.56, 18.9 and 37.8 pixels, all under 40, so
    // 20 (75.6 pixels) is chosen.
    for (int s : steps)
        if (s * ppmm >= 40)
            return s;
    // Scales too small for 1000 mm to span 40 pixels still number every metre.
    return 1000;
}

void TRsRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool top = m_direction == rdTop;
    p.fillRect(rect(), ScaleColor);
    p.setPen(TickColor);
    if (!Flat) {
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setPen(TickColor);
    }
    const int length = top ? width() : height();
    const int depth = top ? height() : width();
    p.drawLine(top ? QLine(0, depth - 1, length, depth - 1) : QLine(depth - 1, 0, depth - 1, length));
    const double ppmm = PixelsPerMM();
    const int label = LabelStep();
    // Smallest tick: 1 mm when 3 pixels apart, else a tenth or a half of the label step.
    int minor = 1;
    // Example: at 50 per cent (about 1.89 px/mm) LabelStep is 50, so minor becomes 5 mm, 9.45
    // pixels apart; at 100 per cent ticks stay at 1 mm.
    if (ppmm < 3)
        minor = label >= 10 ? label / 10 : label;
    // Fallback when a tenth of the label step is still closer than 3 pixels.
    if (minor * ppmm < 3)
        minor = label / 2 > 0 ? label / 2 : label;
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    // first is the lowest minor multiple at or before pixel 0, so ticks start at the widget's edge
    // even when millimetre 0 is scrolled away; last is the millimetre at the far edge.
    const int first = int(std::floor(-m_offset / ppmm / minor)) * minor;
    const int last = int(std::ceil((length - m_offset) / ppmm));
    for (int mm = first; mm <= last; mm += minor) {
        if (mm < 0 && !ShowMinus)
            continue;
        const int pos = m_offset + int(std::lround(mm * ppmm));
        int tick = depth / 5;
        // Numbered ticks reach half the depth, half-step ticks a third and the rest a fifth; odd
        // label steps such as 1 or 5 have no half mark.
        if (mm % label == 0)
            tick = depth / 2;
        else if (label % 2 == 0 && mm % (label / 2) == 0)
            tick = depth / 3;
        if (top)
            p.drawLine(pos, depth - 1 - tick, pos, depth - 1);
        else
            p.drawLine(depth - 1 - tick, pos, depth - 1, pos);
        if (mm % label == 0) {
            const QString text = QString::number(mm);
            if (top) {
                p.drawText(QRect(pos + 2, 1, 60, depth / 2), Qt::AlignLeft | Qt::AlignTop, text);
            } else {
                // On a left ruler the number is turned a quarter anticlockwise, so it reads upward
                // beside its tick.
                p.save();
                p.translate(1, pos - 2);
                p.rotate(-90);
                p.drawText(QRect(0, 0, 60, depth / 2), Qt::AlignLeft | Qt::AlignTop, text);
                p.restore();
            }
        }
    }
    // A negative position hides the hair line even when it is switched on.
    if (m_hairLine && m_hairLinePos >= 0) {
        p.setPen(QPen(TickColor, 1, Qt::DotLine));
        if (top)
            p.drawLine(m_hairLinePos, 0, m_hairLinePos, depth);
        else
            p.drawLine(0, m_hairLinePos, depth, m_hairLinePos);
    }
}

TRsRulerCorner::TRsRulerCorner(QWidget* parent)
    : QWidget(parent)
{
}

void TRsRulerCorner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), ScaleColor);
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.drawText(rect(), Qt::AlignCenter, UnitText);
}
