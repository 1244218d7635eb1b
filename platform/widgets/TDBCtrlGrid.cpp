/*
 * Draws one panel per record of a table, ColCount panels to a line, filling panels left to right
 * and then downwards, with RowCount lines visible at a time. The scroll bar counts lines, not
 * records, and m_top holds the first shown record, always a multiple of ColCount. Any activation,
 * state, data or scroll signal of the table runs tableChanged, which resizes the scroll range,
 * brings the current record into view and repaints. OnPaintPanel draws each panel's content, and a
 * click makes the clicked record current through SetRecNo.
 */
#include "widgets/TDBCtrlGrid.h"

#include "sql/SqlTable.h"
#include "widgets/ErrorGuard.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::StrongFocus);
    // The value is a line number, so the first shown record is the line times ColCount: value 3
    // with 4 columns gives record 12.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int v) {
        m_top = v * m_colCount;
        update();
    });
}

void TDBCtrlGrid::SetTable(TSqlTable* table)
{
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    if (table) {
        connect(table, &TDataSet::ActiveChanged, this, &TDBCtrlGrid::tableChanged);
        connect(table, &TDataSet::StateChanged, this, &TDBCtrlGrid::tableChanged);
        connect(table, &TDataSet::DataChanged, this, &TDBCtrlGrid::tableChanged);
        connect(table, &TDataSet::Scrolled, this, &TDBCtrlGrid::tableChanged);
        // A field edit changes only a panel's content, not the number of records or their places,
        // so a repaint is enough.
        connect(table, &TDataSet::FieldChanged, this, [this](int) { update(); });
    }
    // Also runs for a null table, which leaves an empty scroll range and a blank grid.
    tableChanged();
}

void TDBCtrlGrid::tableChanged()
{
    updateScrollBar();
    ensureCurrentVisible();
    update();
}

void TDBCtrlGrid::SetColCount(int n)
{
    // The lower bound of 1 keeps every division by m_colCount and m_rowCount below defined.
    m_colCount = qBound(1, n, 100);
    tableChanged();
}

void TDBCtrlGrid::SetRowCount(int n)
{
    m_rowCount = qBound(1, n, 100);
    tableChanged();
}

int TDBCtrlGrid::ScrollBarWidth() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

int TDBCtrlGrid::PanelWidth() const
{
    // The scroll bar sits inside the widget's right edge, so its width is taken off before the
    // columns share the rest; qMax keeps at least one pixel so RecordAt never divides by zero.
    return qMax(1, (width() - ScrollBarWidth()) / m_colCount);
}

int TDBCtrlGrid::PanelHeight() const
{
    return qMax(1, height() / m_rowCount);
}

void TDBCtrlGrid::updateScrollBar()
{
    const int records = m_table ? m_table->DisplayRowCount() : 0;
    // Rounds up: 10 records in 3 columns make 4 lines.
    const int lines = (records + m_colCount - 1) / m_colCount;
    // The maximum lets the last line reach the bottom line: 4 lines with 2 rows give range 0 to 2,
    // and fewer lines than rows give 0, which is no scrolling.
    m_scroll->setRange(0, qMax(0, lines - m_rowCount));
    m_scroll->setPageStep(m_rowCount);
    // Placed here because resizeEvent calls this method on every new size.
    m_scroll->setGeometry(width() - ScrollBarWidth(), 0, ScrollBarWidth(), height());
    // setRange may have clamped the value, so m_top is taken from the value as it now stands.
    m_top = m_scroll->value() * m_colCount;
}

void TDBCtrlGrid::ensureCurrentVisible()
{
    const int cur = m_table ? m_table->DisplayRow() : -1;
    if (cur < 0)
        return;
    const int line = cur / m_colCount;
    const int first = m_scroll->value();
    if (line < first)
        m_scroll->setValue(line);
    else if (line >= first + m_rowCount)
        m_scroll->setValue(line - m_rowCount + 1);
}

QRect TDBCtrlGrid::PanelRect(int record) const
{
    const int slot = record - m_top;
    // A record before the top or past the last slot has no panel, and the empty rectangle says so.
    if (record < 0 || slot < 0 || slot >= m_colCount * m_rowCount)
        return {};
    return QRect((slot % m_colCount) * PanelWidth(), (slot / m_colCount) * PanelHeight(), PanelWidth(), PanelHeight());
}

int TDBCtrlGrid::RecordAt(const QPoint& p) const
{
    // The strip left over when the width or height does not divide evenly, and the scroll bar
    // area, belong to no panel.
    if (p.x() < 0 || p.y() < 0 || p.x() >= PanelWidth() * m_colCount || p.y() >= PanelHeight() * m_rowCount)
        return -1;
    const int record = m_top + (p.y() / PanelHeight()) * m_colCount + p.x() / PanelWidth();
    // A slot past the last record is empty, so it names no record.
    return m_table && record < m_table->DisplayRowCount() ? record : -1;
}

void TDBCtrlGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int records = m_table ? m_table->DisplayRowCount() : 0;
    const int current = m_table ? m_table->DisplayRow() : -1;
    // Stops at the first slot without a record, leaving the remaining slots in the window colour.
    for (int slot = 0; slot < m_colCount * m_rowCount; ++slot) {
        const int record = m_top + slot;
        if (record >= records)
            break;
        const QRect r = PanelRect(record);
        // The highlight is filled before the callback runs, so the panel content is painted over
        // it.
        if (record == current)
            p.fillRect(r, m_selectedColor);
        if (!OnPaintPanel)
            continue;
        p.save();
        // With the origin moved and the clip set, the callback paints in panel coordinates and
        // cannot spill into a neighbour; save and restore undo both before the next panel.
        p.translate(r.topLeft());
        p.setClipRect(QRect(QPoint(0, 0), r.size()));
        Guarded([&] { OnPaintPanel(p, record, r.size()); });
        p.restore();
    }
}

void TDBCtrlGrid::resizeEvent(QResizeEvent*)
{
    updateScrollBar();
    Q_EMIT Resized();
}

void TDBCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    const int record = RecordAt(event->position().toPoint());
    // SetRecNo counts from 1, hence the added 1; clicking the current record moves nothing, and
    // Clicked is emitted for any press, even outside the panels.
    if (record >= 0 && m_table && record != m_table->DisplayRow())
        Guarded([&] { m_table->SetRecNo(record + 1); });
    Q_EMIT Clicked();
}

void TDBCtrlGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_popup)
        return;
    // Emitted before the menu opens so receivers can adjust its items.
    Q_EMIT PopupAboutToShow();
    m_popup->popup(event->globalPos());
}

void TDBCtrlGrid::wheelEvent(QWheelEvent* event)
{
    // One standard wheel notch reports 120, so each notch scrolls one line, and turning away from
    // the user scrolls towards the first line; a delta under 120 truncates to no movement.
    m_scroll->setValue(m_scroll->value() - event->angleDelta().y() / 120);
}
