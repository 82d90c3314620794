// A literal, scalar transcription of the rotation algorithms: every output
// pixel on its own, in the order of the definition, with plain long double
// additions. The engine's blocked, threaded paths are held against it.
#pragma once

#include "core/KelTypes.h"
#include "imaging/KelPixels.h"
#include "tools/engine/KelRotationGeometry.h"

#include <cstdint>
#include <vector>

struct TReferenceRendering {
    int Width = 0;
    int Height = 0;
    // Rows of Width * 3 bytes, blue, green, red.
    std::vector<uint8_t> Pixels;
    // [x][y], true where outside.
    std::vector<std::vector<bool>> Mask;
    TKelDoublePoint SourceCenter;
    TKelDoublePoint DestCenter;
};

TReferenceRendering ReferenceRender(const TKelPixels& source, long double angle, int filterIndex);
void ReferenceSampleFiltered(const TKelPixels& source, int filterIndex, double sx, double sy,
                             uint8_t* pixel);
TRect ReferenceAutoCrop(const std::vector<std::vector<bool>>& mask);

// The turned pixels of b (tight rows of 3-byte pixels) and their size.
std::vector<uint8_t> ReferenceQuarterTurn(const TKelPixels& b, int kind, int& width, int& height);
