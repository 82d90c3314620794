// The computational core of rotation: any-angle renderings of the untouched
// source at the accumulated angle, exact quarter and half turns of the
// working image, the record of uncovered output pixels and the automatic
// crop derived from it. The rotation tool owns one engine and binds it to
// the current document through IKelRotationTarget.
#pragma once

#include "core/KelTypes.h"
#include "tools/engine/KelOutsideMask.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/engine/KelRotationProgress.h"
#include "tools/engine/KelRotationTarget.h"

#include <cstdint>

class TKelRotationEngine {
public:
    explicit TKelRotationEngine(IKelRotationTarget* target = nullptr,
                                IKelRotationProgress* progress = nullptr);

    // Not owned; the engine does nothing without a target.
    void SetTarget(IKelRotationTarget* target) { Target = target; }
    // Not owned; nullptr: progress goes nowhere and nothing stops a
    // rendering.
    void SetProgress(IKelRotationProgress* progress);

    // Angle = value brought into [-pi, pi] by whole turns. A value that is
    // not finite leaves Angle unchanged.
    void NormalizeAngle(long double value);
    // Renders the source at Angle into the working image (when NeedsRender),
    // then sets or clears the crop rectangle. False, with the steps after the
    // pixels skipped, when the target asked to stop (the image is partial),
    // refused memory, or its pixels are not 24-bit. An error thrown by the
    // target's progress reaches the caller.
    bool RenderRotation();
    // kind 1 turns the working image anticlockwise, 2 by half a turn, 3
    // clockwise, exactly; the crop rectangle turns with it. False for another
    // kind, pixels that are not 24-bit, or refused memory.
    bool QuarterTurn(int kind);
    // Output position to source position at Angle and the last centres.
    void MapToSource(long double x, long double y, long double& sx, long double& sy) const;
    // Source colour (B, G, R) at a fractional position with filter row
    // FilterIndex.
    void SampleFiltered(double sx, double sy, uint8_t* pixel) const;
    // The largest clean rectangle around the centre of OutsideMask, right and
    // bottom exclusive; empty for an empty mask.
    void ComputeAutoCropRect(TRect& rect) const;
    // The largest clean rectangle centred in OutsideMask whose sides are in
    // the ratio ratioWidth:ratioHeight (the height rounded to whole pixels,
    // at least one); empty when not even that fits.
    void ComputeKeepAspectCropRect(TRect& rect, int ratioWidth, int ratioHeight) const;
    static bool PointInImage(int x, int y, int maxX, int maxY) {
        return x >= 0 && x <= maxX && y >= 0 && y <= maxY;
    }

    // Accumulated rotation of the source in radians, anticlockwise positive.
    long double Angle = 0;
    // 0: nearest neighbour; 2: the Hermite row of ResampleFilters.
    uint8_t FilterIndex = 0;
    // 0: no automatic crop; 2: automatic crop.
    uint8_t AutoCropMode = 0;
    // With the automatic crop: keep the source's width:height, swapped when
    // Angle is nearer an odd quarter turn, rather than take the largest
    // clean rectangle of any shape.
    bool KeepAspect = false;
    // True where the output pixel lies outside the turned source; [x][y].
    TKelOutsideMask OutsideMask;
    bool NeedsRender = true;
    // Rotation centres of the last rendering, in pixels.
    TKelDoublePoint SourceCenter;
    TKelDoublePoint DestCenter;
    // Threads an any-angle rendering may use, the calling one included. The
    // target and the progress are only ever called from the calling thread,
    // and never while a helper writes pixels.
    int ThreadCount;

private:
    // Fills the working image in waves of columns: the calling thread takes
    // the progress steps of a wave (and any stop request) while the helpers
    // wait, then all threads render it. False when stopped.
    bool RenderColumns(const TKelPixels& source, TKelPixels& target,
                       const TKelRotationGeometry& geometry);
    TKelRotationGeometry Geometry() const;

    IKelRotationTarget* Target;
    IKelRotationProgress* Progress;
};
