#pragma once
#include "MainMessages.h"
#include "PrinterOffsets.h"
#include "component/Component.h"
#include "graphics/TColor.h"

#include <QList>
#include <QString>
#include <QStringList>

class ETooManyColumns;
class Exception;
class QAction;
class QIcon;
class TAutoCompleteItem;
class TSqlDatabase;
class TSqlTable;
class TdxMemData;
class TsiLangLinked;

// A grid content style: its background colour.
struct TcxStyle {
    TColor Color;
};

// The main data module (one instance for the whole run, reached through dm()): the program's
// paths, the open template database and its mode, the label records, the colour table, the
// message texts of the language file (through its translation container siLang), the
// per-printer offsets of the settings file and the messages to the main window.
class Tdm : public TComponent, public IPrinterOffsetsStore, public ILanguageLoader
{
    Q_OBJECT
public:
    // exeName: the program file whose folder and name give the paths; the running program
    // when empty. Creating the module makes it the one dm() returns and the print dialog's
    // source of offsets and translation.
    explicit Tdm(TComponent* owner = nullptr, const QString& exeName = QString());
    ~Tdm() override;

    // The program's folder with a trailing '/'.
    QString AppDir() const { return m_AppDir; }
    // The default folder of template databases: AppDir + "templates/".
    QString TemplatesDir() const { return m_TemplatesDir; }
    // The language file: the program's path with the extension ".sib".
    QString LangFile() const { return m_LangFile; }
    TsiLangLinked* siLang() const { return m_siLang; }

    // The text of Key in the active language; Key itself when there is none or it is empty.
    QString GetLangText(const QString& Key) const override;
    // The settings file: the program's path with the extension ".ini", worked out on each use.
    QString GetIniFileName() const;

    // Reads the printer's section of the settings file; a name that cannot be a section name
    // has none.
    void LoadPrinterOffsets(const QString& PrinterName, TPrinterOffsets& Offsets) override;
    // Asks "str_SavePrinterSetup"; on Yes writes "OffsetX" and "OffsetY" into the printer's
    // section in one atomic save. Throws when the name cannot be a section name or the file
    // cannot be written (the file stays as it was).
    void SavePrinterOffsets(const QString& PrinterName, const TPrinterOffsets& Offsets) override;
    // Passes on to the language data module, when it exists.
    void LoadLanguageFile(TsiLangLinked* Container) override;

    // --- the template database
    TSqlDatabase* db() const { return m_db; }
    // Opened on "UserData" only to copy its structure into the label records.
    TSqlTable* tData() const { return m_tData; }
    // The colour table that printing reads, held in memory while the database is open.
    TSqlTable* tcolorTable() const { return m_tcolorTable; }
    // The open database runs the Professional model: its file is not named "Standard.tdbd".
    bool Professional() const { return m_Professional; }

    // Opens FileName: nothing when it is the open file or empty; otherwise the open one is closed after
    // a question first. Throws when the file is refused or cannot be used (nothing stays
    // connected then, and choosing the same file again tries again).
    void OpenTemplateFile(const QString& FileName);
    // Asks "str_close_template"; on Yes disconnects (which may ask to save the records).
    void CloseTemplateFile();
    // Lets the user choose a template database in TemplatesDir, then opens it.
    void SelectTemplateFile();
    bool IsConnected() const;
    bool IsDisconnected() const { return !IsConnected(); }

    // The first command-line parameter names an existing file: the auto-load batch runs.
    bool IsAutoLoad() const;
    // Set while the auto-load batch runs, cleared when it fails: closing asks nothing then.
    bool IsAutoLoadRunning() const { return m_autoLoadRunning; }
    void SetAutoLoadRunning(bool running) { m_autoLoadRunning = running; }
    // The command-line parameters after the program's name.
    QStringList CommandLineParams() const { return m_params; }
    void SetCommandLineParams(const QStringList& params) { m_params = params; }

    // --- the label records
    TdxMemData* MemData() const { return m_MemData; }
    bool IsDataModified() const;
    void SetDataModified(bool Value);
    // Saves the records into a label data file the user chooses (the extension is always
    // ".tvd2"). False when the user cancelled the dialog or the overwrite question. Throws,
    // writing nothing, when the file is one the program uses itself.
    bool SaveData();
    // Replaces the records by those of a label data file the user chooses.
    void LoadData();

    // --- shared grid styles and the completion list of text cells
    static constexpr TcxStyle cxRow1 { TColor(0xB9FFFF) }; // red 255, green 255, blue 185
    static constexpr TcxStyle cxRow2 { TColor(0xF4DAC1) }; // red 193, green 218, blue 244
    TAutoCompleteItem* tiAutoEdit() const { return m_tiAutoEdit; }
    // A text typed into an editor (a QLineEdit completing from a completion list's model):
    // added to that list. Any other sender: nothing.
    void tiAutoEditPropertiesNewLookupDisplayText(QObject* Sender, const QString& AText);

    // --- actions (al_Actions): each with its caption key as object name, its category and its
    // image of il_16x16; every trigger goes to al_ActionsExecute, and al_ActionsUpdate runs
    // whenever the event loop is about to wait.
    enum TActionId : int {
        id_exit,
        id_CatProgramm,
        id_openTemplates,
        id_templateSetup,
        id_CatModule,
        id_close,
        id_printAll,
        id_saveData,
        id_loadData,
        id_printSelect,
        id_CatPrint,
        id_CatEdit,
        id_CatData,
        id_Import,
        id_CatInfo,
        id_Help,
        id_About,
        id_saveLayout,
        id_previewLayout,
        id_Export,
        id_ColorTable,
        id_saveGrid,
        id_clearGrid,
        id_labelDesign,
        ActionCount
    };
    const QList<QAction*>& al_Actions() const { return m_actions; }
    QAction* Action(TActionId id) const { return m_actions.at(id); }
    // The action of that object name (without regard to case); nullptr when there is none.
    QAction* ActionByName(const QString& name) const;
    QAction* a_exit() const { return Action(id_exit); }
    QAction* a_CatProgramm() const { return Action(id_CatProgramm); }
    QAction* a_openTemplates() const { return Action(id_openTemplates); }
    QAction* a_templateSetup() const { return Action(id_templateSetup); }
    QAction* a_CatModule() const { return Action(id_CatModule); }
    // Closes the active window (the module windows' close button).
    QAction* a_close() const { return Action(id_close); }
    QAction* a_printAll() const { return Action(id_printAll); }
    QAction* a_saveData() const { return Action(id_saveData); }
    QAction* a_loadData() const { return Action(id_loadData); }
    QAction* a_printSelect() const { return Action(id_printSelect); }
    QAction* a_CatPrint() const { return Action(id_CatPrint); }
    QAction* a_CatEdit() const { return Action(id_CatEdit); }
    QAction* a_CatData() const { return Action(id_CatData); }
    QAction* a_Import() const { return Action(id_Import); }
    QAction* a_CatInfo() const { return Action(id_CatInfo); }
    QAction* a_Help() const { return Action(id_Help); }
    QAction* a_About() const { return Action(id_About); }
    QAction* a_saveLayout() const { return Action(id_saveLayout); }
    QAction* a_previewLayout() const { return Action(id_previewLayout); }
    QAction* a_Export() const { return Action(id_Export); }
    QAction* a_ColorTable() const { return Action(id_ColorTable); }
    QAction* a_saveGrid() const { return Action(id_saveGrid); }
    QAction* a_clearGrid() const { return Action(id_clearGrid); }
    QAction* a_labelDesign() const { return Action(id_labelDesign); }
    // The category of an action (its group name, not translated).
    static QString Category(const QAction* action);
    // The index of an action's image in il_16x16; -1 for none.
    static int ImageIndex(const QAction* action);

    // Carries out Action's effect (under the error guard when run from a trigger). True: handled,
    // which every action of the list is.
    bool al_ActionsExecute(QAction* Action);
    // Sets which actions are visible or enabled for the open database and its mode.
    void al_ActionsUpdate();

    // --- print requests, import, export and the batch
    // Prints MemLabel's records (with CopyAll first a copy of every label record) through the
    // print dialog; an empty set with CheckEmpty raises "err_NoData2Print". MemLabel closes and
    // MemData returns to its current record in every case.
    void PrintLabels(bool CopyAll, bool Option, bool CheckEmpty);
    void ExecuteImport();
    void ExecuteExport();
    // The command-line batch: opens the template database and template named in the import
    // profile file given first, imports, prints and closes the main window. Errors end
    // it where they happen.
    void RunAutoLoad();
    // A command-line switch ("-X" or "/X", letters without regard to case) at any position.
    bool HasSwitch(const QString& letters) const;

    // --- the main window's messages
    // Both wait until the main window has handled them; without a main window they do nothing.
    qint32 SendMainMessage(MainMessages::TMainCommandCode Code, qint32 Value);
    void PostStatusText(MainMessages::TStatusPanel Panel, const QString& Text);

private:
    void DataModuleCreate();
    void dbBeforeConnect();
    void dbAfterConnect();
    void dbBeforeDisconnect();
    void MemDataBeforeOpen();
    void MemDataBeforeClose();
    void MemDataAfterPost();
    void tcolorTableAfterInsert();
    // What the program uses FileName as (the open template database, the settings or the
    // language file), in words; empty when it uses no such file.
    QString FileInUse(const QString& FileName) const;
    // Throws what opening FileName would throw, on a connection of its own.
    void CheckTemplateFile(const QString& FileName) const;
    static void CheckUserDataFields(const TSqlTable& table);
    static void CheckColorTableFields(const TSqlTable& table);
    // The German message of a table too wide for SQLite's result.
    Exception TooManyColumns(const ETooManyColumns& error) const;
    // A write refused because another program changed the template or colour-table row:
    // says so and offers to reload. False for every other error.
    bool OfferReload(const Exception& error);
    void createActions();
    void restoreAfterPrint(int recNo);

    QString m_exeName;
    QString m_AppDir;
    QString m_TemplatesDir;
    QString m_LangFile;
    bool m_Professional = false;
    bool m_autoLoadRunning = false;
    QStringList m_params;
    TsiLangLinked* m_siLang = nullptr;
    TSqlDatabase* m_db = nullptr;
    TSqlTable* m_tData = nullptr;
    TSqlTable* m_tcolorTable = nullptr;
    TdxMemData* m_MemData = nullptr;
    TAutoCompleteItem* m_tiAutoEdit = nullptr;
    QList<QAction*> m_actions;
};

// The main data module; nullptr while none exists.
Tdm* dm();
