/*
 * Holds the label templates: a table of sheet and label geometry with stored layouts, the print
 * job, the records to print, and the standard and professional layout surfaces. The current
 * template is the single row of an in-memory map; writing its idxLayout field fires
 * idxMapidxLayoutChange, which locates the template, applies its geometry and layout to the print
 * job, and tells the main window to rebuild its columns and work area. In the standard edition the
 * layout in force is compared with a stored copy, so switching or reloading first asks whether to
 * save it. The print handler draws each label from one of the two surfaces. The module registers
 * itself globally at the end of its constructor and, in its destructor, unregisters and clears its
 * callbacks.
 */
#include "Tdm_templates.h"

#include "DesignImages.h"
#include "SystemHelpers.h"
#include "Tdm.h"
#include "base/Exceptions.h"
#include "base/MathUtil.h"
#include "base/Screen.h"
#include "base/Win1252.h"
#include "component/ComponentStream.h"
#include "data/TField.h"
#include "data/TdxMemData.h"
#include "design/TDesignPanel.h"
#include "sql/SqlTable.h"
#include "standard/TLabelDesign.h"
#include "widgets/UiService.h"

namespace
{
Tdm_templates* g_dm_templates = nullptr;

int intValue(TDataSet* ds, const char* field)
{
    // Null or non-numeric values give 0 through QVariant's conversion.
    return ds->FieldValue(ds->FieldByName(QLatin1String(field))).toInt();
}

double floatValue(TDataSet* ds, const char* field)
{
    return ds->FieldValue(ds->FieldByName(QLatin1String(field))).toDouble();
}

// Every field's settings of from, into to.
void copyLayout(TLabelDesign& to, const TLabelDesign& from)
{
    to.SetField1(from.Field1());
    to.SetField2(from.Field2());
    to.SetField3(from.Field3());
    to.SetField4(from.Field4());
    to.SetField5(from.Field5());
    to.SetMiddle(from.Middle());
    to.SetSignature(from.Signature());
}

TDataSource* newSource(TComponent* owner, const char* name, TDataSet* dataSet)
{
    // Each source is named so that layouts can refer to it as "dm_templates.<name>".
    auto* source = new TDataSource(owner);
    source->SetName(QLatin1String(name));
    source->SetDataSet(dataSet);
    return source;
}
} // namespace

Tdm_templates* dm_templates()
{
    return g_dm_templates;
}

Tdm_templates::Tdm_templates(TComponent* owner)
    : TComponent(owner)
{
    // Thrown before anything is built, since the table's database and the color table both come
    // from dm.
    if (!dm())
        throw Exception(QStringLiteral("The template data module needs the main data module"));
    SetName(QStringLiteral("dm_templates"));

    m_tTemplates = new TSqlTable(this);
    m_tTemplates->SetName(QStringLiteral("tTemplates"));
    m_tTemplates->SetTableName(QStringLiteral("templates"));
    // The table checks its database before its BeforeOpen runs.
    m_tTemplates->SetDatabase(dm()->db());
    m_tTemplates->SetDeclaredSize(QStringLiteral("Bezeichnung"), 50);
    m_tTemplates->SetDeclaredSize(QStringLiteral("LOrientation"), 20);
    m_tTemplates->BeforeOpen = [this] { tTemplatesBeforeOpen(); };
    m_tTemplates->AfterOpen = [this] { tTemplatesAfterOpen(); };
    m_tTemplates->BeforeClose = [this] { tTemplatesBeforeClose(); };

    m_LabelPrint = new TLabelPrint(this);
    m_LabelPrint->SetName(QStringLiteral("LabelPrint"));

    m_MemLabel = new TdxMemData(this);
    m_MemLabel->SetName(QStringLiteral("MemLabel"));
    m_MemLabel->BeforeOpen = [this] { MemLabelBeforeOpen(); };
    m_ds_MemLabel = newSource(this, "ds_MemLabel", m_MemLabel);

    for (int i = 0; i < DesignImages::Count; ++i)
        m_il_design.append(DesignImages::Image(i).toImage());

    m_LabelDesign = new TLabelDesign(this);
    m_LabelDesign->SetName(QStringLiteral("LabelDesign"));
    m_LabelDesign->SetDesignPosition(336, 16);
    m_LabelDesign->SetMaxFields(5);
    m_LabelDesign->SetStyles(TPDesignerStyles(fsMiddle) | fsLeftSign | fsRightSign);
    // Indexes 0 to 4 are the five fields, 5 the middle and 6 the signature; all seven get the same
    // font.
    for (int i = 0; i < 7; ++i) {
        TPControl* f = i < 5 ? m_LabelDesign->GetField(i)
            : i == 5         ? m_LabelDesign->Middle()
                             : static_cast<TPControl*>(m_LabelDesign->Signature());
        f->Font()->SetName(QStringLiteral("Tahoma"));
        f->Font()->SetHeight(-11);
        f->Font()->SetColor(clWindowText);
    }
    // What a Standard layout that stops part-way starts from, rather than the last template's.
    m_initialDesign = m_LabelDesign->SaveToString();
    m_storedDesign = std::make_unique<TLabelDesign>();
    // The stored copy starts out equal to the layout in force, so LabelDesignChanged stays false
    // until something is edited.
    keepStoredDesign();

    m_ds_colorTable = newSource(this, "ds_colorTable", dm()->tcolorTable());

    m_idxMap = new TdxMemData(this);
    m_idxMap->SetName(QStringLiteral("idxMap"));
    m_idxMap->AddField(QStringLiteral("idxLayout"), ftInteger);
    // This handler is what applies a template: every write to idxLayout runs it.
    m_idxMap->SetFieldOnChange(idxLayout, [this](int) { idxMapidxLayoutChange(); });
    m_ds_idxMap = newSource(this, "ds_idxMap", m_idxMap);
    m_ds_layout = newSource(this, "ds_layout", m_tTemplates);

    TLabelPrint* job = m_LabelPrint;
    // The settings are batched between BeginUpdate and EndUpdate; ApplyTemplate later replaces
    // them with a template's values.
    job->BeginUpdate();
    job->SetDataSource(m_ds_MemLabel);
    job->SetCTDataSource(m_ds_colorTable);
    job->SetLabelDesign(m_LabelDesign);
    job->SetStartLabelIdx(1);
    job->SetPrintOption(poPrintData);
    job->SetPrintOrientation(poLeft2Right);
    job->Border()->SetTop(10);
    job->Border()->SetLeft(10);
    job->Border()->SetRight(10);
    job->Border()->SetBottom(10);
    job->SetPageHeight(1);
    job->SetPageWidth(1);
    job->SetMaxFields(0);
    job->SetPrintOffsetX(0);
    job->SetPrintOffsetY(0);
    job->SetPColCount(1);
    job->SetPRowCount(1);
    job->Label()->SetOrientation(poLeft2Right);
    const auto handler = [this](TBaseLabelPrint* Sender, TPControlList* Layout, TCanvas& TheCanvas, TDrawArea Area,
                             TDrawTarget Target, int PageIndex, int Row, int Col, int LabelIndex, bool& PrintDefault) {
        LabelPrintPrintData(Sender, Layout, TheCanvas, Area, Target, PageIndex, Row, Col, LabelIndex, PrintDefault);
    };
    // One handler serves both data and layout printing.
    job->SetOnPrintData(handler);
    job->SetOnPrintLayout(handler);
    job->EndUpdate();

    // The global pointer and the registrations come last, once every part they expose exists.
    g_dm_templates = this;
    SetTemplateModule(this);
    // Layouts written by the designer refer to "dm_templates.ds_MemLabel" and the like.
    RegisterModule(this);
    DataModuleCreate();
}

Tdm_templates::~Tdm_templates()
{
    DataModuleDestroy();
    UnregisterModule(this);
    if (TemplateModule() == this)
        SetTemplateModule(nullptr);
    // The components go after this object: none of them may call back into it.
    m_tTemplates->BeforeOpen = m_tTemplates->AfterOpen = m_tTemplates->BeforeClose = nullptr;
    m_MemLabel->BeforeOpen = nullptr;
    m_idxMap->SetFieldOnChange(idxLayout, nullptr);
    m_LabelPrint->SetOnPrintData(nullptr);
    m_LabelPrint->SetOnPrintLayout(nullptr);
    if (g_dm_templates == this)
        g_dm_templates = nullptr;
}

void Tdm_templates::DataModuleCreate()
{
    m_DesignPanel = new TDesignPanel(this);
}

void Tdm_templates::DataModuleDestroy()
{
    delete m_DesignPanel;
    m_DesignPanel = nullptr;
}

void Tdm_templates::sendCommand(MainMessages::TMainCommandCode code, qint32 argument)
{
    dm()->SendMainMessage(code, argument);
}

int Tdm_templates::PrintZoom(int devicePixelsPerInch)
{
    // E.g. a 600 dpi printer with a 96 dpi screen gives Round(100 * 600 / 96) = 625.
    return Round(100.0 * devicePixelsPerInch / Screen::PixelsPerInch());
}

QString Tdm_templates::LayoutText(TDataSet* DataSet, const QString& FieldName)
{
    return TField(DataSet, FieldName).AsString();
}

// --- the current template

void Tdm_templates::SelectTemplate(int ID)
{
    // Cancel, or a save that did not happen, stops the switch with Abort before the map is
    // touched.
    if (!QuerySaveLabelDesign())
        Abort();
    selectTemplate(ID);
}

void Tdm_templates::selectTemplate(int ID)
{
    // Reopening empties the map, so after Post it holds exactly one row.
    if (m_idxMap->Active())
        m_idxMap->Close();
    m_idxMap->Open();
    m_idxMap->Insert();
    try {
        // Setting the field runs idxMapidxLayoutChange while the row is still being inserted.
        m_idxMap->SetFieldValue(idxLayout, ID);
    } catch (...) {
        // The number stays current even when applying it failed.
        m_idxMap->Post();
        throw;
    }
    m_idxMap->Post();
}

qint64 Tdm_templates::CurrentTemplateID() const
{
    const TdxMemData* map = m_idxMap;
    // During the insert the empty test is skipped, so the ID being applied is already reported
    // while idxMapidxLayoutChange runs; -1 covers a closed map, an empty one in browse state and a
    // null field.
    if (!map->Active() || (map->State() == TDataSetState::dsBrowse && map->IsEmpty()) || map->FieldIsNull(idxLayout))
        return -1;
    return map->FieldValue(idxLayout).toLongLong();
}

void Tdm_templates::AppendToMemLabel(const TDataSet& Source, const QStringList& FieldNames)
{
    m_MemLabel->Append();
    try {
        for (const QString& name : FieldNames) {
            const int source = Source.FindField(name);
            const int target = m_MemLabel->FindField(name);
            // Fields missing on either side, or null in the source, keep the new row's default.
            if (source > 0 && target > 0 && !Source.FieldIsNull(source))
                m_MemLabel->SetFieldValue(target, Source.FieldValue(source));
        }
        m_MemLabel->Post();
    } catch (...) {
        // A failed copy removes the half-filled row before rethrowing.
        m_MemLabel->Cancel();
        throw;
    }
}

void Tdm_templates::idxMapidxLayoutChange()
{
    const int id = m_idxMap->FieldValue(idxLayout).toInt();
    // An ID the table does not hold, or a closed table, changes nothing and sends no command, so
    // the previous layout stays in force.
    if (!m_tTemplates->Active() || !m_tTemplates->Locate(QStringLiteral("ID"), qint64(id)))
        return;
    ApplyTemplate(m_tTemplates, m_LabelPrint);
    if (!dm()->Professional()) {
        const QString design = LayoutText(m_tTemplates, QStringLiteral("Design"));
        // An empty Design keeps the layout in force. One that stops part-way does not keep the
        // previous template's values for what follows the stop: those start from the defaults.
        // Saving into a template stores what is in force: only its own layout's unread parts
        // would be lost.
        m_designUnread.clear();
        if (!design.isEmpty()) {
            ReadStop read = m_LabelDesign->LoadFromString(design);
            if (read.stopped) {
                m_LabelDesign->LoadFromString(m_initialDesign);
                read = m_LabelDesign->LoadFromString(design);
            }
            showLayoutRead(m_tTemplates, &read, design);
            // The skipped parts are kept so that SaveLabelDesign can warn before storing the
            // layout without them.
            if (!read.Complete())
                m_designUnread = unreadParts(read, design);
        }
        // What was read becomes the baseline, so a freshly applied template does not count as
        // changed.
        keepStoredDesign();
        sendCommand(MainMessages::mcBuildColumns, intValue(m_tTemplates, "MaxFields"));
    } else {
        // Without the record-number field.
        sendCommand(MainMessages::mcBuildColumns, dm()->MemData()->FieldCount() - 1);
    }
    // Sent in both editions, after the column count.
    sendCommand(MainMessages::mcWorkArea, id);
}

void Tdm_templates::ApplyTemplate(TDataSet* DataSet, TLabelPrint* Job)
{
    // Only a dataset in browse state is read, so a record being edited is never applied.
    if (!DataSet || !Job || DataSet->State() != TDataSetState::dsBrowse)
        return;
    Job->BeginUpdate();
    try {
        Job->SetMaxFields(intValue(DataSet, "MaxFields"));
        Job->SetStartLabelIdx(1);
        Job->SetPageHeight(intValue(DataSet, "PageHeight"));
        Job->SetPageWidth(intValue(DataSet, "PageWidth"));
        Job->SetPColCount(intValue(DataSet, "ColCount"));
        Job->SetPColDist(floatValue(DataSet, "ColDist"));
        Job->SetPRowCount(intValue(DataSet, "RowCount"));
        Job->SetPRowDist(floatValue(DataSet, "RowDist"));
        Job->Border()->SetTop(floatValue(DataSet, "Top"));
        Job->Border()->SetLeft(floatValue(DataSet, "Left"));
        Job->Border()->SetRight(floatValue(DataSet, "Right"));
        Job->Border()->SetBottom(floatValue(DataSet, "Bottom"));

        TPLabel* label = Job->Label();
        const QString orientation = DataSet->FieldText(DataSet->FieldByName(QStringLiteral("LOrientation")));
        label->SetOrientation(
            orientation.compare(QLatin1String("poTop2Bottom"), Qt::CaseInsensitive) == 0 ? poTop2Bottom : poLeft2Right);
        label->Border()->SetTop(floatValue(DataSet, "LTop"));
        label->Border()->SetLeft(floatValue(DataSet, "LLeft"));
        label->Border()->SetRight(floatValue(DataSet, "LRight"));
        label->Border()->SetBottom(floatValue(DataSet, "LBottom"));
        label->SetLWidth(floatValue(DataSet, "LWidth"));
        label->SetLHeight(floatValue(DataSet, "LHeight"));
        label->SetMiddle(floatValue(DataSet, "LMiddle"));
        // The print queue names each job after the program and the template.
        const int nameField = DataSet->FindField(QStringLiteral("Bezeichnung"));
        // "%s" in the job title becomes the template's name, or is removed when the dataset has no
        // Bezeichnung field.
        Job->SetDocumentName(
            dm()->GetLangText(QStringLiteral("str_printJobTitle"))
                .replace(QLatin1String("%s"), nameField >= 0 ? DataSet->FieldText(nameField) : QString()));

        // The layout goes into this module's surface, whichever job was passed. A layout that
        // cannot be read leaves the surface empty, one read in part prints what was read; the
        // sheet still applies and nothing is raised, so that a batch goes on, but the status
        // bar names the template and what was not read.
        if (dm()->Professional()) {
            try {
                m_DesignPanel->DeleteControls();
                m_DesignPanel->SetCTDataSource(m_ds_colorTable);
                m_DesignPanel->SetDataSource(m_ds_MemLabel);
                const QString text = LayoutText(DataSet, QStringLiteral("DesignPro"));
                const ReadStop read = m_DesignPanel->LoadFromString(text);
                // The zoom comes from the job's horizontal resolution; LabelPrintPrintData sets it
                // again from the canvas actually used.
                m_DesignPanel->SetZoom(PrintZoom(Job->PixelsPerInchX()));
                showLayoutRead(DataSet, &read, text, m_DesignPanel->MetafileElements());
            } catch (...) {
                // Any failure while loading reports the layout as unreadable, with no read result.
                showLayoutRead(DataSet, nullptr, QString());
            }
        }
    } catch (...) {
        // EndUpdate and Refresh run on both paths, so a failed apply does not leave the job in its
        // update state.
        Job->EndUpdate();
        Job->Refresh();
        throw;
    }
    Job->EndUpdate();
    Job->Refresh();
}

// Status panel 2 names a template whose layout was not read whole (read: nullptr when it could
// not be read at all), and is emptied again once a layout is read whole.
void Tdm_templates::showLayoutRead(
    TDataSet* DataSet, const ReadStop* read, const QString& text, const QStringList& metafiles)
{
    if (read && read->Complete() && metafiles.isEmpty()) {
        // A complete read clears the status only when an error was shown before, so ordinary
        // switching posts no empty texts.
        if (m_layoutErrorShown) {
            m_layoutErrorShown = false;
            dm()->PostStatusText(MainMessages::spEmpty, QString());
        }
        return;
    }
    QString name;
    try {
        // If the name cannot be read it stays empty, and the message is still posted.
        name = DataSet->FieldText(DataSet->FieldByName(QStringLiteral("Bezeichnung")));
    } catch (...) {
    }
    QString message;
    if (!read) {
        message = dm()->GetLangText(QStringLiteral("str_layoutUnreadable"));
    } else if (!read->Complete()) {
        const QString unread = unreadParts(*read, text);
        message = dm()->GetLangText(QStringLiteral("str_layoutPartlyUnread")).replace(QLatin1String("%l"), unread);
    }
    // Metafile elements are reported even for a layout read whole, added after any read message
    // with a blank between them.
    if (!metafiles.isEmpty())
        message = (message.isEmpty() ? QString() : message + QLatin1Char(' '))
            + dm()->GetLangText(QStringLiteral("str_layoutMetafiles"))
                  .replace(QLatin1String("%l"), metafiles.join(QStringLiteral(", ")));
    m_layoutErrorShown = true;
    // "%s" is replaced last, so the name appears in whichever part of the message uses it.
    dm()->PostStatusText(MainMessages::spEmpty, message.replace(QLatin1String("%s"), name));
}

void Tdm_templates::RefreshTemplates()
{
    if (!m_tTemplates->Active())
        return;
    if (QuerySaveLabelDesign()) {
        // Reached after Yes (saved) or No (reverted): the reload applies the template as stored.
        ReloadTemplates();
        return;
    }
    // Cancel: the template's other values are applied, the changed layout stays in force.
    TLabelDesign changed;
    copyLayout(changed, *m_LabelDesign);
    ReloadTemplates();
    copyLayout(*m_LabelDesign, changed);
}

void Tdm_templates::ReloadTemplates()
{
    if (!m_tTemplates->Active())
        return;
    m_tTemplates->Refresh();
    // Refresh alone does not reapply; the after-open handler selects the current record's template
    // again without asking.
    tTemplatesAfterOpen();
}

// --- table events

void Tdm_templates::tTemplatesBeforeOpen()
{
    // Set again on each open, so a database that dm switched to since construction is the one
    // used.
    m_tTemplates->SetDatabase(dm()->db());
}

void Tdm_templates::tTemplatesAfterOpen()
{
    // An empty table selects ID 0; with no record to locate, idxMapidxLayoutChange then changes
    // nothing.
    const int id = m_tTemplates->IsEmpty() ? 0 : intValue(m_tTemplates, "ID");
    // A database just opened, or the question already asked.
    selectTemplate(id);
}

void Tdm_templates::tTemplatesBeforeClose()
{
    // Closing the map makes CurrentTemplateID report -1 while the table is closed.
    m_idxMap->Close();
}

void Tdm_templates::MemLabelBeforeOpen()
{
    // The record structure is copied from dm's records on every open, so fields added there appear
    // here too.
    m_MemLabel->CreateFieldsFromDataSet(dm()->MemData());
}

// --- layouts

QString Tdm_templates::unreadParts(const ReadStop& read, const QString& text) const
{
    return UnreadParts(read, text, dm()->GetLangText(QStringLiteral("str_layoutLine")),
        dm()->GetLangText(QStringLiteral("str_layoutLines")));
}

bool Tdm_templates::SaveLabelDesign()
{
    if (!m_tTemplates->Active())
        return false;
    // What was not read is not in the layout: saving stores the layout without it.
    if (!m_designUnread.isEmpty()
        && !Ui().Confirm(
            dm()->GetLangText(QStringLiteral("str_saveLayoutPartlyRead")).replace(QLatin1String("%s"), m_designUnread)))
        return false;
    // The current record is the one idxMapidxLayoutChange located, so the layout goes into the
    // current template.
    m_tTemplates->Edit();
    try {
        TField(m_tTemplates, QStringLiteral("Design")).SetAsString(m_LabelDesign->SaveToString());
        m_tTemplates->Post();
    } catch (...) {
        // The layout is still in LabelDesign; a table left editing would apply no template.
        m_tTemplates->Cancel();
        throw;
    }
    // After a save nothing counts as unread or changed.
    m_designUnread.clear();
    keepStoredDesign();
    Ui().ShowMessage(dm()->GetLangText(QStringLiteral("str_saveLayoutOK")));
    return true;
}

void Tdm_templates::keepStoredDesign()
{
    // The copy serves the No answer, which restores it; the text serves LabelDesignChanged's
    // comparison.
    copyLayout(*m_storedDesign, *m_LabelDesign);
    m_storedDesignText = m_LabelDesign->SaveToString();
}

bool Tdm_templates::LabelDesignChanged() const
{
    // The comparison is on the saved text, so a setting that is changed and then changed back
    // counts as unchanged.
    return !dm()->Professional() && m_tTemplates->Active() && CurrentTemplateID() >= 0
        && m_LabelDesign->SaveToString() != m_storedDesignText;
}

bool Tdm_templates::QuerySaveLabelDesign()
{
    if (!LabelDesignChanged())
        return true;
    switch (Ui().AskYesNoCancel(dm()->GetLangText(QStringLiteral("str_save_layout")))) {
    case UiService::Yes:
        // false when the table is closed or a partial save was declined, which stops the caller
        // just as Cancel does.
        return SaveLabelDesign();
    case UiService::No:
        // What the template's layout left unread still counts for a later save.
        copyLayout(*m_LabelDesign, *m_storedDesign);
        return true;
    case UiService::Cancel:
        break;
    }
    return false;
}

void Tdm_templates::EditLabelDesign(quint8 Mode, TDataSet* DataSet)
{
    if (!dm()->Professional()) {
        Ui().ShowMessage(dm()->GetLangText(QStringLiteral("str_not_professional")));
        return;
    }
    // Mode 0 opens the designer on DesignPro and reloads afterwards; mode 1 clears DesignPro after
    // confirmation; other modes do nothing.
    switch (Mode) {
    case 0:
        m_LabelPrint->SetDesignField(TField(DataSet, QStringLiteral("DesignPro")));
        m_LabelPrint->ShowDesigner();
        RefreshTemplates();
        break;
    case 1: {
        if (!DataSet || !Confirm(dm()->GetLangText(QStringLiteral("str_clearLabelDesign"))))
            return;
        const int field = DataSet->FieldByName(QStringLiteral("DesignPro"));
        // The clear runs inside an edit that is cancelled on failure, so the dataset is not left
        // editing.
        DataSet->Edit();
        try {
            DataSet->SetFieldValue(field, QVariant());
            DataSet->Post();
        } catch (...) {
            DataSet->Cancel();
            throw;
        }
        // The reload applies the cleared layout at once.
        RefreshTemplates();
        break;
    }
    default:
        break;
    }
}

// --- printing

void Tdm_templates::LabelPrintPrintData(TBaseLabelPrint* Sender, TPControlList* Layout, TCanvas& TheCanvas, TDrawArea,
    TDrawTarget Target, int, int Row, int Col, int, bool& PrintDefault)
{
    const TRect r = Sender->GetLabelRect(Row, Col);
    if (dm()->Professional()) {
        // The output, and with it the resolution, may have changed since the template was
        // applied (another printer or a PDF file chosen in the print dialog).
        m_DesignPanel->SetZoom(PrintZoom(TheCanvas.PixelsPerInch()));
        m_DesignPanel->PrintLabel(TheCanvas, r);
        PrintDefault = false;
        return;
    }

    const int n = Sender->MaxFields();
    TheCanvas.BrushStyle = TCanvas::bsClear;
    // Outlines are drawn only for non-print targets, never on paper.
    if (Target != dtPrint)
        TheCanvas.Rectangle(r);
    const TRect inner = Sender->GetLabelInnerRect(r);
    TRect a = inner;
    TRect b = inner;
    if (Sender->GetStyles() & fsMiddle) {
        const TRect m = Sender->GetMiddleRect(r);
        if (Target != dtPrint) {
            TheCanvas.BrushStyle = TCanvas::bsClear;
            TheCanvas.Rectangle(m);
        }
        // E.g. left-to-right with the inner rectangle from 0 to 100 and the middle from 45 to 55:
        // a covers 0 to 45 and b covers 55 to 100; top-to-bottom splits the same way across the
        // width.
        if (Sender->Label()->Orientation() == poLeft2Right) {
            a.Bottom = m.Top;
            b.Top = m.Bottom;
        } else {
            a.Right = m.Left;
            b.Left = m.Right;
        }
        // A middle below 5.0 still leaves its gap but is not drawn.
        if (Sender->Label()->Middle() >= 5.0)
            Layout->Middle()->Draw(TheCanvas, m);
    }
    // Stripes are cut for MaxFields; the layout has links for its five fields only, and the
    // stripes beyond them stay empty.
    const int fields = Layout->FieldCount();
    for (int i = 0; i < n && i < fields; ++i)
        Layout->GetItem(i)->Draw(TheCanvas, Sender->GetFieldRect(a, i));
    if (Sender->GetStyles() & fsMiddle) {
        // The second half is mirrored: with n = 3, field 0 goes into stripe 2, field 1 into stripe
        // 1 and field 2 into stripe 0, each drawn reversed.
        for (int i = n - 1; i >= 0; --i) {
            const int field = n - 1 - i;
            if (field < fields)
                Layout->GetItem(field)->DrawReverse(TheCanvas, Sender->GetFieldRect(b, i));
        }
    }
    // The default printing is suppressed in both editions.
    PrintDefault = false;
}
