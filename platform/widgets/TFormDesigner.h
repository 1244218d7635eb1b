#pragma once
#include "component/Component.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <functional>

class QMenu;
class QPainter;
class TAlignmentPalette;

// What the form designer needs of the control it designs and of that control's children.
// The designer knows nothing of their kind; the window that shows them supplies this.
class IDesignSurface
{
public:
    virtual ~IDesignSurface() = default;
    // The design control's size in pixels.
    virtual QSize SurfaceSize() const = 0;
    // A control's pixel bounds in the design control.
    virtual QRect ControlBounds(const TComponent* control) const = 0;
    // A move or resize made by the user.
    virtual void SetControlBounds(TComponent* control, const QRect& bounds) = 0;
    // The design control's own look (background, guides), at its top-left corner.
    virtual void PaintSurface(QPainter& painter) = 0;
    // One control, with the painter's origin at the control's top-left corner.
    virtual void PaintControl(TComponent* control, QPainter& painter) = 0;
    // From now on the designer wants to hear of the control's changes (ControlChanged).
    virtual void WatchControl(TComponent* control) = 0;
    // May a control of this class be pasted from the clipboard?
    virtual bool CanPaste(const QMetaObject* cls) const = 0;
    // Frees these controls together (a cut); a design control that arranges its controls
    // does so once, not once per control.
    virtual void FreeControls(const QList<TComponent*>& controls)
    {
        for (TComponent* c : controls)
            delete c;
    }
};

// The runtime form designer: shows a design control with its child controls, and lets the
// user select (click, shift-click, rubber band), move and size them (mouse: eight grab
// handles; keyboard: arrows move, shift+arrows size, tab walks), lock them, change their
// z-order, copy, cut and paste them through the clipboard as component text, and align and
// size several at once. The widget is the design control's view: it covers the control plus
// a margin for the grab handles (Margin()) on every side.
class TFormDesigner : public QWidget
{
    Q_OBJECT
public:
    enum TAlignLine { lpLeft = 1, lpTop = 2, lpRight = 4, lpBottom = 8 };
    enum THorzAlign { haNoChange, haLeft, haCenter, haRight, haSpaceEqually, haCenterInWindow };
    enum TVertAlign { vaNoChange, vaTop, vaCenter, vaBottom, vaSpaceEqually, vaCenterInWindow };
    enum TSizeRule { srNoChange, srShrink, srGrow, srValue };

    explicit TFormDesigner(QWidget* parent = nullptr);
    ~TFormDesigner() override;

    void SetSurface(IDesignSurface* surface) { m_surface = surface; }
    TComponent* DesignControl() const { return m_designControl; }
    void SetDesignControl(TComponent* control);
    // Active: the design control's children are in the designing state and take input.
    bool Active() const { return m_active; }
    void SetActive(bool active);
    static constexpr int Margin() { return 4; }
    // Where the widget goes in its parent for a design control at that position.
    QRect GeometryFor(const QPoint& controlPos) const;

    // --- settings
    int GridStep = 1;
    bool SnapToGrid = true;
    bool ShowMoveSizeHint = false;
    bool ShowComponentHint = true;
    bool ShowNonVisual = false;
    bool ShowComponentCaptions = true;
    QColor NormalGrabBorder = Qt::black;
    QColor NormalGrabFill = Qt::black;
    QColor MultiGrabBorder = Qt::black;
    QColor MultiGrabFill = Qt::gray;
    QColor LockedGrabBorder = Qt::black;
    QColor LockedGrabFill = QColor(0xC0, 0xC0, 0xC0);
    int AlignmentLines = 0; // TAlignLine bits
    QColor AlignmentLineColor = Qt::blue;
    bool PaletteStayOnTop = true;
    bool PaletteShowHints = true;
    bool PaletteFlatButtons = true;
    QMenu* PopupMenu = nullptr;

    // --- events
    std::function<void(TComponent*)> OnMoveSizeControl;
    std::function<void(TComponent*)> OnSelectControl; // the control, or nullptr
    std::function<void(TComponent*)> OnAddControl; // just before OnSelectControl
    std::function<void(TComponent*)> OnControlDblClick;
    std::function<void(TComponent*, QString&)> OnComponentHint;
    std::function<void(TComponent*)> OnPasteComponent;

    // --- selection (in selection order)
    int SelectionCount() const;
    TComponent* Selection(int index) const;
    QList<TComponent*> SelectedControls() const;
    bool IsSelected(const TComponent* control) const;
    // Exactly this control, or none.
    void Select(TComponent* control);
    void AddToSelection(TComponent* control);
    void RemoveFromSelection(TComponent* control);
    void ClearSelection();
    void SelectAll();
    // The topmost control at a point of the widget, or nullptr.
    TComponent* ControlAt(const QPoint& widgetPos) const;

    // --- locked controls: selected, but never moved or sized
    QStringList LockedControls;
    bool IsLocked(const TComponent* control) const;

    // --- editing
    void BringToFront(TComponent* control);
    void SendToBack(TComponent* control);
    // The selection as component text, in control order.
    QString SelectionText() const;
    void CopyToClipboard();
    // Copies, then frees the selected controls.
    void CutToClipboard();
    void PasteFromClipboard();
    // Pastes component text onto the design control; the pasted controls become the
    // selection. Malformed text or a class that may not be pasted is refused with a message
    // and nothing is pasted.
    void PasteText(const QString& text);
    // Moves (and with size, sizes) every unlocked selected control by a pixel delta.
    void MoveSelection(int dx, int dy, int dw = 0, int dh = 0);
    void AlignSelection(THorzAlign horz, TVertAlign vert);
    void SizeSelection(TSizeRule widthRule, int width, TSizeRule heightRule, int height);
    void ShowAlignmentPalette();
    void ShowAlignDialog();
    void ShowSizeDialog();

    // --- refresh
    // Refreshes the grab handles (and forgets controls that are gone).
    void UpdateGrabHandles();
    // A control's look or bounds changed.
    void ControlChanged(TComponent* control);
    // The design control's look or size changed.
    void SurfaceChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Cache {
        QImage image;
        QRect bounds; // last known
        bool valid = false;
    };
    enum class Drag { None, Pending, Move, Size, Band };

    QList<TComponent*> controls() const;
    void syncControls();
    void setDesigning(bool designing);
    void changeSelection(const QList<TComponent*>& selection, const QList<TComponent*>& added);
    void pruneSelection();
    QRect bounds(const TComponent* c) const;
    QRect widgetRect(const QRect& surfaceRect) const;
    QRect handleRect(const QRect& bounds, int handle) const;
    int handleAt(const QPoint& surfacePos) const;
    void setBounds(TComponent* c, const QRect& r);
    void renderControl(TComponent* c, Cache& cache);
    void updateAround(const QRect& surfaceRect);
    void paintHandles(QPainter& p);
    void paintAlignmentLines(QPainter& p);
    void finishMoveSize();
    QPoint snapped(const QPoint& delta) const;
    QList<TComponent*> orderedSelection() const;

    IDesignSurface* m_surface = nullptr;
    QPointer<TComponent> m_designControl;
    bool m_active = false;
    QList<QPointer<TComponent>> m_selection;
    QHash<const TComponent*, QPointer<TComponent>> m_known;
    QHash<const TComponent*, Cache> m_cache;
    QImage m_surfaceCache;
    bool m_surfaceValid = false;

    Drag m_drag = Drag::None;
    QPoint m_pressPos; // surface coordinates
    QPoint m_lastDelta;
    int m_handle = -1;
    TComponent* m_pressed = nullptr;
    QHash<const TComponent*, QRect> m_startBounds;
    QRect m_band;
    QPointer<TAlignmentPalette> m_palette;
};
