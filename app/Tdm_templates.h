#pragma once
#include "MainMessages.h"
#include "TLabelPrint.h"
#include "TemplateModule.h"
#include "component/Component.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <memory>

class TDataSet;
class TDataSource;
class TDesignPanel;
class TLabelDesign;
class TSqlTable;
class TdxMemData;
struct ReadStop;

// The template data module (one instance for the whole run, reached through dm_templates(),
// created after dm): the templates table of the open database, the current template and its
// application to the print job, the Standard layout, the records handed to the print job and
// the off-screen label surface that prints Professional layouts. It talks to the main window
// only through dm's messages.
class Tdm_templates : public TComponent, public ITemplateModule
{
    Q_OBJECT
public:
    // Needs the main data module (dm()) to exist.
    explicit Tdm_templates(TComponent* owner = nullptr);
    ~Tdm_templates() override;

    // --- components
    // The templates table of the open database.
    TSqlTable* tTemplates() const { return m_tTemplates; }
    // The application's print job.
    TLabelPrint* LabelPrint() const { return m_LabelPrint; }
    // The records handed to the print job; takes the structure of dm's label records.
    TdxMemData* MemLabel() const { return m_MemLabel; }
    TDataSource* ds_MemLabel() const { return m_ds_MemLabel; }
    // The twenty 16 x 16 glyphs of the design inspector and the colour table window.
    const QVector<QImage>& il_design() const { return m_il_design; }
    // The Standard layout.
    TLabelDesign* LabelDesign() const { return m_LabelDesign; }
    TDataSource* ds_colorTable() const { return m_ds_colorTable; }
    // The current template: one record whose idxLayout is the template's ID.
    TdxMemData* idxMap() const { return m_idxMap; }
    static constexpr int idxLayout = 1; // field index (0 is the record number)
    TDataSource* ds_idxMap() const { return m_ds_idxMap; }
    TDataSource* ds_layout() const { return m_ds_layout; }
    // The surface that holds the current Professional layout at the print zoom (never shown).
    TDesignPanel* DesignPanel() const { return m_DesignPanel; }

    // The ID of the current template; -1 while there is none. Also while it is being chosen
    // (its number still being inserted into idxMap).
    qint64 CurrentTemplateID() const;
    // Appends Source's current record to MemLabel, the fields of those names (without regard to
    // which position they have in either); the others stay empty.
    void AppendToMemLabel(const TDataSet& Source, const QStringList& FieldNames);

    // --- operations
    // Makes the template with that ID current (and applies it when a record has it), after
    // the question on a changed Standard layout; its Cancel aborts (EAbort).
    void SelectTemplate(int ID) override;
    // Applies the templates record DataSet stands on to Job; only in browse state. In the
    // Professional mode also loads its layout into DesignPanel at the print zoom of Job.
    void ApplyTemplate(TDataSet* DataSet, TLabelPrint* Job) override;
    // Reads the templates again and applies the current one anew, after the question on a
    // changed Standard layout; its Cancel keeps the changed layout in force.
    void RefreshTemplates() override;
    // The same without the question: the stored layout replaces any change.
    void ReloadTemplates();
    // Stores the Standard layout into the current template. False when the user declined the
    // question on a layout that was read in part.
    bool SaveLabelDesign();
    // The Standard layout differs from the one the current template gave or was saved with.
    bool LabelDesignChanged() const;
    // Before anything replaces a changed Standard layout: asks "str_save_layout"; Yes saves
    // it, No puts the template's layout back. False for Cancel and for a save declined.
    bool QuerySaveLabelDesign();
    // Mode 0: the label designer on DataSet's Professional layout; 1: clears that layout after
    // a question; other values: nothing. In the Standard mode only a notice.
    void EditLabelDesign(quint8 Mode, TDataSet* DataSet) override;
    // The print event of LabelPrint (both events): draws one label cell.
    void LabelPrintPrintData(TBaseLabelPrint* Sender, TPControlList* Layout, TCanvas& TheCanvas, TDrawArea Area,
        TDrawTarget Target, int PageIndex, int Row, int Col, int LabelIndex, bool& PrintDefault);

    // The zoom at which the label surface's pixels are a device's pixels.
    static int PrintZoom(int devicePixelsPerInch);
    // The layout text of a templates field: its stored UTF-16 form through the Windows-1252
    // round trip, as the 8-bit component text reads it ("" for no value).
    static QString LayoutText(TDataSet* DataSet, const QString& FieldName);

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    void tTemplatesBeforeOpen();
    void tTemplatesAfterOpen();
    void selectTemplate(int ID);
    // The layout in force is the current template's as loaded or saved.
    void keepStoredDesign();
    void tTemplatesBeforeClose();
    void MemLabelBeforeOpen();
    void idxMapidxLayoutChange();
    void sendCommand(MainMessages::TMainCommandCode code, qint32 argument);
    // metafiles: the image elements the layout holds but cannot draw, named as well.
    void showLayoutRead(
        TDataSet* DataSet, const ReadStop* read, const QString& text, const QStringList& metafiles = {});
    QString unreadParts(const ReadStop& read, const QString& text) const;

    TSqlTable* m_tTemplates = nullptr;
    TLabelPrint* m_LabelPrint = nullptr;
    TdxMemData* m_MemLabel = nullptr;
    TDataSource* m_ds_MemLabel = nullptr;
    QVector<QImage> m_il_design;
    TLabelDesign* m_LabelDesign = nullptr;
    TDataSource* m_ds_colorTable = nullptr;
    TdxMemData* m_idxMap = nullptr;
    TDataSource* m_ds_idxMap = nullptr;
    TDataSource* m_ds_layout = nullptr;
    TDesignPanel* m_DesignPanel = nullptr;
    // The status bar names a template whose layout could not be read; cleared by the next
    // layout that reads.
    bool m_layoutErrorShown = false;
    QString m_initialDesign;
    // The current template's Standard layout as loaded or saved: a copy, and its text.
    std::unique_ptr<TLabelDesign> m_storedDesign;
    QString m_storedDesignText;
    // What the reading of the current Standard layout left out, for the question before a save.
    QString m_designUnread;
};

// The template data module; nullptr while none exists.
Tdm_templates* dm_templates();
