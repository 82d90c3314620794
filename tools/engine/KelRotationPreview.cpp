/*
 * Renders a nearest-neighbour preview of the original turned by a job's angle straight into device
 * pixels, with rows split among threads, and finds the automatic crop's outline on a mask of
 * bounded size through the engine's crop routines. TTurn holds the trigonometry and box extents
 * that rendering, the crop and PreviewSourceRect share. MakePreviewReduction and CopyPreviewPart
 * prepare the pixels a job samples. TKelPreviewWorker takes the single waiting job under Lock,
 * renders it with the lock released, and keeps the result for TakePicture.
 */
#include "tools/engine/KelRotationPreview.h"

#include "imaging/KelPixelReduce.h"
#include "tools/engine/KelRotationEngine.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// The crop is found on a mask of the turned picture at the view's zoom, but
// never on more pixels than this: the outline is drawn at screen precision.
constexpr double MaxMaskPixels = 2e6;
// Uncovered corners, as the engine leaves them.
constexpr uint8_t CornerGrey = 127;

// Per-job turn in double precision. The box halves are the axis-aligned extents of the turned
// original: a 100x50 original at a quarter turn (Cos 0, Sin 1) gives BoxHalfWidth 25 and
// BoxHalfHeight 50.
struct TTurn {
    double Cos = 1;
    double Sin = 0;
    double HalfWidth = 0; // of the original
    double HalfHeight = 0;
    double BoxHalfWidth = 0; // of the turned picture's box
    double BoxHalfHeight = 0;

    explicit TTurn(const TKelPreviewJob& job)
        : Cos(static_cast<double>(std::cos(job.Angle))),
          Sin(static_cast<double>(std::sin(job.Angle))), HalfWidth(job.OriginalWidth / 2.0),
          HalfHeight(job.OriginalHeight / 2.0),
          BoxHalfWidth(std::fabs(Cos) * HalfWidth + std::fabs(Sin) * HalfHeight),
          BoxHalfHeight(std::fabs(Sin) * HalfWidth + std::fabs(Cos) * HalfHeight) {}

    // Offset from the turned picture's centre (original pixels) to the
    // original position.
    void ToOriginal(double vx, double vy, double& px, double& py) const {
        // The engine's inverse mapping, with both centres at the original's centre (HalfWidth,
        // HalfHeight).
        px = Cos * vx - Sin * vy + HalfWidth;
        py = Sin * vx + Cos * vy + HalfHeight;
    }
    bool InOriginal(double px, double py) const {
        // Half-open: a position exactly at the right or bottom edge lies outside.
        return px >= 0 && px < 2 * HalfWidth && py >= 0 && py < 2 * HalfHeight;
    }
};

// Fills rows [firstRow, lastRow) of the job's target. Threads get disjoint row ranges, so they
// write the shared buffer without locking.
void RenderRows(const TKelPreviewJob& job, const TTurn& turn, TKelPixels& target, int firstRow,
                int lastRow) {
    const TKelPixels& source = *job.Source.Pixels;
    const TRect bounds = source.Bounds();
    const double step = 1 / job.Zoom;
    const TRect& area = job.Target;
    for (int y = firstRow; y < lastRow; ++y) {
        // Pixel centres mapped to original pixels: with Zoom 2 and CentreY 10, row 10 gives vy =
        // 0.25.
        const double vy = (y + 0.5 - job.CentreY) * step;
        const bool rowInBox = std::fabs(vy) <= turn.BoxHalfHeight;
        uint8_t* out = target.PixelAddress(area.Left, y);
        for (int x = area.Left; x < area.Right; ++x, out += 3) {
            const double vx = (x + 0.5 - job.CentreX) * step;
            double px = 0;
            double py = 0;
            turn.ToOriginal(vx, vy, px, py);
            if (turn.InOriginal(px, py)) {
                // Sampling uses the original-to-source scale, and the clamp keeps rounding at the
                // edges, and positions beyond a copied part, inside that buffer's bounds.
                const int sx = std::clamp(static_cast<int>(px * job.Source.ScaleX), bounds.Left,
                                          bounds.Right - 1);
                const int sy = std::clamp(static_cast<int>(py * job.Source.ScaleY), bounds.Top,
                                          bounds.Bottom - 1);
                const uint8_t* in = source.PixelAddress(sx, sy);
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
            } else if (rowInBox && std::fabs(vx) <= turn.BoxHalfWidth) {
                out[0] = out[1] = out[2] = CornerGrey;
            } else {
                out[0] = job.Background[0];
                out[1] = job.Background[1];
                out[2] = job.Background[2];
            }
        }
    }
}

// The automatic crop of the turned picture, device pixels.
TRect PreviewCrop(const TKelPreviewJob& job, const TTurn& turn) {
    const double boxWidth = 2 * turn.BoxHalfWidth;
    const double boxHeight = 2 * turn.BoxHalfHeight;
    // Written negated so that a NaN extent also returns an empty crop.
    if (!(boxWidth * boxHeight > 0))
        return TRect{};
    // Mask pixels per original pixel: the zoom, capped so the mask has about MaxMaskPixels. A
    // 4000x3000 box at zoom 1 gives sqrt(2e6 / 12e6) ≈ 0.408, a 1633x1225 mask.
    const double scale = std::min(job.Zoom, std::sqrt(MaxMaskPixels / (boxWidth * boxHeight)));
    const int width = std::max(1, static_cast<int>(std::lround(boxWidth * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(boxHeight * scale)));
    // The engine serves only for its mask and crop routines; it has no target.
    TKelRotationEngine engine;
    if (!engine.OutsideMask.SetSize(width, height))
        return TRect{};
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) {
            double px = 0;
            double py = 0;
            // Mask pixel centre, relative to the mask's centre, turned back into original pixels.
            turn.ToOriginal((x + 0.5 - width / 2.0) / scale, (y + 0.5 - height / 2.0) / scale, px,
                            py);
            if (!turn.InOriginal(px, py))
                engine.OutsideMask.Set(x, y, true);
        }
    TRect crop;
    if (job.KeepAspect) {
        // The original's proportions as they stand after the quarter turns
        // in the angle, as the engine takes them.
        const bool across = std::llround(std::fabs(job.Angle) / (Pi / 2)) % 2 == 1;
        engine.ComputeKeepAspectCropRect(crop, across ? job.OriginalHeight : job.OriginalWidth,
                                         across ? job.OriginalWidth : job.OriginalHeight);
    } else
        engine.ComputeAutoCropRect(crop);
    if (crop.IsEmpty())
        return TRect{};
    // Mask and device pixels need not line up: rounded inwards, the outline
    // never takes in an uncovered pixel.
    const double factor = job.Zoom / scale;
    // A mask position, relative to the mask centre, scaled by factor device pixels per mask pixel
    // and placed around the device centre.
    const auto device = [factor](double centre, int position, int size, double (*round)(double)) {
        return static_cast<int32_t>(round(centre + (position - size / 2.0) * factor));
    };
    // Left and top are rounded up, right and bottom down, so the outline shrinks rather than
    // grows.
    return Rect(device(job.CentreX, crop.Left, width, std::ceil),
                device(job.CentreY, crop.Top, height, std::ceil),
                device(job.CentreX, crop.Right, width, std::floor),
                device(job.CentreY, crop.Bottom, height, std::floor));
}

} // namespace

bool RenderPreview(const TKelPreviewJob& job, TKelPreviewPicture& picture, int threads) {
    // Stamped even when the rendering then fails.
    picture.Serial = job.Serial;
    picture.Angle = job.Angle;
    const TKelPixelBuffer* source = job.Source.Pixels.get();
    if (source == nullptr || source->BytesPerPixel != 3 || source->Width <= 0 ||
        source->Height <= 0 || !(job.Zoom > 0) || !std::isfinite(job.Angle) ||
        job.Target.IsEmpty() || !picture.Pixels.SetFormat(PF_BGR24, job.Target))
        return false;
    const TTurn turn(job);
    const int rows = job.Target.Height();
    // With count at most rows, each band has at least one row: 10 rows over 3 threads give bands
    // of 3, 3 and 4, and the calling thread takes the first.
    const int count = std::clamp(threads, 1, rows);
    // Declared after turn, so the jthreads join when the function returns, before turn is
    // destroyed and before the caller sees the pixels.
    std::vector<std::jthread> helpers;
    for (int i = 1; i < count; ++i) {
        const int first =
            job.Target.Top + static_cast<int>(static_cast<long long>(rows) * i / count);
        const int last =
            job.Target.Top + static_cast<int>(static_cast<long long>(rows) * (i + 1) / count);
        try {
            helpers.emplace_back(
                [&, first, last] { RenderRows(job, turn, picture.Pixels, first, last); });
        } catch (const std::system_error&) {
            // The calling thread takes what no helper could.
            RenderRows(job, turn, picture.Pixels, first, last);
        }
    }
    // The calling thread's band, the one the loop left out.
    const int ownLast =
        count > 1 ? job.Target.Top + static_cast<int>(static_cast<long long>(rows) / count)
                  : job.Target.Bottom;
    RenderRows(job, turn, picture.Pixels, job.Target.Top, ownLast);
    // The turned box in device pixels, rounded to the nearest.
    picture.Picture =
        Rect(static_cast<int32_t>(std::lround(job.CentreX - turn.BoxHalfWidth * job.Zoom)),
             static_cast<int32_t>(std::lround(job.CentreY - turn.BoxHalfHeight * job.Zoom)),
             static_cast<int32_t>(std::lround(job.CentreX + turn.BoxHalfWidth * job.Zoom)),
             static_cast<int32_t>(std::lround(job.CentreY + turn.BoxHalfHeight * job.Zoom)));
    picture.Crop = job.AutoCrop ? PreviewCrop(job, turn) : TRect{};
    return true;
}

std::shared_ptr<const TKelPixelBuffer> MakePreviewReduction(const TKelPixels& original, int minSide,
                                                            double& scaleX, double& scaleY) {
    scaleX = scaleY = 1;
    if (original.BytesPerPixel != 3 || original.Width <= 0 || original.Height <= 0)
        return nullptr;
    int factor = 1;
    // Doubles while the halved longer side still reaches minSide: 5000 with minSide 1000 gives
    // factor 4 (1250 px), since 625 is too small.
    while (std::max(original.Width, original.Height) / (2 * factor) >= minSide)
        factor *= 2;
    // Nothing to halve: the caller samples the original.
    if (factor == 1)
        return nullptr;
    const int width = std::max(1, original.Width / factor);
    const int height = std::max(1, original.Height / factor);
    auto reduced = std::make_shared<TKelPixelBuffer>();
    const TRect bounds = Rect(0, 0, width, height);
    if (!reduced->SetFormat(PF_BGR24, bounds) ||
        !ReducePixels(original, original.Bounds(), bounds, *reduced))
        return nullptr;
    // Taken from the truncated sizes: 5001 / 4 = 1250 gives 1250 / 5001.
    scaleX = static_cast<double>(width) / original.Width;
    scaleY = static_cast<double>(height) / original.Height;
    return reduced;
}

std::shared_ptr<const TKelPixelBuffer> CopyPreviewPart(const TKelPixels& original,
                                                       const TRect& rect) {
    TRect part;
    if (original.BytesPerPixel != 3 || !IntersectRect(part, rect, original.Bounds()))
        return nullptr;
    auto copy = std::make_shared<TKelPixelBuffer>();
    if (!copy->SetFormat(original.PixelFormat, part))
        return nullptr;
    // The copy keeps the original's coordinates, so RenderRows addresses it with ScaleX and ScaleY
    // of 1 and clamps to its bounds.
    copy->CopyRect(part.Left, part.Top, original, part);
    return copy;
}

TRect PreviewSourceRect(const TKelPreviewJob& job) {
    const TTurn turn(job);
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool first = true;
    // The mapping is affine, so the four target corners (pixel edges, not centres) bound every
    // original position the target shows.
    for (const int x : {job.Target.Left, job.Target.Right})
        for (const int y : {job.Target.Top, job.Target.Bottom}) {
            double px = 0;
            double py = 0;
            turn.ToOriginal((x - job.CentreX) / job.Zoom, (y - job.CentreY) / job.Zoom, px, py);
            left = first ? px : std::min(left, px);
            right = first ? px : std::max(right, px);
            top = first ? py : std::min(top, py);
            bottom = first ? py : std::max(bottom, py);
            first = false;
        }
    // Beyond the int range nothing of the original is there anyway.
    const auto clamped = [](double value) {
        // The clamp comes before the cast, so huge values never reach an out-of-range conversion,
        // and ±1 still fits.
        return static_cast<int32_t>(std::clamp(value, -1e9, 1e9));
    };
    return Rect(clamped(std::floor(left)) - 1, clamped(std::floor(top)) - 1,
                clamped(std::ceil(right)) + 1, clamped(std::ceil(bottom)) + 1);
}

// hardware_concurrency may report 0. Thread is declared last, so it starts after the other members
// exist.
TKelPreviewWorker::TKelPreviewWorker(std::function<void()> done)
    : ThreadCount(static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))),
      Done(std::move(done)), Thread([this](std::stop_token stop) { Run(std::move(stop)); }) {}

TKelPreviewWorker::~TKelPreviewWorker() {
    // Stopping wakes both waits in Run through the stop token. A rendering under way finishes, and
    // Thread joins before the other members go.
    Thread.request_stop();
    Wake.notify_all();
}

void TKelPreviewWorker::Request(std::unique_ptr<TKelPreviewJob> job) {
    {
        const std::lock_guard guard(Lock);
        // Only a job that never started is replaced; one being rendered has already left Waiting.
        if (Waiting)
            ++FCounts.Replaced;
        Waiting = std::move(job);
    }
    Wake.notify_all();
}

void TKelPreviewWorker::Forget() {
    const std::lock_guard guard(Lock);
    Waiting.reset();
    Finished.reset();
}

std::unique_ptr<TKelPreviewPicture> TKelPreviewWorker::TakePicture() {
    const std::lock_guard guard(Lock);
    return std::move(Finished);
}

void TKelPreviewWorker::WaitIdle() {
    std::unique_lock guard(Lock);
    // Rendering is set while the job leaves Waiting and cleared only after Done, so there is no
    // moment in between when both read idle.
    Wake.wait(guard, [this] { return !Waiting && !Rendering; });
}

TKelPreviewWorker::TCounts TKelPreviewWorker::Counts() const {
    const std::lock_guard guard(Lock);
    return FCounts;
}

void TKelPreviewWorker::Hold(bool held) {
    {
        const std::lock_guard guard(Lock);
        Held = held;
    }
    Wake.notify_all();
}

void TKelPreviewWorker::Run(std::stop_token stop) {
    std::unique_lock guard(Lock);
    for (;;) {
        // Waits with Lock released and wakes for a job or for stop.
        Wake.wait(guard, stop, [this] { return Waiting != nullptr; });
        if (stop.stop_requested())
            return;
        std::unique_ptr<TKelPreviewJob> job = std::move(Waiting);
        Rendering = true;
        // Counted on taking the job, before any Hold.
        ++FCounts.Started;
        Wake.wait(guard, stop, [this] { return !Held; });
        if (stop.stop_requested())
            return;
        // Lock is released for the rendering, so requests, Forget and TakePicture go on meanwhile.
        const int threads = ThreadCount;
        guard.unlock();
        auto picture = std::make_unique<TKelPreviewPicture>();
        const bool rendered = RenderPreview(*job, *picture, threads);
        guard.lock();
        // A failed rendering is dropped, and any earlier finished picture stays.
        if (rendered) {
            Finished = std::move(picture);
            // Told before the worker counts as idle, so that whoever waited
            // for it finds the news there.
            if (Done) {
                // Done runs without the lock, so it may call TakePicture or Request; std::mutex
                // would deadlock on re-entry.
                guard.unlock();
                Done();
                guard.lock();
            }
        }
        Rendering = false;
        Wake.notify_all();
    }
}
