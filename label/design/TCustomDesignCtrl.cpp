/*
 * Base of the design elements placed on a design surface: each element keeps its place and size in
 * millimetres and derives control pixels from them at the surface's zoom. The millimetre setters,
 * zoom and docking convert first and roll back when the surface cannot dock the result, so a
 * failed change leaves the old values. Designer moves go the other way and turn the control's
 * pixels back into millimetres, unless a bounds lock is held. Repaints are Invalidated signals,
 * the font can follow the surface's font, and field text and the colour table come from the
 * surface's data sources.
 */
#include "design/TCustomDesignCtrl.h"

#include "base/Exceptions.h"
#include "data/DataSet.h"
#include "design/DesignHelpers.h"
#include "design/TDesignPanel.h"

namespace
{
// Lowers the bounds lock also when setting a pixel bound fails.
class BoundsLocker
{
public:
    explicit BoundsLocker(TCustomDesignCtrl* c)
        : m_c(c)
    {
        // While the lock is held, WMWindowPosChanged does not turn pixels back into millimetres,
        // so pixels rounded from millimetres never overwrite them.
        m_c->LockBounds();
    }
    ~BoundsLocker() { m_c->UnlockBounds(); }
    BoundsLocker(const BoundsLocker&) = delete;
    BoundsLocker& operator=(const BoundsLocker&) = delete;

private:
    TCustomDesignCtrl* m_c;
};
} // namespace

TCustomDesignCtrl::TCustomDesignCtrl(TComponent* owner)
    : TCustomDesignCtrl(owner, &staticMetaObject)
{
}

TCustomDesignCtrl::TCustomDesignCtrl(TComponent* owner, const QMetaObject* cls)
    : TControl(owner)
    , m_border(this)
{
    // A name that cannot be made unique leaves the element unnamed instead of failing
    // construction.
    if (Name().isEmpty()) {
        try {
            SetName(MakeUniqueName(owner, QString::fromLatin1(cls->className())));
        } catch (const Exception&) {
            SetName(QString());
        }
    }
    TDesignPanel::RegisterElementClasses();
    // Every change of the element's own font runs fontChanged, which stops following the surface
    // font unless ParentFontChanged made the change.
    connect(&m_font, &TFont::Changed, this, [this] { fontChanged(); });
    m_transparent = false;
    m_backColor = clWhite;
    // The zoom is set before the geometry because the millimetre setters convert with m_zoom.
    SetZoom(100);
    SetTop(0);
    SetLeft(0);
    SetWidth(10);
    SetHeight(10);
}

// A docked element that goes leaves room to the others.
TCustomDesignCtrl::~TCustomDesignCtrl()
{
    // Only a docked element takes part in the surface's layout.
    if (m_align == alNone)
        return;
    if (TDesignPanel* panel = GetDesignPanel()) {
        // The element is detached first so that AlignControls lays out the others without it.
        TComponent::SetParent(nullptr);
        panel->AlignControls();
    }
}

void TCustomDesignCtrl::SetParent(TComponent* parent)
{
    // The surface keeps its elements at its zoom, also those read or put on it.
    if (auto* panel = qobject_cast<TDesignPanel*>(parent); panel && panel->Zoom() != m_zoom)
        CheckZoom(panel->Zoom());
    TDesignPanel* old = GetDesignPanel();
    TComponent::SetParent(parent);
    if (auto* panel = qobject_cast<TDesignPanel*>(parent); panel && panel->Zoom() != m_zoom)
        SetZoom(panel->Zoom());
    ParentFontChanged();
    // When a docked element moves to another parent, the old surface lays out its remaining
    // elements again.
    if (m_align != alNone && old && old != parent)
        old->AlignControls();
    AlignChanged();
}

// --- docking

void TCustomDesignCtrl::SetAlign(TAlign align)
{
    if (align == m_align)
        return;
    const TAlign old = m_align;
    m_align = align;
    // Undocked, the element goes back to the place and size of its millimetres.
    if (align == alNone)
        SetZoom(m_zoom);
    TDesignPanel* panel = GetDesignPanel();
    if (!panel || IsLoading())
        return;
    if (align == alNone) {
        panel->AlignControls();
        return;
    }
    // Docked where no pixel can take it, it stays as it was (unless the docking did not fit
    // before either: then it is not what stands in the way).
    const bool fitted = panel->Docked();
    try {
        panel->AlignControlsOrThrow();
    } catch (const Exception&) {
        if (!fitted)
            return;
        // Restores the old alignment and, if that was undocked, its millimetre bounds. It then
        // lays out again and rethrows, so the caller sees the failure.
        m_align = old;
        if (old == alNone)
            SetZoom(m_zoom);
        panel->AlignControls();
        throw;
    }
}

void TCustomDesignCtrl::AlignChanged()
{
    if (m_align == alNone || IsLoading())
        return;
    if (TDesignPanel* panel = GetDesignPanel())
        panel->AlignControls();
}

void TCustomDesignCtrl::SetDockedBounds(const TRect& bounds)
{
    // Locked so that docked pixel bounds leave the millimetres alone; undocking later restores the
    // element from them.
    BoundsLocker lock(this);
    SetPixelLeft(bounds.Left);
    SetPixelTop(bounds.Top);
    SetPixelWidth(bounds.Width());
    SetPixelHeight(bounds.Height());
}

// --- geometry

void TCustomDesignCtrl::setMM(double& field, double mm, void (TCustomDesignCtrl::*setPixel)(int))
{
    // An equal value returns at once, with no repaint and no docking.
    if (mm == field)
        return;
    // Converted before it is stored, so that a value out of range leaves the old one.
    const int px = MMToPixel(mm);
    const double old = field;
    field = mm;
    {
        // The lock keeps the rounded pixel value from being converted back into millimetres.
        BoundsLocker lock(this);
        (this->*setPixel)(px);
    }
    // Only a docked element that is not loading asks the surface to dock again.
    TDesignPanel* panel = m_align != alNone && !IsLoading() ? GetDesignPanel() : nullptr;
    if (panel) {
        // A size that would dock this or another element beyond the pixels leaves the old one.
        const bool fitted = panel->Docked();
        try {
            panel->AlignControlsOrThrow();
        } catch (const Exception&) {
            if (!fitted) {
                Repaint();
                return;
            }
            // Puts back both the old millimetres and their pixels before the layout is redone and
            // the error is rethrown.
            field = old;
            {
                BoundsLocker lock(this);
                (this->*setPixel)(MMToPixel(old));
            }
            panel->AlignControls();
            throw;
        }
    }
    Repaint();
}

void TCustomDesignCtrl::SetTop(double mm)
{
    setMM(m_top, mm, &TCustomDesignCtrl::SetPixelTop);
}
void TCustomDesignCtrl::SetLeft(double mm)
{
    setMM(m_left, mm, &TCustomDesignCtrl::SetPixelLeft);
}
void TCustomDesignCtrl::SetWidth(double mm)
{
    setMM(m_width, mm, &TCustomDesignCtrl::SetPixelWidth);
}
void TCustomDesignCtrl::SetHeight(double mm)
{
    setMM(m_height, mm, &TCustomDesignCtrl::SetPixelHeight);
}

void TCustomDesignCtrl::CheckZoom(int zoom) const
{
    // Each conversion runs only so that a zoom putting any value out of range throws; the results
    // are discarded.
    for (const double mm : { m_top, m_left, m_width, m_height })
        MMToPixelsZoom(zoom, mm);
}

void TCustomDesignCtrl::SetZoom(int zoom)
{
    // The pixel values are derived before anything changes, so a bad zoom leaves all as it was.
    const int top = MMToPixelsZoom(zoom, m_top);
    const int left = MMToPixelsZoom(zoom, m_left);
    const int width = MMToPixelsZoom(zoom, m_width);
    const int height = MMToPixelsZoom(zoom, m_height);
    m_zoom = zoom;
    {
        BoundsLocker lock(this);
        // Under the lock the four pixel setters leave the millimetres as they are.
        SetPixelTop(top);
        SetPixelLeft(left);
        SetPixelWidth(width);
        SetPixelHeight(height);
    }
    Repaint();
    // A docked element docks again after its pixels changed.
    AlignChanged();
}

int TCustomDesignCtrl::MMToPixel(double mm) const
{
    return MMToPixelsZoom(m_zoom, mm);
}

double TCustomDesignCtrl::PixelToMM(int px) const
{
    return PixelsToMMZoom(px, m_zoom);
}

void TCustomDesignCtrl::UnlockBounds()
{
    // The guard keeps an extra unlock from taking the count below zero.
    if (m_boundsLock > 0)
        --m_boundsLock;
}

void TCustomDesignCtrl::SetPixelTop(int px)
{
    m_pxTop = px;
    // Each pixel setter records the pixel value derived from millimetres, which WMWindowPosChanged
    // compares against, and keeps the other three control bounds.
    setControlBounds(m_ctlLeft, px, m_ctlWidth, m_ctlHeight);
}

void TCustomDesignCtrl::SetPixelLeft(int px)
{
    m_pxLeft = px;
    setControlBounds(px, m_ctlTop, m_ctlWidth, m_ctlHeight);
}

void TCustomDesignCtrl::SetPixelWidth(int px)
{
    m_pxWidth = px;
    setControlBounds(m_ctlLeft, m_ctlTop, px, m_ctlHeight);
}

void TCustomDesignCtrl::SetPixelHeight(int px)
{
    m_pxHeight = px;
    setControlBounds(m_ctlLeft, m_ctlTop, m_ctlWidth, px);
}

void TCustomDesignCtrl::SetBoundsFromDesigner(int left, int top, int width, int height)
{
    // Designer bounds are set without a lock, so in design mode they become millimetres; a docked
    // element then docks again.
    setControlBounds(left, top, width, height);
    AlignChanged();
}

void TCustomDesignCtrl::setControlBounds(int left, int top, int width, int height)
{
    // Bounds that are unchanged neither convert nor emit BoundsChanged.
    if (left == m_ctlLeft && top == m_ctlTop && width == m_ctlWidth && height == m_ctlHeight)
        return;
    m_ctlLeft = left;
    m_ctlTop = top;
    m_ctlWidth = width;
    m_ctlHeight = height;
    WMWindowPosChanged();
    Q_EMIT BoundsChanged();
}

void TCustomDesignCtrl::WMWindowPosChanged()
{
    // Only changes made in design mode, with no bounds lock, are turned into millimetres.
    if (!IsDesigning() || m_boundsLock != 0)
        return;
    // A pixel value taken back is remembered too: otherwise sizing an element back to its
    // old pixel size would keep the millimetres of the size in between.
    try {
        if (m_ctlWidth != m_pxWidth) {
            m_width = PixelToMM(m_ctlWidth);
            m_pxWidth = m_ctlWidth;
        }
        if (m_ctlHeight != m_pxHeight) {
            m_height = PixelToMM(m_ctlHeight);
            m_pxHeight = m_ctlHeight;
        }
        if (m_ctlTop != m_pxTop) {
            m_top = PixelToMM(m_ctlTop);
            m_pxTop = m_ctlTop;
        }
        if (m_ctlLeft != m_pxLeft) {
            m_left = PixelToMM(m_ctlLeft);
            m_pxLeft = m_ctlLeft;
        }
    } catch (...) {
    }
}

// --- look

void TCustomDesignCtrl::SetBackColor(TColor color)
{
    // Colours are compared by value, so the same colour repaints nothing; SetTransparent, by
    // contrast, always repaints.
    if (color.value == m_backColor.value)
        return;
    m_backColor = color;
    Repaint();
}

void TCustomDesignCtrl::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    Repaint();
}

void TCustomDesignCtrl::SetBorder(TBorder* border)
{
    // The given border is copied into the element's own border and never adopted; null and the
    // element's own border are ignored.
    if (border && border != &m_border)
        m_border.Assign(*border);
}

void TCustomDesignCtrl::SetFont(TFont* font)
{
    if (font && font != &m_font)
        m_font.Assign(*font);
}

void TCustomDesignCtrl::SetParentFont(bool parentFont)
{
    m_parentFont = parentFont;
    // Turning the option on takes the surface font at once; turning it off keeps the current font.
    if (parentFont)
        ParentFontChanged();
}

void TCustomDesignCtrl::ParentFontChanged()
{
    if (!m_parentFont)
        return;
    TDesignPanel* panel = GetDesignPanel();
    if (!panel)
        return;
    // The flag marks this copy so that fontChanged does not take it for a user change and clear
    // m_parentFont.
    m_syncingFont = true;
    m_font.Assign(*panel->Font());
    m_syncingFont = false;
}

void TCustomDesignCtrl::fontChanged()
{
    if (!m_syncingFont)
        m_parentFont = false;
    Repaint();
}

void TCustomDesignCtrl::Repaint()
{
    Q_EMIT Invalidated();
}

void TCustomDesignCtrl::Invalidate()
{
    Q_EMIT Invalidated();
}

// --- drawing

void TCustomDesignCtrl::DrawContent(TCanvas& canvas, const TRect&)
{
    if (!IsDesigning())
        return;
    // The guard gives back the canvas pen and brush after the dotted frame, which is drawn only in
    // design mode.
    PenBrushGuard keep(canvas);
    canvas.PenStyle = TCanvas::psDot;
    canvas.PenColor = TColor(0x808080);
    canvas.PenWidth = 1;
    canvas.BrushColor = clNone;
    canvas.BrushStyle = TCanvas::bsClear;
    canvas.Rectangle(ClientRect());
}

void TCustomDesignCtrl::DrawTo(TCanvas& canvas, const TRect& rect)
{
    PenBrushGuard keep(canvas);
    DrawContent(canvas, rect);
    DrawBorder(canvas, rect);
}

void TCustomDesignCtrl::PrintTo(TCanvas& canvas, const TRect& rect)
{
    // rect is the label's area; adding the element's control position prints the element at its
    // own place inside the label.
    const int left = rect.Left + m_ctlLeft;
    const int top = rect.Top + m_ctlTop;
    DrawTo(canvas, TRect(left, top, left + m_ctlWidth, top + m_ctlHeight));
}

void TCustomDesignCtrl::DrawBorder(TCanvas& canvas, const TRect& r)
{
    if (!m_border.AnyLine())
        return;
    const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    auto line = [&canvas](int x1, int y1, int x2, int y2) {
        PenBrushGuard keep(canvas);
        canvas.PenStyle = TCanvas::psSolid;
        canvas.PenColor = clBlack;
        canvas.PenWidth = 1;
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
    };
    if (m_border.Top())
        line(l, t, rt, t);
    if (m_border.Left())
        line(l, t, l, b);
    // The right and bottom lines are drawn at Right - 1 and Bottom - 1, one pixel inside those
    // edges, while the top and left lines use Top and Left.
    if (m_border.Right())
        line(rt - 1, t, rt - 1, b);
    if (m_border.Bottom())
        line(l, b - 1, rt, b - 1);
    if (m_border.LT_RB())
        line(l, t, rt, b);
    if (m_border.LB_RT())
        line(l, b, rt, t);
    if (m_border.VMiddle()) {
        // The middle comes from integer division: with l 0 and rt 25, the line is at x 12.
        const int m = l + (rt - l) / 2;
        line(m, t, m, b);
    }
    if (m_border.HMiddle()) {
        const int n = t + (b - t) / 2;
        line(l, n, rt, n);
    }
}

void TCustomDesignCtrl::Paint(TCanvas& canvas)
{
    // Nothing is painted while loading or outside design mode.
    if (IsDesigning() && !IsLoading())
        DrawTo(canvas, ClientRect());
}

// --- the surface's data

TDesignPanel* TCustomDesignCtrl::GetDesignPanel() const
{
    return qobject_cast<TDesignPanel*>(Parent());
}

const TDataSet* TCustomDesignCtrl::records() const
{
    const TDesignPanel* panel = GetDesignPanel();
    const TDataSource* source = panel ? panel->DataSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}

void TCustomDesignCtrl::GetFieldText(int index, QString& text) const
{
    const TDataSet* data = records();
    if (!data) {
        // A missing dataset or an index outside its fields gives a placeholder text, not an error.
        text = QStringLiteral("no Dataset assigned");
        return;
    }
    if (index < 0 || index >= data->FieldCount()) {
        text = QStringLiteral("Field not found");
        return;
    }
    // In design mode the field's name is shown; otherwise a closed dataset gives empty text, and
    // an open one gives the current record's text.
    if (IsDesigning())
        text = data->FieldName(index);
    else if (!data->Active())
        text.clear();
    else
        text = data->FieldText(index);
}

bool TCustomDesignCtrl::RecordsClosed() const
{
    const TDataSet* data = records();
    // False without a dataset: only an existing dataset that is not active counts as closed.
    return data && !data->Active();
}

TDataSet* TCustomDesignCtrl::GetColorTable() const
{
    const TDesignPanel* panel = GetDesignPanel();
    // The colour table comes from the surface's CTDataSource, and is null when the surface, the
    // source or its dataset is missing.
    const TDataSource* source = panel ? panel->CTDataSource() : nullptr;
    return source ? source->DataSet() : nullptr;
}
