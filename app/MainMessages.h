#pragma once
#include <QString>
#include <QtGlobal>

// The two window messages by which the data modules talk to the main window. They are sent,
// not posted: the sender goes on only after the main window has handled them.
namespace MainMessages
{
constexpr quint32 WM_USER = 1024;
// WParam: a command code (TMainCommandCode), LParam: its argument.
constexpr quint32 MainCommand = WM_USER + 1;
// WParam: a status-bar panel, LParam: the address of a zero-terminated UTF-16 text, or 0
// for an empty text (StatusText reads it).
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

// The text that LParam of a StatusTextMessage points at.
QString StatusText(qintptr lParam);
} // namespace MainMessages

class TFont;

// Implemented by the main window; the data modules reach it through MainWindow().
class IMainWindow
{
public:
    virtual ~IMainWindow() = default;
    // Handles one message synchronously and returns its result.
    virtual qint32 MainMessage(quint32 Msg, qint32 WParam, qintptr LParam) = 0;
    // The window's font (new colour-table rows take it); nullptr: the default font.
    virtual const TFont* MainFont() const { return nullptr; }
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
