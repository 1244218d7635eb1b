/*
 * Saves widget screenshots for inspection into a folder chosen by TAVINDOR_SHOTS_DIR or by the
 * caller.
 */
#include "support_Shots.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QWidget>

namespace Shots
{
QString folder(const QString& fallback)
{
    const QString dir
        = qEnvironmentVariableIsEmpty("TAVINDOR_SHOTS_DIR") ? fallback : qEnvironmentVariable("TAVINDOR_SHOTS_DIR");
    QDir().mkpath(dir);
    return dir;
}

bool save(QWidget* w, const QString& folder, const QString& name)
{
    const QString file = folder + QLatin1Char('/') + name;
    if (!w->grab().save(file + QStringLiteral(".png")))
        return false;
    // The external import command runs on the root window only on the xcb platform, and its exit
    // status is ignored.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QProcess::execute(QStringLiteral("import"),
            { QStringLiteral("-window"), QStringLiteral("root"), file + QStringLiteral("-screen.png") });
    return true;
}
} // namespace Shots
