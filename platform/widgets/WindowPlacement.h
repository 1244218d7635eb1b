#pragma once

class QWidget;

// Where a window opens that another window (its owner) opens: centred on the owner, or beside
// it. Either way wholly on the owner's screen and never over a main window's menu bar.
enum class Placement { Centred, Beside };
void PlaceWindow(QWidget* window, const QWidget* owner, Placement placement);
