#pragma once
#include "MainMessages.h"
#include "ScriptedUi.h"
#include "Tdm.h"
#include "Tdm_language.h"
#include "Tdm_templates.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <memory>

namespace TemplateFixtures
{

// The main window as the data modules see it: records every message as text,
// "cmd <code> <argument>" or "status <panel> <text>".
class MessageRecorder : public IMainWindow
{
public:
    QStringList log;
    qint32 MainCommand(MainMessages::TMainCommandCode Code, qint32 Value) override;
    void StatusText(qint32 Panel, const QString& Text) override;
};

// A scripted UI that also keeps the folder or proposed name and the filter of each file dialog.
class RecordingUi : public ScriptedUi
{
public:
    QStringList dialogDirs, dialogFilters;
    QString OpenFileName(const QString& title, const QString& dir, const QString& filter) override;
    QString SaveFileName(const QString& title, const QString& dir, const QString& filter) override;
};

// The columns of "UserData" in the sample databases.
QString defaultUserData();
// Every column of "templates".
QString templatesColumns();

// An SQLite file with the three tables (a table whose column list is empty is left out).
// colortable gets the rows '1' and 'A', templates one row "Etikett" (5 fields, no other values).
QString makeTemplateDb(const QString& path, const QString& userDataColumns = defaultUserData(),
    const QString& colortableColumns = QString(), const QString& templatesColumns = QString());

// The main and the template data module, whose program lies in a fresh folder, with a
// recording main window and a scripted UI installed for their lifetime, and no command-line
// parameters.
struct Fixture {
    QString dir;
    MessageRecorder messages;
    ScopedMainWindow window { &messages };
    RecordingUi ui;
    ScopedUi scopedUi { &ui };
    Tdm module;
    Tdm_templates templates;
    Fixture();
    // A database in the fixture's folder.
    QString db(const QString& name, const QString& userDataColumns = defaultUserData());
    // Opens a file the way a user's command does: an error is shown, never thrown.
    bool open(const QString& path);
    // Appends and posts one record of texts (fields 1, 2 ...).
    void addRecord(const QStringList& values);
};

// A shipped database of the build copied into the fixture's folder and opened, with the
// language file read; the template of that name current (without a name: the first).
struct Shipped : Fixture {
    std::unique_ptr<Tdm_language> language;
    explicit Shipped(const QString& database, const QString& templateName = QString());
};

// The 1-based record columns the current template prints as text.
QList<int> printedColumns(Fixture& f);
// The label cells of the template data module's print job, in millimetres from the page's
// top-left corner at the resolution it printed last, widened by 0.2 mm for rounding.
QList<QRectF> labelCellsMM(Fixture& f);

} // namespace TemplateFixtures
