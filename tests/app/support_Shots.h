#pragma once
#include <QString>

class QWidget;

namespace Shots
{
// TAVINDOR_SHOTS_DIR when set, else fallback; made when missing.
QString folder(const QString& fallback);
// Saves the widget's picture as folder/name.png and, on a real X server, the whole screen as
// folder/name-screen.png. False when the picture could not be saved.
bool save(QWidget* w, const QString& folder, const QString& name);
} // namespace Shots
