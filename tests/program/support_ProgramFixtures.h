#pragma once
#include "PdfTools.h"
#include "Program.h"
#include "ScriptedUi.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class TdxMemData;
class TfLabelPrintDialog;

namespace ProgramFixtures
{
// The built databases and language file.
QString builtTemplatesDir();
QString builtLanguageFile();

// A program folder of its own: the language file and the shipped template databases under
// "templates/", and the program file a link to the running test, so that its version shows.
struct ProgramFolder {
    QString dir;
    QString exe;
    ProgramFolder();
    QString templatesDir() const { return dir + QStringLiteral("/templates/"); }
    QString standardDb() const { return templatesDir() + QStringLiteral("Standard.tdbd"); }
    QString professionalDb() const { return templatesDir() + QStringLiteral("Farbcode.tdbd"); }
};

// The program started as a user starts it, with a scripted UI installed for its lifetime and
// the import's closing message kept instead of shown.
struct Program {
    ProgramFolder folder;
    ScriptedUi ui;
    QStringList closingMessages;
    std::unique_ptr<TProgram> program;
    explicit Program(const QStringList& params = {});
    ~Program();
    Tfmain* fmain() const { return program->fmain(); }
    // Opens a template database the way the user's command does (errors shown, not thrown).
    bool open(const QString& path);
    // Shows the main window (at that size, when given), waits until it is exposed, then opens.
    bool showAndOpen(const QString& path, const QSize& size = QSize());
    // Appends and posts one record of texts, fields 1, 2 ... in order.
    void addRecord(const QStringList& values);
    // Every record of the label records, "value|value|..." from field 1 on.
    QStringList records() const;
};

// The dialog prints on that queue.
void printOn(TfLabelPrintDialog& dialog, const QString& queue);

// Every record of an in-memory dataset, "value|value|..." from field 1 on, read without
// moving its cursor.
QStringList rowsOf(const TdxMemData& data);

// Helpers of the printed output.
using PdfTools::pdfPages;
using PdfTools::pdfText;

// Values of a templates record read straight from the file (its own connection).
QVariant templateValue(const QString& db, const QString& column, int id);
} // namespace ProgramFixtures
