/*
 * Stores the installed main window and decodes status-message text arguments.
 */
#include "MainMessages.h"

namespace
{
IMainWindow* g_mainWindow = nullptr;
}

IMainWindow* MainWindow()
{
    return g_mainWindow;
}

void SetMainWindow(IMainWindow* window)
{
    g_mainWindow = window;
}

QString MainMessages::StatusText(qintptr lParam)
{
    if (lParam == 0)
        return QString();
    // lParam must point to a null-terminated UTF-16 string.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(lParam));
}
