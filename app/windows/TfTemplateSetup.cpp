/*
 * Edits the label templates stored in the "templates" table: a grid and navigator pick and change
 * records, an inspector edits the chosen record's fields, and a preview draws the window's own
 * TLabelPrint job. Whenever the table moves to another record or posts one, the template module
 * applies that record to the job, whose Refreshed signal repaints the preview. Table callbacks
 * fill in a new record's defaults and refuse an unnamed one, and the grid and the table keep each
 * other's current row in step. The inspector's label buttons hand the template to the label
 * designer, and the last window constructed is reachable through fTemplateSetup().
 */
#include "windows/TfTemplateSetup.h"

#include "DesignImages.h"
#include "TLabelPrint.h"
#include "TPLabel.h"
#include "TPageBorder.h"
#include "Tdm.h"
#include "TemplateModule.h"
#include "base/Exceptions.h"
#include "base/LangText.h"
#include "data/DataSet.h"
#include "data/TdxMemData.h"
#include "graphics/TColor.h"
#include "printing/TPreview.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "ui_TfTemplateSetup.h"
#include "widgets/ErrorGuard.h"
#include "widgets/SqlTableModel.h"
#include "widgets/TDBInspector.h"
#include "widgets/TDBNavigator.h"
#include "widgets/TsiLangLinked.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace
{
// The values a new template starts with.
const struct {
    // Matched by name against the table's fields; a name the table lacks is skipped.
    const char* field;
    QVariant value;
} kInitialValues[] = {
    { "PageHeight", 297 },
    { "PageWidth", 210 },
    { "Top", 10.0 },
    { "Left", 10.0 },
    { "Right", 10.0 },
    { "Bottom", 10.0 },
    { "LTop", 0.0 },
    { "LLeft", 0.0 },
    { "LRight", 0.0 },
    { "LBottom", 0.0 },
    { "ColCount", 5 },
    { "ColDist", 0.0 },
    { "RowCount", 4 },
    { "RowDist", 0.0 },
    { "LWidth", 35.0 },
    { "LHeight", 55.0 },
    { "LMiddle", 5.0 },
    { "MaxFields", 2 },
    { "LOrientation", QStringLiteral("poLeft2Right") },
};
} // namespace

namespace
{
// Set by the constructor and cleared by the destructor only while it still points to the window
// being destroyed.
TfTemplateSetup* g_fTemplateSetup = nullptr;
}

TfTemplateSetup* fTemplateSetup()
{
    return g_fTemplateSetup;
}

TfTemplateSetup::TfTemplateSetup(QWidget* parent)
    : Tf_org(parent, QStringLiteral("fTemplateSetup"))
    , ui(std::make_unique<Forms::Ui_TfTemplateSetup>())
{
    g_fTemplateSetup = this;
    auto* lay = new QVBoxLayout(ClientArea());
    lay->setContentsMargins(0, 0, 0, 0);
    auto* client = new QWidget(ClientArea());
    ui->setupUi(client);
    lay->addWidget(client);
    setWindowTitle(QStringLiteral("Vorlagendefinition"));
    resize(894, 502);
    // The right pane takes any extra space on resize; fitGrid() moves the split when the grid
    // widens.
    ui->cxSplitter1->setSizes({ 505, 389 });
    ui->cxSplitter1->setStretchFactor(1, 1);

    m_tTemplate = new TSqlTable;
    m_tTemplate->setParent(this);
    m_tTemplate->SetName(QStringLiteral("tTemplate"));
    if (dm())
        m_tTemplate->SetDatabase(dm()->db());
    m_tTemplate->SetTableName(QStringLiteral("templates"));
    m_tTemplate->SetDeclaredSize(QStringLiteral("Bezeichnung"), 50);
    m_tTemplate->SetDeclaredSize(QStringLiteral("LOrientation"), 20);
    // The table signals every change of its current record; only a move to another record
    // applies the template (a post applies through AfterPost).
    connect(m_tTemplate, &TDataSet::Scrolled, this, [this] {
        const qint64 key = m_tTemplate->Active() ? m_tTemplate->CurrentRowId() : -1;
        if (key == m_scrolledKey || m_tTemplate->State() != TDataSetState::dsBrowse)
            return;
        tTemplateAfterScroll();
    });
    // Reset on open and close, so the first record after reopening is applied even when its id
    // matches the last one.
    connect(m_tTemplate, &TDataSet::ActiveChanged, this, [this] { m_scrolledKey = -1; });
    // A posted record is applied at once, because its values may have changed while its id stayed
    // the same.
    m_tTemplate->AfterPost = [this] { tTemplateAfterScroll(); };
    m_tTemplate->OnNewRecord = [this] { tTemplateNewRecord(); };
    m_tTemplate->BeforePost = [this] { tTemplateBeforePost(); };
    m_ds_template = new TDataSource;
    m_ds_template->setParent(this);
    m_ds_template->SetName(QStringLiteral("ds_template"));
    m_ds_template->SetDataSet(m_tTemplate);

    m_MemData = new TDataSource;
    m_MemData->setParent(this);
    m_MemData->SetName(QStringLiteral("MemData"));
    m_ds_colorTable = new TDataSource;
    m_ds_colorTable->setParent(this);
    m_ds_colorTable->SetName(QStringLiteral("ds_colorTable"));
    if (dm()) {
        m_MemData->SetDataSet(dm()->MemData());
        m_ds_colorTable->SetDataSet(dm()->tcolorTable());
    }

    m_LabelPrint = new TLabelPrint;
    m_LabelPrint->setParent(this);
    m_LabelPrint->SetName(QStringLiteral("LabelPrint"));
    // The job's layout until a template is applied, set as one batch between BeginUpdate and
    // EndUpdate.
    m_LabelPrint->BeginUpdate();
    m_LabelPrint->SetDataSource(m_MemData);
    m_LabelPrint->SetCTDataSource(m_ds_colorTable);
    m_LabelPrint->SetStartLabelIdx(1);
    m_LabelPrint->SetPrintOption(LabelPrintTypes::poPrintLayout);
    m_LabelPrint->SetPrintOrientation(poLeft2Right);
    m_LabelPrint->Border()->SetTop(10.0);
    m_LabelPrint->Border()->SetLeft(10.0);
    m_LabelPrint->Border()->SetRight(10.0);
    m_LabelPrint->Border()->SetBottom(10.0);
    m_LabelPrint->SetPageHeight(297);
    m_LabelPrint->SetPageWidth(210);
    m_LabelPrint->SetMaxFields(0);
    m_LabelPrint->SetPrintOffsetX(0);
    m_LabelPrint->SetPrintOffsetY(0);
    m_LabelPrint->SetPColCount(3);
    m_LabelPrint->SetPRowCount(6);
    m_LabelPrint->Label()->SetOrientation(poLeft2Right);
    m_LabelPrint->EndUpdate();

    // The templates grid.
    m_model = new SqlTableModel(m_tTemplate, { QStringLiteral("ID"), QStringLiteral("Bezeichnung") }, this);
    // Only the name column is editable in the grid.
    m_model->SetReadOnlyFields({ QStringLiteral("ID") });
    // The other way round from the main grid: here the even rows take the first style.
    m_model->SetRowColors(ColorToQColor(Tdm::cxRow2.Color), ColorToQColor(Tdm::cxRow1.Color));
    QTableView* grid = ui->g_templates;
    grid->setModel(m_model);
    // The fixed 30 pixel ID column is the kIdWidth that fitGrid() counts on.
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->setColumnWidth(0, 30);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setFixedWidth(14);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // After a reset the grid is refitted and its current row is set to the table's record again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        fitGrid();
        syncGridRow();
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { fitGrid(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { fitGrid(); });
    connect(m_tTemplate, &TDataSet::Scrolled, this, [this] { syncGridRow(); });
    // A new template's row becomes the current one.
    connect(m_tTemplate, &TDataSet::StateChanged, this, [this] { syncGridRow(); });
    // A row picked in the grid moves the table, whose record numbers start at 1 (row 0 is record
    // 1). syncGridRow() then puts the grid back on whatever record the table ended on, also when
    // the move failed.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!current.isValid() || current.row() == m_tTemplate->DisplayRow())
            return;
        Guarded([&] { m_tTemplate->SetRecNo(current.row() + 1); });
        syncGridRow();
    });
    TDBNavigator* nav = ui->g_templatesNavigator;
    nav->SetDataSource(m_ds_template);
    nav->SetVisibleButtons({ TDBNavigator::nbFirst, TDBNavigator::nbPrior, TDBNavigator::nbNext, TDBNavigator::nbLast,
        TDBNavigator::nbInsert, TDBNavigator::nbDelete, TDBNavigator::nbEdit, TDBNavigator::nbPost,
        TDBNavigator::nbCancel });
    // A template's layouts go with it: ask first.
    nav->SetDeleteQuestion(
        dm() ? dm()->GetLangText(QStringLiteral("str_delete_template")) : QStringLiteral("str_delete_template"));

    buildInspector();

    // The preview of the window's own job.
    m_previewPrinter = new QPrinter(QPrinter::HighResolution);
    m_pv = new QPrintPreviewWidget(m_previewPrinter, ui->gb_Preview);
    m_pv->setObjectName(QStringLiteral("pv"));
    ui->previewLayout->addWidget(m_pv, 1);
    m_pv->setZoomMode(QPrintPreviewWidget::CustomZoom);
    m_pv->setZoomFactor(0.35);
    connect(m_pv, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { paintPreview(p); });
    // A refreshed job makes the widget ask for a new paint, which goes to paintPreview().
    connect(m_LabelPrint, &TCustomPrintJob::Refreshed, m_pv, &QPrintPreviewWidget::updatePreview);
    // Pictures rather than words, so that every button fits beside the preview; the words
    // stay as hints.
    ui->pt->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ui->pt->setIconSize(QSize(16, 16));
    ui->pt_print->setIcon(PreviewButtonIcon(ui->pt, btnZoomIn, true));
    ui->pt_wholePage->setIcon(PreviewButtonIcon(ui->pt, btnWholePage));
    ui->pt_pageWidth->setIcon(PreviewButtonIcon(ui->pt, btnPageWidth));
    ui->pt_zoomOut->setIcon(PreviewButtonIcon(ui->pt, btnZoomOut));
    ui->pt_zoomIn->setIcon(PreviewButtonIcon(ui->pt, btnZoomIn));
    connect(ui->pt_print, &QAction::triggered, this, [this] { Guarded([&] { m_LabelPrint->PrintWithDialog(); }); });
    connect(ui->pt_wholePage, &QAction::triggered, m_pv, &QPrintPreviewWidget::fitInView);
    connect(ui->pt_pageWidth, &QAction::triggered, m_pv, &QPrintPreviewWidget::fitToWidth);
    connect(ui->pt_zoomOut, &QAction::triggered, m_pv, [this] { m_pv->zoomOut(); });
    connect(ui->pt_zoomIn, &QAction::triggered, m_pv, [this] { m_pv->zoomIn(); });

    LoadTexts();
    // Button indices 1 and 3 are the designer and clear glyphs added by buildInspector(), the same
    // indices nxLabelToolButtonClick() acts on.
    if (TInspectorItem* label = ui->NxInsp->FindItem(QStringLiteral("nxLabel"))) {
        ui->NxInsp->SetButtonHint(label, 1, Text(QStringLiteral("hint_labelDesign")));
        ui->NxInsp->SetButtonHint(label, 3, Text(QStringLiteral("hint_labelClear")));
    }
}

TfTemplateSetup::~TfTemplateSetup()
{
    if (g_fTemplateSetup == this)
        g_fTemplateSetup = nullptr;
    // Hiding may still commit a cell editor: everything it reaches must be alive.
    hide();
    // Signals and table callbacks are cut, so the table and model, deleted later as children, no
    // longer call into this window.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_tTemplate, nullptr, this, nullptr);
    m_tTemplate->AfterPost = m_tTemplate->OnNewRecord = m_tTemplate->BeforePost = nullptr;
    // The preview widget goes before the printer it draws into.
    delete m_pv;
    delete m_previewPrinter;
}

QTableView* TfTemplateSetup::g_templates() const
{
    return ui->g_templates;
}
TDBNavigator* TfTemplateSetup::g_templatesNavigator() const
{
    return ui->g_templatesNavigator;
}
TDBInspector* TfTemplateSetup::NxInsp() const
{
    return ui->NxInsp;
}

void TfTemplateSetup::buildInspector()
{
    TDBInspector* insp = ui->NxInsp;
    insp->SetRowHeight(18);
    insp->SetSplitterPos(165);
    // Section rows are coloured like the scroll bar.
    const QColor scrollBar = ColorToQColor(clScrollBar);
    const QColor lBorder(0xE0, 0xDD, 0xD8); // $D8DDE0 as 0x00BBGGRR
    // Creates a row with an object name, a caption and its mapped table field; edit rows get
    // auto-apply, while text and toolbar rows get no options.
    auto row = [insp](TInspectorItemKind kind, const char* name, const char* caption, const char* field,
                   TInspectorItem* parent = nullptr) {
        auto* it = new TInspectorItem(kind);
        it->setObjectName(QString::fromLatin1(name));
        it->SetCaption(QString::fromLatin1(caption));
        it->SetMapProperty(QString::fromLatin1(field));
        if (kind != TInspectorItemKind::Text && kind != TInspectorItemKind::Toolbar)
            it->SetOptions(itoAutoApply);
        return insp->AddItem(it, parent);
    };
    using K = TInspectorItemKind;
    TInspectorItem* root = row(K::Text, "NxTextItem1", "", "");
    root->SetReadOnly(true);
    TInspectorItem* admin = row(K::Toolbar, "NxAdmin", "nxAdmin", "MaxFields");
    admin->SetColor(scrollBar);
    TInspectorItem* maxFields = row(K::Spin, "NxMaxFields", "NxMaxFields", "MaxFields", admin);
    // Each new value goes through checkMaxFields(), which throws for a count outside its range.
    maxFields->SetValueCheck([this](const QVariant& value) { checkMaxFields(value); });
    row(K::Spin, "NxPageHeight", "NxPageHeight", "PageHeight");
    row(K::Spin, "NxPageWidth", "NxPageWidth", "PageWidth");
    TInspectorItem* border = row(K::Toolbar, "NxBorder", "nxBorder", "");
    border->SetReadOnly(true);
    border->SetColor(scrollBar);
    row(K::Spin, "NxTop", "nxTop", "Top", border);
    row(K::Spin, "NxLeft", "nxLeft", "Left", border);
    row(K::Spin, "NxRight", "nxRight", "Right", border);
    row(K::Spin, "NxBottom", "nxBottom", "Bottom", border);
    TInspectorItem* label = row(K::Toolbar, "nxLabel", "Etikett", "");
    label->SetColor(scrollBar);
    // Dividers and the two glyph buttons; their hints come from the language file.
    for (const char* glyph : { "", "designer", "", "clear", "" }) {
        TInspectorButton button;
        button.Divider = !*glyph;
        button.Checkable = false;
        button.Text = QString::fromLatin1(glyph);
        if (!button.Divider)
            button.Glyph = DesignImages::Named(button.Text);
        label->AddButton(button);
    }
    TInspectorItem* orientation = row(K::Toolbar, "nxLOrientation", "_Label._Orientation", "LOrientation", label);
    orientation->SetGrouped(true);
    orientation->SetAllowAllUp(false);
    // Set here by hand because row() leaves toolbar rows without options.
    orientation->SetOptions(itoAutoApply);
    // The button texts are the same values that kInitialValues stores in LOrientation.
    for (const char* value : { "poLeft2Right", "poTop2Bottom" }) {
        TInspectorButton button;
        button.Text = QString::fromLatin1(value);
        button.Glyph = DesignImages::Named(button.Text);
        orientation->AddButton(button);
    }
    TInspectorItem* lBorderRow = row(K::Toolbar, "NxLBorder", "nxLBorder", "LOrientation", label);
    lBorderRow->SetColor(lBorder);
    lBorderRow->SetExpanded(false);
    row(K::Spin, "NxLTop", "nxLTop", "LTop", lBorderRow);
    row(K::Spin, "NxLLeft", "nxLLeft", "LLeft", lBorderRow);
    row(K::Spin, "NxLRight", "nxLRight", "LRight", lBorderRow);
    row(K::Spin, "NxLBottom", "nxLBottom", "LBottom", lBorderRow);
    row(K::Spin, "NxLHeight", "nxLHeight", "LHeight", label);
    row(K::Spin, "NxLWidth", "nxLWidth", "LWidth", label);
    row(K::Spin, "NxMiddle", "nxMiddle", "LMiddle", label);
    row(K::Spin, "NxColCount", "nxColCount", "ColCount");
    row(K::Spin, "NxColDist", "nxColDist", "ColDist");
    row(K::Spin, "NxRowCount", "nxRowCount", "RowCount");
    row(K::Spin, "NxRowDist", "nxRowDist", "RowDist");
    insp->SetHideTopLevel(true);
    insp->SetDataSource(m_ds_template);
    // Only the label row's buttons are handled, and their work runs inside Guarded().
    connect(insp, &TInspector::ToolButtonClick, this, [this, label](TInspectorItem* item, int index) {
        if (item == label)
            Guarded([&] { nxLabelToolButtonClick(index); });
    });
}

void TfTemplateSetup::showEvent(QShowEvent* event)
{
    Tf_org::showEvent(event);
    // FormActivate runs on every show and opens the table only when it is closed.
    Guarded([&] { FormActivate(); });
}

void TfTemplateSetup::FormActivate()
{
    if (!m_tTemplate->Active())
        m_tTemplate->Open();
}

void TfTemplateSetup::FormClose()
{
    // Yes to closing keeps what was typed: a pending edit is posted (an error keeps the window
    // open); a new template left untouched is dropped.
    if (m_tTemplate->Active() && m_tTemplate->State() != TDataSetState::dsBrowse) {
        // An insert with no changes is cancelled, while an edit is posted even when unmodified; a
        // failing Post throws before Close(), so the table stays open.
        if (m_tTemplate->Modified() || m_tTemplate->State() == TDataSetState::dsEdit)
            m_tTemplate->Post();
        else
            m_tTemplate->Cancel();
    }
    m_tTemplate->Close();
    // The module is asked to reread its templates once the table is closed.
    if (ITemplateModule* module = TemplateModule())
        module->RefreshTemplates();
}

void TfTemplateSetup::tTemplateAfterScroll()
{
    // Stored before applying, so the Scrolled filter in the constructor skips this record until
    // the table moves.
    m_scrolledKey = m_tTemplate->Active() ? m_tTemplate->CurrentRowId() : -1;
    if (ITemplateModule* module = TemplateModule())
        module->ApplyTemplate(m_tTemplate, m_LabelPrint);
}

void TfTemplateSetup::checkMaxFields(const QVariant& value) const
{
    // Each field is a stripe of the Standard layout and a column of the label records: a
    // template with more fields than either has cannot be applied.
    int most = TLabelDesign::kFieldsCount;
    // E.g. with records of 4 fields, most is at most 3, so "5" throws and "2" passes; records with
    // a single field leave kFieldsCount as the bound.
    if (dm() && dm()->MemData()->FieldCount() > 1)
        most = qMin(most, dm()->MemData()->FieldCount() - 1);
    bool number = false;
    // Text such as "abc", or an empty value, sets number to false and passes here.
    const int count = value.toString().trimmed().toInt(&number);
    // What is no number is the database's to refuse.
    if (number && (count < 1 || count > most))
        throw Exception(
            FillLangText(Text(QStringLiteral("err_max_fields")), { QString::number(1), QString::number(most) }));
}

void TfTemplateSetup::tTemplateNewRecord()
{
    // Fields the table lacks are skipped; the name is set last from the translated default text.
    for (const auto& v : kInitialValues) {
        const int f = m_tTemplate->FindField(QLatin1String(v.field));
        if (f >= 0)
            m_tTemplate->SetFieldValue(f, v.value);
    }
    const int name = m_tTemplate->FindField(QStringLiteral("Bezeichnung"));
    if (name >= 0)
        m_tTemplate->SetFieldValue(name, Text(QStringLiteral("str_new_template")));
}

void TfTemplateSetup::tTemplateBeforePost()
{
    const int name = m_tTemplate->FindField(QStringLiteral("Bezeichnung"));
    // A name of only spaces counts as empty; the exception stops the post and names the field.
    if (name >= 0 && m_tTemplate->FieldText(name).trimmed().isEmpty())
        throw Exception(FillLangText(Text(QStringLiteral("err_template_name")), { m_tTemplate->FieldName(name) }));
}

QString TfTemplateSetup::Text(const QString& key) const
{
    const QString text = siLangLinked1()->Text(key);
    return text.isEmpty() ? key : text;
}

void TfTemplateSetup::nxLabelToolButtonClick(int Index)
{
    TSqlTable* t = m_tTemplate;
    if (!t->Active())
        return;
    // The template the buttons act on must be stored.
    if (t->State() != TDataSetState::dsBrowse)
        t->Post();
    if (t->RecordCount() == 0)
        return;
    const QVariant id = t->FieldValue(t->FieldByName(QStringLiteral("ID")));
    if (id.isNull())
        return;
    ITemplateModule* module = TemplateModule();
    if (!module)
        return;
    // Other indices, the dividers, only select the template.
    module->SelectTemplate(id.toInt());
    if (Index == 1)
        module->EditLabelDesign(0, t);
    else if (Index == 3)
        module->EditLabelDesign(1, t);
}

// The grid is as wide as its longest template name needs (up to a bound) and as its
// navigator's buttons, so that names and buttons show whole; the window grows with it.
void TfTemplateSetup::fitGrid()
{
    constexpr int kIdWidth = 30, kNameMin = 166, kNameMax = 400;
    QTableView* grid = ui->g_templates;
    const QFontMetrics fm(grid->font());
    // Padding adds the focus frame on both sides plus 8 pixels of slack to each measured name.
    const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 8;
    int name = kNameMin;
    // The name column is the widest name plus padding, at least 166 and at most 400; e.g. names
    // measuring 120 px keep 166, and one of 450 px stops at 400.
    for (int r = 0; r < m_model->rowCount(); ++r)
        name = qMax(name, fm.horizontalAdvance(m_model->index(r, 1).data().toString()) + padding);
    name = qMin(name, kNameMax);
    // The total covers the vertical header, the ID column, the name column, both frames and a
    // vertical scroll bar, but is never narrower than the navigator's buttons.
    const int width = qMax(grid->verticalHeader()->width() + kIdWidth + name + 2 * grid->frameWidth()
            + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid),
        ui->g_templatesNavigator->sizeHint().width());
    // Already fixed at this width: nothing to do, so data changes alone do not move the splitter.
    if (width == grid->width() && grid->minimumWidth() == width)
        return;
    // Only growth moves the splitter: the left pane gains what the grid gained and the right pane
    // loses it, not below 0; a narrower grid keeps the split.
    const int grow = qMax(0, width - grid->width());
    grid->setFixedWidth(width);
    if (grow > 0) {
        QList<int> sizes = ui->cxSplitter1->sizes();
        sizes[0] += grow;
        sizes[1] = qMax(0, sizes[1] - grow);
        ui->cxSplitter1->setSizes(sizes);
    }
}

void TfTemplateSetup::syncGridRow()
{
    QTableView* grid = ui->g_templates;
    const int row = m_tTemplate->DisplayRow();
    // No record shown, or a row the model does not have yet, leaves the grid as it is.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = grid->currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // Blocking the selection model keeps currentRowChanged from moving the table again; the view
    // then gets no notice, so its viewport is repainted by hand.
    const QSignalBlocker block(grid->selectionModel());
    // The current column is kept; with no current cell, the name column is chosen.
    grid->setCurrentIndex(m_model->index(row, current.isValid() ? current.column() : 1));
    grid->viewport()->update();
}

void TfTemplateSetup::paintPreview(QPrinter* printer)
{
    // A sheet that cannot be drawn (no template, a paper size of 0) leaves the preview empty
    // and says why in its tool tip; a box on every repaint would lock the window.
    try {
        // The printer takes the job's paper settings before every page of the job is drawn into
        // it.
        m_LabelPrint->ConfigurePrinter(*printer);
        m_LabelPrint->PrintInto(*printer, 1, m_LabelPrint->PageCount(), dtPreview);
        // A successful paint clears any tool tip left by an earlier failure.
        m_pv->setToolTip(QString());
    } catch (const Exception& e) {
        m_pv->setToolTip(e.Message());
    }
}
