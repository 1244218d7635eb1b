#pragma once
#include <QIcon>
#include <QPixmap>

// The main window's own pictures, drawn here: no picture file ships with the program.
namespace TfmainImages
{
// A small stack of colour-coded filing labels, at side x side pixels on a transparent ground.
QPixmap Picture(int side);
// The program's icon in the usual sizes.
QIcon WindowIcon();
} // namespace TfmainImages
