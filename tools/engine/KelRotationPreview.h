// A quick look at a pending angle before it is applied: the picture turned
// by nearest neighbour straight into the pixels of a view, at the view's
// zoom, with the grey corners and the crop the automatic crop would take.
// It reads only pixels handed to it (a reduced copy of the original, or the
// part of the original the view shows), so a rendering may run on a thread
// of its own while the document changes; the worker runs one at a time and
// always the newest.
#pragma once

#include "core/KelTypes.h"
#include "imaging/KelPixelBuffer.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Pixels to sample, and how they lie over the original: original position
// (px, py) (continuous, the original spans [0, width) x [0, height)) is
// pixel (floor(px * ScaleX), floor(py * ScaleY)) of Pixels, whose bounds
// say which part is there.
struct TKelPreviewSource {
    std::shared_ptr<const TKelPixelBuffer> Pixels;
    double ScaleX = 1;
    double ScaleY = 1;
};

struct TKelPreviewJob {
    // Tells renderings apart; the newest request has the highest.
    uint64_t Serial = 0;
    // Radians, anticlockwise positive, as the engine's angle.
    long double Angle = 0;
    TKelPreviewSource Source;
    int OriginalWidth = 0;
    int OriginalHeight = 0;
    // Device pixels per original pixel, and where the centre of the turned
    // picture falls (device coordinates, continuous).
    double Zoom = 1;
    double CentreX = 0;
    double CentreY = 0;
    // The device pixels to fill.
    TRect Target;
    // The automatic crop's outline, and whether it keeps the proportions.
    bool AutoCrop = false;
    bool KeepAspect = false;
    // Colours (B, G, R) beside the turned picture.
    uint8_t Background[3] = {64, 64, 64};
};

struct TKelPreviewPicture {
    uint64_t Serial = 0;
    long double Angle = 0;
    // Bounds: the job's target, device pixels.
    TKelPixelBuffer Pixels;
    // The turned picture's box and the automatic crop in it, device pixels;
    // Crop is empty without the automatic crop.
    TRect Picture;
    TRect Crop;
};

// Fills picture from job with up to threads threads (the calling one
// included). False when memory is refused or the source is not 24-bit.
bool RenderPreview(const TKelPreviewJob& job, TKelPreviewPicture& picture, int threads);

// A reduced copy of original for previews at small zooms: halved while its
// longer side stays at least minSide; nullptr when no halving fits (or
// memory is refused). scaleX, scaleY get its pixels per original pixel.
std::shared_ptr<const TKelPixelBuffer> MakePreviewReduction(const TKelPixels& original, int minSide,
                                                            double& scaleX, double& scaleY);

// The rect part of original (clipped to it), copied at its own coordinates.
std::shared_ptr<const TKelPixelBuffer> CopyPreviewPart(const TKelPixels& original,
                                                       const TRect& rect);

// The device rectangle (continuous bounds rounded outwards) of the original
// pixels that a job's target shows, one pixel wider on each side.
TRect PreviewSourceRect(const TKelPreviewJob& job);

// One thread that renders the newest job: a request while it renders waits
// in a single place, and a newer request takes that place.
class TKelPreviewWorker {
public:
    // done runs on the worker's thread after each rendering.
    explicit TKelPreviewWorker(std::function<void()> done);
    ~TKelPreviewWorker();
    TKelPreviewWorker(const TKelPreviewWorker&) = delete;
    TKelPreviewWorker& operator=(const TKelPreviewWorker&) = delete;

    void Request(std::unique_ptr<TKelPreviewJob> job);
    // The waiting job and the finished picture go; a rendering under way
    // finishes and is kept.
    void Forget();
    // The last finished picture, once; nullptr when there is none.
    std::unique_ptr<TKelPreviewPicture> TakePicture();
    // Until nothing waits and nothing renders.
    void WaitIdle();

    // How the requests went, for tests and measurements.
    struct TCounts {
        int Started = 0;
        // Requests that took the place of one waiting.
        int Replaced = 0;
    };
    TCounts Counts() const;
    // While held, a rendering that starts waits before its first pixel.
    void Hold(bool held);

    // Threads one rendering may use.
    int ThreadCount;

private:
    void Run(std::stop_token stop);

    std::function<void()> Done;
    mutable std::mutex Lock;
    std::condition_variable_any Wake;
    std::unique_ptr<TKelPreviewJob> Waiting;
    std::unique_ptr<TKelPreviewPicture> Finished;
    bool Rendering = false;
    bool Held = false;
    TCounts FCounts;
    // Last: it stops and joins before the rest goes.
    std::jthread Thread;
};
