#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

// The design glyphs (16 x 16): the buttons of the Standard design inspector and the colour
// table's actions, by their index in the template module's image list.
namespace DesignImages
{
// 0 bold, 1 italic, 2 underline, 3 horizontal auto, 4 top, 5 vertical centre, 6 bottom,
// 7 0 degrees, 8 90, 9 180, 10 270, 11 print, 12 right, 13 horizontal centre, 14 left,
// 15 vertical auto, 16 font, 17 font colour, 18 outline, 19 background colour.
constexpr int Count = 20;
QPixmap Image(int index);
QIcon Icon(int index);
// Further glyphs of the template setup: "designer", "clear", "poLeft2Right", "poTop2Bottom".
QIcon Named(const QString& name);
} // namespace DesignImages
