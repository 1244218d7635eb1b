/*
 * Implements the main window: a data grid over dm's MemData, a preview of the template's label
 * print job, the design inspector, a template chooser and status panels. After construction
 * LinkModules, once dm and dm_templates exist, builds the menus and the toolbar from dm's actions
 * and binds grid and navigator; UnlinkModules undoes it. Commands arrive through MainCommand and
 * WMMainCommand: showing the work area, building columns, printing, closing, and saving or
 * clearing the grid layout. Printing copies the selected grid records into dm_templates' MemLabel
 * before m_printLabels runs; closing commits the grid, asks unless a batch runs, and disconnects
 * the database.
 */
#include "windows/Tfmain.h"
#include "base/LangText.h"

#include "DesignInspector.h"
#include "SystemHelpers.h"
#include "TLabelPrint.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "Tdm_templates.h"
#include "base/Exceptions.h"
#include "data/TdxMemData.h"
#include "printing/TPreview.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "ui_Tfmain.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TDBNavigator.h"
#include "widgets/TPropertyInspector.h"
#include "widgets/TsiLangLinked.h"
#include "widgets/UiService.h"
#include "windows/TfmainGrid.h"
#include "windows/TfmainImages.h"
#include "windows/TfmainStatusPanel.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace
{
// Set at the end of the constructor, cleared by the destructor only while it still points to that
// window.
Tfmain* g_fmain = nullptr;

// The navigator's Insert button, as the grid platform numbers its buttons.
constexpr int kNavigatorInsert = 6;

// A menu that shows a group action: its caption, image and visibility.
QMenu* GroupMenu(QAction* group, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // The menu takes the group's state now and again on each change, so a hidden or disabled group
    // hides or disables its menu.
    const auto sync = [menu, group] {
        menu->setTitle(group->text());
        menu->setIcon(group->icon());
        menu->menuAction()->setVisible(group->isVisible());
        menu->menuAction()->setEnabled(group->isEnabled());
        menu->menuAction()->setToolTip(group->toolTip());
    };
    sync();
    QObject::connect(group, &QAction::changed, menu, sync);
    return menu;
}
} // namespace

Tfmain* fmain()
{
    return g_fmain;
}

Tfmain::Tfmain(QWidget* parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Forms::Ui_Tfmain>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("fmain"));
    setWindowIcon(TfmainImages::WindowIcon());
    m_siLang = new TsiLangLinked(this);
    m_siLang->setObjectName(QStringLiteral("siLang"));
    m_font.SetName(QStringLiteral("Tahoma"));
    m_font.SetSize(8);
    m_font.SetColor(clWindowText);

    // The bars can be neither closed nor customized.
    setContextMenuPolicy(Qt::NoContextMenu);
    ui->Toolbar->toggleViewAction()->setEnabled(false);
    ui->g_main->setObjectName(QStringLiteral("g_main"));
    ui->pv->SetViewMode(vmWholePage);
    ui->NxInsp->SetHideTopLevel(true);
    ui->NxInsp->SetRowHeight(22);
    ui->p_layout->resize(271, ui->p_layout->height());
    ui->sp_main->setStretchFactor(0, 1);
    ui->sp_main->setStretchFactor(1, 0);
    ui->sp_main->setSizes({ 592, 271 });
    ui->sp_layout->setSizes({ 300, 211 });
    ui->sp_layout->setStretchFactor(0, 1);
    ui->sp_layout->setStretchFactor(1, 0);

    m_cxNav = new TDBNavigator(this);
    m_cxNav->setObjectName(QStringLiteral("cxNav"));
    m_cxNav->setIconSize(QSize(16, 16));
    // The navigator's insert goes through the window's handler.
    QAction* insert = m_cxNav->Action(TDBNavigator::nbInsert);
    // The navigator's own Insert handling is removed; when the handler below reports not done, the
    // navigator's insert runs after all.
    disconnect(insert, &QAction::triggered, m_cxNav, nullptr);
    connect(insert, &QAction::triggered, this, [this] {
        bool done = false;
        // A handler that threw stops here, with no insert by the navigator.
        if (Guarded([&] { cxNavigator1ButtonsButtonClick(kNavigatorInsert, done); }) && !done)
            m_cxNav->Click(TDBNavigator::nbInsert);
    });

    m_lcb_layout = new QComboBox(this);
    m_lcb_layout->setObjectName(QStringLiteral("lcb_layout"));
    m_lcb_layout->setEditable(false);
    m_lcb_layout->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_lcb_layout->setMinimumContentsLength(24);
    // activated comes only from the user's choice, not from the setCurrentIndex calls of
    // refreshTemplateChooser.
    connect(m_lcb_layout, qOverload<int>(&QComboBox::activated), this, &Tfmain::templateChosen);
    // Leaving the list with Tab chooses the template it stands on, as Enter does.
    m_lcb_layout->view()->installEventFilter(this);

    QStatusBar* bar = ui->sb_main;
    bar->setSizeGripEnabled(true);
    const int widths[PanelCount - 1] = { 100, 100, 150, 400 };
    // Each panel but the last gets its fixed width from widths and the last stretches over the
    // rest of the bar; panel 3 elides in the middle, the others at the right, and panel 0 has no
    // frame.
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new TfmainStatusPanel(bar, i == 3 ? Qt::ElideMiddle : Qt::ElideRight);
        panel->setFrameStyle(i == 0 ? QFrame::NoFrame : QFrame::StyledPanel | QFrame::Sunken);
        if (i < PanelCount - 1) {
            panel->setFixedWidth(widths[i]);
            bar->addWidget(panel);
        } else {
            panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            bar->addWidget(panel, 1);
        }
        m_panels[i] = panel;
    }

    ui->Image1->setPixmap(TfmainImages::Picture(480));
    ui->Image1->setFixedSize(240, 240);
    ui->Image1->setAttribute(Qt::WA_TranslucentBackground);

    // The print routine PrintSelected calls; without a data module it does nothing.
    m_printLabels = [](bool CopyAll, bool Option, bool CheckEmpty) {
        if (Tdm* module = dm())
            module->PrintLabels(CopyAll, Option, CheckEmpty);
    };

    // The window is registered before FormCreate, which hides the work area until a command shows
    // it.
    g_fmain = this;
    SetMainWindow(this);
    FormCreate();
}

Tfmain::~Tfmain()
{
    // Unregisters only while still registered as this window.
    if (MainWindow() == this)
        SetMainWindow(nullptr);
    if (g_fmain == this)
        g_fmain = nullptr;
}

// --- parts

QFrame* Tfmain::p_main() const
{
    return ui->p_main;
}

QWidget* Tfmain::p_layout() const
{
    return ui->p_layout;
}

QSplitter* Tfmain::sp_main() const
{
    return ui->sp_main;
}

TfmainGrid* Tfmain::g_main() const
{
    return ui->g_main;
}

QStatusBar* Tfmain::sb_main() const
{
    return ui->sb_main;
}

TfmainStatusPanel* Tfmain::Panel(int index) const
{
    // An index out of range gives null, so SetStatusText then does nothing and PanelText returns
    // an empty string.
    return index >= 0 && index < PanelCount ? m_panels[index] : nullptr;
}

QString Tfmain::PanelText(int index) const
{
    const TfmainStatusPanel* panel = Panel(index);
    return panel ? panel->Text() : QString();
}

TPreview* Tfmain::pv() const
{
    return ui->pv;
}

TPropertyInspector* Tfmain::NxInsp() const
{
    return ui->NxInsp;
}

QLabel* Tfmain::Image1() const
{
    return ui->Image1;
}

QMenuBar* Tfmain::Main() const
{
    return ui->Main;
}

QToolBar* Tfmain::Toolbar() const
{
    return ui->Toolbar;
}

QToolBar* Tfmain::tb_design() const
{
    return ui->tb_design;
}

QString Tfmain::Text(const QString& key) const
{
    // A missing text falls back to its key.
    const QString text = m_siLang->Text(key);
    return text.isEmpty() ? key : text;
}

// --- creation and linking

void Tfmain::FormCreate()
{
    showWorkArea(false);
}

void Tfmain::LinkModules()
{
    Tdm* module = dm();
    Tdm_templates* templates = dm_templates();
    // Needs both modules; m_linked makes it run only once until UnlinkModules.
    if (!module || !templates || m_linked)
        return;
    m_linked = true;
    buildMenus();
    buildToolbar();

    // The data source is owned here; the grid takes the data set directly.
    m_ds_Data = std::make_unique<TDataSource>();
    m_ds_Data->SetName(QStringLiteral("ds_Data"));
    m_ds_Data->SetDataSet(module->MemData());
    ui->g_main->SetDataSet(module->MemData());
    m_cxNav->SetDataSource(m_ds_Data.get());

    // Any change of the templates or of idxMap rebuilds the chooser.
    connect(templates->ds_layout(), &TDataSource::DataSetChanged, this, &Tfmain::refreshTemplateChooser);
    connect(templates->ds_layout(), &TDataSource::DataChanged, this, &Tfmain::refreshTemplateChooser);
    connect(templates->ds_idxMap(), &TDataSource::DataSetChanged, this, &Tfmain::refreshTemplateChooser);
    connect(templates->ds_idxMap(), &TDataSource::DataChanged, this, &Tfmain::refreshTemplateChooser);
    refreshTemplateChooser();

    ui->NxInsp->SetAssociate(templates->LabelDesign());
}

void Tfmain::UnlinkModules()
{
    if (!m_linked)
        return;
    // The views are detached before the data source they used is freed, so the navigator holds no
    // freed source.
    m_linked = false;
    ui->g_main->SetDataSet(nullptr);
    m_cxNav->SetDataSource(nullptr);
    ui->pv->SetPrintJob(nullptr);
    ui->NxInsp->SetAssociate(nullptr);
    if (Tdm_templates* templates = dm_templates()) {
        // Drops every connection from those sources to this window.
        disconnect(templates->ds_layout(), nullptr, this, nullptr);
        disconnect(templates->ds_idxMap(), nullptr, this, nullptr);
    }
    m_ds_Data.reset();
}

void Tfmain::buildMenus()
{
    // dm is used unchecked; LinkModules calls this only when it exists.
    Tdm* m = dm();
    QMenuBar* bar = ui->Main;

    QMenu* program = GroupMenu(m->a_CatProgramm(), bar);
    program->addAction(m->a_openTemplates());
    program->addSeparator();
    QMenu* data = GroupMenu(m->a_CatData(), program);
    data->addAction(m->a_loadData());
    data->addAction(m->a_saveData());
    program->addMenu(data);
    program->addSeparator();
    QMenu* print = GroupMenu(m->a_CatPrint(), program);
    print->addAction(m->a_printSelect());
    print->addAction(m->a_printAll());
    program->addMenu(print);
    program->addSeparator();
    program->addAction(m->a_exit());
    bar->addMenu(program);

    QMenu* edit = GroupMenu(m->a_CatEdit(), bar);
    edit->addAction(m->a_Import());
    edit->addAction(m->a_Export());
    bar->addMenu(edit);

    QMenu* modules = GroupMenu(m->a_CatModule(), bar);
    modules->addAction(m->a_templateSetup());
    modules->addAction(m->a_ColorTable());
    bar->addMenu(modules);

    // The info group stands at the right edge.
    auto* right = new QMenuBar(bar);
    right->setObjectName(QStringLiteral("MainRight"));
    QMenu* info = GroupMenu(m->a_CatInfo(), right);
    info->addAction(m->a_Help());
    info->addSeparator();
    info->addAction(m->a_About());
    right->addMenu(info);
    bar->setCornerWidget(right, Qt::TopRightCorner);
}

void Tfmain::buildToolbar()
{
    Tdm* m = dm();
    QToolBar* tb = ui->Toolbar;
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // Each group but the first has a separator before it, shown while anything of the group is.
    QList<QPair<QAction*, QList<QAction*>>> groups;
    // Adds the members not yet on the toolbar; every group but the first gets a separator inserted
    // before its first member, which is already on the bar, so it lands right before the group.
    auto group = [&](const QList<QAction*>& members) {
        for (QAction* a : members)
            if (!tb->actions().contains(a))
                tb->addAction(a);
        groups.append({ groups.isEmpty() ? nullptr : tb->insertSeparator(members.first()), members });
    };
    // The category action becomes a button whose menu of items opens at once on a click.
    auto dropDown = [&](QAction* groupAction, const QList<QAction*>& items) {
        tb->addAction(groupAction);
        auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(groupAction));
        auto* menu = new QMenu(tb);
        for (QAction* a : items)
            menu->addAction(a);
        if (button) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::InstantPopup);
        }
        return groupAction;
    };

    group({ m->a_exit() });
    group({ m->a_openTemplates() });
    group({ dropDown(m->a_CatData(), { m->a_loadData(), m->a_saveData() }) });
    // addWidget returns the action that stands for the widget, so its visibility hides the
    // navigator.
    QAction* nav = tb->addWidget(m_cxNav);
    group({ nav });
    QAction* chooser = tb->addWidget(m_lcb_layout);
    group({ chooser, m->a_labelDesign(), m->a_previewLayout() });
    group({ m->a_saveGrid(), m->a_clearGrid() });
    group({ dropDown(m->a_CatPrint(), { m->a_printSelect(), m->a_printAll() }) });

    // The navigator and the chooser follow the edit group's visibility.
    QAction* edit = m->a_CatEdit();
    const auto followEdit = [nav, chooser, edit] {
        nav->setVisible(edit->isVisible());
        chooser->setVisible(edit->isVisible());
    };
    followEdit();
    connect(edit, &QAction::changed, this, followEdit);

    for (const auto& g : groups) {
        QAction* separator = g.first;
        if (!separator)
            continue;
        const QList<QAction*> members = g.second;
        // The separator shows while any member of its group does; with a_saveGrid and a_clearGrid
        // both hidden it hides too, so no two separators stand side by side.
        const auto sync = [separator, members] {
            bool any = false;
            for (QAction* a : members)
                any = any || a->isVisible();
            separator->setVisible(any);
        };
        sync();
        for (QAction* a : members)
            connect(a, &QAction::changed, this, sync);
    }

    QToolBar* design = ui->tb_design;
    design->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    design->addAction(m->a_saveLayout());
    design->addSeparator();
    design->addAction(m->a_previewLayout());
}

void Tfmain::refreshTemplateChooser()
{
    Tdm_templates* templates = dm_templates();
    if (!templates)
        return;
    TSqlTable* t = templates->tTemplates();
    QList<QPair<qint64, QString>> items;
    // The list holds the ID and Bezeichnung of each displayed row; it stays empty while the table
    // is closed or either field is missing.
    if (t->Active()) {
        const int id = t->FindField(QStringLiteral("ID"));
        const int name = t->FindField(QStringLiteral("Bezeichnung"));
        if (id >= 0 && name >= 0)
            for (int r = 0; r < t->DisplayRowCount(); ++r)
                items.append({ t->DisplayValue(r, id).toLongLong(), t->DisplayValue(r, name).toString() });
    }
    const qint64 current = templates->CurrentTemplateID();

    // The rebuild raises no signals of the combo box.
    const QSignalBlocker blocker(m_lcb_layout);
    // The items are rebuilt only when some position differs in ID or name.
    bool same = m_lcb_layout->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i)
        same = m_lcb_layout->itemData(i).toLongLong() == items.at(i).first
            && m_lcb_layout->itemText(i) == items.at(i).second;
    if (!same) {
        m_lcb_layout->clear();
        for (const auto& item : items)
            m_lcb_layout->addItem(item.second, item.first);
    }
    // An ID not in the list gives -1, which shows no template.
    m_lcb_layout->setCurrentIndex(m_lcb_layout->findData(current));
}

void Tfmain::templateChosen(int index)
{
    Tdm_templates* templates = dm_templates();
    if (!templates || index < 0)
        return;
    const int id = m_lcb_layout->itemData(index).toInt();
    // The refresh that follows shows whichever template is current, so a selection that failed
    // puts the chooser back.
    Guarded([&] { templates->SelectTemplate(id); });
    refreshTemplateChooser();
}

bool Tfmain::eventFilter(QObject* watched, QEvent* event)
{
    // Tab or Backtab in the open list hides it and chooses the highlighted row when it differs
    // from the current one; the key is consumed.
    if (watched == m_lcb_layout->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            const int row = m_lcb_layout->view()->currentIndex().row();
            m_lcb_layout->hidePopup();
            if (row >= 0 && row != m_lcb_layout->currentIndex()) {
                m_lcb_layout->setCurrentIndex(row);
                templateChosen(row);
            }
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- showing and closing

void Tfmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // FormShow runs only on the first show.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void Tfmain::FormShow()
{
    // A language file that fails is shown but does not stop the batch.
    Guarded([] {
        if (Tdm_language* language = dm_language())
            language->LoadLanguageFile(nullptr);
    });
    Tdm* module = dm();
    if (module && module->IsAutoLoad()) {
        // The batch runs once the window is on the screen; an error leaves it open.
        QTimer::singleShot(0, this, [] {
            if (Tdm* m = dm())
                Guarded([m] { m->RunAutoLoad(); });
        });
    }
}

void Tfmain::FormCloseQuery(bool& CanClose)
{
    Tdm* module = dm();
    // A value the records cannot take stays in its cell: the window stays open with it.
    if (!ui->g_main->CommitEdit()) {
        CanClose = false;
        return;
    }
    // A batch that runs asks nothing; one that failed left the window to the user.
    if (module && module->IsAutoLoadRunning())
        CanClose = true;
    else
        CanClose
            = Confirm(module ? module->GetLangText(QStringLiteral("str_prg_exit")) : QStringLiteral("str_prg_exit"));
    if (!CanClose || !module)
        return;
    // The preview lets go of the print job before the database disconnects; if disconnecting
    // throws, the job is given back, CanClose is false, and the rethrow reaches Guarded in
    // closeEvent, which keeps the window open.
    TCustomPrintJob* job = ui->pv->PrintJob();
    ui->pv->SetPrintJob(nullptr);
    try {
        module->db()->Disconnect();
    } catch (...) {
        // The records were not let go: the window stays as it was.
        CanClose = false;
        ui->pv->SetPrintJob(job);
        throw;
    }
}

void Tfmain::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    if (!Guarded([&] { FormCloseQuery(canClose); }) || !canClose) {
        event->ignore();
        return;
    }
    event->accept();
    // Closed is emitted only after the close was accepted.
    Q_EMIT Closed();
}

// --- the window messages

qint32 Tfmain::MainCommand(MainMessages::TMainCommandCode Code, qint32 Value)
{
    // An error of a command is shown here; the sender goes on as after any message.
    Guarded([&] { WMMainCommand(Code, Value); });
    // The result is always 0.
    return 0;
}

void Tfmain::StatusText(qint32 Panel, const QString& Text)
{
    WMStatusText(Panel, Text);
}

void Tfmain::CommitRecordEdit()
{
    // A cell that cannot be committed stops the calling command through Abort.
    if (!ui->g_main->CommitEdit())
        Abort();
}

void Tfmain::WMMainCommand(qint32 Code, qint32 Value)
{
    using namespace MainMessages;
    switch (Code) {
    case mcWorkArea:
        showWorkArea(Value != 0);
        break;
    case mcBuildColumns:
        BuildGridColumns(Value);
        break;
    case mcPrintSelected:
        PrintSelected();
        break;
    case mcPrintAll:
        // A record being typed is one of them.
        CommitRecordEdit();
        // Every record is selected for the print and the selection is cleared afterward.
        ui->g_main->SelectAllRecords();
        PrintSelected();
        ui->g_main->clearSelection();
        break;
    case mcClose:
        close();
        break;
    case mcSaveGrid:
        // Modes: 0 saves the layout, 1 restores it (used by BuildGridColumns), 2 clears it.
        DoGridLayout(0);
        break;
    case mcClearGrid:
        DoGridLayout(2);
        break;
    default:
        break;
    }
}

void Tfmain::showWorkArea(bool show)
{
    if (show) {
        Tdm* module = dm();
        Tdm_templates* templates = dm_templates();
        // Only with a data module that is not Professional, together with dm_templates, does the
        // preview get the label print job and the layout panel show; the splitter handle can move
        // only then.
        const bool standard = module && !module->Professional();
        if (standard && templates) {
            ui->pv->SetPrintJob(templates->LabelPrint());
            ui->p_layout->show();
        } else {
            ui->pv->SetPrintJob(nullptr);
            ui->p_layout->hide();
        }
        if (QSplitterHandle* handle = ui->sp_main->handle(1))
            handle->setEnabled(standard);
        ui->p_main->show();
        refreshTemplateChooser();
    } else {
        ui->p_main->hide();
    }
    // The picture shows only while the work area is hidden.
    ui->Image1->setVisible(!show);
}

void Tfmain::WMStatusText(qint32 Index, const QString& Text)
{
    SetStatusText(Index, Text);
}

void Tfmain::SetStatusText(int Index, const QString& Text)
{
    if (TfmainStatusPanel* panel = Panel(Index))
        panel->SetText(Text);
}

// --- grid columns and layout

void Tfmain::BuildGridColumns(int Count)
{
    Tdm* module = dm();
    if (!module)
        return;
    TdxMemData* data = module->MemData();
    TfmainGrid* grid = ui->g_main;
    grid->ClearColumns();
    // Columns for fields 1 to Count; field 0 never gets one. With FieldCount 4 and Count 5,
    // columns 1 to 3 are added and i = 4 throws err_list_index naming 4.
    for (int i = 1; i <= Count; ++i) {
        if (i >= data->FieldCount())
            throw Exception(LangText("err_list_index", { QString::number(i) }));
        AddGridColumn(i);
    }
    // The stored layout is applied to the fresh columns.
    DoGridLayout(1);
    Tdm_templates* templates = dm_templates();
    if (!module->Professional() && templates)
        BuildDesignInspector(ui->NxInsp, Count, templates->LabelDesign(), templates->tTemplates());
}

void Tfmain::AddGridColumn(int Field)
{
    TdxMemData* data = dm()->MemData();
    const TFieldDef def = data->FieldDef(Field);
    // The caption is the display label, or the field name when that is empty.
    ui->g_main->AddColumn(def.Name, def.DisplayLabel.isEmpty() ? def.Name : def.DisplayLabel);
}

// Moves tTemplates to the current template's record; true when it already stands there or Locate
// finds it, false when the module is missing, the table is closed or empty, the ID is negative or
// there is no ID field.
bool Tfmain::locateCurrentTemplate() const
{
    Tdm_templates* templates = dm_templates();
    if (!templates)
        return false;
    TSqlTable* t = templates->tTemplates();
    const qint64 id = templates->CurrentTemplateID();
    if (!t->Active() || t->IsEmpty() || id < 0)
        return false;
    const int idField = t->FindField(QStringLiteral("ID"));
    if (idField < 0)
        return false;
    if (t->FieldValue(idField).toLongLong() == id)
        return true;
    return t->Locate(QStringLiteral("ID"), id);
}

void Tfmain::DoGridLayout(quint8 Mode)
{
    Tdm_templates* templates = dm_templates();
    TfmainGrid* grid = ui->g_main;
    switch (Mode) {
    case 0: {
        if (!locateCurrentTemplate())
            throw Exception(Text(QStringLiteral("err_NoCurrentTemplate")));
        // A typed cell is committed before its layout is stored.
        CommitRecordEdit();
        const QByteArray layout = grid->StoreLayout();
        TSqlTable* t = templates->tTemplates();
        t->Edit();
        try {
            // Column count and layout go into one post; a failure cancels the edit and rethrows.
            t->SetFieldValue(t->FieldByName(QStringLiteral("GridFieldCount")), grid->ColumnCount());
            t->SetFieldValue(t->FieldByName(QStringLiteral("GridLayout")), layout);
            t->Post();
        } catch (...) {
            t->Cancel();
            throw;
        }
        ::Ui().ShowMessage(dm()->GetLangText(QStringLiteral("str_Layout_saved")));
        break;
    }
    case 1: {
        if (!locateCurrentTemplate())
            return;
        TSqlTable* t = templates->tTemplates();
        const int layoutField = t->FindField(QStringLiteral("GridLayout"));
        const int countField = t->FindField(QStringLiteral("GridFieldCount"));
        // Nothing is restored when either field is missing or null.
        if (layoutField < 0 || countField < 0 || t->FieldIsNull(layoutField) || t->FieldIsNull(countField))
            return;
        // A layout stored for another number of columns is skipped.
        if (t->FieldValue(countField).toInt() != grid->ColumnCount())
            return;
        // A layout that cannot be read is ignored without a word; one far too long is not
        // even converted.
        const QVariant stored = t->FieldValue(layoutField);
        // The length in characters for a string, in bytes otherwise, compared with
        // kMaxLayoutBytes.
        const qsizetype size
            = stored.typeId() == QMetaType::QString ? stored.toString().size() : stored.toByteArray().size();
        if (size > TfmainGrid::kMaxLayoutBytes)
            return;
        try {
            grid->RestoreLayout(stored.toByteArray());
        } catch (...) {
        }
        break;
    }
    case 2: {
        if (!locateCurrentTemplate())
            throw Exception(Text(QStringLiteral("err_NoCurrentTemplate")));
        // No answers leave both fields as they are.
        if (!Confirm(dm()->GetLangText(QStringLiteral("str_clearGridLayout"))))
            return;
        TSqlTable* t = templates->tTemplates();
        t->Edit();
        try {
            t->SetFieldValue(t->FieldByName(QStringLiteral("GridFieldCount")), QVariant());
            t->SetFieldValue(t->FieldByName(QStringLiteral("GridLayout")), QVariant());
            t->Post();
        } catch (...) {
            t->Cancel();
            throw;
        }
        // Rebuilding with the same count runs mode 1, which finds the fields null and keeps the
        // fresh default layout.
        BuildGridColumns(grid->ColumnCount());
        break;
    }
    default:
        break;
    }
}

// --- printing

void Tfmain::PrintSelected()
{
    Tdm* module = dm();
    Tdm_templates* templates = dm_templates();
    if (!module || !templates)
        return;
    TfmainGrid* grid = ui->g_main;
    CommitRecordEdit();
    TdxMemData* label = templates->MemLabel();
    // MemLabel is closed, when open, and opened again before the rows are copied.
    if (label->Active())
        label->Close();
    label->Open();

    // Rows and column are kept before printing; updates and following the data set are off while
    // the records are stepped through.
    const QList<int> rows = grid->SelectedRecordRows();
    const int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : grid->FirstShownColumn();
    grid->setUpdatesEnabled(false);
    grid->SetFollowDataSet(false);
    // Printing hands the records to the print job and back, which resets the grid: the rows
    // selected before are selected again.
    const auto restore = [&] {
        grid->SetFollowDataSet(true);
        TdxMemData* data = module->MemData();
        // Focus returns to the data set's current record (RecNo is 1-based, so record 3 is row 2);
        // kept rows past the model's row count are left out of the selection.
        if (data->Active() && data->RecNo() > 0)
            grid->FocusCell(data->RecNo() - 1, column);
        QItemSelection selection;
        for (int r : rows)
            if (r < grid->model()->rowCount())
                selection.select(grid->model()->index(r, 0), grid->model()->index(r, grid->model()->columnCount() - 1));
        grid->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        grid->setUpdatesEnabled(true);
    };
    try {
        TdxMemData* data = module->MemData();
        for (int r : rows) {
            // Grid row r is record r + 1.
            data->SetRecNo(r + 1);
            CopyFocusedRow();
        }
        m_printLabels(false, true, true);
    } catch (...) {
        // The grid is restored after both success and failure.
        restore();
        throw;
    }
    restore();
}

void Tfmain::CopyFocusedRow()
{
    // By name: the columns may stand in any order.
    dm_templates()->AppendToMemLabel(*dm()->MemData(), ui->g_main->ColumnFields());
}

// --- the navigator

void Tfmain::cxNavigator1ButtonsButtonClick(int AButtonIndex, bool& ADone)
{
    if (AButtonIndex != kNavigatorInsert)
        return;
    Tdm* module = dm();
    TdxMemData* data = module ? module->MemData() : nullptr;
    if (!data || !data->Active())
        return;
    // A typed cell is committed and a pending record posted before the new-record row is focused.
    CommitRecordEdit();
    if (data->State() != TDataSetState::dsBrowse)
        data->Post();
    // The new record is the grid's new-record row: nothing is posted until the user types,
    // and left untouched it is no record at all.
    ADone = true;
    TfmainGrid* grid = ui->g_main;
    // Without a model or a shown column nothing is focused, yet ADone is already true, so the
    // navigator's own insert does not run.
    const int row = grid->GridModel() ? grid->GridModel()->NewRecordRow() : -1;
    const int column = grid->FirstShownColumn();
    if (row >= 0 && column >= 0) {
        grid->FocusCell(row, column);
        grid->setFocus();
        grid->edit(grid->model()->index(row, column));
    }
}
