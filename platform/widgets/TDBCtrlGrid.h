#pragma once
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "sql/SqlTable.h"

#include <QMenu>

class QPainter;
class QScrollBar;

// A grid of equal panels, one per record of a table, ColCount side by side and RowCount one
// below the other, with a vertical scroll bar; the window paints each panel's content.
class TDBCtrlGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TDBCtrlGrid(QWidget* parent = nullptr);

    TSqlTable* Table() const { return m_table; }
    void SetTable(TSqlTable* table);

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    // Kept between 1 and 100; the panels share the grid's area.
    void SetColCount(int n);
    void SetRowCount(int n);
    int PanelWidth() const;
    int PanelHeight() const;
    int ScrollBarWidth() const;
    QColor SelectedColor() const { return m_selectedColor; }
    void SetSelectedColor(const QColor& c) { m_selectedColor = c; }
    void SetPopupMenu(QMenu* menu) { m_popup = menu; }

    // The first record shown (0-based).
    int TopRecord() const { return m_top; }
    // The panel rectangle of a record in widget coordinates (empty when not shown).
    QRect PanelRect(int record) const;
    // The record at a point, -1 for none.
    int RecordAt(const QPoint& p) const;

    // Paints one panel's content: the painter's origin is the panel's top left corner.
    std::function<void(QPainter& painter, int record, const QSize& panel)> OnPaintPanel;

Q_SIGNALS:
    void Clicked();
    // The grid got a new size (its window sizes the panels from it).
    void Resized();
    void PopupAboutToShow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void tableChanged();
    void updateScrollBar();
    void ensureCurrentVisible();

    QPointer<TSqlTable> m_table;
    QScrollBar* m_scroll = nullptr;
    QPointer<QMenu> m_popup;
    int m_colCount = 1, m_rowCount = 1, m_top = 0;
    QColor m_selectedColor = Qt::blue;
};
