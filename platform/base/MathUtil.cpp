/*
 * Computes a*b/c through a 64-bit product; a divisor of 0 returns -1.
 */
#include "base/MathUtil.h"

int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const int64_t p = int64_t(a) * int64_t(b);
    const bool neg = (p < 0) != (c < 0);
    const int64_t ap = p < 0 ? -p : p;
    const int64_t ac = c < 0 ? -int64_t(c) : int64_t(c);
    // Adding half the divisor to the magnitude rounds halves away from zero: -7*1/2 gives (7+1)/2
    // = 4, then -4.
    const int64_t q = (ap + ac / 2) / ac;
    return int(neg ? -q : q);
}
