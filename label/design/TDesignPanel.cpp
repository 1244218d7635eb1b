/*
 * A label surface that holds the design elements as child controls, converts millimetres to pixels
 * at its zoom, docks aligned elements, draws guides and prints. Repaint derives the pixel size,
 * docks through dock() and emits Invalidated. SetZoom re-zooms every element under an AlignLock
 * and docks once afterwards, restoring the old zoom when docked elements stop fitting. m_alignLock
 * is the shared state: while any AlignLock lives, dock reports success and moves nothing, so bulk
 * deletions and zoom changes dock only once. Storage goes through component text; LoadFromString
 * then resets the zoom to 100 and docks.
 */
#include "design/TDesignPanel.h"

#include "design/TDesignBarcode.h"

#include "Graphic.h"
#include "SystemHelpers.h"
#include "base/Exceptions.h"
#include "base/LangText.h"
#include "base/MathUtil.h"
#include "component/ComponentStream.h"
#include "data/DataSet.h"
#include "design/DesignHelpers.h"
#include "design/TCustomDesignCtrl.h"
#include "design/TDesignColorText.h"
#include "design/TDesignImage.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"
#include "design/TDesignText.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace
{
// The guides' rectangle: filled white, outlined red dash-dot over its border pixels
// (the canvas has no dash-dot pen).
void drawGuide(TCanvas& canvas, const TRect& r)
{
    // An empty rectangle, for example when the margins leave no space, draws nothing.
    if (r.IsEmpty())
        return;
    QPainter* p = canvas.Painter();
    p->fillRect(r.toQRect(), Qt::white);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(QPen(ColorToQColor(clRed), 1, Qt::DashDotLine, Qt::FlatCap, Qt::MiterJoin));
    p->setBrush(Qt::NoBrush);
    // The half-pixel offset puts the 1-pixel line onto the border pixels. For a rectangle 0..10 it
    // runs from 0.5 to 9.5 and covers pixels 0 and 9.
    p->drawRect(QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1));
    p->restore();
}

// Holds the docking of a surface's elements back while it lives.
class AlignLock
{
public:
    // A counter rather than a flag, so nested locks release docking only when the outermost one
    // ends.
    explicit AlignLock(int& lock)
        : m_lock(lock)
    {
        ++m_lock;
    }
    ~AlignLock() { --m_lock; }
    AlignLock(const AlignLock&) = delete;
    AlignLock& operator=(const AlignLock&) = delete;

private:
    int& m_lock;
};
} // namespace

void TDesignPanel::RegisterElementClasses()
{
    // The function-local static makes the lambda run only once, however many surfaces are created.
    static const bool registered = [] {
        RegisterElementClass<TCustomDesignCtrl>();
        RegisterElementClass<TDesignSpace>();
        RegisterElementClass<TDesignShape>();
        RegisterElementClass<TDesignImage>();
        RegisterElementClass<TDesignText>();
        RegisterElementClass<TDesignColorText>();
        RegisterElementClass<TDesignBarcode>();
        // Sizes of 0 differ from what a new surface and a new element start from.
        DeclarePropertyInitial(&TDesignPanel::staticMetaObject, "Width", 200.0);
        DeclarePropertyInitial(&TDesignPanel::staticMetaObject, "Height", 200.0);
        DeclarePropertyInitial(&TCustomDesignCtrl::staticMetaObject, "Width", 10.0);
        DeclarePropertyInitial(&TCustomDesignCtrl::staticMetaObject, "Height", 10.0);
        DeclarePropertyDefault(&TCustomDesignCtrl::staticMetaObject, "Align", int(alNone));
        return true;
    }();
    (void)registered;
}

TDesignPanel::TDesignPanel(TComponent* owner)
    : TControl(owner)
{
    RegisterElementClasses();
    m_font.SetName(QStringLiteral("Tahoma"));
    m_font.SetHeight(-11);
    // Each element is told of every change to the surface font.
    connect(&m_font, &TFont::Changed, this, [this] {
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* c = qobject_cast<TCustomDesignCtrl*>(Controls(i)))
                c->ParentFontChanged();
    });
    // The zoom is set before SetHeight and SetWidth because both repaint through MMToPixel.
    m_zoom = 100;
    SetHeight(200);
    SetWidth(200);
}

// Controls go with their surface, whoever owns them.
TDesignPanel::~TDesignPanel()
{
    // DeleteControls frees the controls under an AlignLock, so no docking runs while they go.
    DeleteControls();
}

void TDesignPanel::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) const
{
    for (int i = 0; i < ControlCount(); ++i) {
        TComponent* c = Controls(i);
        // Controls with another owner are skipped.
        if (c->Owner() == root)
            proc(c);
    }
}

void TDesignPanel::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != TOperation::opRemove)
        return;
    // Either reference is cleared when its data source is removed.
    if (component == m_dataSource)
        m_dataSource = nullptr;
    if (component == m_ctDataSource)
        m_ctDataSource = nullptr;
}

void TDesignPanel::SetPixelLeft(int px)
{
    m_pixelLeft = px;
    Q_EMIT Invalidated();
}

void TDesignPanel::SetPixelTop(int px)
{
    m_pixelTop = px;
    Q_EMIT Invalidated();
}

// The value goes through pixels, so it reads back rounded to what the zoom can show.
double TDesignPanel::GetWidth() const
{
    return PixelToMM(m_pixelWidth);
}
double TDesignPanel::GetHeight() const
{
    return PixelToMM(m_pixelHeight);
}

// An out-of-range size is not rejected here: Repaint keeps the previous pixel size when converting
// fails.
void TDesignPanel::SetWidth(double mm)
{
    m_width = mm;
    Repaint();
}

void TDesignPanel::SetHeight(double mm)
{
    m_height = mm;
    Repaint();
}

void TDesignPanel::SetZoom(int zoom)
{
    if (zoom == m_zoom)
        return;
    // Checked first for the surface and every element, so that a zoom at which any of them
    // cannot be shown leaves all of them alone.
    MMToPixelsZoom(zoom, m_width);
    // Their results are unused; the calls only check the surface's size at the new zoom.
    MMToPixelsZoom(zoom, m_height);
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* c = qobject_cast<TCustomDesignCtrl*>(Controls(i)))
            c->CheckZoom(zoom);
    const int old = m_zoom;
    // Captured first, so a surface whose docking already failed is not refused the new zoom.
    const bool docked = m_docked;
    const auto zoomElements = [this](int z) {
        m_zoom = z;
        const AlignLock lock(m_alignLock); // docked once, at the end
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* c = qobject_cast<TCustomDesignCtrl*>(Controls(i)))
                c->SetZoom(z);
    };
    zoomElements(zoom);
    Repaint();
    // Docked elements that fitted and would not at this zoom keep the old one.
    if (docked && !m_docked) {
        int64_t misfit = 0;
        // The second docking only finds the misfit value for the message. Then the old zoom is
        // restored and docked again before the throw.
        dock(&misfit);
        const QString message = rangeError(misfit);
        zoomElements(old);
        Repaint();
        throw Exception(message);
    }
}

int TDesignPanel::MMToPixel(double mm) const
{
    return MMToPixelsZoom(m_zoom, mm);
}

double TDesignPanel::PixelToMM(int px) const
{
    return PixelsToMMZoom(px, m_zoom);
}

void TDesignPanel::SetMiddle(double mm)
{
    // An exact comparison; an unchanged middle causes no repaint.
    if (mm == m_middle)
        return;
    m_middle = mm;
    Repaint();
}

void TDesignPanel::setSource(TDataSource*& field, TDataSource* source)
{
    if (field == source)
        return;
    TDataSource* old = field;
    field = source;
    // Let go of the old one unless it is still referred to by the other field.
    if (old && old != m_dataSource && old != m_ctDataSource)
        RemoveFreeNotification(old);
    if (source)
        FreeNotification(source);
}

void TDesignPanel::SetDataSource(TDataSource* source)
{
    setSource(m_dataSource, source);
}

void TDesignPanel::SetCTDataSource(TDataSource* source)
{
    setSource(m_ctDataSource, source);
}

void TDesignPanel::SetLabelBorder(const TLabelMargins& margins)
{
    m_labelMargins = margins;
    Repaint();
}

void TDesignPanel::SetLockedControls(const QStringList& names)
{
    m_lockedControls = names;
}

void TDesignPanel::Repaint()
{
    // Both sizes are converted before either is stored, so a failure leaves both old pixel values.
    try {
        const int height = MMToPixel(m_height);
        const int width = MMToPixel(m_width);
        m_pixelHeight = height;
        m_pixelWidth = width;
    } catch (...) {
    }
    AlignControls();
    Q_EMIT Invalidated();
}

bool TDesignPanel::AlignControls()
{
    return dock(nullptr);
}

void TDesignPanel::AlignControlsOrThrow()
{
    int64_t misfit = 0;
    if (!dock(&misfit))
        throw Exception(rangeError(misfit));
}

QString TDesignPanel::rangeError(int64_t misfit) const
{
    // misfit is in pixels at the current zoom; times 100 / zoom makes it pixels at zoom 100 before
    // PixelsToMM. For example, 4000 at zoom 200 becomes 2000.
    return LangText("err_mm_range", { QString::number(PixelsToMM(double(misfit) * 100 / m_zoom)) });
}

bool TDesignPanel::dock(int64_t* misfit)
{
    // Under a lock nothing is docked and m_docked is left as it was.
    if (m_alignLock > 0)
        return true;
    // m_docked stays false when a misfit returns early.
    m_docked = false;
    std::vector<TCustomDesignCtrl*> docked;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* c = qobject_cast<TCustomDesignCtrl*>(Controls(i));
            c && c->Align() != alNone && c->Align() != alCustom)
            docked.push_back(c);
    if (docked.empty())
        return m_docked = true;
    // In 64 bits: margins and stacked heights of a stored layout may sum beyond an int. Every
    // place is worked out first; one beyond the pixels an element may have moves nothing.
    struct Rect64 {
        int64_t Left, Top, Right, Bottom;
    };
    const auto fits = [misfit](std::initializer_list<int64_t> values) {
        for (const int64_t v : values)
            if (!(v > -kMaxPixels && v < kMaxPixels)) {
                if (misfit)
                    *misfit = v;
                return false;
            }
        return true;
    };
    // Margins are rounded at the zoom. A margin of 3 at zoom 150 is 4.5 before Round64.
    const auto scaled = [this](int margin) { return Round64(double(margin) * m_zoom / 100.0); };
    std::vector<std::pair<TCustomDesignCtrl*, TRect>> places;
    const TRect client = ClientRect();
    Rect64 space { client.Left, client.Top, client.Right, client.Bottom };
    // Top and bottom elements come first, so they span the whole width; left and right ones share
    // the height that remains, and a client one takes whatever is left.
    for (const TAlign align : { alTop, alBottom, alLeft, alRight, alClient }) {
        std::vector<TCustomDesignCtrl*> list;
        for (TCustomDesignCtrl* c : docked)
            if (c->Align() == align)
                list.push_back(c);
        // The order of their places: from the edge they dock to inwards.
        std::stable_sort(list.begin(), list.end(), [align](const TCustomDesignCtrl* a, const TCustomDesignCtrl* b) {
            switch (align) {
            case alTop:
                return a->PixelTop() < b->PixelTop();
            case alBottom:
                // Bottom elements are sorted by lower edge, largest first, so the lowest one takes
                // the bottom edge.
                return int64_t(a->PixelTop()) + a->PixelHeight() > int64_t(b->PixelTop()) + b->PixelHeight();
            case alLeft:
                return a->PixelLeft() < b->PixelLeft();
            case alRight:
                return int64_t(a->PixelLeft()) + a->PixelWidth() > int64_t(b->PixelLeft()) + b->PixelWidth();
            default:
                return false;
            }
        });
        for (TCustomDesignCtrl* c : list) {
            Rect64 m { 0, 0, 0, 0 };
            if (c->AlignWithMargins()) {
                const TMargins* margins = c->Margins();
                m = { scaled(margins->Left()), scaled(margins->Top()), scaled(margins->Right()),
                    scaled(margins->Bottom()) };
            }
            const int64_t w = c->PixelWidth() + m.Left + m.Right;
            const int64_t h = c->PixelHeight() + m.Top + m.Bottom;
            // r starts as the remaining space, so a client element fills it unchanged. Two top
            // elements of heights 30 and 20 with no margins get 0..30 and 30..50, leaving
            // space.Top at 50.
            Rect64 r = space;
            switch (align) {
            case alTop:
                r.Bottom = r.Top + h;
                space.Top = r.Bottom;
                break;
            case alBottom:
                r.Top = r.Bottom - h;
                space.Bottom = r.Top;
                break;
            case alLeft:
                r.Right = r.Left + w;
                space.Left = r.Right;
                break;
            case alRight:
                r.Left = r.Right - w;
                space.Right = r.Left;
                break;
            default:
                break;
            }
            r = { r.Left + m.Left, r.Top + m.Top, r.Right - m.Right, r.Bottom - m.Bottom };
            // Margins wider than the element's place give it zero size instead of an inverted
            // rectangle.
            r.Right = std::max(r.Right, r.Left);
            r.Bottom = std::max(r.Bottom, r.Top);
            // The space is checked too, because each later element is placed from it.
            if (!fits({ space.Left, space.Top, space.Right, space.Bottom, r.Left, r.Top, r.Right, r.Bottom }))
                return false;
            places.emplace_back(c, TRect(int(r.Left), int(r.Top), int(r.Right), int(r.Bottom)));
        }
    }
    // Any docking asked for while the bounds are being set is skipped.
    const AlignLock lock(m_alignLock);
    for (const auto& [c, r] : places)
        c->SetDockedBounds(r);
    return m_docked = true;
}

void TDesignPanel::Paint(TCanvas& canvas)
{
    canvas.Painter()->fillRect(ClientRect().toQRect(), Qt::white);
    TRect r = ClientRect();
    // The margins are whole millimetres, converted at the current zoom.
    r.Top += MMToPixel(m_labelMargins.Top);
    r.Left += MMToPixel(m_labelMargins.Left);
    r.Right -= MMToPixel(m_labelMargins.Right);
    r.Bottom -= MMToPixel(m_labelMargins.Bottom);
    drawGuide(canvas, r);
    // A middle of 0 or less draws no strip.
    if (m_middle <= 0)
        return;
    const int m = MMToPixel(m_middle);
    if (!m_labelMargins.Vertical) {
        const int h = r.Bottom - r.Top;
        // The strip is centred vertically. With r.Top = 10, h = 100 and m = 20 it spans 50..70.
        drawGuide(canvas, TRect(r.Left, Round(r.Top + (h - m) / 2.0), r.Right, Round(r.Top + (h + m) / 2.0)));
    } else {
        const int w = r.Right - r.Left;
        drawGuide(canvas, TRect(Round(r.Left + (w - m) / 2.0), r.Top, Round(r.Left + (w + m) / 2.0), r.Bottom));
    }
}

void TDesignPanel::PrintLabel(TCanvas& canvas, const TRect& rect)
{
    // Drawn with the label's corner as the origin: every label of a PDF then repeats the same
    // numbers where it repeats the same drawing, which its compression makes use of. Only
    // where the painter merely shifts: the corner is then a whole device pixel and every
    // element lands on the same pixels (a scaled preview could round its edges otherwise).
    QPainter* painter = canvas.Painter();
    const QTransform before = painter->worldTransform();
    // Only an identity or pure translation counts as shifted; any scale or rotation keeps absolute
    // coordinates.
    const bool shifted = painter->combinedTransform().type() <= QTransform::TxTranslate;
    TRect origin = rect;
    if (shifted) {
        painter->translate(rect.Left, rect.Top);
        origin = TRect(0, 0, rect.Right - rect.Left, rect.Bottom - rect.Top);
    }
    try {
        for (int i = 0; i < ControlCount(); ++i)
            if (auto* c = qobject_cast<TCustomDesignCtrl*>(Controls(i)))
                c->PrintTo(canvas, origin);
    } catch (...) {
        // The transform is restored before rethrowing, so the caller's painter is not left
        // translated.
        if (shifted)
            painter->setWorldTransform(before);
        throw;
    }
    if (shifted)
        painter->setWorldTransform(before);
}

void TDesignPanel::DeleteControls()
{
    const AlignLock lock(m_alignLock);
    FreeControls();
}

QStringList TDesignPanel::MetafileElements() const
{
    QStringList names;
    for (int i = 0; i < ControlCount(); ++i)
        if (const auto* image = qobject_cast<const TDesignImage*>(Controls(i));
            image && image->Picture()->GraphicKind() == TPicture::Kind::Metafile)
            names << image->Name();
    return names;
}

void TDesignPanel::FreeElements(const QList<TComponent*>& controls)
{
    {
        const AlignLock lock(m_alignLock);
        // All deletions happen under one lock, followed by a single docking.
        for (TComponent* c : controls)
            delete c;
    }
    AlignControls();
}

bool TDesignPanel::SaveToString(QString& s)
{
    QString message;
    try {
        s = ComponentToString(this);
        return true;
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    s.clear();
    // The error box shows a fixed heading, a line break and the exception's message.
    ShowError(QStringLiteral("Fehler beim Laden der Layoutdefinition") + QChar(10) + QChar(13) + message);
    return false;
}

ReadStop TDesignPanel::LoadFromString(const QString& s)
{
    ReadStop stop;
    // An empty text reads nothing, but the zoom is still reset and docking still runs.
    if (!s.isEmpty())
        stop = StringToComponent(s, this);
    // Read whole but not to be shown as stored: the first such step is the stop, at line 0.
    const auto tryStep = [&stop](const char* property, const std::function<void()>& step) {
        try {
            step();
        } catch (const Exception& e) {
            // Only the first failure is kept, and only when reading did not already stop.
            if (!stop.stopped) {
                stop.stopped = true;
                stop.line = 0;
                stop.property = QString::fromLatin1(property);
                stop.reason = e.Message();
            }
        }
    };
    // Else the surface and its elements stay at the zoom the text left them at.
    tryStep("Zoom", [this] { SetZoom(100); });
    // Else each element stays where its own millimetres put it.
    tryStep("Align", [this] { AlignControlsOrThrow(); });
    // ReadStop.stopped stays false only when reading, zooming and docking all succeeded.
    return stop;
}
