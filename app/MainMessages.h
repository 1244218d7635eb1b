#pragma once
#include <QString>
#include <QtGlobal>

// The codes of the two messages by which the data modules talk to the main window.
namespace MainMessages
{
constexpr quint32 WM_USER = 1024;
// A command code (TMainCommandCode) and its argument.
constexpr quint32 MainCommand = WM_USER + 1;
// A status-bar panel and its text.
constexpr quint32 StatusTextMessage = WM_USER + 2;

enum TMainCommandCode : qint32 {
    mcWorkArea = 0, // argument 0: hide the work area, else show it for the current mode
    mcBuildColumns = 1, // argument: number of data fields to show
    mcPrintSelected = 2,
    mcPrintAll = 3,
    mcClose = 4,
    mcSaveGrid = 5,
    mcClearGrid = 6, // codes 7 and above are ignored
};

// Status-bar panels that the data side writes.
enum TStatusPanel : qint32 { spVersion = 0, spMode = 1, spEmpty = 2, spTemplateFile = 3 };
} // namespace MainMessages

class TFont;

// Implemented by the main window; the data modules reach it through MainWindow().
class IMainWindow
{
public:
    virtual ~IMainWindow() = default;
    // Both calls are sent and wait: they return once the main window has handled them.
    // MainCommand carries out a command (codes 7 and above change nothing) and returns its result.
    virtual qint32 MainCommand(MainMessages::TMainCommandCode Code, qint32 Value) = 0;
    // Sets the text of status-bar panel Panel; an index beyond the last panel is ignored.
    virtual void StatusText(qint32 Panel, const QString& Text) = 0;
    // The window's font (new colour-table rows take it); nullptr: the default font.
    virtual const TFont* MainFont() const { return nullptr; }
    // Ends an edit still open in the records' grid, keeping what was typed; ends the operation
    // (EAbort) when the records refused the value, which stays in its cell.
    virtual void CommitRecordEdit() { }
};

// The main window that messages go to; nullptr while there is none (messages then go nowhere).
IMainWindow* MainWindow();
// Installs the main window (not owned); nullptr removes it.
void SetMainWindow(IMainWindow* window);

// Installs a main window for the lifetime of the guard (tests).
class ScopedMainWindow
{
public:
    explicit ScopedMainWindow(IMainWindow* w)
        : m_previous(MainWindow())
    {
        SetMainWindow(w);
    }
    ~ScopedMainWindow() { SetMainWindow(m_previous); }
    ScopedMainWindow(const ScopedMainWindow&) = delete;
    ScopedMainWindow& operator=(const ScopedMainWindow&) = delete;

private:
    IMainWindow* m_previous;
};
