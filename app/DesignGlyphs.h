#pragma once
#include <QImage>
#include <QVector>

// The twenty 16 x 16 glyphs of the template data module's image list il_design, by index:
// 0-2 bold, italic, underline; 3 horizontal auto, 4 top, 5 vertical centre, 6 bottom;
// 7-10 the angles 0, 90, 180, 270; 11 print; 12 right, 13 horizontal centre, 14 left;
// 15 vertical auto; 16 font, 17 font colour, 18 outline, 19 background colour.
QVector<QImage> DesignGlyphs();
