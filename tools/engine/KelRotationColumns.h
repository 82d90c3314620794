// The pixel work of an any-angle rendering: fills output columns of the
// working image and the outside mask from the source by inverse mapping.
// Columns are independent; each is walked from its two mapped ends by
// repeated extended-precision additions (replayed exactly by
// TKelExtendedStepper). Work goes in groups of neighbouring columns and
// chunks of rows so that source and target lines stay in cache.
#pragma once

#include "imaging/KelPixels.h"
#include "tools/engine/KelOutsideMask.h"
#include "tools/engine/KelResampleFilters.h"
#include "tools/engine/KelRotationGeometry.h"

#include <cstdint>

class TKelExtendedStepper;

class TKelRotationColumns {
public:
    // Both images 24-bit; the mask has the target's size. filterIndex 0 (or
    // one past the filter table) is nearest neighbour.
    TKelRotationColumns(const TKelPixels& source, TKelPixels& target, TKelOutsideMask& mask,
                        const TKelRotationGeometry& geometry, int filterIndex);

    // Renders output columns [first, last). Disjoint ranges may be rendered
    // on different threads at once.
    void Render(int first, int last) const;

    // Whether rows are copied and Hermite pixels computed with AVX2 several
    // at a time; only where the processor has it. Same bytes either way.
    static void SetVectorKernels(bool enabled);
    static bool VectorKernels();

private:
    struct TLanes;
    struct TColumnWalk;
    struct TPositions;

    void StartWalk(TKelExtendedStepper& x, TKelExtendedStepper& y, int column) const;
    void RenderNearest(int first, int last) const;
    void NearestChunk(TLanes& lanes, int firstRow, int rows) const;
    void StartSegment(TLanes& lanes, int lane) const;

    void RenderFiltered(int first, int last) const;
    void FilteredChunk(const TPositions& positions, int column, int firstRow, int rows,
                       uint64_t* outside) const;
    void HermiteChunk(const TPositions& positions, int column, int firstRow, int rows,
                      uint64_t* outside) const;

    const TKelPixels& Source;
    TKelPixels& Target;
    TKelOutsideMask& Mask;
    TKelRotationGeometry Geometry;
    // Null for nearest neighbour.
    const TKelResampleFilter* Filter;
};
