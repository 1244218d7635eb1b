#pragma once

// The screen's pixels per inch, one value for the whole program. Taken from the primary
// screen on first use; tests fix it at 96.
namespace Screen
{
int PixelsPerInch();
void SetPixelsPerInch(int ppi);
} // namespace Screen
