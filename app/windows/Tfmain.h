#pragma once
#include "MainMessages.h"
#include "graphics/TFont.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class TDBNavigator;
class TDataSource;
class TPreview;
class TPropertyInspector;
class TfmainGrid;
class TfmainStatusPanel;
class TsiLangLinked;
namespace Forms
{
class Ui_Tfmain;
}

// The main window: the label records in a grid, the commands of dm's actions in the menus and
// the toolbar, the template chooser, the status bar and, in the Standard mode, the layout
// inspector with a preview. It holds no data of its own; the data modules command it through
// the window messages it implements.
class Tfmain : public QMainWindow, public IMainWindow
{
    Q_OBJECT
public:
    // Installs itself as the main window the messages go to. The data modules do not exist
    // yet: LinkModules connects the window to them once they do.
    explicit Tfmain(QWidget* parent = nullptr);
    ~Tfmain() override;

    // Menus and toolbar from dm's actions, the grid on the label records, the template
    // chooser, the preview and the inspector on the template module's job and layout.
    void LinkModules();
    // Lets go of the data modules before they go (the program's end).
    void UnlinkModules();

    // --- the window messages
    qint32 MainCommand(MainMessages::TMainCommandCode Code, qint32 Value) override;
    void StatusText(qint32 Panel, const QString& Text) override;
    const TFont* MainFont() const override { return &m_font; }
    void CommitRecordEdit() override;

    // --- handlers
    void FormCreate();
    // First showing: the language file, then the auto-load batch (from the event loop).
    void FormShow();
    // Yes to "str_prg_exit" (not asked in the batch), then the preview lets go of its job and
    // the template database closes (which may ask to save the records). CanClose false when
    // the user said No or closing the database failed.
    void FormCloseQuery(bool& CanClose);
    // The navigator's Insert (6) appends one record at the end and puts the cursor in its
    // first cell; ADone then stops the navigator's own insert. Other buttons: the navigator's.
    void cxNavigator1ButtonsButtonClick(int AButtonIndex, bool& ADone);
    void WMMainCommand(qint32 Code, qint32 Value);
    void WMStatusText(qint32 Index, const QString& Text);

    // Columns for data fields 1 to Count, then the template's stored layout, then (Standard)
    // the inspector for Count fields. A Count beyond the fields ends with an error; the
    // columns built so far stay.
    void BuildGridColumns(int Count);
    void AddGridColumn(int Field);
    // Mode 0 stores the grid layout in the current template, 1 restores it when it fits,
    // 2 clears it after a question and rebuilds the columns; other values nothing.
    void DoGridLayout(quint8 Mode);
    // Prints the selected rows through dm's PrintLabels: each row's shown fields, by name.
    void PrintSelected();
    // Panels 0 to 4; any other index is ignored.
    void SetStatusText(int Index, const QString& Text);

    // How a print request reaches the print job (dm's PrintLabels unless replaced; tests).
    using TPrintLabels = std::function<void(bool CopyAll, bool Option, bool CheckEmpty)>;
    void SetPrintLabels(TPrintLabels print) { m_printLabels = std::move(print); }

    // --- the window's parts
    QFrame* p_main() const;
    QWidget* p_layout() const;
    QSplitter* sp_main() const;
    TfmainGrid* g_main() const;
    TDBNavigator* cxNav() const { return m_cxNav; }
    QComboBox* lcb_layout() const { return m_lcb_layout; }
    QStatusBar* sb_main() const;
    static constexpr int PanelCount = 5;
    TfmainStatusPanel* Panel(int index) const;
    QString PanelText(int index) const;
    TPreview* pv() const;
    TPropertyInspector* NxInsp() const;
    QLabel* Image1() const;
    QMenuBar* Main() const;
    QToolBar* Toolbar() const;
    QToolBar* tb_design() const;
    TDataSource* ds_Data() const { return m_ds_Data.get(); }
    TsiLangLinked* siLang() const { return m_siLang; }
    // The window's own message texts (its section of the language file); the key when none.
    QString Text(const QString& key) const;

Q_SIGNALS:
    // The window has closed (the close was agreed to).
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CopyFocusedRow();
    void buildMenus();
    void buildToolbar();
    void refreshTemplateChooser();
    void templateChosen(int index);
    void showWorkArea(bool show);
    // The templates table on the current template; false when there is none.
    bool locateCurrentTemplate() const;

    std::unique_ptr<Forms::Ui_Tfmain> ui;
    TsiLangLinked* m_siLang = nullptr;
    TDBNavigator* m_cxNav = nullptr;
    QComboBox* m_lcb_layout = nullptr;
    TfmainStatusPanel* m_panels[PanelCount] = {};
    std::unique_ptr<TDataSource> m_ds_Data;
    TFont m_font;
    TPrintLabels m_printLabels;
    bool m_linked = false;
    bool m_shown = false;
};

// The program's main window; nullptr while none exists.
Tfmain* fmain();
