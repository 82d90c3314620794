// Filtered source colours of the any-angle renderer: the weighted mean of
// the source pixels within a radial filter's radius of a fractional
// position (source pixels), with double sums, an extended-precision weight
// total, and channels rounded to nearest, halves to even, into bytes B, G, R.
#pragma once

#include "imaging/KelPixels.h"
#include "tools/engine/KelResampleFilters.h"

#include <cstddef>
#include <cstdint>

// Every pixel of the window, column by column, row by row.
void SampleFiltered(const TKelPixels& source, const TKelResampleFilter& filter, double sx,
                    double sy, uint8_t* pixel);

// SampleFiltered with the Hermite row, the same bytes sooner.
void SampleHermite(const TKelPixels& source, double sx, double sy, uint8_t* pixel);
// SampleHermite where the 2 x 2 pixels from (left, top) = floor(sx, sy) lie
// inside the source.
void SampleHermiteInside(const TKelPixels& source, int32_t left, int32_t top, double sx, double sy,
                         uint8_t* pixel);
// Four SampleHermiteInside at once into pixels targetStride bytes apart;
// only on processors with AVX2. None of the 2 x 2 pixels may be the source's
// last pixel (4-byte reads).
void SampleHermiteFour(const TKelPixels& source, const int32_t* left, const int32_t* top,
                       const double* sx, const double* sy, uint8_t* target, ptrdiff_t targetStride);
