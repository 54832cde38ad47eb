#pragma once
// Integer division rounded to the nearest whole number, halves to the even neighbour, the way the
// original tools rounded; done in integers so that ties are found exactly.
#include <cstdint>

namespace gs {

// n / d for d > 0.
inline int64_t RoundDiv(int64_t n, int64_t d)
{
    int64_t q = n / d, r = n % d;
    if (r < 0) {
        --q;
        r += d;
    }
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    return q;
}

} // namespace gs
