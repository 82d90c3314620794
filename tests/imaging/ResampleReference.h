// The fixed-point resampler written out step by step, vertical pass first,
// one row of accumulators, no caching: slow, plain, and the yardstick the
// program's resampler must match byte for byte.
#pragma once

#include "imaging/KelResampler.h"

void ReferenceBuildMappingTable(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi,
                                const TPixelResampler& filter, TMappingTable& table);

void ReferenceResample(TKelPixels& dest, const TRect& destRect, const TRect& clipRect,
                       const TKelPixels& source, const TRect& sourceRect,
                       const TPixelResampler& filter);
