/*
 * Defines the kernels of the filter table, each a function of the distance t, and the table that
 * pairs them with names and radii. Every kernel but Box returns zero from its radius on. The
 * pieces of each kernel meet at the break points: Bell gives 0.5 on both sides of t = 0.5, and
 * B-spline gives 1/6 and Mitchell 1/18 on both sides of t = 1.
 */
#include "tools/engine/KelResampleFilters.h"

#include <cmath>
#include <numbers>

namespace {

double BoxKernel(double) {
    return 1.0;
}

double TriangleKernel(double t) {
    return t < 1.0 ? 1.0 - t : 0.0;
}

double BellKernel(double t) {
    if (t < 0.5)
        return 0.75 - t * t;
    if (t < 1.5)
        return 0.5 * (t - 1.5) * (t - 1.5);
    return 0.0;
}

double BSplineKernel(double t) {
    if (t < 1.0)
        return 0.5 * t * t * t - t * t + 2.0 / 3.0;
    if (t < 2.0)
        return (2.0 - t) * (2.0 - t) * (2.0 - t) / 6.0;
    return 0.0;
}

// Mitchell-Netravali with B = C = 1/3.
double MitchellKernel(double t) {
    if (t < 1.0)
        return 7.0 / 6.0 * t * t * t - 2.0 * t * t + 8.0 / 9.0;
    if (t < 2.0)
        return -7.0 / 18.0 * t * t * t + 2.0 * t * t - 10.0 / 3.0 * t + 16.0 / 9.0;
    return 0.0;
}

double Sinc(double x) {
    // Sinc(0) is taken as its limit 1 rather than dividing zero by zero.
    if (x == 0.0)
        return 1.0;
    const double a = std::numbers::pi * x;
    return std::sin(a) / a;
}

double Lanczos3Kernel(double t) {
    return t < 3.0 ? Sinc(t) * Sinc(t / 3.0) : 0.0;
}

} // namespace

const std::array<TKelResampleFilter, 7> ResampleFilters = {{
    {"No (quickest)", 0.0, BoxKernel},
    {"Triangle (quick)", 1.0, TriangleKernel},
    {"Hermite", 1.0, HermiteKernel},
    {"Bell", 1.5, BellKernel},
    {"B-Spline", 2.0, BSplineKernel},
    {"Mitchell", 2.0, MitchellKernel},
    {"Lanczos3 (slow)", 3.0, Lanczos3Kernel},
}};
