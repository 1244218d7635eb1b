#pragma once
#include "windows/Tf_org.h"

#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QTableView;
class SqlTableModel;
class TDataSource;
class TDBInspector;
class TDBNavigator;
class TInspectorItem;
class TLabelPrint;
class TSqlTable;
namespace Forms
{
class Ui_TfTemplateSetup;
}

// The template setup window: the templates of the open template database in a grid, the
// current template's sheet and label values in an inspector, and a live preview of a sheet of
// it through a print job of its own. Works on a table of its own on "templates"; it touches
// the application's current template only through its label buttons and when it closes.
class TfTemplateSetup : public Tf_org
{
    Q_OBJECT
public:
    explicit TfTemplateSetup(QWidget* parent = nullptr);
    ~TfTemplateSetup() override;

    TSqlTable* tTemplate() const { return m_tTemplate; }
    TDataSource* ds_template() const { return m_ds_template; }
    TLabelPrint* LabelPrint() const { return m_LabelPrint; }
    QTableView* g_templates() const;
    TDBNavigator* g_templatesNavigator() const;
    TDBInspector* NxInsp() const;
    QPrintPreviewWidget* pv() const { return m_pv; }
    SqlTableModel* GridModel() const { return m_model; }

    // The handlers.
    void FormActivate();
    void tTemplateAfterScroll();
    // A new template's defaults: the initial values and the name "Neue Vorlage".
    void tTemplateNewRecord();
    // A template needs a name: an empty one is refused, naming the field.
    void tTemplateBeforePost();
    void nxLabelToolButtonClick(int Index);

protected:
    void FormClose() override;
    void showEvent(QShowEvent* event) override;

private:
    void buildInspector();
    void paintPreview(QPrinter* printer);
    void syncGridRow();
    void fitGrid();
    // Refuses a number of fields the layout or the label records do not have, naming the range.
    void checkMaxFields(const QVariant& value) const;
    // The window's text of key (its section of the language file); the key when none.
    QString Text(const QString& key) const;

    std::unique_ptr<Forms::Ui_TfTemplateSetup> ui;
    TSqlTable* m_tTemplate = nullptr;
    qint64 m_scrolledKey = -1; // the record the template was last applied for
    TDataSource* m_ds_template = nullptr;
    TDataSource* m_MemData = nullptr;
    TDataSource* m_ds_colorTable = nullptr;
    TLabelPrint* m_LabelPrint = nullptr;
    SqlTableModel* m_model = nullptr;
    QPrinter* m_previewPrinter = nullptr;
    QPrintPreviewWidget* m_pv = nullptr;
};

// The window the program created; nullptr while none exists.
TfTemplateSetup* fTemplateSetup();
