/*
 * Implements the colour table window on a table of its own over dm's database table "colortable",
 * shared by a navigator, an inspector and a control grid through one data source. The grid paints
 * each record as a sample panel in its own font and colours. The four actions (outline, font
 * colour, font, back colour) are reached from the toolbar, from popup items that trigger them and
 * from the inspector's dialog buttons, and all end in mi_Action. Edits go through SetFieldValue or
 * ChooseFont, which start and post an edit only when none is running. The table opens on show and
 * closes on close.
 */
#include "windows/TfcolorTable.h"

#include "DesignImages.h"
#include "Graphic.h"
#include "MainMessages.h"
#include "Tdm.h"
#include "base/Exceptions.h"
#include "base/Screen.h"
#include "data/DataSet.h"
#include "graphics/TCanvas.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "ui_TfcolorTable.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TDBCtrlGrid.h"
#include "widgets/TDBInspector.h"
#include "widgets/TDBNavigator.h"
#include "widgets/UiService.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The inspector's rows in order: a row's number is its index here, which insp_colorTableCallEditor
// switches on (1 FontColor, 2 to 4 the font's name, size and style, 5 BackColor).
const char* const kFields[] = { "CHAR", "FontColor", "FontName", "FontSize", "FontStyle", "BackColor", "FontOutline" };
} // namespace

namespace
{
// Set by the constructor and cleared by the destructor only while it still points to that window.
TfcolorTable* g_fcolorTable = nullptr;
}

TfcolorTable* fcolorTable()
{
    return g_fcolorTable;
}

TfcolorTable::TfcolorTable(QWidget* parent)
    : Tf_org(parent, QStringLiteral("fcolorTable"))
    , ui(std::make_unique<Forms::Ui_TfcolorTable>())
{
    g_fcolorTable = this;
    // The form is built into a plain widget that fills the base's client area without margins.
    auto* lay = new QVBoxLayout(ClientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    auto* client = new QWidget(ClientArea());
    ui->setupUi(client);
    lay->addWidget(client);
    setWindowTitle(QStringLiteral("fcolorTable"));
    resize(824, 517);

    // The font handed to the font dialog; ChooseFont overwrites its name, size, colour and style
    // from the record before each dialog.
    m_dFont.SetName(QStringLiteral("Tahoma"));
    m_dFont.SetHeight(-11);

    m_tcolorTable = new TSqlTable;
    m_tcolorTable->setParent(this);
    m_tcolorTable->SetName(QStringLiteral("tcolorTable"));
    if (dm())
        m_tcolorTable->SetDatabase(dm()->db());
    m_tcolorTable->SetTableName(QStringLiteral("colortable"));
    m_tcolorTable->BeforeOpen = [this] { tcolorTableBeforeOpen(); };
    m_tcolorTable->AfterInsert = [this] { tcolorTableAfterInsert(); };
    // The size is known once the table has read its columns (50, or the stored column's when shorter).
    m_tcolorTable->AfterOpen = [this] {
        const int size = m_tcolorTable->FieldSize(m_tcolorTable->FieldByName(QStringLiteral("CHAR")));
        // For example, a stored column of 20 gives 20, and FormResize then reckons 15 * 20 = 300
        // pixels per grid column.
        m_charSize = size > 0 ? size : 50;
    };
    m_ds_colorTable = new TDataSource;
    m_ds_colorTable->setParent(this);
    m_ds_colorTable->SetName(QStringLiteral("ds_colorTable"));
    m_ds_colorTable->SetDataSet(m_tcolorTable);

    const struct {
        QAction* action;
        int image;
    } actions[] = { { ui->a_fontOutline, 18 }, { ui->a_fontColor, 17 }, { ui->a_Font, 16 }, { ui->a_backColor, 19 } };
    // Each trigger runs mi_Action with the action as sender inside Guarded, so an error is shown
    // instead of leaving the slot.
    for (const auto& a : actions) {
        a.action->setIcon(DesignImages::Icon(a.image));
        QAction* action = a.action;
        connect(action, &QAction::triggered, this, [this, action] { Guarded([&] { mi_Action(action); }); });
    }

    m_pm_colortable = new QMenu(this);
    m_pm_colortable->setObjectName(QStringLiteral("pm_colortable"));
    // A popup item copies the action's icon, text and checkability, and triggering it triggers the
    // action, so menu and toolbar run the same code.
    auto item = [this](const char* name, QAction* action) {
        auto* mi = new QAction(action->icon(), action->text(), m_pm_colortable);
        mi->setObjectName(QString::fromLatin1(name));
        mi->setCheckable(action->isCheckable());
        connect(mi, &QAction::triggered, action, [action] { action->trigger(); });
        m_pm_colortable->addAction(mi);
        return mi;
    };
    m_mi_FontOutline = item("mi_FontOutline", ui->a_fontOutline);
    m_mi_FontColor = item("mi_FontColor", ui->a_fontColor);
    m_mi_Font = item("mi_Font", ui->a_Font);
    m_mi_BackColor = item("mi_BackColor", ui->a_backColor);

    ui->cxDBNavigator1->SetDataSource(m_ds_colorTable);

    TDBInspector* insp = ui->insp_colorTable;
    insp->setPalette(QPalette(palette().button().color()));
    insp->SetBooleanTexts(QStringLiteral("Wahr"), QStringLiteral("Falsch"));
    insp->SetPostPendingEdits(true);
    insp->SetSplitterPos(95);
    // One row per entry of kFields.
    for (int row = 0; row < 7; ++row) {
        // Row 0 is typed, rows 1 to 5 open a dialog, row 6 is chosen from a list.
        auto* it = new TInspectorItem(row == 6 ? TInspectorItemKind::DropDown : TInspectorItemKind::Edit);
        it->setObjectName(QStringLiteral("insp_%1").arg(QLatin1String(kFields[row])));
        it->SetCaption(QLatin1String(kFields[row]));
        it->SetMapProperty(QLatin1String(kFields[row]));
        it->SetDialogButton(row >= 1 && row <= 5);
        if (row == 6)
            it->SetValuesList(QStringLiteral("Wahr,Falsch").split(QLatin1Char(',')));
        insp->AddItem(it);
    }
    insp->SetDataSource(m_ds_colorTable);
    // The row number is the item's index among the inspector's items; an item not found gives -1,
    // which the switch ignores.
    connect(insp, &TInspector::CallEditor, this,
        [this](TInspectorItem* it) { insp_colorTableCallEditor(int(ui->insp_colorTable->Items().indexOf(it))); });
    // Editing in the inspector puts the table into edit only while it browses a non-empty open
    // table; an edit or insert already running is left as it is.
    connect(insp, &TInspector::EditStarted, this, [this] {
        Guarded([&] {
            if (m_tcolorTable->Active() && m_tcolorTable->State() == TDataSetState::dsBrowse
                && m_tcolorTable->RecordCount() > 0)
                m_tcolorTable->Edit();
        });
    });

    TDBCtrlGrid* grid = ui->cg_colorTable;
    grid->SetSelectedColor(Qt::blue);
    grid->SetPopupMenu(m_pm_colortable);
    // A first value; FormResize replaces it from the grid's size.
    grid->SetColCount(5);
    grid->OnPaintPanel
        = [this](QPainter& p, int record, const QSize& panel) { cg_colorTablePaintPanel(p, record, panel); };
    grid->SetTable(m_tcolorTable);
    // Layouts settle after the window's resize: the grid's own size decides.
    connect(grid, &TDBCtrlGrid::Resized, this, &TfcolorTable::FormResize);
    connect(grid, &TDBCtrlGrid::Clicked, this, [this] { Guarded([&] { cg_colorTableClick(); }); });
    connect(grid, &TDBCtrlGrid::PopupAboutToShow, this, [this] { Guarded([&] { pm_colortablePopup(); }); });

    LoadTexts();
}

// The callbacks capture this; clearing them keeps the table, a child destroyed only after this
// body, from calling back into the window being torn down.
TfcolorTable::~TfcolorTable()
{
    if (g_fcolorTable == this)
        g_fcolorTable = nullptr;
    hide();
    m_tcolorTable->BeforeOpen = nullptr;
    m_tcolorTable->AfterInsert = nullptr;
    m_tcolorTable->AfterOpen = nullptr;
}

TDBCtrlGrid* TfcolorTable::cg_colorTable() const
{
    return ui->cg_colorTable;
}
TDBInspector* TfcolorTable::insp_colorTable() const
{
    return ui->insp_colorTable;
}
TDBNavigator* TfcolorTable::cxDBNavigator1() const
{
    return ui->cxDBNavigator1;
}
QAction* TfcolorTable::a_fontOutline() const
{
    return ui->a_fontOutline;
}
QAction* TfcolorTable::a_fontColor() const
{
    return ui->a_fontColor;
}
QAction* TfcolorTable::a_Font() const
{
    return ui->a_Font;
}
QAction* TfcolorTable::a_backColor() const
{
    return ui->a_backColor;
}

void TfcolorTable::showEvent(QShowEvent* event)
{
    Tf_org::showEvent(event);
    Guarded([&] { FormShow(); });
}

void TfcolorTable::resizeEvent(QResizeEvent* event)
{
    Tf_org::resizeEvent(event);
    FormResize();
}

void TfcolorTable::FormShow()
{
    // Opening runs BeforeOpen, then AfterOpen, which sets m_charSize.
    m_tcolorTable->Open();
}

void TfcolorTable::FormClose()
{
    // The window's own table is closed before dm's copy is re-read.
    m_tcolorTable->Close();
    // Printing and the designer read dm's copy.
    if (dm() && dm()->tcolorTable()->Active())
        dm()->tcolorTable()->Refresh();
}

void TfcolorTable::tcolorTableBeforeOpen()
{
    // Both text columns get a declared size of 50.
    m_tcolorTable->SetDeclaredSize(QStringLiteral("CHAR"), 50);
    m_tcolorTable->SetDeclaredSize(QStringLiteral("FontName"), 50);
}

void TfcolorTable::FormResize()
{
    TDBCtrlGrid* grid = ui->cg_colorTable;
    // Rows of 50 pixels and columns of 15 pixels per character after a 20-pixel margin; a grid 420
    // high gives (420 - 20) / 50 = 8 rows, and 800 wide with the default size 6 gives 780 / 90 = 8
    // columns. std::max only keeps the divisor from being zero.
    grid->SetRowCount((grid->height() - 20) / 50);
    grid->SetColCount((grid->width() - 20) / (15 * std::max(1, m_charSize)));
}

void TfcolorTable::tcolorTableAfterInsert()
{
    TSqlTable* t = m_tcolorTable;
    // A new record gets CHAR filled with as many '?' as the column holds, a white background, the
    // main window's font colour, size and name (a default font's when there is no main window or
    // font) and no outline, and is posted at once; any failure cancels the insert and rethrows, so
    // no half-filled record stays in insert state.
    try {
        TFont defaultFont;
        const IMainWindow* window = MainWindow();
        const TFont* font = window && window->MainFont() ? window->MainFont() : &defaultFont;
        const int size = t->FieldSize(t->FieldByName(QStringLiteral("CHAR")));
        t->SetFieldValue(t->FieldByName(QStringLiteral("CHAR")), QString(size, QLatin1Char('?')));
        t->SetFieldValue(t->FieldByName(QStringLiteral("BackColor")), qint64(0xFFFFFF));
        // Colours are kept as signed 32-bit values widened to 64 bits; every reader narrows them
        // back through int32_t.
        t->SetFieldValue(t->FieldByName(QStringLiteral("FontColor")), qint64(int32_t(font->Color())));
        t->SetFieldValue(t->FieldByName(QStringLiteral("FontSize")), font->Size());
        t->SetFieldValue(t->FieldByName(QStringLiteral("FontName")), font->Name());
        t->SetFieldValue(t->FieldByName(QStringLiteral("FontOutline")), false);
        t->Post();
    } catch (...) {
        t->Cancel();
        throw;
    }
}

void TfcolorTable::cg_colorTablePaintPanel(QPainter& painter, int record, const QSize& panel)
{
    TSqlTable* t = m_tcolorTable;
    // Nothing is painted while the table is closed, in edit or insert, or empty.
    if (!t->Active() || t->State() != TDataSetState::dsBrowse || t->RecordCount() == 0)
        return;
    // Reads the panel's own record, not the table's current one.
    auto value = [&](const char* name) { return t->DisplayValue(record, t->FieldByName(QLatin1String(name))); };
    // The text area is the panel inset by 3 pixels on each side.
    const TRect rect(3, 3, panel.width() - 3, panel.height() - 3);
    TFont font;
    font.SetName(QStringLiteral("Tahoma"));
    font.SetHeight(-11);
    font.SetColor(TColor(int32_t(value("FontColor").toLongLong())));
    font.SetName(value("FontName").toString());
    font.SetSize(value("FontSize").toInt());
    TCanvas canvas(&painter, Screen::PixelsPerInch());
    // Any non-zero FontOutline draws the outline; the panel's background is the record's
    // BackColor.
    DrawAlignedText(canvas, rect, &font, value("FontOutline").toLongLong() != 0,
        TColor(int32_t(value("BackColor").toLongLong())), false, taVAuto, taHAuto, ta0, value("CHAR").toString(),
        false);
}

void TfcolorTable::cg_colorTableClick()
{
    // The outline action's check follows the clicked record.
    if (m_tcolorTable->Active() && m_tcolorTable->RecordCount() > 0)
        ui->a_fontOutline->setChecked(
            m_tcolorTable->FieldValue(m_tcolorTable->FieldByName(QStringLiteral("FontOutline"))).toBool());
}

void TfcolorTable::pm_colortablePopup()
{
    // The items' texts were copied before LoadTexts ran, so they are copied again from the actions
    // each time the menu opens.
    const QList<QAction*> bound = { ui->a_fontOutline, ui->a_fontColor, ui->a_Font, ui->a_backColor };
    const QList<QAction*> items = { m_mi_FontOutline, m_mi_FontColor, m_mi_Font, m_mi_BackColor };
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setText(bound.at(i)->text());
    if (m_tcolorTable->Active() && m_tcolorTable->RecordCount() > 0)
        m_mi_FontOutline->setChecked(
            m_tcolorTable->FieldValue(m_tcolorTable->FieldByName(QStringLiteral("FontOutline"))).toBool());
}

void TfcolorTable::insp_colorTableCallEditor(int row)
{
    switch (row) {
    case 1:
        m_mi_FontColor->trigger();
        break;
    case 2:
    case 3:
    case 4:
        m_mi_Font->trigger();
        break;
    case 5:
        m_mi_BackColor->trigger();
        break;
    default:
        break;
    }
}

void TfcolorTable::mi_Action(QObject* Sender)
{
    // Dispatch by the sender's pointer; any other sender does nothing.
    if (Sender == ui->a_backColor)
        ChooseColor(QStringLiteral("BackColor"));
    else if (Sender == ui->a_fontColor)
        ChooseColor(QStringLiteral("FontColor"));
    else if (Sender == ui->a_fontOutline)
        ToggleField(QStringLiteral("FontOutline"));
    else if (Sender == ui->a_Font)
        ChooseFont();
}

void TfcolorTable::SetFieldValue(const QString& Field, const QVariant& Value)
{
    TSqlTable* t = m_tcolorTable;
    // When an edit already runs, the value joins it and posting is left to whoever started it;
    // otherwise this single value is edited and posted.
    const bool E = t->State() == TDataSetState::dsEdit;
    if (!E)
        t->Edit();
    t->SetFieldValue(t->FieldByName(Field), Value);
    if (!E)
        t->Post();
}

void TfcolorTable::ChooseColor(const QString& Field)
{
    TColor c = TColor(int32_t(m_tcolorTable->FieldValue(m_tcolorTable->FieldByName(Field)).toLongLong()));
    // The field is written only when the dialog was accepted.
    if (Ui().ChooseColor(c))
        SetFieldValue(Field, qint64(int32_t(c)));
}

void TfcolorTable::ToggleField(const QString& Field)
{
    // A null field reads as false and so becomes true.
    SetFieldValue(Field, !m_tcolorTable->FieldValue(m_tcolorTable->FieldByName(Field)).toBool());
}

void TfcolorTable::ChooseFont()
{
    TSqlTable* t = m_tcolorTable;
    auto field = [t](const char* name) { return t->FieldByName(QLatin1String(name)); };
    m_dFont.SetName(t->FieldText(field("FontName")));
    m_dFont.SetSize(t->FieldValue(field("FontSize")).toInt());
    m_dFont.SetColor(TColor(int32_t(t->FieldValue(field("FontColor")).toLongLong())));
    // The style's bits as the platform's font style set stores them: bold 1, italic 2, underline 4, strike-out 8.
    m_dFont.SetStyle(TFontStyles::fromInt(t->FieldValue(field("FontStyle")).toInt() & 0xF));
    // A cancelled dialog leaves the record untouched.
    if (!Ui().ChooseFont(m_dFont))
        return;
    // All four font fields go into one edit and, when this call started it, one post.
    const bool E = t->State() == TDataSetState::dsEdit;
    if (!E)
        t->Edit();
    t->SetFieldValue(field("FontName"), m_dFont.Name());
    t->SetFieldValue(field("FontSize"), m_dFont.Size());
    t->SetFieldValue(field("FontStyle"), m_dFont.Style().toInt());
    t->SetFieldValue(field("FontColor"), qint64(int32_t(m_dFont.Color())));
    if (!E)
        t->Post();
}
