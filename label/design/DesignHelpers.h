#pragma once
#include <QString>

class TComponent;

// The pixels an element's place or size may have, on either side of 0: beyond it no label is
// meaningful, and sums of two of them still fit an int.
constexpr int kMaxPixels = 1000000000;

// Millimetres to pixels at a zoom in per cent: Round(screen pixels of mm * zoom / 100).
// Throws Exception when the zoom is not positive or the result does not fit an int.
int MMToPixelsZoom(int zoom, double mm);
// Pixels back to millimetres at a zoom, rounded to 0.01 mm.
double PixelsToMMZoom(int px, int zoom);
// The class name without its first letter and the first number that makes the name unique
// among the owner's components ("TDesignShape" gives "DesignShape1", "DesignShape2" ...).
QString MakeUniqueName(const TComponent* owner, const QString& className);
