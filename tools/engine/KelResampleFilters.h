// Radial filters of the any-angle renderer: a name, a support radius in
// source pixels and a kernel of the distance.
#pragma once

#include <array>

struct TKelResampleFilter {
    const char* Name;
    double Radius;
    double (*Kernel)(double t);
};

// Row 0 stands for nearest neighbour and is never evaluated; the tool
// selects only rows 0 and 2.
extern const std::array<TKelResampleFilter, 7> ResampleFilters;
constexpr int HermiteFilterIndex = 2;

inline double HermiteKernel(double t) {
    return t < 1.0 ? (2.0 * t - 3.0) * (t * t) + 1.0 : 0.0;
}
