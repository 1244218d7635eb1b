/*
 * Caches one pixels-per-inch value for the program, read from the primary screen's logical DPI, or
 * 96 when there is no GUI application or screen.
 */
#include "base/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace
{
int g_ppi = 0;
}

int Screen::PixelsPerInch()
{
    // A value of zero or below, including one set through SetPixelsPerInch, is detected again on
    // the next call.
    if (g_ppi <= 0) {
        int ppi = 96;
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            if (QScreen* s = app->primaryScreen())
                ppi = qRound(s->logicalDotsPerInchX());
        }
        g_ppi = ppi > 0 ? ppi : 96;
    }
    return g_ppi;
}

void Screen::SetPixelsPerInch(int ppi)
{
    g_ppi = ppi;
}
