/*
 * Holds the program's central state and connects its parts. The constructor builds the language
 * container, the SQLite template database with its tables, the in-memory label records and the
 * action list. It wires their event hooks to this object's handlers and registers the instance for
 * dm(), the print dialog and the error guard. Opening a template file connects the database; the
 * after-connect handler copies the UserData structure into the label records and opens the colour
 * and template tables. Disconnecting may ask to save the layout and records, then closes every
 * record set and hides the work area. The label records keep their unsaved-change flag in
 * MemData's Tag: posts and deletes set it, and opening, saving and loading clear it.
 */
#include "Tdm.h"
#include "base/LangText.h"

#include "ActionImages.h"
#include "SystemHelpers.h"
#include "TAutoCompleteItem.h"
#include "Tdm_import.h"
#include "Tdm_language.h"
#include "Tdm_templates.h"
#include "base/Exceptions.h"
#include "base/IniFile.h"
#include "base/Win1252.h"
#include "data/TdxMemData.h"
#include "datafile/MemDataFile.h"
#include "graphics/TFont.h"
#include "sql/SqlDatabase.h"
#include "sql/SqlTable.h"
#include "widgets/ErrorGuard.h"
#include "widgets/TsiLangLinked.h"
#include "widgets/UiService.h"
#include "windows/TfTemplateSetup.h"
#include "windows/TfcolorTable.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <sys/stat.h>

namespace
{
// The instance dm() returns. It is set at the end of construction and cleared by the destructor
// only while it still points at that instance.
Tdm* g_dm = nullptr;

// The path with its extension (the part of the file name from its last '.') replaced by ext.
QString ChangeFileExt(const QString& path, const QString& ext)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder name, so it is not an extension. "/a.b/c"
    // with ".ini" gives "/a.b/c.ini", while "/a/c.exe" gives "/a/c.ini". Only '/' counts as a
    // separator here.
    return (dot > slash ? path.left(dot) : path) + ext;
}

// The name a label data file is saved under: the chosen one with the extension ".tvd2" in
// place of the one typed (a typed ".tvd2" stays in its letter case) or added where none is.
QString LabelDataFileName(const QString& chosen)
{
    const QString ext = QStringLiteral(".tvd2");
    // The test ignores case, so "Data.TVD2" is returned exactly as typed.
    if (chosen.endsWith(ext, Qt::CaseInsensitive))
        return chosen;
    // An extension is a dot after the file name's first character.
    const bool hasExtension = QFileInfo(chosen).fileName().lastIndexOf(QLatin1Char('.')) > 0;
    // fileName's lastIndexOf is 0 for ".profile", so that name gets ".profile.tvd2". "data.csv"
    // becomes "data.tvd2" and "labels" becomes "labels.tvd2".
    return hasExtension ? ChangeFileExt(chosen, ext) : chosen + ext;
}

// The same file: the same device and file number (a link of another name is the same file),
// else the same canonical path, letter case counting (two names that differ only in case are
// two files here). Paths that do not exist compare by their absolute form.
bool SameFile(const QString& a, const QString& b)
{
    // An empty name matches nothing, not even another empty name.
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa, sb;
    // stat succeeds only when both paths exist. Then device and inode decide, so a hard link or a
    // symbolic link to the open file counts as that same file.
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. With one missing file, the
    // comparison falls through to the cleaned absolute paths.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// The actions in the order of the list: object name (the key of its texts), category, image.
struct ActionSpec {
    const char* name;
    const char* category;
    // Index into ActionImages. A value of -1 leaves the action without an icon, as for every
    // category entry except a_CatPrint and a_CatData.
    int image;
};
// The order must match TActionId. createActions appends in this order, and al_ActionsExecute maps
// an action back to its id by its position in m_actions. An entry out of place would run another
// action's effect.
constexpr ActionSpec kActions[Tdm::ActionCount] = {
    { "a_exit", "Programme", 0 },
    { "a_CatProgramm", "Programme", -1 },
    { "a_openTemplates", "Programme", 1 },
    { "a_templateSetup", "Module", 2 },
    { "a_CatModule", "Module", -1 },
    { "a_close", "Module", 3 },
    { "a_printAll", "Print", 5 },
    { "a_saveData", "Bearbeiten", 6 },
    { "a_loadData", "Bearbeiten", 7 },
    { "a_printSelect", "Print", 9 },
    { "a_CatPrint", "Print", 10 },
    { "a_CatEdit", "Bearbeiten", -1 },
    { "a_CatData", "Bearbeiten", 11 },
    { "a_Import", "Bearbeiten", 12 },
    { "a_CatInfo", "Programme", -1 },
    { "a_Help", "Programme", 15 },
    { "a_About", "Programme", 14 },
    { "a_saveLayout", "Layout", 17 },
    { "a_previewLayout", "Layout", 18 },
    { "a_Export", "Bearbeiten", 12 },
    { "a_ColorTable", "Module", 4 },
    { "a_saveGrid", "Module", 19 },
    { "a_clearGrid", "Module", 20 },
    { "a_labelDesign", "Module", 21 },
};

// The same filter serves both the save dialog and the load dialog for label data.
const QString kLabelDataFilter = QStringLiteral("Tavindordata (*.tvd2)");

// Field names longer than this do not read back from a label data file.
constexpr int kMaxStoredNameLength = 254;
} // namespace

Tdm* dm()
{
    return g_dm;
}

// m_exeName is made absolute so the program folder, the language file and the settings file do not
// depend on the working directory. m_params drops argument 0, the program itself.
Tdm::Tdm(TComponent* owner, const QString& exeName)
    : TComponent(owner)
    , m_exeName(QFileInfo(exeName.isEmpty() ? QCoreApplication::applicationFilePath() : exeName).absoluteFilePath())
    , m_params(QCoreApplication::arguments().mid(1))
{
    SetName(QStringLiteral("dm"));
    m_siLang = new TsiLangLinked(this);
    m_siLang->setObjectName(QStringLiteral("siLang"));

    m_db = new TSqlDatabase(this);
    m_db->SetName(QStringLiteral("db"));
    // These hooks capture this. The destructor clears them before the child components are
    // destroyed.
    m_db->BeforeConnect = [this] { dbBeforeConnect(); };
    m_db->AfterConnect = [this] { dbAfterConnect(); };
    m_db->BeforeDisconnect = [this] { dbBeforeDisconnect(); };

    m_tData = new TSqlTable(this);
    m_tData->SetName(QStringLiteral("tData"));
    m_tData->SetDatabase(m_db);
    m_tData->SetTableName(QStringLiteral("userdata"));
    // Only the column layout of this table is used, never its rows.
    m_tData->SetStructureOnly(true);

    m_tcolorTable = new TSqlTable(this);
    m_tcolorTable->SetName(QStringLiteral("tcolorTable"));
    m_tcolorTable->SetDatabase(m_db);
    m_tcolorTable->SetTableName(QStringLiteral("colortable"));
    m_tcolorTable->SetDeclaredSize(QStringLiteral("CHAR"), 3);
    m_tcolorTable->SetDeclaredSize(QStringLiteral("FontName"), 50);
    // Each new colour row is filled with defaults and posted at once.
    m_tcolorTable->AfterInsert = [this] { tcolorTableAfterInsert(); };

    m_MemData = new TdxMemData(this);
    m_MemData->SetName(QStringLiteral("MemData"));
    m_MemData->BeforeOpen = [this] { MemDataBeforeOpen(); };
    m_MemData->BeforeClose = [this] { MemDataBeforeClose(); };
    m_MemData->AfterPost = [this] { MemDataAfterPost(); };
    // Deleting changes the records as much as posting does.
    m_MemData->AfterDelete = [this] { MemDataAfterPost(); };

    m_tiAutoEdit = new TAutoCompleteItem(this);
    m_tiAutoEdit->SetName(QStringLiteral("tiAutoEdit"));

    // The actions must exist before al_ActionsUpdate or any accessor indexes m_actions.
    createActions();

    // Registration happens only after every component exists, so dm(), the print dialog and the
    // error guard never reach a half-built module.
    g_dm = this;
    PrintDialogServices::Install(this, this);
    // Errors reaching the guard are first offered to OfferReload, which handles only
    // ERecordChanged and returns false for every other error.
    SetErrorRemedy([this](const Exception& error) { return OfferReload(error); });
    DataModuleCreate();
}

Tdm::~Tdm()
{
    // The components go after this object: none of them may call back into it.
    m_db->BeforeConnect = m_db->AfterConnect = m_db->BeforeDisconnect = nullptr;
    m_MemData->BeforeOpen = m_MemData->BeforeClose = m_MemData->AfterPost = m_MemData->AfterDelete = nullptr;
    m_tcolorTable->AfterInsert = nullptr;
    // The disconnect runs with BeforeDisconnect already cleared. No save question, closing of the
    // records or status message comes from it.
    m_db->Disconnect();
    SetErrorRemedy(nullptr);
    if (g_dm == this)
        g_dm = nullptr;
    // The print dialog services are removed only if they still point at this instance, so a later
    // module's registration stays in place.
    if (PrintDialogServices::Offsets() == static_cast<IPrinterOffsetsStore*>(this))
        PrintDialogServices::Install(nullptr, nullptr);
}

// --- actions

void Tdm::createActions()
{
    m_actions.reserve(ActionCount);
    for (const ActionSpec& spec : kActions) {
        // Text and tooltip start as the object name, which is the key of the action's translated
        // texts.
        auto* a = new QAction(QLatin1String(spec.name), this);
        a->setObjectName(QLatin1String(spec.name));
        a->setToolTip(QLatin1String(spec.name));
        a->setProperty("Category", QLatin1String(spec.category));
        a->setProperty("ImageIndex", spec.image);
        if (spec.image >= 0)
            a->setIcon(ActionImages::Icon(spec.image));
        // Each trigger runs under Guarded, so an exception from an action's effect goes to the
        // error guard (and from there to OfferReload).
        connect(a, &QAction::triggered, this, [this, a] { Guarded([this, a] { al_ActionsExecute(a); }); });
        m_actions.append(a);
    }
    // Sets the initial visibility now, because aboutToBlock fires only once the event loop runs.
    al_ActionsUpdate();
    // Visibility follows the database and the mode whenever the event loop is about to wait.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &Tdm::al_ActionsUpdate);
}

QAction* Tdm::ActionByName(const QString& name) const
{
    // Linear search in list order; the first match ignoring case wins.
    for (QAction* a : m_actions)
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

QString Tdm::Category(const QAction* action)
{
    return action ? action->property("Category").toString() : QString();
}

int Tdm::ImageIndex(const QAction* action)
{
    const QVariant v = action ? action->property("ImageIndex") : QVariant();
    // Returns -1 for nullptr and for an action without the ImageIndex property, that is, one not
    // made by createActions.
    return v.isValid() ? v.toInt() : -1;
}

bool Tdm::al_ActionsExecute(QAction* Action)
{
    using namespace MainMessages;
    // An action not in the list gives -1. It falls to the default branch and still returns true.
    const int id = int(m_actions.indexOf(Action));
    // A value still in a cell's editor belongs to the records the command reads.
    if (IMainWindow* window = MainWindow())
        window->CommitRecordEdit();
    switch (id) {
    case id_exit:
        SendMainMessage(mcClose, 0);
        break;
    case id_openTemplates:
        SelectTemplateFile();
        break;
    case id_templateSetup:
        if (TfTemplateSetup* w = fTemplateSetup())
            w->exec();
        break;
    case id_close: {
        // Closes the modal dialog on top if there is one, else the active window. Nothing happens
        // when neither exists.
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            w = QApplication::activeWindow();
        if (w)
            w->close();
        break;
    }
    case id_printAll:
        SendMainMessage(mcPrintAll, 0);
        break;
    case id_saveData:
        SaveData();
        break;
    case id_loadData:
        LoadData();
        break;
    case id_printSelect:
        SendMainMessage(mcPrintSelected, 0);
        break;
    case id_Import:
        ExecuteImport();
        break;
    case id_About:
        // The about text is followed by a blank line and the program file's version.
        Ui().About(QStringLiteral("Tavindor Nelvo"),
            GetLangText(QStringLiteral("str_about")) + QStringLiteral("\n\n") + GetFileVersion(m_exeName));
        break;
    case id_saveLayout:
        if (Tdm_templates* templates = dm_templates())
            templates->SaveLabelDesign();
        break;
    case id_previewLayout:
        if (Tdm_templates* templates = dm_templates())
            templates->LabelPrint()->ShowPreview(false);
        break;
    case id_Export:
        ExecuteExport();
        break;
    case id_ColorTable:
        if (TfcolorTable* w = fcolorTable())
            w->exec();
        break;
    case id_saveGrid:
        SendMainMessage(mcSaveGrid, 0);
        break;
    case id_clearGrid:
        SendMainMessage(mcClearGrid, 0);
        break;
    case id_labelDesign:
        if (Tdm_templates* templates = dm_templates())
            templates->EditLabelDesign(0, templates->tTemplates());
        break;
    default:
        // The groups and a_Help have no effect.
        break;
    }
    return true;
}

void Tdm::al_ActionsUpdate()
{
    // Guards against a call before createActions has filled the list, because the accessors index
    // m_actions directly.
    if (m_actions.size() != ActionCount)
        return;
    const bool c = IsConnected();
    // Nothing in this file disables these four, so they stay enabled.
    for (QAction* a : { a_CatProgramm(), a_exit(), a_openTemplates(), a_close() })
        a->setEnabled(true);
    // Every action that needs a template database is hidden while none is connected.
    for (QAction* a : { a_CatModule(), a_labelDesign(), a_templateSetup(), a_saveGrid(), a_clearGrid(), a_CatPrint(),
             a_printAll(), a_printSelect(), a_CatEdit(), a_CatData(), a_loadData(), a_saveData(), a_Import(),
             a_Export(), a_saveLayout(), a_previewLayout() })
        a->setVisible(c);
    // The colour table also needs the Professional mode, which dbAfterConnect sets from the file
    // name.
    a_ColorTable()->setVisible(c && m_Professional);
    for (QAction* a : { a_About(), a_Help(), a_CatInfo() })
        a->setVisible(true);
}

bool Tdm::HasSwitch(const QString& letters) const
{
    // Example: with parameters "data.ini -d", HasSwitch("D") is true. "-dx" does not match, and a
    // lone "-" fails the size test.
    for (const QString& p : m_params)
        if (p.size() > 1 && (p.at(0) == QLatin1Char('-') || p.at(0) == QLatin1Char('/'))
            && p.mid(1).compare(letters, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// --- print requests, import, export and the batch

void Tdm::PrintLabels(bool CopyAll, bool Option, bool CheckEmpty)
{
    Tdm_templates* templates = dm_templates();
    if (!templates)
        return;
    TdxMemData* label = templates->MemLabel();
    // Set to 0 when the records are closed; only a positive number is restored later.
    const int current = m_MemData->Active() ? m_MemData->RecNo() : 0;
    // Keeps bound controls from following each row while the copy walks the records.
    // restoreAfterPrint re-enables them on every path.
    m_MemData->DisableControls();
    try {
        if (CopyAll && m_MemData->Active()) {
            if (!label->Active())
                label->Open();
            QStringList fields;
            // Field 0 of MemData is not copied; the field list starts at index 1.
            for (int f = 1; f < m_MemData->FieldCount(); ++f)
                fields << m_MemData->FieldName(f);
            m_MemData->First();
            while (!m_MemData->Eof()) {
                templates->AppendToMemLabel(*m_MemData, fields);
                m_MemData->MoveBy(1);
            }
        }
        // The check follows the copy, so with CopyAll and CheckEmpty an empty MemData raises the
        // error as well.
        if ((!label->Active() || label->RecordCount() == 0) && CheckEmpty)
            throw Exception(GetLangText(QStringLiteral("err_NoData2Print")));
        templates->LabelPrint()->PrintWithDialog(Option);
        // Restoring here lets restoreAfterPrint find the record already in place and skip its own
        // attempt.
        if (current > 0)
            m_MemData->SetRecNo(current);
    } catch (...) {
        restoreAfterPrint(current);
        throw;
    }
    restoreAfterPrint(current);
}

void Tdm::restoreAfterPrint(int recNo)
{
    // MemLabel is closed after every print, whether or not CopyAll filled it.
    if (Tdm_templates* templates = dm_templates())
        templates->MemLabel()->Close();
    if (recNo > 0 && m_MemData->Active() && m_MemData->RecNo() != recNo) {
        // A failure to restore the position is swallowed, so it cannot hide the print's own error
        // or skip EnableControls.
        try {
            m_MemData->SetRecNo(recNo);
        } catch (...) {
            // The records stay where printing left them.
        }
    }
    m_MemData->EnableControls();
}

void Tdm::ExecuteImport()
{
    Tdm_import::ExecuteImport();
}

void Tdm::ExecuteExport()
{
    Tdm_import::ExecuteExport();
}

void Tdm::RunAutoLoad()
{
    // The first parameter is the import profile file, the same path IsAutoLoad requires to be an
    // existing file.
    const QString importSpecFile = m_params.value(0);
    const Tdm_import::AutoLoad autoLoad = Tdm_import::ReadAutoLoad(importSpecFile);
    // Set before opening the file, so the questions in dbBeforeDisconnect and MemDataBeforeClose
    // stay silent during the batch.
    m_autoLoadRunning = true;
    try {
        OpenTemplateFile(autoLoad.TemplateFile);
        if (Tdm_templates* templates = dm_templates()) {
            // An unknown template would print the records on the wrong labels.
            if (!templates->tTemplates()->Active()
                || !templates->tTemplates()->Locate(QStringLiteral("ID"), qint64(autoLoad.TemplateID)))
                throw Exception(LangText("err_autoload_template",
                    { QDir::toNativeSeparators(autoLoad.TemplateFile), QString::number(autoLoad.TemplateID),
                        QDir::toNativeSeparators(importSpecFile) }));
            templates->SelectTemplate(autoLoad.TemplateID);
        }
        Tdm_import::ExecuteImport(importSpecFile);
        // The D switch gives the print's option flag. CheckEmpty makes an import that yields no
        // records an error.
        PrintLabels(true, HasSwitch(QStringLiteral("D")), true);
    } catch (...) {
        // Cleared on failure so later closing asks as usual. On success it stays set, so the close
        // sent next asks nothing.
        m_autoLoadRunning = false;
        throw;
    }
    SendMainMessage(MainMessages::mcClose, 0);
}

void Tdm::DataModuleCreate()
{
    // There is no database location until a template file is opened.
    m_db->SetLocation(QString());
    m_AppDir = QFileInfo(m_exeName).absolutePath();
    if (!m_AppDir.endsWith(QLatin1Char('/')))
        m_AppDir += QLatin1Char('/');
    m_TemplatesDir = m_AppDir + QStringLiteral("templates/");
    // The language file lies next to the program, for example "/p/app.sib" for "/p/app".
    m_LangFile = ChangeFileExt(m_exeName, QStringLiteral(".sib"));
    using namespace MainMessages;
    // The mode and template panels start empty; dbAfterConnect fills them.
    PostStatusText(spVersion, GetFileVersion(m_exeName));
    PostStatusText(spMode, QString());
    PostStatusText(spEmpty, QString());
    PostStatusText(spTemplateFile, QString());
}

QString Tdm::GetLangText(const QString& Key) const
{
    const QString text = m_siLang->Text(Key);
    // Example: a key without text, such as "str_about", is shown as "str_about".
    return text.isEmpty() ? Key : text;
}

QString Tdm::GetIniFileName() const
{
    return ChangeFileExt(m_exeName, QStringLiteral(".ini"));
}

void Tdm::LoadPrinterOffsets(const QString& PrinterName, TPrinterOffsets& Offsets)
{
    // Reset first, so a name that cannot be a section yields zero offsets with Exists false.
    Offsets = TPrinterOffsets();
    if (!IniFile::isValidSectionName(PrinterName))
        return;
    const IniFile ini(GetIniFileName());
    Offsets.Exists = ini.sectionExists(PrinterName);
    Offsets.OffsetX = ini.readInteger(PrinterName, QStringLiteral("OffsetX"), 0);
    Offsets.OffsetY = ini.readInteger(PrinterName, QStringLiteral("OffsetY"), 0);
}

void Tdm::SavePrinterOffsets(const QString& PrinterName, const TPrinterOffsets& Offsets)
{
    // Checked before asking, so an invalid name fails without a question.
    if (!IniFile::isValidSectionName(PrinterName))
        throw Exception(
            LangText("err_offsets_printer_name", { PrinterName, QDir::toNativeSeparators(GetIniFileName()) }));
    if (!Ui().Confirm(GetLangText(QStringLiteral("str_SavePrinterSetup")), UiService::Yes))
        return;
    IniFile ini(GetIniFileName());
    ini.writeInteger(PrinterName, QStringLiteral("OffsetX"), Offsets.OffsetX);
    ini.writeInteger(PrinterName, QStringLiteral("OffsetY"), Offsets.OffsetY);
    ini.save();
}

void Tdm::LoadLanguageFile(TsiLangLinked* Container)
{
    if (Tdm_language* language = dm_language())
        language->LoadLanguageFile(Container);
}

// --- the template database

void Tdm::dbBeforeConnect()
{
    // SQLite files carry no password: nothing to set before connecting.
}

void Tdm::dbAfterConnect()
{
    using namespace MainMessages;
    // Example: "standard.TDBD" counts as Standard, while any other file name, such as "Shop.tdbd",
    // counts as Professional.
    m_Professional
        = QFileInfo(m_db->Location()).fileName().compare(QLatin1String("Standard.tdbd"), Qt::CaseInsensitive) != 0;
    try {
        try {
            // MemDataBeforeOpen copies the fields only while tData is active. That is why the
            // order is: open tData, open MemData, close tData.
            m_tData->SetTableName(QStringLiteral("UserData"));
            m_tData->Open();
            try {
                m_MemData->Open();
            } catch (...) {
                // tData is closed also when MemData fails to open, then the error goes on.
                m_tData->Close();
                throw;
            }
            m_tData->Close();
            m_tcolorTable->Open();
            // Each required colour column is looked up by name; a failed lookup ends the connect.
            CheckColorTableFields(*m_tcolorTable);
            if (Tdm_templates* templates = dm_templates())
                templates->tTemplates()->Open();
        } catch (const ETooManyColumns& e) {
            // The column-limit error becomes the translated message naming the table and its
            // column count.
            throw TooManyColumns(e);
        }
        PostStatusText(spMode, m_Professional ? QStringLiteral("Professional") : QStringLiteral("Standard"));
        PostStatusText(spTemplateFile, m_db->Location());
        // Tells the main window to show the work area; dbBeforeDisconnect sends 0 to hide it.
        SendMainMessage(mcWorkArea, 1);
    } catch (...) {
        try {
            m_db->Disconnect();
        } catch (...) {
            // Its own handler failed: the connection still goes.
            const auto hook = m_db->BeforeDisconnect;
            m_db->BeforeDisconnect = nullptr;
            m_db->Disconnect();
            m_db->BeforeDisconnect = hook;
        }
        m_db->SetLocation(QString());
        throw;
    }
}

bool Tdm::OfferReload(const Exception& error)
{
    // Only ERecordChanged is handled; every other error returns false to the guard.
    const auto* changed = dynamic_cast<const ERecordChanged*>(&error);
    if (!changed)
        return false;
    TSqlTable* table = changed->Table;
    // The change that was refused is dropped either way: the row cannot take it as it stands.
    if (table && table->Active() && table->State() != TDataSetState::dsBrowse)
        table->Cancel();
    // The table name picks the message: "colortable" in any letter case gets the colour text,
    // every other table the template text.
    const bool colours = table && table->TableName().compare(QLatin1String("colortable"), Qt::CaseInsensitive) == 0;
    // After No, or without an active table, the error still counts as handled and nothing is
    // reloaded.
    if (!Ui().Confirm(GetLangText(colours ? QStringLiteral("str_colorChanged") : QStringLiteral("str_templateChanged")))
        || !table || !table->Active())
        return true;
    // The reload runs under its own guard, so a failure there is reported separately from the
    // original error.
    Guarded([&] {
        Tdm_templates* templates = dm_templates();
        // The user chose the stored template: its layout replaces any change unasked.
        if (templates && table == templates->tTemplates())
            templates->ReloadTemplates();
        else
            table->Refresh();
    });
    return true;
}

void Tdm::dbBeforeDisconnect()
{
    using namespace MainMessages;
    // Cancel keeps the database open with the changed Standard layout.
    if (Tdm_templates* templates = dm_templates(); templates && !m_autoLoadRunning)
        if (!templates->QuerySaveLabelDesign())
            Abort();
    // Closing MemData may ask to save the records through MemDataBeforeClose, and may abort the
    // disconnect there too.
    m_MemData->Close();
    if (Tdm_templates* templates = dm_templates()) {
        templates->MemLabel()->Close();
        templates->idxMap()->Close();
    }
    m_db->CloseDataSets();
    PostStatusText(spMode, QString());
    SendMainMessage(mcWorkArea, 0);
}

void Tdm::CheckTemplateFile(const QString& FileName) const
{
    // A separate connection leaves the open database, its tables and its hooks untouched; the
    // local objects are destroyed on return.
    TSqlDatabase probe;
    probe.SetLocation(QFileInfo(FileName).absoluteFilePath());
    probe.Connect();
    TSqlTable userData, colors, templates;
    userData.SetDatabase(&probe);
    userData.SetTableName(QStringLiteral("UserData"));
    userData.SetStructureOnly(true);
    try {
        userData.Open();
        CheckUserDataFields(userData);
        colors.SetDatabase(&probe);
        // Uses the same table name as the live colour table, so the probe checks what a connect
        // would open.
        colors.SetTableName(m_tcolorTable->TableName());
        colors.Open();
        CheckColorTableFields(colors);
        templates.SetDatabase(&probe);
        templates.SetTableName(QStringLiteral("templates"));
        templates.Open();
    } catch (const ETooManyColumns& e) {
        throw TooManyColumns(e);
    }
}

Exception Tdm::TooManyColumns(const ETooManyColumns& error) const
{
    return Exception(FillLangText(
        GetLangText(QStringLiteral("err_TooManyColumns")), { error.Table, QString::number(error.Columns) }));
}

void Tdm::CheckUserDataFields(const TSqlTable& table)
{
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TFieldDef def = table.FieldDef(i);
        if (def.DataType == ftUnknown)
            continue;
        // Example: a 255-character column name, or one with a character outside Windows-1252,
        // raises err_db_column_name naming the file, column, table and limit.
        if (!Win1252::canEncode(def.Name) || def.Name.size() > kMaxStoredNameLength)
            throw Exception(LangText("err_db_column_name",
                { QDir::toNativeSeparators(table.Database()->Location()), def.Name, table.TableName(),
                    QString::number(kMaxStoredNameLength) }));
    }
}

void Tdm::CheckColorTableFields(const TSqlTable& table)
{
    for (const char* field : { "CHAR", "FontColor", "FontName", "FontSize", "FontStyle", "BackColor", "FontOutline" })
        table.FieldByName(QLatin1String(field));
}

void Tdm::OpenTemplateFile(const QString& FileName)
{
    // The open file again, or no name at all: nothing to do. A closed file opens again.
    if (FileName.isEmpty() || (IsConnected() && SameFile(FileName, m_db->Location())))
        return;
    // A file that cannot be used is refused while the open one stays open.
    if (IsConnected())
        CheckTemplateFile(FileName);
    // CloseTemplateFile asks first. Answering No, or a cancelled save question, leaves the old
    // file connected.
    if (IsConnected())
        CloseTemplateFile();
    // The old file is still open, so the new one is not opened.
    if (IsConnected())
        return;
    // An absolute location keeps the later SameFile and status text independent of the working
    // directory.
    m_db->SetLocation(QFileInfo(FileName).absoluteFilePath());
    try {
        m_db->Connect();
    } catch (...) {
        // A refused file is not remembered: choosing it again tries again.
        if (!m_db->Connected())
            m_db->SetLocation(QString());
        throw;
    }
}

void Tdm::CloseTemplateFile()
{
    if (Ui().Confirm(GetLangText(QStringLiteral("str_close_template"))))
        m_db->Disconnect();
}

void Tdm::SelectTemplateFile()
{
    const QString file = Ui().OpenFileName(
        QStringLiteral("Vorlagendatei öffnen"), m_TemplatesDir, QStringLiteral("Tavindor 2.0 (*tdbd)"));
    if (!file.isEmpty())
        OpenTemplateFile(QFileInfo(file).absoluteFilePath());
}

bool Tdm::IsConnected() const
{
    return m_db->Connected();
}

bool Tdm::IsAutoLoad() const
{
    const QString first = m_params.value(0);
    // Only a regular file counts. A folder or a missing path as the first parameter means a normal
    // start.
    return !first.isEmpty() && QFileInfo(first).isFile();
}

// --- the label records

bool Tdm::IsDataModified() const
{
    // The flag lives in MemData's Tag: 1 means changed, and any other value reads as unchanged.
    return m_MemData->Tag() == 1;
}

void Tdm::SetDataModified(bool Value)
{
    m_MemData->SetTag(Value ? 1 : 0);
}

void Tdm::MemDataBeforeOpen()
{
    // A closed tData has no fields to give (a data file is being loaded): keep the ones we have.
    if (m_tData->Active()) {
        // Names are checked before they become MemData's and MemLabel's fields, so a name a data
        // file could not store stops the open.
        CheckUserDataFields(*m_tData);
        m_MemData->CreateFieldsFromDataSet(m_tData);
        if (Tdm_templates* templates = dm_templates())
            templates->MemLabel()->CreateFieldsFromDataSet(m_tData);
    }
    SetDataModified(false);
}

void Tdm::MemDataAfterPost()
{
    SetDataModified(true);
}

void Tdm::MemDataBeforeClose()
{
    // Nothing is asked during the batch or for unchanged records.
    if (m_autoLoadRunning || !IsDataModified())
        return;
    if (!Ui().Confirm(GetLangText(QStringLiteral("str_save_data")), UiService::Yes))
        return;
    // Yes, then no file: what asked is cancelled, the records stay.
    if (!SaveData())
        Abort();
}

bool Tdm::SaveData()
{
    const QString chosen
        = Ui().SaveFileName(QString(), ChangeFileExt(m_db->Location(), QStringLiteral(".tvd2")), kLabelDataFilter);
    if (chosen.isEmpty())
        return false;
    const QString name = LabelDataFileName(chosen);
    // Label data written over a file the program holds would lose it (the template database
    // would go on writing into a deleted file).
    const QString use = FileInUse(name);
    if (!use.isEmpty())
        throw Exception(
            FillLangText(GetLangText(QStringLiteral("err_data_file_in_use")), { QDir::toNativeSeparators(name), use }));
    // The dialog does not ask about overwriting.
    if (QFileInfo::exists(name)
        && !Ui().Confirm(GetLangText(QStringLiteral("str_overwrite_file"))
                             .replace(QLatin1String("%s"), QDir::toNativeSeparators(name))))
        return false;
    // If writing throws, the modified flag stays set and the records still count as unsaved.
    SaveToBinaryFile(*m_MemData, name);
    SetDataModified(false);
    return true;
}

QString Tdm::FileInUse(const QString& FileName) const
{
    // The database counts only while connected; the settings and language files always count.
    if (IsConnected() && SameFile(FileName, m_db->Location()))
        return GetLangText(QStringLiteral("str_file_use_database"));
    if (SameFile(FileName, GetIniFileName()))
        return GetLangText(QStringLiteral("str_file_use_settings"));
    if (SameFile(FileName, m_LangFile))
        return GetLangText(QStringLiteral("str_file_use_language"));
    return QString();
}

void Tdm::LoadData()
{
    const QString chosen
        = Ui().OpenFileName(QString(), ChangeFileExt(m_db->Location(), QStringLiteral(".tvd2")), kLabelDataFilter);
    if (chosen.isEmpty())
        return;
    QStringList notLoaded;
    // notLoaded receives the names of fields from the file that were not loaded into MemData.
    LoadFromBinaryFile(*m_MemData, chosen, &notLoaded);
    // Cleared after loading, so the records just read count as saved.
    SetDataModified(false);
    if (!notLoaded.isEmpty())
        Ui().ShowMessage(FillLangText(GetLangText(QStringLiteral("str_fields_not_loaded")),
            { QDir::toNativeSeparators(chosen), notLoaded.join(QStringLiteral(", ")) }));
}

// --- the colour table

void Tdm::tcolorTableAfterInsert()
{
    TFont defaultFont;
    const IMainWindow* window = MainWindow();
    // The main window's font gives the new row its font colour, size and name. A
    // default-constructed TFont is used when there is none.
    const TFont* font = window && window->MainFont() ? window->MainFont() : &defaultFont;
    TSqlTable* t = m_tcolorTable;
    try {
        t->SetFieldValue(t->FieldByName(QStringLiteral("CHAR")), QStringLiteral("???"));
        t->SetFieldValue(t->FieldByName(QStringLiteral("BackColor")), qint64(0xFFFFFF));
        // Cast through int32_t, so the colour is stored as a signed 32-bit number in the qint64
        // field.
        t->SetFieldValue(t->FieldByName(QStringLiteral("FontColor")), qint64(int32_t(font->Color())));
        t->SetFieldValue(t->FieldByName(QStringLiteral("FontSize")), font->Size());
        t->SetFieldValue(t->FieldByName(QStringLiteral("FontName")), font->Name());
        // Posting at once stores the defaults. On failure the insert is cancelled, so no row is
        // left in insert state.
        t->Post();
    } catch (...) {
        t->Cancel();
        throw;
    }
}

// --- styles and the completion list

void Tdm::tiAutoEditPropertiesNewLookupDisplayText(QObject* Sender, const QString& AText)
{
    const auto* editor = qobject_cast<QLineEdit*>(Sender);
    const QCompleter* completer = editor ? editor->completer() : nullptr;
    // Only a line editor whose completer model belongs to a TAutoCompleteItem gets the text added.
    if (TAutoCompleteItem* item = completer ? TAutoCompleteItem::OfModel(completer->model()) : nullptr)
        item->AddItemTo(completer->model(), AText);
}

// --- messages to the main window

qint32 Tdm::SendMainMessage(MainMessages::TMainCommandCode Code, qint32 Value)
{
    IMainWindow* window = MainWindow();
    // Returns 0 when no main window exists.
    return window ? window->MainCommand(Code, Value) : 0;
}

void Tdm::PostStatusText(MainMessages::TStatusPanel Panel, const QString& Text)
{
    if (IMainWindow* window = MainWindow())
        window->StatusText(Panel, Text);
}
