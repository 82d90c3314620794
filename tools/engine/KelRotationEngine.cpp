/*
 * Turns the target's original image by any angle into its working image, or its committed image by
 * quarter turns, and then sets or clears the crop rectangle. RenderRotation sizes the output to
 * the bounding box of the turned source and sizes the outside mask to match. RenderColumns then
 * hands columns to TKelRotationColumns on several threads, in waves that fall between progress
 * reports. The automatic crop reads the outside mask that this rendering filled. Progress always
 * points at an object, so no call has to test it for null.
 */
#include "tools/engine/KelRotationEngine.h"

#include "imaging/KelPixelPermute.h"
#include "tools/engine/KelFilterSampling.h"
#include "tools/engine/KelResampleFilters.h"
#include "tools/engine/KelRotationColumns.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr long double TwoPi = 2 * Pi;
// Radians beyond which whole turns are first removed by remainder: one
// subtraction at a time would take long, and never end once 2 pi is below
// the value's precision.
constexpr long double LargeAngle = 1e6L;

// Columns a rendering thread claims at a time, and claims per thread in one
// wave between progress reports.
constexpr int WorkColumns = 128;
// With 4 threads, a wave is 4 * 2 * 128 = 1024 columns.
constexpr int WaveItemsPerThread = 2;
// Columns of a quarter turn between progress reports.
constexpr int TurnStripColumns = 256;

// Where progress goes when no one follows it.
class TNoProgress final : public IKelRotationProgress {
public:
    void ProgressReset(int) override {}
    void ProgressStep() override {}
    bool StopRequested() override { return false; }
};

// It has no state, so one instance serves every engine.
TNoProgress NoProgress;

} // namespace

// hardware_concurrency may return 0; the max makes that at least one thread.
TKelRotationEngine::TKelRotationEngine(IKelRotationTarget* target, IKelRotationProgress* progress)
    : ThreadCount(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      Target(target) {
    SetProgress(progress);
}

void TKelRotationEngine::SetProgress(IKelRotationProgress* progress) {
    Progress = progress != nullptr ? progress : &NoProgress;
}

// A value that is not finite leaves Angle as it was. After fmod the magnitude is below 2 pi, so
// each loop runs a few times at most. For example, 7 becomes 7 - 2 pi ≈ 0.717. The result lies in
// [-pi, pi].
void TKelRotationEngine::NormalizeAngle(long double value) {
    if (!std::isfinite(value))
        return;
    if (std::fabs(value) > LargeAngle)
        value = std::fmod(value, TwoPi);
    Angle = value;
    while (Angle > Pi)
        Angle -= TwoPi;
    while (Angle < -Pi)
        Angle += TwoPi;
}

TKelRotationGeometry TKelRotationEngine::Geometry() const {
    return TKelRotationGeometry{std::cos(Angle), std::sin(Angle), SourceCenter, DestCenter};
}

void TKelRotationEngine::MapToSource(long double x, long double y, long double& sx,
                                     long double& sy) const {
    Geometry().MapToSource(x, y, sx, sy);
}

// Without a 24-bit original this writes black. Hermite has a sampler of its own.
void TKelRotationEngine::SampleFiltered(double sx, double sy, uint8_t* pixel) const {
    if (Target == nullptr || Target->OriginalPixels().BytesPerPixel != 3) {
        pixel[0] = pixel[1] = pixel[2] = 0;
        return;
    }
    if (FilterIndex == HermiteFilterIndex) {
        SampleHermite(Target->OriginalPixels(), sx, sy, pixel);
        return;
    }
    // An index past the table falls back to its row 0.
    const TKelResampleFilter& filter =
        ResampleFilters[FilterIndex < ResampleFilters.size() ? FilterIndex : 0];
    ::SampleFiltered(Target->OriginalPixels(), filter, sx, sy, pixel);
}

// The pixels are rendered only when NeedsRender is set, but the crop and repaint happen on every
// call. Any early false return leaves NeedsRender set, so the next call tries again.
bool TKelRotationEngine::RenderRotation() {
    if (Target == nullptr)
        return false;
    if (NeedsRender) {
        const TKelPixels& source = Target->OriginalPixels();
        if (source.BytesPerPixel != 3 || !std::isfinite(Angle))
            return false;
        // Output size: the bounding box of the turned source, as reals.
        const long double width = source.Width;
        const long double height = source.Height;
        // For 4 x 3 at angle 0: diagonal 5, cos(phi) = 0.8 and sin(phi) = 0.6, which gives 4 x 3.
        // At a quarter turn it gives 3 x 4.
        const long double diagonal = std::sqrt(width * width + height * height);
        // The max keeps a zero width from dividing by zero.
        const long double phi = std::atan(height / std::max(width, 1.0L));
        const long double outWidth =
            diagonal * std::max(std::fabs(std::cos(Angle + phi)), std::fabs(std::cos(Angle - phi)));
        const long double outHeight =
            diagonal * std::max(std::fabs(std::sin(Angle + phi)), std::fabs(std::sin(Angle - phi)));
        // The centre of a 4-pixel side is 1.5, between pixels 1 and 2. The output centre uses the
        // unrounded size.
        DestCenter = {static_cast<double>((outWidth - 1) / 2),
                      static_cast<double>((outHeight - 1) / 2)};
        SourceCenter = {static_cast<double>((width - 1) / 2),
                        static_cast<double>((height - 1) / 2)};

        const long double roundWidth = std::nearbyint(outWidth);
        const long double roundHeight = std::nearbyint(outHeight);
        constexpr long double MaxSize = std::numeric_limits<int32_t>::max();
        // The negated test also rejects NaN.
        if (!(roundWidth <= MaxSize && roundHeight <= MaxSize))
            return false;
        const int newWidth = static_cast<int>(roundWidth);
        const int newHeight = static_cast<int>(roundHeight);
        if (!OutsideMask.SetSize(newWidth, newHeight) || !Target->SetImageSize(newWidth, newHeight))
            return false;
        TKelPixels& target = Target->WorkingPixels();
        // The target may not have taken the requested size or format.
        if (target.BytesPerPixel != 3 || target.Width != newWidth || target.Height != newHeight)
            return false;
        // One step per column follows in RenderColumns.
        Progress->ProgressReset(newWidth);
        // False means stopped; ImageChanged is skipped and the render stays pending.
        if (!RenderColumns(source, target, Geometry()))
            return false;
        Target->ImageChanged();
    }
    // The crop is computed only in AutoCropMode 2; any other value clears it.
    if (AutoCropMode == 2) {
        TRect rect;
        if (KeepAspect) {
            // The source's proportions as they stand after the quarter turns
            // in Angle: upright after an odd number of them.
            const TKelPixels& source = Target->OriginalPixels();
            // Angle 1.6 gives round(1.02) = 1, which is odd, so the sides swap. Angle -3.1 gives
            // round(1.97) = 2, which is even, so they do not.
            const bool across = std::llround(std::fabs(Angle) / (Pi / 2)) % 2 == 1;
            ComputeKeepAspectCropRect(rect, across ? source.Height : source.Width,
                                      across ? source.Width : source.Height);
        } else
            ComputeAutoCropRect(rect);
        Target->SetCropRect(rect);
    } else {
        Target->ClearCropRect();
    }
    Target->Repaint();
    NeedsRender = false;
    return true;
}

// Thread count is capped by the number of 128-column items: 300 columns give 3 items, so at most 3
// threads. Returns false when progress asks to stop.
bool TKelRotationEngine::RenderColumns(const TKelPixels& source, TKelPixels& target,
                                       const TKelRotationGeometry& geometry) {
    const TKelRotationColumns columns(source, target, OutsideMask, geometry, FilterIndex);
    const int count = target.Width;
    const int threads =
        std::clamp(ThreadCount, 1, std::max(1, (count + WorkColumns - 1) / WorkColumns));
    const int waveColumns = threads * WaveItemsPerThread * WorkColumns;

    // Written by the calling thread while the helpers wait at the barrier.
    int waveFirst = 0;
    int waveLast = 0;
    bool finished = false;
    // Reset before each wave. Relaxed order is enough because the barrier orders it against the
    // wave.
    std::atomic<int> nextItem{0};
    const auto renderWave = [&] {
        for (;;) {
            // Each claim takes the next 128 columns. With waveFirst 0 and waveLast 300, the claims
            // are 0, 128 and 256 (256 to 300), and the claim at 384 returns.
            const int first =
                waveFirst + nextItem.fetch_add(1, std::memory_order_relaxed) * WorkColumns;
            if (first >= waveLast)
                return;
            columns.Render(first, std::min(waveLast, first + WorkColumns));
        }
    };

    // Counts the calling thread and every helper.
    std::barrier sync(threads);
    const auto helper = [&] {
        for (;;) {
            // The first phase starts a wave and the second ends it, so the calling thread does not
            // change the wave bounds while helpers are still rendering. Once finished is set, a
            // helper passes the first phase and returns.
            sync.arrive_and_wait();
            if (finished)
                return;
            renderWave();
            sync.arrive_and_wait();
        }
    };
    std::vector<std::jthread> helpers;
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(helper);
        } catch (const std::system_error&) {
            // Arrives in place of the helper that failed to start and lowers the count for later
            // phases, so each phase still completes.
            sync.arrive_and_drop(); // render with the threads there are
        }
    }

    bool stopped = false;
    try {
        // All progress steps of a wave come before its rendering. On a stop, the wave is cut at
        // the column whose step asked for it: the columns before it are still rendered, and the
        // loop ends.
        for (int done = 0; done < count && !stopped; done = waveLast) {
            waveFirst = done;
            waveLast = std::min(count, done + waveColumns);
            for (int column = waveFirst; column < waveLast; ++column) {
                Progress->ProgressStep();
                if (Progress->StopRequested()) {
                    waveLast = column;
                    stopped = true;
                    break;
                }
            }
            nextItem.store(0, std::memory_order_relaxed);
            sync.arrive_and_wait();
            renderWave();
            sync.arrive_and_wait();
        }
    } catch (...) {
        // An error from the target's progress: release the waiting helpers
        // before it goes on to the caller.
        finished = true;
        sync.arrive_and_wait();
        throw;
    }
    // The helpers see finished after this phase and return; the jthreads join when the vector is
    // destroyed.
    finished = true;
    sync.arrive_and_wait();
    return !stopped;
}

// Works from the committed buffer, not the original, and swaps width and height unless the turn is
// a half turn, so 4 x 3 turned anticlockwise gives 3 x 4. It renders strips of 256 target columns,
// with progress stepped per column.
bool TKelRotationEngine::QuarterTurn(int kind) {
    if (Target == nullptr || kind < TurnAnticlockwise || kind > TurnClockwise)
        return false;
    const TKelPixels& committed = Target->CommittedBuffer();
    if (committed.BytesPerPixel != 3)
        return false;
    const int width = committed.Width;
    const int height = committed.Height;
    const int newWidth = kind == TurnHalf ? width : height;
    const int newHeight = kind == TurnHalf ? height : width;
    if (!Target->SetImageSize(newWidth, newHeight))
        return false;
    TKelPixels& target = Target->WorkingPixels();
    if (target.BytesPerPixel != 3 || target.Width != newWidth || target.Height != newHeight)
        return false;

    for (int first = 0; first < newWidth; first += TurnStripColumns) {
        const int last = std::min(newWidth, first + TurnStripColumns);
        for (int column = first; column < last; ++column)
            Progress->ProgressStep();
        // A zero height still steps progress for every column.
        if (newHeight == 0)
            continue;
        // A strip of target columns and the band of the committed image that
        // turns into it.
        TRect band;
        // Anticlockwise, target columns [first, last) come from committed rows [first, last). A
        // half turn takes committed columns [width - last, width - first), and clockwise takes
        // rows [height - last, height - first).
        if (kind == TurnAnticlockwise)
            band = Rect(0, first, width, last);
        else if (kind == TurnHalf)
            band = Rect(width - last, 0, width - first, height);
        else
            band = Rect(0, height - last, width, height - first);
        // Both start at the band's or the strip's first pixel and keep their image's stride.
        TKelPixels from, to;
        from.Wrap(Rect(0, 0, band.Width(), band.Height()),
                  committed.PixelAddress(committed.Left + band.Left, committed.Top + band.Top),
                  committed.PixelFormat, committed.Stride);
        to.Wrap(Rect(0, 0, last - first, newHeight),
                target.PixelAddress(target.Left + first, target.Top), target.PixelFormat,
                target.Stride);
        TurnPixels(from, to, kind);
    }
    Target->ImageChanged();

    // The crop rectangle turns with the picture, so it frames the same part.
    if (Target->HasCropRect()) {
        const TRect r = Target->GetCropRect();
        // Anticlockwise with width 4, (1,0,3,2) becomes (0,1,2,3).
        if (kind == TurnAnticlockwise)
            Target->SetCropRect(Rect(r.Top, width - r.Right, r.Bottom, width - r.Left));
        else if (kind == TurnHalf)
            Target->SetCropRect(
                Rect(width - r.Right, height - r.Bottom, width - r.Left, height - r.Top));
        else
            Target->SetCropRect(Rect(height - r.Bottom, r.Left, height - r.Top, r.Right));
    }
    return true;
}

// Starts from the centre pixel and walks four rays out to the first outside pixel. It then shrinks
// the rectangle while any edge line holds an outside pixel, and grows it while the line beyond an
// edge has none. An empty mask gives an empty rectangle.
void TKelRotationEngine::ComputeAutoCropRect(TRect& rect) const {
    const TKelOutsideMask& mask = OutsideMask;
    const int width = mask.Width();
    const int height = mask.Height();
    if (width == 0 || height == 0) {
        rect = TRect{};
        return;
    }
    const int cx = width / 2;
    const int cy = height / 2;
    TRect r = Rect(cx, cy, cx, cy);

    // Rays from the centre to the first outside pixel.
    while (r.Top > 0 && !mask[cx][r.Top])
        --r.Top;
    while (r.Bottom < height && !mask[cx][r.Bottom])
        ++r.Bottom;
    while (r.Left > 0 && !mask[r.Left][cy])
        --r.Left;
    while (r.Right < width && !mask[r.Right][cy])
        ++r.Right;

    // Shrink while an edge touches an outside pixel.
    bool changed;
    // Stops shrinking once the rectangle is one pixel thin in either direction.
    do {
        changed = false;
        if (mask.AnyOutside(Rect(r.Left, r.Top, r.Right, r.Top + 1))) {
            ++r.Top;
            changed = true;
        }
        if (mask.AnyOutside(Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom))) {
            --r.Bottom;
            changed = true;
        }
        if (mask.AnyOutside(Rect(r.Left, r.Top, r.Left + 1, r.Bottom))) {
            ++r.Left;
            changed = true;
        }
        if (mask.AnyOutside(Rect(r.Right - 1, r.Top, r.Right, r.Bottom))) {
            --r.Right;
            changed = true;
        }
    } while (changed && r.Top < r.Bottom - 1 && r.Left < r.Right - 1);

    // Grow while the line beyond an edge is clean.
    do {
        changed = false;
        if (r.Top > 0 && !mask.AnyOutside(Rect(r.Left, r.Top - 1, r.Right, r.Top))) {
            --r.Top;
            changed = true;
        }
        if (r.Bottom < height && !mask.AnyOutside(Rect(r.Left, r.Bottom, r.Right, r.Bottom + 1))) {
            ++r.Bottom;
            changed = true;
        }
        if (r.Left > 0 && !mask.AnyOutside(Rect(r.Left - 1, r.Top, r.Left, r.Bottom))) {
            --r.Left;
            changed = true;
        }
        if (r.Right < width && !mask.AnyOutside(Rect(r.Right, r.Top, r.Right + 1, r.Bottom))) {
            ++r.Right;
            changed = true;
        }
    } while (changed);
    rect = r;
}

// Finds by binary search the widest centred rectangle with the given proportions that covers no
// outside pixel, or an empty one when even the narrowest fails.
void TKelRotationEngine::ComputeKeepAspectCropRect(TRect& rect, int ratioWidth,
                                                   int ratioHeight) const {
    rect = TRect{};
    const int width = OutsideMask.Width();
    const int height = OutsideMask.Height();
    if (width == 0 || height == 0 || ratioWidth <= 0 || ratioHeight <= 0)
        return;
    const auto centred = [&](int w) {
        // With ratio 4:3, w = 100 gives h = 75.
        const long long rounded =
            std::llround(static_cast<long double>(w) * ratioHeight / ratioWidth);
        // A height of height + 1 marks the rectangle as too tall, and clean rejects it.
        const int h = static_cast<int>(std::clamp<long long>(rounded, 1, height + 1LL));
        const int left = (width - w) / 2;
        const int top = (height - h) / 2;
        return Rect(left, top, left + w, top + h);
    };
    const auto clean = [&](int w) {
        const TRect r = centred(w);
        return r.Bottom - r.Top <= height && !OutsideMask.AnyOutside(r);
    };
    // Centred rectangles nest as they grow (both sides grow with w, and the
    // halving rounds down on both), so there is one width where clean ends.
    int low = 0;
    int high = width;
    while (low < high) {
        // Rounding the midpoint up makes low advance, so the loop ends.
        const int middle = low + (high - low + 1) / 2;
        if (clean(middle))
            low = middle;
        else
            high = middle - 1;
    }
    if (low > 0)
        rect = centred(low);
}
