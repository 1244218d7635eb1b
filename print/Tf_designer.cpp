/*
 * Edits a label layout in a modal dialog. The elements are children of a TDesignPanel (lp_main),
 * and the panel and every element are owned by a parentless root component. A TFormDesigner widget
 * moves, sizes and paints them through SurfaceHost, and an inspector edits the properties of the
 * selected elements. ShowDesignWindow sets the label size and runs exec; showEvent then loads the
 * layout text from DesignField, fits the zoom and activates the designer, and done deactivates it.
 * A timer and the clipboard keep the actions enabled to match the selection. Unsaved changes are
 * found by comparing designState with the state taken at load or save.
 */
#include "Tf_designer.h"

#include "ui_Tf_designer.h"

#include "PrintUi.h"
#include "SystemHelpers.h"
#include "base/Exceptions.h"
#include "base/LangText.h"
#include "base/MathUtil.h"
#include "base/Screen.h"
#include "data/DataSet.h"
#include "design/TDesignBarcode.h"
#include "design/TDesignColorText.h"
#include "design/TDesignImage.h"
#include "design/TDesignShape.h"
#include "design/TDesignSpace.h"
#include "design/TDesignText.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TFormDesigner.h"
#include "widgets/TRsRuler.h"
#include "widgets/TScrollBox.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>

namespace
{
// Serves as the rulers' thickness, the scroll box's left and top margins, and the extra strip
// after the label in the content size and in the zoom-to-fit room.
constexpr int kRuler = 25; // ruler thickness in pixels

QString mm2(double v)
{
    // Uses the user's locale, so 50.01 shows as "50.01" or "50,01" depending on that locale.
    return QLocale().toString(v, 'f', 2);
}

// The language file's text of key; empty where it has none.
QString textOrNothing(const QString& key)
{
    return LangTextOrEmpty(key);
}

// What the user calls an element: the kind of element and its name.
QString elementTitle(const TCustomDesignCtrl* c)
{
    // The class name picks the language key: for class TDesignText the key is dsg_TDesignText, and
    // the raw class name is used when that key has no text.
    const QString className = QString::fromLatin1(c->metaObject()->className());
    const QString kind = textOrNothing(QStringLiteral("dsg_") + className);
    return (kind.isEmpty() ? className : kind) + QStringLiteral(" : ") + c->Name();
}

QString elementSize(const TCustomDesignCtrl* c)
{
    // The height is passed first and the width second, in the order the text's placeholders
    // expect.
    return LangText("dsg_element_size", { mm2(c->GetHeight()), mm2(c->GetWidth()) });
}

// What a reading of the layout text left out, named by lines for the messages.
QString unreadParts(const ReadStop& read, const QString& text)
{
    return UnreadParts(read, text, PrintUi::LangText(QStringLiteral("str_layoutLine")),
        PrintUi::LangText(QStringLiteral("str_layoutLines")));
}

// Restores a widget's updates however the block is left.
class UpdateLock
{
public:
    explicit UpdateLock(QWidget* w)
        : m_w(w)
    {
        m_w->setUpdatesEnabled(false);
    }
    ~UpdateLock() { m_w->setUpdatesEnabled(true); }
    // Copying is deleted so that exactly one destructor turns updates back on.
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

private:
    QWidget* m_w;
};

// The window's 21 tool images, drawn rather than shipped as files.
QList<QIcon> designerImages()
{
    QList<QIcon> icons;
    // Icon i is the one chosen by an action whose imageIndex property is i. An index with no case
    // of its own stays a blank, transparent 18×18 image.
    for (int i = 0; i < 21; ++i) {
        QPixmap pm(18, 18);
        // A new QPixmap's contents are undefined, so it is cleared before drawing.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor ink(0x20, 0x20, 0x20);
        const QColor blue(0x20, 0x50, 0xB0);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QPen(ink, 1));
        switch (i) {
        case 0: // shapes
            p.setBrush(QColor(0xF0, 0xC0, 0x40));
            p.drawRect(1, 6, 9, 9);
            p.setBrush(QColor(0x40, 0xA0, 0xE0));
            p.drawEllipse(7, 2, 10, 10);
            break;
        case 1: // paste
            p.setBrush(QColor(0xD0, 0xA0, 0x60));
            p.drawRect(2, 2, 11, 14);
            p.setBrush(Qt::white);
            p.drawRect(7, 6, 9, 11);
            break;
        case 2: // alignment palette
            p.setPen(QPen(Qt::red, 1));
            p.drawLine(2, 1, 2, 17);
            p.fillRect(3, 3, 12, 4, blue);
            p.fillRect(3, 10, 7, 4, blue);
            break;
        case 3: // copy
            p.setBrush(Qt::white);
            p.drawRect(1, 1, 10, 12);
            p.drawRect(6, 5, 10, 12);
            break;
        case 4: // cut
            p.setPen(QPen(ink, 1.5));
            p.drawLine(5, 1, 12, 11);
            p.drawLine(12, 1, 5, 11);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(2, 11, 5, 5);
            p.drawEllipse(11, 11, 5, 5);
            break;
        case 5: // delete
            p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2.5));
            p.drawLine(3, 3, 15, 15);
            p.drawLine(15, 3, 3, 15);
            break;
        case 6: // zoom to fit
            p.setPen(QPen(ink, 1.5));
            p.setBrush(QColor(0xD0, 0xE8, 0xFF));
            p.drawEllipse(2, 2, 10, 10);
            p.setPen(QPen(ink, 2.5));
            p.drawLine(11, 11, 16, 16);
            break;
        case 7: // barcode
            // The bars follow from k: widths 2,1,1 repeat and gaps alternate 1 and 2, giving bars
            // at x = 2 (2 wide), 5, 8, 10 (2 wide) and 14, after which x reaches 16 and the loop
            // stops.
            for (int x = 2, k = 0; x < 16; ++k) {
                const int w = (k % 3 == 0) ? 2 : 1;
                p.fillRect(x, 2, w, 14, ink);
                x += w + 1 + (k % 2);
            }
            break;
        case 9: // size dialog
            p.setBrush(Qt::NoBrush);
            p.drawRect(2, 2, 14, 14);
            p.drawLine(5, 13, 13, 5);
            p.drawLine(13, 5, 9, 5);
            p.drawLine(13, 5, 13, 9);
            break;
        case 10: // align dialog
            p.setPen(QPen(Qt::red, 1));
            p.drawLine(1, 2, 17, 2);
            p.fillRect(3, 3, 4, 12, blue);
            p.fillRect(10, 3, 4, 7, blue);
            break;
        case 11: // save
            p.setBrush(blue);
            p.drawRect(1, 1, 16, 16);
            p.fillRect(4, 2, 10, 6, Qt::white);
            p.fillRect(5, 11, 8, 6, QColor(0xC0, 0xC0, 0xC0));
            break;
        case 12: // close
            p.setBrush(QColor(0xA0, 0x70, 0x40));
            p.drawRect(2, 1, 9, 16);
            p.setPen(QPen(QColor(0xC0, 0x10, 0x10), 2));
            p.drawLine(8, 9, 16, 9);
            p.drawLine(13, 6, 16, 9);
            p.drawLine(13, 12, 16, 9);
            break;
        case 13: // frame
            p.setPen(QPen(ink, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(2, 3, 14, 12);
            break;
        case 14: // image
            p.setBrush(QColor(0xC8, 0xE8, 0xFF));
            p.drawRect(1, 2, 16, 14);
            p.setBrush(QColor(0x30, 0x90, 0x30));
            p.drawPolygon(QPolygon({ QPoint(2, 15), QPoint(7, 8), QPoint(11, 13), QPoint(13, 10), QPoint(16, 15) }));
            p.setBrush(QColor(0xF0, 0xC0, 0x20));
            p.drawEllipse(11, 3, 4, 4);
            break;
        case 15: // text
            p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, QStringLiteral("T"));
            break;
        case 16: // colour text
            p.setPen(Qt::red);
            p.drawText(QRect(-1, 0, 8, 18), Qt::AlignCenter, QStringLiteral("A"));
            p.setPen(QColor(0x10, 0x90, 0x10));
            p.drawText(QRect(5, 0, 8, 18), Qt::AlignCenter, QStringLiteral("B"));
            p.setPen(blue);
            p.drawText(QRect(11, 0, 8, 18), Qt::AlignCenter, QStringLiteral("C"));
            break;
        case 17: // send to back
            p.setBrush(blue);
            p.drawRect(6, 6, 10, 10);
            p.setBrush(Qt::white);
            p.drawRect(1, 1, 10, 10);
            break;
        case 18: // bring to front
            p.setBrush(Qt::white);
            p.drawRect(6, 6, 10, 10);
            p.setBrush(blue);
            p.drawRect(1, 1, 10, 10);
            break;
        case 19: // lock
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 2));
            // Qt arc angles are in sixteenths of a degree, so 0 to 180*16 draws the upper
            // half-ellipse as the lock's shackle.
            p.drawArc(5, 2, 8, 10, 0, 180 * 16);
            p.setPen(QPen(ink, 1));
            p.setBrush(QColor(0xE0, 0xB0, 0x20));
            p.drawRect(3, 8, 12, 9);
            break;
        case 20: // select all
            p.setPen(QPen(ink, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(1, 1, 16, 16);
            p.fillRect(4, 4, 4, 4, blue);
            p.fillRect(10, 9, 4, 5, blue);
            break;
        default:
            break;
        }
        icons << QIcon(pm);
    }
    return icons;
}
} // namespace

struct Tf_designer::Form : public Ui::Tf_designer {
};

// The form designer's view of the label surface and its elements.
class Tf_designer::SurfaceHost : public IDesignSurface
{
public:
    SurfaceHost(TDesignPanel* panel, TFormDesigner* designer)
        : m_panel(panel)
        , m_designer(designer)
    {
    }
    static TCustomDesignCtrl* element(const TComponent* c)
    {
        // Components that are not design elements give null, so the methods below treat them as
        // having empty bounds and nothing to paint.
        return qobject_cast<TCustomDesignCtrl*>(const_cast<TComponent*>(c));
    }
    QSize SurfaceSize() const override { return QSize(m_panel->PixelWidth(), m_panel->PixelHeight()); }
    QRect ControlBounds(const TComponent* control) const override
    {
        const TCustomDesignCtrl* e = element(control);
        return e ? QRect(e->PixelLeft(), e->PixelTop(), e->PixelWidth(), e->PixelHeight()) : QRect();
    }
    void SetControlBounds(TComponent* control, const QRect& r) override
    {
        if (TCustomDesignCtrl* e = element(control))
            e->SetBoundsFromDesigner(r.x(), r.y(), r.width(), r.height());
    }
    void PaintSurface(QPainter& painter) override
    {
        // The canvas pairs the painter with the screen's pixels per inch, which is how the panel's
        // own units are mapped to pixels.
        TCanvas canvas(&painter, Screen::PixelsPerInch());
        m_panel->Paint(canvas);
    }
    void PaintControl(TComponent* control, QPainter& painter) override
    {
        if (TCustomDesignCtrl* e = element(control)) {
            TCanvas canvas(&painter, Screen::PixelsPerInch());
            e->Paint(canvas);
        }
    }
    void WatchControl(TComponent* control) override
    {
        TCustomDesignCtrl* e = element(control);
        if (!e)
            return;
        TFormDesigner* d = m_designer;
        // Both signals report to ControlChanged. The designer is the context object, so the
        // connections end when either the element or the designer is destroyed.
        QObject::connect(e, &TCustomDesignCtrl::Invalidated, d, [d, e] { d->ControlChanged(e); });
        QObject::connect(e, &TCustomDesignCtrl::BoundsChanged, d, [d, e] { d->ControlChanged(e); });
    }
    bool CanPaste(const QMetaObject* cls) const override
    {
        // Accepts only real subclasses of TCustomDesignCtrl, never the base class itself or a null
        // class.
        return cls && cls->inherits(&TCustomDesignCtrl::staticMetaObject)
            && cls != &TCustomDesignCtrl::staticMetaObject;
    }
    // Elements are freed through the panel, which owns their placement, never deleted directly.
    void FreeControls(const QList<TComponent*>& controls) override { m_panel->FreeElements(controls); }

private:
    TDesignPanel* m_panel;
    TFormDesigner* m_designer;
};

// m_root has no parent, so the destructor deletes it and, with it, the panel and every element.
Tf_designer::Tf_designer(QWidget* parent)
    : QDialog(parent)
    , ui(new Form)
    , m_root(new TComponent(nullptr))
    , lp_main(nullptr)
    , pm_designer(nullptr)
    , m_idle(new QTimer(this))
{
    ui->setupUi(this);
    m_root->SetName(QStringLiteral("f_designer"));
    lp_main = new TDesignPanel(m_root);
    lp_main->SetName(QStringLiteral("lp_main"));
    // The panel starts just past the rulers; LoadLayout sets this origin again from the rulers'
    // actual size.
    lp_main->SetPixelLeft(kRuler);
    lp_main->SetPixelTop(kRuler);
    lp_main->SetHeight(50.01);
    lp_main->SetWidth(50.01);
    lp_main->SetZoom(100);

    il_designer = designerImages();
    for (QAction* a : findChildren<QAction*>()) {
        const int image = a->property("imageIndex").toInt();
        // toInt gives 0 for a missing property, so without the validity test every action lacking
        // imageIndex would get icon 0.
        if (a->property("imageIndex").isValid() && image >= 0 && image < il_designer.size())
            a->setIcon(il_designer.at(image));
    }

    // The zoom editor between its two separators in the tool bar.
    const QList<QAction*> bar = ui->tb_main->actions();
    const int zoomAt = int(bar.indexOf(ui->a_Zoom100));
    // The spin box goes before the action just ahead of a_Zoom100: with a_Zoom100 at index 5, it
    // lands before index 4. This needs a_Zoom100 to have at least one action before it in tb_main.
    ui->tb_main->insertWidget(bar.at(zoomAt - 1), ui->se_Zoom);
    ui->se_Zoom->setFixedWidth(94);
    // The zoom can be changed only with the arrows or from code, never by typing.
    ui->se_Zoom->findChild<QLineEdit*>()->setReadOnly(true);
    ui->se_Zoom->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(ui->se_Zoom, QOverload<int>::of(&QSpinBox::valueChanged), this,
        [this] { Guarded([this] { se_zoomChange(); }); });

    // The rulers stand in the scroll box's margins and follow its scrolling.
    ui->sb->SetViewportMargins(kRuler, kRuler, 0, 0);
    // Reparented onto the scroll area itself, these panels sit in its margins outside the viewport
    // and do not move with the scrolled content.
    ui->Panel4->setParent(ui->sb);
    ui->Panel3->setParent(ui->sb);
    ui->RX->SetDirection(TRsRuler::rdTop);
    ui->RY->SetDirection(TRsRuler::rdLeft);
    for (TRsRuler* r : { ui->RX, ui->RY }) {
        r->SetScale(100);
        r->SetHairLine(true);
        // Position -1 is the one used whenever the mouse is not over the label, as on the Leave
        // event below.
        r->SetHairLinePos(-1);
        r->ShowMinus = true;
        r->Flat = true;
        r->ScaleColor = palette().color(QPalette::Base);
        r->TickColor = palette().color(QPalette::Text);
    }
    ui->RsRulerCorner2->ScaleColor = palette().color(QPalette::Base);
    ui->RY->setToolTip(QString());
    ui->sb->installEventFilter(this);
    ui->sb->viewport()->installEventFilter(this);
    connect(ui->sb->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutRulers(); });
    connect(ui->sb->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutRulers(); });
    ui->sbContent->setAutoFillBackground(true);
    QPalette back = ui->sbContent->palette();
    back.setColor(QPalette::Window, QColor(0x90, 0x90, 0x90));
    ui->sbContent->setPalette(back);
    // Without mouse tracking, MouseMove arrives only while a button is held, and the hair lines
    // would not follow the hover.
    ui->Designer->setMouseTracking(true);
    ui->Designer->installEventFilter(this);

    // Status panels: label size, zoom, selected element, one unused.
    const int widths[4] = { 250, 50, 250, 50 };
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(ui->sb_designer);
        // At least the given width; a longer text widens its panel rather than being cut.
        l->setMinimumWidth(widths[i]);
        l->setAlignment(i < 3 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        l->setFrameShape(i == 0 ? QFrame::NoFrame : QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        ui->sb_designer->addWidget(l);
        m_panels << l;
    }

    // The form designer.
    m_host = std::make_unique<SurfaceHost>(lp_main, ui->Designer);
    TFormDesigner* d = ui->Designer;
    d->SetSurface(m_host.get());
    // Snapping to a grid step of 1 keeps positions and sizes in whole grid units.
    d->GridStep = 1;
    d->SnapToGrid = true;
    d->ShowMoveSizeHint = false;
    d->ShowComponentHint = true;
    d->ShowNonVisual = false;
    d->ShowComponentCaptions = true;
    d->PaletteStayOnTop = true;
    d->PaletteShowHints = true;
    d->PaletteFlatButtons = true;
    d->NormalGrabBorder = Qt::red;
    d->NormalGrabFill = Qt::red;
    d->AlignmentLines = TFormDesigner::lpLeft | TFormDesigner::lpTop | TFormDesigner::lpRight | TFormDesigner::lpBottom;
    d->AlignmentLineColor = Qt::red;
    d->OnMoveSizeControl = [this](TComponent* c) { DesignerMoveSizeControl(c); };
    d->OnSelectControl = [this](TComponent* c) { DesignerSelectControl(c); };
    d->OnAddControl = [this](TComponent* c) { DesignerAddControl(c); };
    d->OnControlDblClick = [this](TComponent* c) { DesignerControlDblClick(c); };
    d->OnComponentHint = [this](TComponent* c, QString& hint) { DesignerComponentHint(c, hint); };
    d->OnPasteComponent = [this](TComponent* c) { DesignerPasteComponent(c); };
    // A panel invalidation, for instance after a change of size or zoom, re-lays the scroll
    // content and tells the designer to repaint and re-measure the surface.
    connect(lp_main, &TDesignPanel::Invalidated, this, [this] {
        layoutSurface();
        ui->Designer->SurfaceChanged();
    });

    pm_designer = new QMenu(this);
    pm_designer->setObjectName(QStringLiteral("pm_designer"));
    pm_designer->addAction(ui->a_bring2Front);
    pm_designer->addAction(ui->a_send2back);
    pm_designer->addSeparator();
    pm_designer->addAction(ui->a_copyControl);
    pm_designer->addAction(ui->a_cutControl);
    pm_designer->addAction(ui->a_deleteControl);
    pm_designer->addAction(ui->a_pasteControl);
    d->PopupMenu = pm_designer;

    // The inspector shows names and values in the user's words; the layout keeps the internal ones.
    ui->Insp->OnGetDisplayName = [](const QString& name) { return textOrNothing(QStringLiteral("prop_") + name); };
    ui->Insp->OnGetValueText = [](const QString& value) { return textOrNothing(QStringLiteral("pval_") + value); };
    QPalette face = ui->Insp->palette();
    face.setColor(QPalette::Window, palette().color(QPalette::Button));
    ui->Insp->setPalette(face);
    // These three handlers make CaptionField a drop-down of column names stored as a column
    // number.
    ui->Insp->OnGetButtonType = [this](int row, TComponentInspector::TButtonType& t) { InspGetButtonType(row, t); };
    ui->Insp->OnGetValuesList = [this](int row, QStringList& v) { InspGetValuesList(row, v); };
    ui->Insp->OnSetValue = [this](int row, QString& v, bool& a) { InspSetValue(row, v, a); };
    connect(ui->Insp, &TComponentInspector::ValueApplied, this, &Tf_designer::inspValueApplied);

    // The actions.
    const QList<QAction*> elements = { ui->a_LabelText, ui->a_ColorText, ui->a_LabelBarcode, ui->a_LabelShape,
        ui->a_LabelImage, ui->a_LabelSpace };
    for (QAction* a : elements)
        connect(a, &QAction::triggered, this, [this, a] { Guarded([this, a] { tb_ComponentClick(a); }); });
    connect(ui->a_Zoom100, &QAction::triggered, this, [this] { Guarded([this] { SetZoom(); }); });
    const QList<QAction*> tools = { ui->a_AlignmentPalette, ui->a_copyControl, ui->a_pasteControl, ui->a_deleteControl,
        ui->a_cutControl, ui->a_SizeDialog, ui->a_AlignDialog, ui->a_Save, ui->a_close, ui->a_bring2Front,
        ui->a_send2back, ui->a_lock, ui->a_selectAll };
    for (QAction* a : tools)
        connect(a, &QAction::triggered, this, [this, a] { Guarded([this, a] { SetTools(a); }); });
    // The usual keys, where the designer has the focus.
    const std::pair<QAction*, QKeySequence> keys[] = { { ui->a_copyControl, QKeySequence::Copy },
        { ui->a_cutControl, QKeySequence::Cut }, { ui->a_pasteControl, QKeySequence::Paste },
        { ui->a_deleteControl, QKeySequence::Delete }, { ui->a_selectAll, QKeySequence::SelectAll } };
    for (const auto& k : keys) {
        k.first->setShortcut(k.second);
        // With this context the keys work only while the focus is in the scroll box or its
        // children, so copy, paste and delete inside the inspector's editors stay with those
        // editors.
        k.first->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        ui->sb->addAction(k.first);
    }
    ui->a_Save->setShortcut(QKeySequence::Save);
    // Save works anywhere in the window, unlike the editing keys above.
    ui->a_Save->setShortcutContext(Qt::WindowShortcut);
    addAction(ui->a_Save);

    // The action list's idle update.
    m_idle->setInterval(200);
    connect(m_idle, &QTimer::timeout, this, [this] { al_designerUpdate(); });
    // The clipboard is read when it changed, not at every idle update (on X11 each read asks
    // the clipboard's owner).
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        // Clearing the flag makes the next update read the clipboard once again.
        m_clipboardRead = false;
        al_designerUpdate();
    });

    setWindowTitle(QStringLiteral("Etikett gestalten"));
    // Sizes the scroll content and sets the actions before the first show.
    layoutSurface();
    al_designerUpdate();
}

Tf_designer::~Tf_designer()
{
    // Elements and surface go first; the designer must not see them go.
    ui->Designer->SetActive(false);
    // The inspector is detached as well, so nothing still points at elements when m_root deletes
    // them.
    ui->Designer->SetDesignControl(nullptr);
    ui->Insp->SetInstance(nullptr);
    delete m_root;
}

// --- parts

TFormDesigner* Tf_designer::Designer() const
{
    return ui->Designer;
}
TComponentInspector* Tf_designer::Insp() const
{
    return ui->Insp;
}
QSpinBox* Tf_designer::ZoomEdit() const
{
    return ui->se_Zoom;
}
QScrollArea* Tf_designer::ScrollBox() const
{
    return ui->sb;
}
TRsRuler* Tf_designer::RulerX() const
{
    return ui->RX;
}
TRsRuler* Tf_designer::RulerY() const
{
    return ui->RY;
}
QAction* Tf_designer::Action(const QString& name) const
{
    // Looks the action up by object name; the result is null when no action has that name.
    return findChild<QAction*>(name);
}
QString Tf_designer::StatusText(int panel) const
{
    // A panel index out of range reads as an empty text.
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

void Tf_designer::setStatus(int panel, const QString& text)
{
    // A panel index out of range is ignored.
    if (panel >= 0 && panel < m_panels.size())
        m_panels.at(panel)->setText(text);
}

// --- layout of the scroll box

void Tf_designer::layoutSurface()
{
    const QPoint pos(lp_main->PixelLeft(), lp_main->PixelTop());
    // The designer widget's geometry comes from TFormDesigner for the panel's origin, and it is
    // set only when it differs.
    const QRect g = ui->Designer->GeometryFor(pos);
    if (ui->Designer->geometry() != g)
        ui->Designer->setGeometry(g);
    // Negative origins count as 0. A panel at (25,25) that is 400×200 pixels gives content of
    // 25+400+25 by 25+200+25, which is 450×250.
    const QSize content(
        std::max(0, pos.x()) + lp_main->PixelWidth() + kRuler, std::max(0, pos.y()) + lp_main->PixelHeight() + kRuler);
    if (ui->sbContent->size() != content)
        ui->sbContent->resize(content);
    layoutRulers();
}

void Tf_designer::layoutRulers()
{
    const QRect vp = ui->sb->viewport()->geometry();
    // Panel4 covers the top margin, corner included, and Panel3 covers the left margin; each ruler
    // lies inside its panel at local coordinates.
    ui->Panel4->setGeometry(vp.x() - kRuler, vp.y() - kRuler, vp.width() + kRuler, kRuler);
    ui->RsRulerCorner2->setGeometry(0, 0, kRuler - 1, kRuler);
    ui->RX->setGeometry(kRuler, 0, vp.width(), kRuler);
    ui->Panel3->setGeometry(vp.x() - kRuler, vp.y(), kRuler, vp.height());
    ui->RY->setGeometry(0, 0, kRuler, vp.height());
    // The ruler's zero follows the label's edge through scrolling: a panel left of 25 scrolled by
    // 100 gives an offset of -75.
    ui->RX->SetOffset(lp_main->PixelLeft() - ui->sb->horizontalScrollBar()->value());
    ui->RY->SetOffset(lp_main->PixelTop() - ui->sb->verticalScrollBar()->value());
    // Raised so the margin panels stay above the scroll area's own children.
    ui->Panel4->raise();
    ui->Panel3->raise();
}

bool Tf_designer::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == ui->sb || watched == ui->sb->viewport()) && event->type() == QEvent::Resize)
        layoutRulers();
    // The hair lines follow the mouse over the label.
    if (watched == ui->Designer && event->type() == QEvent::MouseMove) {
        // Viewport coordinates match the rulers' own, because RX starts at the viewport's left
        // edge and RY at its top.
        const QPoint p
            = ui->Designer->mapTo(ui->sb->viewport(), static_cast<QMouseEvent*>(event)->position().toPoint());
        ui->RX->SetHairLinePos(p.x());
        ui->RY->SetHairLinePos(p.y());
    }
    if (watched == ui->Designer && event->type() == QEvent::Leave) {
        ui->RX->SetHairLinePos(-1);
        ui->RY->SetHairLinePos(-1);
    }
    // Every event still goes on to the base filter; none is consumed here.
    return QDialog::eventFilter(watched, event);
}

// --- showing and closing

void Tf_designer::SetLabelSize(double labelWidth, double labelHeight)
{
    // The template's size is kept apart from the panel: FormShow applies it again after loading,
    // and showLabelSize displays it.
    LabelWidth = labelWidth;
    LabelHeight = labelHeight;
    lp_main->SetHeight(labelHeight);
    lp_main->SetWidth(labelWidth);
}

void Tf_designer::ShowDesignWindow(double labelWidth, double labelHeight)
{
    SetLabelSize(labelWidth, labelHeight);
    // The dialog is centred on the active window, then exec blocks until done.
    if (QWidget* main = QApplication::activeWindow())
        move(main->geometry().center() - rect().center());
    exec();
}

void Tf_designer::showEvent(QShowEvent* event)
{
    // FormShow runs only once the dialog is visible, and idle updates begin only after it.
    QDialog::showEvent(event);
    Guarded([this] { FormShow(); });
    m_idle->start();
}

void Tf_designer::done(int result)
{
    // The idle update stops before FormClose tears the selection down.
    m_idle->stop();
    Guarded([this] { FormClose(); });
    QDialog::done(result);
}

// Escape does not throw the work away; the window closes through its close action or box.
void Tf_designer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The close action and the close box ask before changes are thrown away; Cancel, or a save
// that fails or is declined, keeps the window open.
void Tf_designer::closeEvent(QCloseEvent* event)
{
    // Only a visible dialog with changes asks; a close with no changes goes straight through.
    if (isVisible() && IsModified()) {
        switch (PrintUi::AskYesNoCancel(PrintUi::LangText(QStringLiteral("str_save_layout")))) {
        case PrintUi::Answer::Yes: {
            bool saved = false;
            // The window stays open when SaveLayout throws, returns false because the user
            // declined to drop unread parts, or fails to write.
            if (!Guarded([this, &saved] { saved = SaveLayout(); }) || !saved) {
                event->ignore();
                return;
            }
            break;
        }
        case PrintUi::Answer::No:
            break;
        case PrintUi::Answer::Cancel:
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}

void Tf_designer::FormShow()
{
    // Frees whatever elements are still selected and detaches the inspector before the layout is
    // read.
    DeleteSelected();
    LoadLayout();
    // The template's label size overrides any size stored in the layout text.
    if (lp_main->GetWidth() != LabelWidth || lp_main->GetHeight() != LabelHeight) {
        lp_main->SetHeight(LabelHeight);
        lp_main->SetWidth(LabelWidth);
    }
    // Order matters: the panel must be the design control before fitting the zoom and activating,
    // and then the first element, if any, is selected.
    ui->Designer->SetDesignControl(lp_main);
    ZoomToFit();
    ui->Designer->SetActive(true);
    if (lp_main->ControlCount() > 0)
        ui->Designer->Select(lp_main->Controls(0));
    showLabelSize();
    // Taken after loading, so an untouched layout counts as unmodified.
    m_savedState = designState();
    al_designerUpdate();
}

void Tf_designer::FormClose()
{
    ui->Insp->SetInstance(nullptr);
    DeleteSelected();
    ui->Designer->SetActive(false);
}

// --- layout in the field

void Tf_designer::LoadLayout()
{
    // An unassigned field is read as empty text.
    const QString text = DesignField.IsAssigned() ? DesignField.AsString() : QString();
    m_unread.clear();
    try {
        const ReadStop read = lp_main->LoadFromString(text);
        m_unread = unreadParts(read, text);
        if (!m_unread.isEmpty())
            PrintUi::ShowMessage(
                PrintUi::LangText(QStringLiteral("str_layoutPartlyRead")).replace(QLatin1String("%s"), m_unread));
        if (const QStringList metafiles = lp_main->MetafileElements(); !metafiles.isEmpty())
            PrintUi::ShowMessage(PrintUi::LangText(QStringLiteral("str_metafilesNotDrawn"))
                                     .replace(QLatin1String("%s"), metafiles.join(QStringLiteral(", "))));
    } catch (const Exception& e) {
        // An unreadable layout opens an empty surface; the field keeps it until a save.
        lp_main->DeleteControls();
        lp_main->SetZoom(100);
        ReadStop none;
        none.stopped = true;
        none.line = 1;
        none.property = lp_main->Name();
        m_unread = unreadParts(none, text);
        ShowError(QStringLiteral("Fehler beim Laden der Layoutdefinition") + QChar(10) + QChar(13) + e.Message());
    }
    // The locks come from the layout just read, or from the emptied panel after a failure.
    ui->Designer->LockedControls = lp_main->LockedControls();
    // Loading may have moved the panel, so its origin is set back to just past the rulers.
    lp_main->SetPixelTop(ui->RX->height());
    lp_main->SetPixelLeft(ui->RY->width());
}

bool Tf_designer::SaveLayout()
{
    // What was not read is not in the surface: saving stores the layout without it.
    if (!m_unread.isEmpty()
        && !PrintUi::Confirm(
            PrintUi::LangText(QStringLiteral("str_saveLayoutPartlyRead")).replace(QLatin1String("%s"), m_unread)))
        return false;
    // Scroll box painting stays off until the method returns or throws.
    UpdateLock lock(ui->sb);
    // Its destructor redraws the grab handles on every way out, exceptions included.
    struct Finally {
        TFormDesigner* d;
        ~Finally() { d->UpdateGrabHandles(); }
    } refresh { ui->Designer };
    TDataSet* data = DesignField.DataSet();
    // Throws when there is no field to store into or the field has no data set.
    if (!DesignField.IsAssigned() || !data)
        throw Exception(LangText("err_no_design_field"));
    lp_main->SetLockedControls(ui->Designer->LockedControls);
    QString text;
    // A layout that cannot be written is not stored; SaveToString has shown why.
    if (!lp_main->SaveToString(text))
        return false;
    // Records whether the data set was already editing, so that a failure cancels only an edit
    // started here and leaves a caller's own edit alone.
    const bool editing = data->State() == TDataSetState::dsEdit || data->State() == TDataSetState::dsInsert;
    if (!editing)
        data->Edit();
    try {
        DesignField.SetAsString(text);
        // Post runs only while the data set is still in edit or insert after the field is set.
        if (data->State() == TDataSetState::dsEdit || data->State() == TDataSetState::dsInsert)
            data->Post();
    } catch (...) {
        if (!editing && (data->State() == TDataSetState::dsEdit || data->State() == TDataSetState::dsInsert))
            data->Cancel();
        // Rethrown, so the caller (closeEvent through Guarded) treats the save as failed.
        throw;
    }
    // After a save nothing counts as unread, and the stored text is the new baseline for
    // IsModified.
    m_unread.clear();
    m_savedState = designState();
    return true;
}

// A state that cannot be written counts as a change: the question is asked rather than skipped.
bool Tf_designer::IsModified() const
{
    const std::optional<QString> state = designState();
    // Either state missing counts as a change.
    return !state || !m_savedState || *state != *m_savedState;
}

// The elements as component text, in control order, and the locks: what a save stores of the
// user's work. The surface's own values (its zoom, its size from the label) are left out.
std::optional<QString> Tf_designer::designState() const
{
    try {
        // The locked names come first, one per line, then each element's component text. Locks "A"
        // and "B" give "A\nB\n" followed by the elements, so moving an element or changing a lock
        // changes the state, but a zoom does not.
        QString state = ui->Designer->LockedControls.join(QLatin1Char('\n')) + QLatin1Char('\n');
        for (int i = 0; i < lp_main->ControlCount(); ++i)
            state += ComponentToString(lp_main->Controls(i));
        return state;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// --- zoom

int Tf_designer::FitZoom(const QSize& outer, double widthMM, double heightMM)
{
    const double ppi = Screen::PixelsPerInch();
    // Ten pixels of slack are kept. At 96 pixels per inch, room of 500×300 and a label of 100×50
    // mm, zx = 49000/377.95 ≈ 129.6 and zy = 29000/188.98 ≈ 153.5. The smaller value, 129.6, is
    // truncated to 120.
    const double zx = ((outer.width() - 10) * 100) / (ppi * widthMM / 25.4);
    const double zy = ((outer.height() - 10) * 100) / (ppi * heightMM / 25.4);
    const double z = zx < zy ? zx : zy;
    int zoom = Trunc(z / 10) * 10;
    // Held to the zoom editor's range.
    return std::clamp(zoom, 10, 1000);
}

void Tf_designer::ZoomToFit()
{
    // The room the label has: the viewport without scroll bars, less the label's offset and the
    // ruler-wide strip after it, so that the fitted label shows whole without scroll bars.
    const QSize room = ui->sb->maximumViewportSize()
        - QSize(std::max(0, lp_main->PixelLeft()) + kRuler, std::max(0, lp_main->PixelTop()) + kRuler);
    // With a 600×400 viewport and the panel at (25,25), the room is 600−50 by 400−50, which is
    // 550×350.
    const int zoom = FitZoom(room, lp_main->GetWidth(), lp_main->GetHeight());
    if (ui->se_Zoom->value() == zoom)
        ApplyZoom(zoom); // no change event, yet the surface may stand at another zoom
    else
        ui->se_Zoom->setValue(zoom);
}

void Tf_designer::se_zoomChange()
{
    // Runs on every value change of the spin box, whether from the arrows or from ZoomToFit's
    // setValue.
    ApplyZoom(ui->se_Zoom->value());
}

void Tf_designer::SetZoom()
{
    // Fits the label to the window; this is what a_Zoom100 runs.
    ZoomToFit();
}

void Tf_designer::ApplyZoom(int zoom)
{
    {
        UpdateLock lock(ui->sb);
        struct Finally {
            TFormDesigner* d;
            ~Finally() { d->UpdateGrabHandles(); }
        } refresh { ui->Designer };
        // The panel and both rulers get the same scale. The status shows the panel's own reported
        // zoom, not the requested value.
        lp_main->SetZoom(zoom);
        ui->RX->SetScale(zoom);
        ui->RY->SetScale(zoom);
        setStatus(1, QString::number(lp_main->Zoom()) + QLatin1Char('%'));
    }
}

// --- elements

TCustomDesignCtrl* Tf_designer::createElement(QAction* action)
{
    // New elements are owned by m_root and have no parent panel yet; any other action gives null.
    if (action == ui->a_LabelText)
        return new TDesignText(m_root);
    if (action == ui->a_ColorText)
        return new TDesignColorText(m_root);
    if (action == ui->a_LabelBarcode)
        return TDesignBarcode::CreateNew(m_root);
    if (action == ui->a_LabelShape)
        return new TDesignShape(m_root);
    if (action == ui->a_LabelImage)
        return new TDesignImage(m_root);
    if (action == ui->a_LabelSpace)
        return new TDesignSpace(m_root);
    return nullptr;
}

void Tf_designer::tb_ComponentClick(QAction* action)
{
    // Clears the selection first, so that the new element ends up as the only one selected.
    ui->Designer->Select(nullptr);
    TCustomDesignCtrl* c = createElement(action);
    if (!c)
        return;
    // The element takes the panel's current zoom and becomes a child of lp_main before it is
    // selected.
    c->SetZoom(lp_main->Zoom());
    c->SetParent(lp_main);
    ui->Designer->AddToSelection(c);
    al_designerUpdate();
}

void Tf_designer::DeleteSelected()
{
    // The inspector lets go before its elements are freed.
    ui->Insp->SetInstance(nullptr);
    TFormDesigner* d = ui->Designer;
    const QList<TComponent*> gone = d->SelectedControls();
    // Locks are dropped while the elements still exist, because forgetLocks reads their names.
    forgetLocks(gone);
    d->ClearSelection();
    lp_main->FreeElements(gone);
    d->UpdateGrabHandles();
}

// A freed element's name may come back with a new element: it must not come back locked.
void Tf_designer::forgetLocks(const QList<TComponent*>& controls)
{
    for (TComponent* c : controls)
        for (int i = int(ui->Designer->LockedControls.size()) - 1; i >= 0; --i)
            if (ui->Designer->LockedControls.at(i).compare(c->Name(), Qt::CaseInsensitive) == 0)
                ui->Designer->LockedControls.removeAt(i);
}

void Tf_designer::LockControl()
{
    // Toggles the lock action itself; the new check state decides whether the selection is locked
    // or unlocked.
    ui->a_lock->setChecked(!ui->a_lock->isChecked());
    QStringList& locked = ui->Designer->LockedControls;
    const bool lock = ui->a_lock->isChecked();
    for (TComponent* c : ui->Designer->SelectedControls()) {
        const int at = int(locked.indexOf(c->Name()));
        // Locking adds a name only once, and unlocking removes the entry found for the name.
        if (lock && at < 0)
            locked << c->Name();
        else if (!lock && at >= 0)
            locked.removeAt(at);
    }
    ui->Designer->UpdateGrabHandles();
}

// The template's own millimetres: the surface's size read back from pixels would show the
// rounding of the zoom.
void Tf_designer::showLabelSize()
{
    // The placeholders take height, width and the panel's middle, in that order.
    setStatus(0, LangText("dsg_label_size", { mm2(LabelHeight), mm2(LabelWidth), mm2(lp_main->GetMiddle()) }));
}

void Tf_designer::inspValueApplied(int row)
{
    // A data text starts on the first column the user can choose, not on an internal one.
    if (ui->Insp->PropertyName(row).compare(QLatin1String("CaptionTyp"), Qt::CaseInsensitive) == 0) {
        const TDataSource* source = lp_main->DataSource();
        const TDataSet* data = source ? source->DataSet() : nullptr;
        int first = -1;
        // The loop stops at the first visible field; with no data set or no visible field, nothing
        // changes.
        for (int i = 0; data && i < data->FieldCount() && first < 0; ++i)
            if (data->FieldDef(i).Visible)
                first = i;
        for (int i = 0; first >= 0 && i < ui->Insp->InstanceCount(); ++i) {
            auto* text = qobject_cast<TCustomDesignText*>(ui->Insp->Instance(i));
            const int field = text ? text->CaptionField() : -1;
            if (text && text->CaptionTyp() == ltData && field >= 0 && field < data->FieldCount()
                && !data->FieldDef(field).Visible)
                text->SetCaptionField(first);
        }
        ui->Insp->Refresh();
    }
    showLabelSize();
    // Any applied value may change the label or element size, so both status texts are rebuilt.
    ShowControlInfo(m_infoControl);
}

void Tf_designer::ShowControlInfo(TCustomDesignCtrl* control)
{
    // Remembered so that inspValueApplied can refresh the same element's status.
    m_infoControl = control;
    if (!control) {
        setStatus(2, QString());
        return;
    }
    setStatus(2, elementTitle(control) + QLatin1Char(' ') + elementSize(control));
}

// --- commands

void Tf_designer::SetTools(QAction* action)
{
    TFormDesigner* d = ui->Designer;
    if (action == ui->a_Save) {
        // The result is not used here; a thrown error leaves through the Guarded call that runs
        // SetTools.
        SaveLayout();
    } else if (action == ui->a_AlignmentPalette) {
        d->ShowAlignmentPalette();
    } else if (action == ui->a_SizeDialog) {
        d->ShowSizeDialog();
    } else if (action == ui->a_AlignDialog) {
        d->ShowAlignDialog();
    } else if (action == ui->a_copyControl) {
        d->CopyToClipboard();
    } else if (action == ui->a_pasteControl) {
        d->PasteFromClipboard();
    } else if (action == ui->a_cutControl) {
        ui->Insp->SetInstance(nullptr);
        // The selection is taken before cutting, because its locks are forgotten while the
        // elements still exist.
        const QList<TComponent*> cut = d->SelectedControls();
        d->CopyToClipboard();
        forgetLocks(cut);
        d->CutToClipboard();
        d->UpdateGrabHandles();
    } else if (action == ui->a_bring2Front) {
        const QList<TComponent*> sel = d->SelectedControls();
        // Works from the last selected element to the first.
        for (int i = int(sel.size()) - 1; i >= 0; --i)
            d->BringToFront(sel.at(i));
    } else if (action == ui->a_send2back) {
        const QList<TComponent*> sel = d->SelectedControls();
        for (int i = int(sel.size()) - 1; i >= 0; --i)
            d->SendToBack(sel.at(i));
    } else if (action == ui->a_deleteControl) {
        DeleteSelected();
    } else if (action == ui->a_lock) {
        // The action toggled its check already; LockControl inverts it itself.
        ui->a_lock->setChecked(!ui->a_lock->isChecked());
        LockControl();
    } else if (action == ui->a_selectAll) {
        d->SelectAll();
    } else if (action == ui->a_close) {
        // close runs closeEvent, which asks about unsaved changes.
        close();
    }
    // Every command leaves the actions matching the new selection.
    al_designerUpdate();
}

void Tf_designer::al_designerUpdate()
{
    const int selected = ui->Designer->SelectionCount();
    // Copy, cut, delete, ordering and lock need at least one selected element; the palette and the
    // size and align dialogs need at least two.
    const bool any = selected > 0;
    const bool several = selected > 1;
    ui->a_copyControl->setEnabled(any);
    ui->a_cutControl->setEnabled(any);
    ui->a_deleteControl->setEnabled(any);
    if (!m_clipboardRead) {
        // Paste is enabled only for clipboard text beginning with "object ".
        m_clipboardHasLayout = QApplication::clipboard()->text().startsWith(QLatin1String("object "));
        m_clipboardRead = true;
    }
    ui->a_pasteControl->setEnabled(m_clipboardHasLayout);
    ui->a_AlignmentPalette->setEnabled(several);
    ui->a_SizeDialog->setEnabled(several);
    ui->a_AlignDialog->setEnabled(several);
    ui->a_bring2Front->setEnabled(any);
    ui->a_send2back->setEnabled(any);
    ui->a_lock->setEnabled(any);
}

// --- designer events

void Tf_designer::DesignerMoveSizeControl(TComponent* control)
{
    ui->Designer->UpdateGrabHandles();
    ShowControlInfo(qobject_cast<TCustomDesignCtrl*>(control));
    ui->Insp->Refresh();
}

void Tf_designer::DesignerSelectControl(TComponent* control)
{
    // The catch-all ensures EndUpdate always follows BeginUpdate, even when adding instances
    // throws.
    ui->Insp->BeginUpdate();
    try {
        ui->Insp->SetInstance(nullptr);
        ui->Designer->setFocus();
        if (control) {
            // The lock action's check shows whether the clicked element's name is locked.
            ui->a_lock->setChecked(ui->Designer->LockedControls.contains(control->Name()));
            // Every selected element is inspected together, not only the clicked one.
            for (TComponent* c : ui->Designer->SelectedControls())
                ui->Insp->AddInstance(c);
            ShowControlInfo(qobject_cast<TCustomDesignCtrl*>(control));
            ui->Insp->setEnabled(true);
        } else {
            ShowControlInfo(nullptr);
        }
    } catch (...) {
    }
    ui->Insp->EndUpdate();
    al_designerUpdate();
}

void Tf_designer::DesignerAddControl(TComponent* control)
{
    auto* c = qobject_cast<TCustomDesignCtrl*>(control);
    if (!c)
        return;
    // Elements the designer adds are placed on the panel and take its zoom.
    c->SetParent(lp_main);
    c->SetZoom(lp_main->Zoom());
}

void Tf_designer::DesignerControlDblClick(TComponent* control)
{
    if (control)
        ui->Designer->setFocus();
}

void Tf_designer::DesignerPasteComponent(TComponent* component)
{
    if (auto* c = qobject_cast<TCustomDesignCtrl*>(component))
        c->SetZoom(lp_main->Zoom());
}

void Tf_designer::DesignerComponentHint(TComponent* control, QString& hint)
{
    auto* c = qobject_cast<TCustomDesignCtrl*>(control);
    if (!c)
        return;
    // The hint puts the element's kind and name on one line and its size on the next.
    hint = elementTitle(c) + QChar(10) + QChar(13) + elementSize(c);
}

// --- inspector events: CaptionField chooses a column of the records by name

void Tf_designer::InspGetButtonType(int row, TComponentInspector::TButtonType& type)
{
    if (ui->Insp->PropertyName(row).compare(QLatin1String("CaptionField"), Qt::CaseInsensitive) == 0)
        type = TComponentInspector::btDropDown;
}

void Tf_designer::InspGetValuesList(int row, QStringList& values)
{
    if (ui->Insp->PropertyName(row).compare(QLatin1String("CaptionField"), Qt::CaseInsensitive) != 0)
        return;
    // Only CaptionField gets a list; other rows keep whatever values they were given.
    values.clear();
    const TDataSource* source = lp_main->DataSource();
    const TDataSet* data = source ? source->DataSet() : nullptr;
    if (!data)
        return;
    // The internal record number is no column the user fills.
    for (int i = 0; i < data->FieldCount(); ++i)
        if (data->FieldDef(i).Visible)
            values << data->FieldName(i);
}

void Tf_designer::InspSetValue(int row, QString& value, bool& accept)
{
    // Every value is accepted unless one of the throws below fires.
    accept = true;
    if (ui->Insp->PropertyName(row).compare(QLatin1String("CaptionField"), Qt::CaseInsensitive) != 0)
        return;
    // A number is already a field index and is kept as it is.
    if (IsInteger(value))
        return;
    const TDataSource* source = lp_main->DataSource();
    const TDataSet* data = source ? source->DataSet() : nullptr;
    if (!data)
        throw Exception(LangText("err_no_records"));
    // A column name becomes its index, so a visible name found at field 3 is stored as "3". An
    // unknown or hidden name throws.
    const int field = data->FindField(value.trimmed());
    if (field < 0 || !data->FieldDef(field).Visible)
        throw Exception(LangText("err_caption_field", { value.trimmed() }));
    value = QString::number(field);
}

std::unique_ptr<ILabelDesignerWindow> CreateLabelDesignerWindow(TComponent*)
{
    // The component argument is not used; the dialog's parent is the active window.
    return std::make_unique<Tf_designer>(QApplication::activeWindow());
}
