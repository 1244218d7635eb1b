#pragma once
#include <QIcon>

// The images of the action list il_16x16 (indices 0 to 21), from the style's standard icons
// and the design glyphs.
namespace ActionImages
{
constexpr int Count = 22;
// A null icon for an index without an image.
QIcon Icon(int index);
} // namespace ActionImages
