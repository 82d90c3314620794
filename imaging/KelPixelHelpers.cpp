/*
 * Rounded integer scaling, and fitting a size into a box with its proportions kept.
 */
#include "imaging/KelPixelHelpers.h"

#include <cstdlib>
#include <limits>

int Scale(int a, int b, int c) {
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    // Scale(5, 3, 2): 15 / 2 is 7 remainder 1, and 2 * 1 >= 2 rounds it to 8; Scale(-5, 3, 2)
    // gives -8.
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    // |remainder| < |c| <= 2^31, so doubling it cannot overflow.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(c)))
        quotient += (product < 0) == (c < 0) ? 1 : -1;
    if (quotient < std::numeric_limits<int32_t>::min() ||
        quotient > std::numeric_limits<int32_t>::max())
        return -1;
    return static_cast<int>(quotient);
}

bool FitInto(int w, int h, int maxW, int maxH, int& newW, int& newH) {
    if (maxW == 0 || maxH == 0)
        return false;
    // Extended-precision quotients, as the proportions are compared.
    const bool heightLimits =
        static_cast<long double>(h) / maxH >= static_cast<long double>(w) / maxW;
    // A zero divisor would make Scale return -1.
    if ((heightLimits ? h : w) == 0)
        return false;
    if (heightLimits) {
        // FitInto(400, 300, 200, 100): 3 >= 2, so the height limits it; newW = Scale(400, 100,
        // 300) = 133 and newH = 100.
        newW = Scale(w, maxH, h);
        newH = maxH;
    } else {
        newW = maxW;
        newH = Scale(h, maxW, w);
    }
    return true;
}
