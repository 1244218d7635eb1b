/*
 * Shows the child controls of one design control on a painted surface and lets the user select,
 * move, size, align, copy, cut and paste them while the designer is active. Geometry, painting and
 * freeing go through m_surface, and widget coordinates are surface coordinates shifted by Margin()
 * on each side. syncControls keeps m_known in step with the design control's children and runs
 * before most operations; m_selection holds guarded pointers filtered by parent on each read, and
 * m_cache holds one image per control, invalidated through ControlChanged. A mouse press sets
 * m_drag and m_startBounds, moves apply snapped deltas to those start bounds, and release reports
 * changed controls through OnMoveSizeControl; the other On… callbacks tell outside code about
 * selection, additions and pastes.
 */
#include "widgets/TFormDesigner.h"
#include "base/LangText.h"
#include "widgets/WindowPlacement.h"

#include "base/Exceptions.h"
#include "component/Component.h"
#include "component/ComponentClassInfo.h"
#include "component/ComponentReader.h"
#include "component/ComponentStream.h"
#include "component/ComponentTextParser.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TFormDesignerDialogs.h"
#include "widgets/UiService.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace
{
// Handles are kHandle-square boxes centred on a corner or edge midpoint; updateAround pads repaint
// areas by the same amount so handles that stick out past a control are redrawn.
constexpr int kHandle = 5; // grab handle size in pixels
// Compared with the Manhattan length of the move: a move of (1,1) gives 2 and stays a click, while
// (2,1) gives 3 and starts a move.
constexpr int kDragStart = 2; // pixels the mouse moves before a press becomes a drag

// Component text may hold several top-level object blocks; each is cut out on its own.
// Empty when the blocks do not balance.
QStringList splitBlocks(const QString& text)
{
    QStringList blocks;
    QStringList current;
    // depth counts the object and item levels still open; a block is complete each time depth
    // drops back to zero.
    int depth = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        // Blank lines between blocks are dropped; blank lines inside a block are kept as part of
        // it.
        if (line.isEmpty() && depth == 0)
            continue;
        const QString word = line.section(QLatin1Char(' '), 0, 0).toLower();
        // At top level only object, inherited or inline may start a block; any other first word
        // rejects the whole text.
        if (depth == 0 && word != QLatin1String("object") && word != QLatin1String("inherited")
            && word != QLatin1String("inline"))
            return {};
        // The untrimmed line is stored so the block keeps its indentation.
        current << raw;
        // item opens a nested level as well; a line that is exactly "end", or that starts with
        // "end>", closes one.
        if (word == QLatin1String("object") || word == QLatin1String("inherited") || word == QLatin1String("inline")
            || word == QLatin1String("item"))
            ++depth;
        else if (line.compare(QLatin1String("end"), Qt::CaseInsensitive) == 0
            || line.startsWith(QLatin1String("end>"), Qt::CaseInsensitive))
            --depth;
        // More closing lines than opening ones make the text unbalanced.
        if (depth < 0)
            return {};
        // For "object A / object B / end / end" depth goes 1, 2, 1, 0, so the four lines become
        // one block, ending with a newline.
        if (depth == 0) {
            blocks << current.join(QLatin1Char('\n')) + QLatin1Char('\n');
            current.clear();
        }
    }
    // Text that stops with a block still open yields nothing.
    if (depth != 0)
        return {};
    return blocks;
}

} // namespace

TFormDesigner::TFormDesigner(QWidget* parent)
    : QWidget(parent)
{
    // Strong focus lets the designer receive arrow and Tab keys.
    setFocusPolicy(Qt::StrongFocus);
    // With tracking off, Qt sends mouseMoveEvent only while a button is held, which is all the
    // drag code needs.
    setMouseTracking(false);
}

TFormDesigner::~TFormDesigner()
{
    if (m_palette)
        delete m_palette;
}

// The old controls leave design mode before they are forgotten, and the new ones enter it
// afterwards; selection, known set and caches all refer to the old children, so they are cleared.
void TFormDesigner::SetDesignControl(TComponent* control)
{
    if (control == m_designControl)
        return;
    if (m_active)
        setDesigning(false);
    m_selection.clear();
    m_known.clear();
    m_cache.clear();
    m_designControl = control;
    // The surface image is rebuilt on the next paint.
    m_surfaceValid = false;
    if (m_active)
        setDesigning(true);
    update();
}

void TFormDesigner::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    // Leaving design mode stops any drag, drops the selection and hides the alignment palette.
    if (!active) {
        m_drag = Drag::None;
        m_selection.clear();
        if (m_palette)
            m_palette->hide();
    }
    setDesigning(active);
    update();
}

// Returns widget geometry whose surface origin lands on controlPos: with Margin() of 8, position
// (100,50) and a 300x200 surface give QRect(92,42,316,216).
QRect TFormDesigner::GeometryFor(const QPoint& controlPos) const
{
    const QSize size = m_surface ? m_surface->SurfaceSize() : QSize();
    return QRect(controlPos - QPoint(Margin(), Margin()), size + QSize(2 * Margin(), 2 * Margin()));
}

QList<TComponent*> TFormDesigner::controls() const
{
    QList<TComponent*> list;
    if (!m_designControl)
        return list;
    // Controls are listed in control index order; paintEvent draws later entries over earlier ones
    // and ControlAt searches from the end.
    list.reserve(m_designControl->ControlCount());
    for (int i = 0; i < m_designControl->ControlCount(); ++i)
        list << m_designControl->Controls(i);
    return list;
}

// Controls come and go through other hands (reading a layout, a new element, freeing one):
// the designer picks them up whenever it looks at them.
void TFormDesigner::syncControls()
{
    if (!m_designControl)
        return;
    // Fast path: same count and every child already known means nothing has changed.
    if (m_known.size() == m_designControl->ControlCount()) {
        bool same = true;
        for (int i = 0; i < m_designControl->ControlCount() && same; ++i)
            same = m_known.contains(m_designControl->Controls(i));
        if (same)
            return;
    }
    for (int i = 0; i < m_designControl->ControlCount(); ++i) {
        TComponent* c = m_designControl->Controls(i);
        if (m_known.contains(c))
            continue;
        // The stored value is later tested for null, so a freed control shows as null before its
        // destroyed handler runs.
        m_known.insert(c, c);
        // The pointer is only used as a key here; every table keyed by the control drops it, so no
        // stale entry survives the object.
        connect(c, &QObject::destroyed, this, [this, c] {
            m_known.remove(c);
            m_cache.remove(c);
            m_startBounds.remove(c);
            if (m_pressed == c)
                m_pressed = nullptr;
            update();
        });
        if (m_surface)
            m_surface->WatchControl(c);
        // Controls that appear while the designer is active are put into design mode as well.
        if (m_active && !c->IsDesigning())
            c->SetDesigning(true);
        // Drops any cached image left under the same address and repaints the new control's area.
        m_cache.remove(c);
        updateAround(bounds(c));
    }
    // Controls moved to another parent are forgotten.
    for (auto it = m_known.begin(); it != m_known.end();) {
        // Entries that are freed or no longer children of the design control go, together with
        // their cached images.
        if (!it.value() || it.value()->Parent() != m_designControl) {
            m_cache.remove(it.key());
            it = m_known.erase(it);
        } else {
            ++it;
        }
    }
}

void TFormDesigner::setDesigning(bool designing)
{
    // Syncing first makes sure controls added since the last look also get the new flag; caches
    // are invalidated because controls may paint differently in design mode.
    syncControls();
    for (TComponent* c : controls())
        c->SetDesigning(designing);
    for (auto& cache : m_cache)
        cache.valid = false;
}

// --- selection

void TFormDesigner::pruneSelection()
{
    // Removes the entries that the reading methods only skip: freed controls and controls with
    // another parent.
    m_selection.removeIf([this](const QPointer<TComponent>& c) { return !c || c->Parent() != m_designControl; });
}

int TFormDesigner::SelectionCount() const
{
    // Same filter as SelectedControls, counted without building a list.
    int n = 0;
    for (const auto& c : m_selection)
        n += c && c->Parent() == m_designControl;
    return n;
}

TComponent* TFormDesigner::Selection(int index) const
{
    // An out-of-range index gives nullptr.
    return SelectedControls().value(index, nullptr);
}

QList<TComponent*> TFormDesigner::SelectedControls() const
{
    QList<TComponent*> list;
    for (const auto& c : m_selection)
        if (c && c->Parent() == m_designControl)
            list << c.data();
    return list;
}

bool TFormDesigner::IsSelected(const TComponent* control) const
{
    for (const auto& c : m_selection)
        if (c == control)
            return true;
    return false;
}

void TFormDesigner::changeSelection(const QList<TComponent*>& selection, const QList<TComponent*>& added)
{
    for (TComponent* c : SelectedControls())
        updateAround(bounds(c));
    m_selection.clear();
    for (TComponent* c : selection)
        m_selection << QPointer<TComponent>(c);
    for (TComponent* c : selection)
        updateAround(bounds(c));
    for (TComponent* c : added)
        if (OnAddControl)
            OnAddControl(c);
    syncControls();
    // The current control is the last one added, else the last selected: SelectAll with A selected
    // that adds B and C reports C.
    TComponent* current = !added.isEmpty() ? added.last() : (selection.isEmpty() ? nullptr : selection.last());
    if (OnSelectControl)
        OnSelectControl(current);
    update();
}

void TFormDesigner::Select(TComponent* control)
{
    syncControls();
    if (!control) {
        changeSelection({}, {});
        return;
    }
    QList<TComponent*> added;
    // A control that is already selected is not counted as added, so OnAddControl does not fire
    // for it again.
    if (!IsSelected(control))
        added << control;
    changeSelection({ control }, added);
}

void TFormDesigner::AddToSelection(TComponent* control)
{
    if (!control)
        return;
    syncControls();
    QList<TComponent*> sel = SelectedControls();
    // Moving the control to the end makes it the current one; OnAddControl fires even when it was
    // already selected.
    sel.removeAll(control);
    sel << control;
    changeSelection(sel, { control });
}

void TFormDesigner::RemoveFromSelection(TComponent* control)
{
    QList<TComponent*> sel = SelectedControls();
    // Nothing happens when the control was not selected.
    if (!sel.removeAll(control))
        return;
    changeSelection(sel, {});
}

void TFormDesigner::ClearSelection()
{
    changeSelection({}, {});
}

void TFormDesigner::SelectAll()
{
    syncControls();
    // Keeps the existing selection order and appends the remaining controls in control order.
    QList<TComponent*> sel = SelectedControls();
    QList<TComponent*> added;
    for (TComponent* c : controls())
        if (!sel.contains(c)) {
            sel << c;
            added << c;
        }
    changeSelection(sel, added);
}

TComponent* TFormDesigner::ControlAt(const QPoint& widgetPos) const
{
    // Takes widget coordinates; searching from the last control finds the topmost one under the
    // point.
    const QPoint pos = widgetPos - QPoint(Margin(), Margin());
    const QList<TComponent*> list = controls();
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (bounds(list.at(i)).contains(pos))
            return list.at(i);
    return nullptr;
}

bool TFormDesigner::IsLocked(const TComponent* control) const
{
    // Locking is by name, ignoring case; locked controls can still be selected but are never moved
    // or sized.
    return control && LockedControls.contains(control->Name(), Qt::CaseInsensitive);
}

QList<TComponent*> TFormDesigner::orderedSelection() const
{
    QList<TComponent*> list;
    // Gives the selection in control order rather than the order it was picked.
    for (TComponent* c : controls())
        if (IsSelected(c))
            list << c;
    return list;
}

// --- geometry

QRect TFormDesigner::bounds(const TComponent* c) const
{
    // Null without a surface or control; updateAround ignores such rects.
    return m_surface && c ? m_surface->ControlBounds(c) : QRect();
}

QRect TFormDesigner::widgetRect(const QRect& surfaceRect) const
{
    return surfaceRect.translated(Margin(), Margin());
}

void TFormDesigner::setBounds(TComponent* c, const QRect& r)
{
    // Unchanged bounds are not passed to the surface.
    if (m_surface && r != bounds(c))
        m_surface->SetControlBounds(c, r);
}

// Handles are numbered clockwise from the top-left: 0 top-left, 1 top middle, 2 top-right, 3 right
// middle, 4 bottom-right, 5 bottom middle, 6 bottom-left, 7 left middle. For b = (10,10,20,10),
// handle 3 sits at (30,15), giving QRect(28,13,5,5).
QRect TFormDesigner::handleRect(const QRect& b, int handle) const
{
    // x2 and y2 are one past the last pixel of the control.
    const int x0 = b.x(), x2 = b.x() + b.width(), x1 = b.x() + b.width() / 2;
    const int y0 = b.y(), y2 = b.y() + b.height(), y1 = b.y() + b.height() / 2;
    static const int xs[8] = { 0, 1, 2, 2, 2, 1, 0, 0 };
    static const int ys[8] = { 0, 0, 0, 1, 2, 2, 2, 1 };
    const int x = xs[handle] == 0 ? x0 : xs[handle] == 1 ? x1 : x2;
    const int y = ys[handle] == 0 ? y0 : ys[handle] == 1 ? y1 : y2;
    return QRect(x - kHandle / 2, y - kHandle / 2, kHandle, kHandle);
}

int TFormDesigner::handleAt(const QPoint& surfacePos) const
{
    const QList<TComponent*> sel = SelectedControls();
    // Handles are live only for a single unlocked selection, matching the sizing code.
    if (sel.size() != 1 || IsLocked(sel.first()))
        return -1;
    const QRect b = bounds(sel.first());
    for (int h = 0; h < 8; ++h)
        if (handleRect(b, h).adjusted(-1, -1, 1, 1).contains(surfacePos))
            return h;
    return -1;
}

QPoint TFormDesigner::snapped(const QPoint& delta) const
{
    if (!SnapToGrid || GridStep <= 1)
        return delta;
    // Rounds half away from zero to a multiple of GridStep: with step 8, 3 gives 0, 4 gives 8, -3
    // gives 0 and -4 gives -8.
    auto snap = [this](int v) { return (v >= 0 ? (v + GridStep / 2) : (v - GridStep / 2)) / GridStep * GridStep; };
    return QPoint(snap(delta.x()), snap(delta.y()));
}

// --- changes

void TFormDesigner::updateAround(const QRect& surfaceRect)
{
    if (surfaceRect.isNull())
        return;
    // Padded by kHandle so handles drawn around the rect are repainted too.
    update(widgetRect(surfaceRect).adjusted(-kHandle, -kHandle, kHandle, kHandle));
}

void TFormDesigner::ControlChanged(TComponent* control)
{
    // Only children of the design control are drawn here; anything else is ignored.
    if (!control || control->Parent() != m_designControl)
        return;
    auto it = m_cache.find(control);
    const QRect now = bounds(control);
    if (it != m_cache.end()) {
        // Both the old cached area and the new area are repainted, so a moved control leaves no
        // trace.
        updateAround(it->bounds);
        it->valid = false;
    }
    updateAround(now);
    // Alignment lines cross the whole surface, so during a drag the whole widget is repainted.
    if (AlignmentLines && m_drag != Drag::None)
        update();
}

void TFormDesigner::SurfaceChanged()
{
    m_surfaceValid = false;
    if (m_surface) {
        // Keeps the widget the size of the surface plus a margin on each side.
        const QSize want = m_surface->SurfaceSize() + QSize(2 * Margin(), 2 * Margin());
        if (size() != want)
            resize(want);
    }
    update();
}

void TFormDesigner::UpdateGrabHandles()
{
    syncControls();
    pruneSelection();
    update();
}

// --- painting

void TFormDesigner::renderControl(TComponent* c, Cache& cache)
{
    const QRect b = bounds(c);
    // Bounds are recorded and the cache marked valid before painting, so the check below can see a
    // size change made during painting.
    cache.bounds = b;
    cache.valid = true;
    // An empty control keeps a null image and draws nothing.
    if (b.width() <= 0 || b.height() <= 0) {
        cache.image = QImage();
        return;
    }
    // The image is reused while the size stays the same.
    if (cache.image.size() != b.size())
        cache.image = QImage(b.size(), QImage::Format_ARGB32_Premultiplied);
    cache.image.fill(Qt::transparent);
    {
        QPainter p(&cache.image);
        // An exception from PaintControl is swallowed so one control cannot stop the rest being
        // drawn; the image keeps whatever was painted.
        try {
            m_surface->PaintControl(c, p);
        } catch (...) {
        }
    }
    // A control may change its bounds while it paints (it grows to its content): paint
    // it again at the new size.
    if (bounds(c) != b) {
        // Marked invalid so the next paint renders it at the new size; both the old and new areas
        // are scheduled.
        cache.valid = false;
        updateAround(b);
        updateAround(bounds(c));
    }
}

void TFormDesigner::paintEvent(QPaintEvent* event)
{
    if (!m_surface)
        return;
    syncControls();
    QPainter p(this);
    // The dirty region in surface coordinates; the painter is shifted by the margin to match.
    const QRect dirty = event->rect().translated(-Margin(), -Margin());
    p.translate(Margin(), Margin());
    const QSize surfaceSize = m_surface->SurfaceSize();
    const QRect surfaceRect(QPoint(0, 0), surfaceSize);
    p.save();
    p.setClipRect(surfaceRect & dirty);
    // The surface background is rebuilt on white only when it is invalid or its size changed.
    if (!m_surfaceValid || m_surfaceCache.size() != surfaceSize) {
        m_surfaceCache = QImage(surfaceSize, QImage::Format_ARGB32_Premultiplied);
        m_surfaceCache.fill(Qt::white);
        QPainter sp(&m_surfaceCache);
        m_surface->PaintSurface(sp);
        m_surfaceValid = true;
    }
    // Only the dirty part of the cached surface is copied.
    p.drawImage(dirty.topLeft(), m_surfaceCache, dirty);
    for (TComponent* c : controls()) {
        Cache& cache = m_cache[c];
        if (!cache.valid) {
            const QRect b = bounds(c);
            // An invalid control outside the dirty area keeps its new bounds and is rendered when
            // its area is next painted.
            if (!b.intersects(dirty)) {
                cache.bounds = b;
                continue;
            }
            renderControl(c, cache);
        } else if (!cache.bounds.intersects(dirty)) {
            continue;
        }
        if (!cache.image.isNull())
            p.drawImage(cache.bounds.topLeft(), cache.image);
    }
    // Dropping the clip lets handles and the band reach into the margin around the surface.
    p.restore();
    // Alignment lines, handles and the band are drawn only in design mode.
    if (!m_active)
        return;
    paintAlignmentLines(p);
    paintHandles(p);
    if (m_drag == Drag::Band && !m_band.isNull()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Shrunk by one so the dotted outline lies on the band's own pixels.
        p.drawRect(m_band.adjusted(0, 0, -1, -1));
    }
}

void TFormDesigner::paintHandles(QPainter& p)
{
    const QList<TComponent*> sel = SelectedControls();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (TComponent* c : sel) {
        const bool locked = IsLocked(c);
        // Locked controls take the locked colours; otherwise a single selection uses the normal
        // colours and several use the multi colours.
        const QColor border = locked ? LockedGrabBorder : sel.size() == 1 ? NormalGrabBorder : MultiGrabBorder;
        const QColor fill = locked ? LockedGrabFill : sel.size() == 1 ? NormalGrabFill : MultiGrabFill;
        const QRect b = bounds(c);
        for (int h = 0; h < 8; ++h) {
            // Several selected controls show only their corners, as they are not sized by mouse.
            if (sel.size() > 1 && (h % 2) == 1)
                continue;
            const QRect r = handleRect(b, h);
            p.fillRect(r, fill);
            p.setPen(border);
            p.setBrush(Qt::NoBrush);
            // The outline is drawn inside the filled handle box.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

void TFormDesigner::paintAlignmentLines(QPainter& p)
{
    // AlignmentLines is a bit mask of lpLeft, lpRight, lpTop and lpBottom; lines show only while
    // moving or sizing.
    if (!AlignmentLines || (m_drag != Drag::Move && m_drag != Drag::Size))
        return;
    TComponent* moving = m_pressed;
    // The pressed control is preferred; otherwise a single selected control is used, and several
    // without a pressed one give no lines.
    if (!moving || !IsSelected(moving)) {
        const QList<TComponent*> sel = SelectedControls();
        moving = sel.size() == 1 ? sel.first() : nullptr;
    }
    if (!moving)
        return;
    const QRect m = bounds(moving);
    const QSize s = m_surface->SurfaceSize();
    p.setPen(AlignmentLineColor);
    bool left = false, right = false, top = false, bottom = false;
    for (TComponent* c : controls()) {
        if (IsSelected(c))
            continue;
        const QRect o = bounds(c);
        // A left line shows when another control's left or right edge lies on the moving control's
        // left edge; the other three sides test the same way.
        left |= (AlignmentLines & lpLeft) && (o.x() == m.x() || o.x() + o.width() == m.x());
        right |= (AlignmentLines & lpRight) && (o.x() + o.width() == m.x() + m.width() || o.x() == m.x() + m.width());
        top |= (AlignmentLines & lpTop) && (o.y() == m.y() || o.y() + o.height() == m.y());
        bottom
            |= (AlignmentLines & lpBottom) && (o.y() + o.height() == m.y() + m.height() || o.y() == m.y() + m.height());
    }
    // Lines span the whole surface; the right and bottom lines sit on the control's last pixel
    // column or row.
    if (left)
        p.drawLine(m.x(), 0, m.x(), s.height() - 1);
    if (right)
        p.drawLine(m.x() + m.width() - 1, 0, m.x() + m.width() - 1, s.height() - 1);
    if (top)
        p.drawLine(0, m.y(), s.width() - 1, m.y());
    if (bottom)
        p.drawLine(0, m.y() + m.height() - 1, s.width() - 1, m.y() + m.height() - 1);
}

// --- mouse and keys

void TFormDesigner::mousePressEvent(QMouseEvent* event)
{
    // Inactive, the press goes to normal widget handling.
    if (!m_active || !m_surface) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taking focus lets arrow keys and Tab act on the selection after a click.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    Guarded([&] {
        syncControls();
        // Converted to surface coordinates; ControlAt below takes widget coordinates instead.
        const QPoint pos = event->position().toPoint() - QPoint(Margin(), Margin());
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        m_pressPos = pos;
        m_lastDelta = QPoint();
        m_startBounds.clear();
        m_pressed = nullptr;
        m_drag = Drag::None;
        const int h = handleAt(pos);
        // A handle only exists for a single selection, so Selection(0) is the control being sized;
        // Shift skips handles so Shift-click can change the selection.
        if (h >= 0 && !shift) {
            m_handle = h;
            m_pressed = Selection(0);
            m_startBounds.insert(m_pressed, bounds(m_pressed));
            m_drag = Drag::Size;
            return;
        }
        TComponent* c = ControlAt(event->position().toPoint());
        if (c) {
            // Shift-click toggles: removing a control ends the press without a drag.
            if (shift) {
                if (IsSelected(c)) {
                    RemoveFromSelection(c);
                    return;
                }
                AddToSelection(c);
            } else if (!IsSelected(c)) {
                Select(c);
            }
            m_pressed = c;
            // Start bounds for every selected control let the whole group move together.
            for (TComponent* s : SelectedControls())
                m_startBounds.insert(s, bounds(s));
            // Stays pending until the mouse travels past kDragStart, so a plain click does not
            // move anything.
            m_drag = Drag::Pending;
            return;
        }
        // A press on empty surface starts a band; without Shift it clears the selection first.
        if (!shift && SelectionCount() > 0)
            ClearSelection();
        m_band = QRect();
        m_drag = Drag::Band;
    });
}

void TFormDesigner::mouseMoveEvent(QMouseEvent* event)
{
    // m_drag is set only between a left press and its release.
    if (m_drag == Drag::None || !m_surface)
        return;
    Guarded([&] {
        const QPoint pos = event->position().toPoint() - QPoint(Margin(), Margin());
        const QPoint delta = pos - m_pressPos;
        if (m_drag == Drag::Pending) {
            if (delta.manhattanLength() <= kDragStart)
                return;
            m_drag = Drag::Move;
        }
        if (m_drag == Drag::Band) {
            updateAround(m_band);
            // Normalized so dragging up or left still gives a positive rect.
            m_band = QRect(m_pressPos, pos).normalized();
            updateAround(m_band);
            return;
        }
        const QPoint d = snapped(delta);
        // Nothing to do while the snapped offset stays the same.
        if (d == m_lastDelta)
            return;
        m_lastDelta = d;
        if (m_drag == Drag::Move) {
            // Each control is placed at its start bounds plus the total offset, so snapping never
            // builds up error; locked and freed controls stay put.
            for (auto it = m_startBounds.cbegin(); it != m_startBounds.cend(); ++it) {
                auto* c = const_cast<TComponent*>(it.key());
                if (!IsLocked(c) && m_known.value(c))
                    setBounds(c, it.value().translated(d));
            }
            return;
        }
        // Sizing by one of the eight handles; the opposite edges stay.
        TComponent* c = m_pressed;
        if (!c || !m_known.value(c))
            return;
        const QRect s = m_startBounds.value(c);
        // Edges as left, top, right, bottom, with right and bottom one past the last pixel.
        int l = s.x(), t = s.y(), r = s.x() + s.width(), b = s.y() + s.height();
        const int h = m_handle;
        // Handles 0, 6 and 7 move the left edge, never past r-1: start (10,10,20,10), handle 7 and
        // d.x 25 give l = min(35,29) = 29, a width of 1.
        if (h == 0 || h == 6 || h == 7)
            l = std::min(l + d.x(), r - 1);
        if (h == 2 || h == 3 || h == 4)
            r = std::max(r + d.x(), l + 1);
        if (h == 0 || h == 1 || h == 2)
            t = std::min(t + d.y(), b - 1);
        if (h == 4 || h == 5 || h == 6)
            b = std::max(b + d.y(), t + 1);
        setBounds(c, QRect(l, t, r - l, b - t));
    });
}

void TFormDesigner::finishMoveSize()
{
    // The start bounds are copied and cleared before the callbacks run.
    const auto start = m_startBounds;
    m_startBounds.clear();
    for (auto it = start.cbegin(); it != start.cend(); ++it) {
        auto* c = const_cast<TComponent*>(it.key());
        // Only controls that still exist and ended up with different bounds are reported.
        if (m_known.value(c) && bounds(c) != it.value() && OnMoveSizeControl)
            OnMoveSizeControl(c);
    }
}

void TFormDesigner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The drag state is reset before the work runs, whatever the work does.
    const Drag drag = m_drag;
    m_drag = Drag::None;
    Guarded([&] {
        if (drag == Drag::Move || drag == Drag::Size) {
            finishMoveSize();
        } else if (drag == Drag::Band && !m_band.isNull()) {
            const bool shift = event->modifiers() & Qt::ShiftModifier;
            // A Shift band adds to the current selection; otherwise it replaces it.
            QList<TComponent*> sel = shift ? SelectedControls() : QList<TComponent*>();
            QList<TComponent*> added;
            for (TComponent* c : controls())
                if (bounds(c).intersects(m_band) && !sel.contains(c)) {
                    sel << c;
                    added << c;
                }
            updateAround(m_band);
            m_band = QRect();
            // A band that hits nothing new leaves the selection alone; without Shift the press has
            // already cleared it.
            if (!added.isEmpty())
                changeSelection(sel, added);
        }
        m_startBounds.clear();
        m_pressed = nullptr;
        update();
    });
}

void TFormDesigner::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_active)
        return;
    // ControlAt takes widget coordinates, as the event gives.
    TComponent* c = ControlAt(event->position().toPoint());
    if (c && OnControlDblClick)
        Guarded([&] { OnControlDblClick(c); });
}

void TFormDesigner::MoveSelection(int dx, int dy, int dw, int dh)
{
    QList<TComponent*> moved;
    for (TComponent* c : SelectedControls()) {
        if (IsLocked(c))
            continue;
        const QRect b = bounds(c);
        // dw and dh change the size, never below 1 pixel; the top-left moves by dx and dy.
        const QRect r(b.x() + dx, b.y() + dy, std::max(1, b.width() + dw), std::max(1, b.height() + dh));
        if (r == b)
            continue;
        setBounds(c, r);
        moved << c;
    }
    // Callbacks run after every control is placed, so each sees the final layout.
    for (TComponent* c : moved)
        if (OnMoveSizeControl)
            OnMoveSizeControl(c);
}

void TFormDesigner::keyPressEvent(QKeyEvent* event)
{
    if (!m_active) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrows move by one grid step, at least one pixel; Shift with an arrow resizes instead.
    const int step = std::max(1, GridStep);
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    int dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        const QList<TComponent*> list = controls();
        if (list.isEmpty())
            return;
        const QList<TComponent*> sel = SelectedControls();
        // Tab moves from the last selected control to the next in control order, wrapping: with
        // three controls and the third selected it selects the first; Backtab from the first or
        // from no selection selects the last.
        int i = sel.isEmpty() ? -1 : int(list.indexOf(sel.last()));
        i = event->key() == Qt::Key_Tab ? (i + 1) % int(list.size()) : (i <= 0 ? int(list.size()) - 1 : i - 1);
        Guarded([&] { Select(list.at(i)); });
        return;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    Guarded([&] {
        if (shift)
            MoveSelection(0, 0, dx, dy);
        else
            MoveSelection(dx, dy);
    });
}

// Tab and Backtab are taken here because QWidget::event would otherwise use them to move focus
// away.
bool TFormDesigner::event(QEvent* event)
{
    // Tab walks the controls instead of leaving the designer.
    if (event->type() == QEvent::KeyPress && m_active) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A hint shows only in design mode with hints on and no drag running.
        TComponent* c = m_active && ShowComponentHint && m_drag == Drag::None ? ControlAt(help->pos()) : nullptr;
        if (!c) {
            QToolTip::hideText();
            // With no control under the pointer the tooltip is hidden and the event ends here.
            event->ignore();
            return true;
        }
        // The default hint is "class name: component name"; OnComponentHint may rewrite it.
        QString hint = QStringLiteral("%1: %2").arg(QString::fromLatin1(c->metaObject()->className()), c->Name());
        if (OnComponentHint)
            Guarded([&] { OnComponentHint(c, hint); });
        // Passing the control's widget rect hides the tip once the pointer leaves that control.
        QToolTip::showText(help->globalPos(), hint, this, widgetRect(bounds(c)));
        return true;
    }
    return QWidget::event(event);
}

void TFormDesigner::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_active || !PopupMenu)
        return;
    Guarded([&] {
        TComponent* c = ControlAt(event->pos());
        // Right-clicking an unselected control selects it, so the menu acts on what was clicked.
        if (c && !IsSelected(c))
            Select(c);
    });
    PopupMenu->exec(event->globalPos());
}

// --- editing

void TFormDesigner::BringToFront(TComponent* control)
{
    if (!control || !m_designControl || control->Parent() != m_designControl)
        return;
    // The last index is drawn last and found first by ControlAt.
    m_designControl->SetControlIndex(control, m_designControl->ControlCount() - 1);
    updateAround(bounds(control));
}

void TFormDesigner::SendToBack(TComponent* control)
{
    if (!control || !m_designControl || control->Parent() != m_designControl)
        return;
    m_designControl->SetControlIndex(control, 0);
    updateAround(bounds(control));
}

QString TFormDesigner::SelectionText() const
{
    QString text;
    // Component text of each selected control, in control order.
    for (TComponent* c : orderedSelection())
        text += WriteComponentText(c);
    return text;
}

void TFormDesigner::CopyToClipboard()
{
    if (SelectionCount() == 0)
        return;
    const QString text = SelectionText();
    QApplication::clipboard()->setText(text);
}

void TFormDesigner::CutToClipboard()
{
    if (SelectionCount() == 0)
        return;
    CopyToClipboard();
    // The selection is cleared before freeing so it holds no pointers to freed controls; the
    // surface frees them when there is one, otherwise they are deleted here.
    const QList<TComponent*> sel = SelectedControls();
    m_selection.clear();
    if (m_surface)
        m_surface->FreeControls(sel);
    else
        for (TComponent* c : sel)
            delete c;
    // Forgets freed controls and tells listeners nothing is selected.
    syncControls();
    if (OnSelectControl)
        OnSelectControl(nullptr);
    update();
}

void TFormDesigner::PasteFromClipboard()
{
    PasteText(QApplication::clipboard()->text());
}

void TFormDesigner::PasteText(const QString& text)
{
    if (!m_designControl || !m_surface)
        return;
    // New components are owned by the design control's owner, or by the design control itself when
    // it has none; names must be unique within that owner.
    TComponent* root = m_designControl->Owner() ? m_designControl->Owner() : m_designControl.data();
    // Everything is checked before anything is created.
    const QStringList blocks = splitBlocks(text);
    if (blocks.isEmpty()) {
        Ui().ShowError(LangText("err_paste_nothing"));
        return;
    }
    std::vector<TextObject> objects;
    std::vector<const RegisteredClass*> classes;
    try {
        for (const QString& block : blocks) {
            // Any parse error or class the surface will not accept throws, and the whole paste
            // stops before anything is created.
            objects.push_back(ParseComponentText(block));
            const RegisteredClass* cls = FindRegisteredClass(objects.back().className);
            if (!cls || !m_surface->CanPaste(cls->meta))
                throw Exception(LangText("err_paste_class", { objects.back().className }));
            classes.push_back(cls);
        }
    } catch (const Exception& e) {
        Ui().ShowError(LangText("err_paste_nothing") + QLatin1Char('\n') + e.Message());
        return;
    }
    QList<TComponent*> pasted;
    QStringList problems;
    for (size_t i = 0; i < objects.size(); ++i) {
        TextObject& object = objects[i];
        // A name that is taken gives way to a new one.
        if (!object.name.isEmpty() && root->FindComponent(object.name))
            object.name.clear();
        TComponent* c = nullptr;
        try {
            c = classes[i]->factory(root);
            // When neither the factory nor the text gives a name, a unique one is made from the
            // class name without its first character.
            if (c->Name().isEmpty() && object.name.isEmpty())
                c->SetName(root->UniqueName(QString::fromLatin1(classes[i]->meta->className()).mid(1)));
            c->SetParent(m_designControl);
            const ReadStop stop = ComponentReader(root).Read(object, c);
            // A stopped read discards the component and records why; skipped properties are
            // recorded but the component is kept.
            if (stop.stopped) {
                problems << QStringLiteral("%1: %2").arg(stop.property, stop.reason);
                delete c;
                continue;
            }
            for (const ReadSkip& skip : stop.skipped)
                problems << QStringLiteral("%1: %2").arg(skip.property, skip.reason);
        } catch (const Exception& e) {
            problems << e.Message();
            delete c;
            continue;
        }
        pasted << c;
    }
    // Syncing hooks the pasted controls up before listeners hear about them.
    syncControls();
    for (TComponent* c : pasted)
        if (OnPasteComponent)
            OnPasteComponent(c);
    // Pasted controls replace the selection and all count as added.
    if (!pasted.isEmpty())
        changeSelection(pasted, pasted);
    if (!problems.isEmpty())
        Ui().ShowError(LangText("err_paste_partly") + QLatin1Char('\n') + problems.join(QLatin1Char('\n')));
}

void TFormDesigner::AlignSelection(THorzAlign horz, TVertAlign vert)
{
    const QList<TComponent*> sel = SelectedControls();
    if (sel.size() < 1)
        return;
    // The first selected control is the reference, even when it is locked; locked controls are
    // never moved.
    const QRect ref = bounds(sel.first());
    const QSize area = m_surface->SurfaceSize();
    QList<TComponent*> movable;
    for (TComponent* c : sel)
        if (!IsLocked(c))
            movable << c;
    // Targets are worked out first and applied at the end, so every move uses the same reference.
    QHash<TComponent*, QRect> target;
    for (TComponent* c : movable)
        target.insert(c, bounds(c));
    // Spreading keeps the outermost controls' extent and puts equal gaps between neighbours:
    // widths 10, 20, 10 at x 0, 15, 90 give span 100, total 40 and gap 30, placing them at 0, 40
    // and 90.
    auto spread = [&](bool horizontal) {
        QList<TComponent*> order = movable;
        std::sort(order.begin(), order.end(), [&](TComponent* a, TComponent* b) {
            return horizontal ? bounds(a).x() < bounds(b).x() : bounds(a).y() < bounds(b).y();
        });
        // Fewer than three controls have nothing to spread.
        if (order.size() < 3)
            return;
        const QRect first = bounds(order.first()), last = bounds(order.last());
        int total = 0;
        for (TComponent* c : order)
            total += horizontal ? bounds(c).width() : bounds(c).height();
        const int span = horizontal ? last.x() + last.width() - first.x() : last.y() + last.height() - first.y();
        const double gap = double(span - total) / double(order.size() - 1);
        double pos = horizontal ? first.x() : first.y();
        for (TComponent* c : order) {
            QRect& r = target[c];
            if (horizontal)
                r.moveLeft(int(std::lround(pos)));
            else
                r.moveTop(int(std::lround(pos)));
            pos += (horizontal ? r.width() : r.height()) + gap;
        }
    };
    for (TComponent* c : movable) {
        QRect& r = target[c];
        switch (horz) {
        case haLeft:
            r.moveLeft(ref.x());
            break;
        case haCenter:
            // Centres on the reference: reference x 10 width 100 and a control width 40 give x 40.
            r.moveLeft(ref.x() + (ref.width() - r.width()) / 2);
            break;
        case haRight:
            r.moveLeft(ref.x() + ref.width() - r.width());
            break;
        case haCenterInWindow:
            r.moveLeft((area.width() - r.width()) / 2);
            break;
        default:
            break;
        }
        switch (vert) {
        case vaTop:
            r.moveTop(ref.y());
            break;
        case vaCenter:
            r.moveTop(ref.y() + (ref.height() - r.height()) / 2);
            break;
        case vaBottom:
            r.moveTop(ref.y() + ref.height() - r.height());
            break;
        case vaCenterInWindow:
            r.moveTop((area.height() - r.height()) / 2);
            break;
        default:
            break;
        }
    }
    // Spreading runs after the per-control moves, so it sets the final positions along its axis.
    if (horz == haSpaceEqually)
        spread(true);
    if (vert == vaSpaceEqually)
        spread(false);
    // Only controls whose target differs are moved and reported.
    for (TComponent* c : movable) {
        if (target.value(c) == bounds(c))
            continue;
        setBounds(c, target.value(c));
        if (OnMoveSizeControl)
            OnMoveSizeControl(c);
    }
}

void TFormDesigner::SizeSelection(TSizeRule widthRule, int width, TSizeRule heightRule, int height)
{
    const QList<TComponent*> sel = SelectedControls();
    if (sel.isEmpty())
        return;
    // The smallest and largest sizes come from every selected control, locked ones included.
    int minW = INT_MAX, maxW = 0, minH = INT_MAX, maxH = 0;
    for (TComponent* c : sel) {
        const QRect b = bounds(c);
        minW = std::min(minW, b.width());
        maxW = std::max(maxW, b.width());
        minH = std::min(minH, b.height());
        maxH = std::max(maxH, b.height());
    }
    // srShrink gives the smallest size, srGrow the largest, srValue the given value of at least 1;
    // any other rule keeps the current size.
    auto pick = [](TSizeRule rule, int current, int value, int min, int max) {
        switch (rule) {
        case srShrink:
            return min;
        case srGrow:
            return max;
        case srValue:
            return std::max(1, value);
        default:
            return current;
        }
    };
    for (TComponent* c : sel) {
        if (IsLocked(c))
            continue;
        const QRect b = bounds(c);
        // The top-left stays fixed; only the size changes.
        const QRect r(b.topLeft(),
            QSize(pick(widthRule, b.width(), width, minW, maxW), pick(heightRule, b.height(), height, minH, maxH)));
        if (r == b)
            continue;
        setBounds(c, r);
        if (OnMoveSizeControl)
            OnMoveSizeControl(c);
    }
}

void TFormDesigner::ShowAlignmentPalette()
{
    // The palette is placed beside the window only when first created; later calls keep where it
    // has been moved.
    const bool opened = !m_palette;
    if (!m_palette) {
        m_palette = new TAlignmentPalette(this);
        // Palette commands run through AlignSelection like the dialog's.
        m_palette->OnCommand = [this](THorzAlign h, TVertAlign v) { Guarded([&] { AlignSelection(h, v); }); };
    }
    m_palette->Setup(PaletteStayOnTop, PaletteShowHints, PaletteFlatButtons);
    if (opened)
        PlaceWindow(m_palette, window(), Placement::Beside);
    m_palette->show();
    m_palette->raise();
}

void TFormDesigner::ShowAlignDialog()
{
    TAlignDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        AlignSelection(dialog.Horizontal(), dialog.Vertical());
}

void TFormDesigner::ShowSizeDialog()
{
    const QList<TComponent*> sel = SelectedControls();
    // The first selected control's size seeds the dialog; with nothing selected an empty rect is
    // passed.
    const QRect first = sel.isEmpty() ? QRect() : bounds(sel.first());
    TSizeDialog dialog(first.size(), this);
    if (dialog.exec() == QDialog::Accepted)
        SizeSelection(dialog.WidthRule(), dialog.WidthValue(), dialog.HeightRule(), dialog.HeightValue());
}
