#pragma once
#include <cmath>
#include <cstdint>

// The rounding rules the program's arithmetic depends on.
// Round: nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int Round(double v)
{
    return int(std::nearbyint(v));
}
inline int64_t Round64(double v)
{
    return int64_t(std::nearbyint(v));
}
// Trunc: cut toward zero.
inline int Trunc(double v)
{
    return int(std::trunc(v));
}
// div: integer division toward zero (C++ does that already; named for readability).
inline int Div(int a, int b)
{
    return a / b;
}
// MulDiv as the Windows one: a*b/c with 64-bit intermediate, rounded half away from zero.
int MulDiv(int a, int b, int c);
// RoundTo(v, 2 decimals): Round(v / 0.01) hundredths. Dividing by 100 gives the double nearest
// to the decimal value (2990 * 0.01 would give 29.900000000000002).
inline double RoundTo2(double v)
{
    return double(Round64(v / 0.01)) / 100.0;
}
