/*
 * Carries out the image document's operations on Image, OriginalImage, CommittedPixels, the crop
 * rectangle and the one open tool edit. Geometry changes move the crop along with the pixels.
 * ReplaceImages, ResizeImages and the flips end in ImageChanged, which re-shares CommittedPixels
 * with Image and tells the view the size, while SetImageSize leaves both to its caller.
 * OriginalGeneration goes up before any step that may touch OriginalImage, even when that step
 * then fails. Tool events all pass through TellTools, which calls one IKelDocumentTool member on
 * every registered tool.
 */
#include "editor/document/KelGraphicsDocument.h"

#include "editor/document/KelDocumentHost.h"
#include "editor/document/KelDocumentTool.h"
#include "editor/document/KelToolRegistry.h"
#include "imaging/KelResampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The crop of an oldWidth x oldHeight image for the same image scaled to
// newWidth x newHeight: edges rounded inwards, so it never grows beyond the
// scaled area.
TRect ScaleCropRect(const TRect& crop, int oldWidth, int oldHeight, int newWidth, int newHeight) {
    // A zero or negative old size gives the empty rectangle, which means no crop. Example: crop
    // Left 3 and Right 9 of width 10 scaled to 5 gives 1.5, rounded up to 2, and 4.5, rounded down
    // to 4.
    if (oldWidth <= 0 || oldHeight <= 0)
        return TRect{};
    // The product first, then the division, as the rule is written.
    const auto scaled = [](int32_t edge, int newSize, int oldSize) {
        // The product is formed in double, so newSize * edge cannot overflow int32_t.
        return static_cast<double>(newSize) * edge / oldSize;
    };
    return Rect(static_cast<int32_t>(std::ceil(scaled(crop.Left, newWidth, oldWidth))),
                static_cast<int32_t>(std::ceil(scaled(crop.Top, newHeight, oldHeight))),
                static_cast<int32_t>(std::floor(scaled(crop.Right, newWidth, oldWidth))),
                static_cast<int32_t>(std::floor(scaled(crop.Bottom, newHeight, oldHeight))));
}

// value * numerator / denominator rounded to nearest, halves up (positive
// operands).
int64_t MulDivRound(int64_t value, int64_t numerator, int64_t denominator) {
    // Example: 1000 * 200 / 3000 gives (400000 + 3000) / 6000 = 67, for the exact 66.67. A half,
    // as in 1 * 1 / 2, gives (2 + 2) / 4 = 1.
    return (2 * value * numerator + denominator) / (2 * denominator);
}

// argument is captured by reference, so each tool gets the same object, in the order ForEach walks
// the registry.
template <class Argument>
void TellTools(void (IKelDocumentTool::*event)(Argument), Argument argument) {
    ToolRegistry().ForEach([event, &argument](IKelDocumentTool& tool) { (tool.*event)(argument); });
}

} // namespace

std::unique_ptr<IKelDocumentView> TKelGraphicsDocument::CreateView() {
    return Editor != nullptr ? Editor->CreateView(*this) : nullptr;
}

void TKelGraphicsDocument::NotifyClosing() {
    TellTools<TKelGraphicsDocument&>(&IKelDocumentTool::DocumentClosing, *this);
}

void TKelGraphicsDocument::NotifySaving() {
    TellTools<TKelGraphicsDocument&>(&IKelDocumentTool::DocumentSaving, *this);
}

void TKelGraphicsDocument::NotifyOpened() {
    // The generation moves on before the tools hear of the opening, so anything they copy from
    // OriginalImage carries the new value.
    ++OriginalGeneration;
    TellTools<TKelGraphicsDocument&>(&IKelDocumentTool::DocumentOpened, *this);
}

void TKelGraphicsDocument::BeginToolEdit(IKelDocumentTool* tool) {
    // Ending the open edit with this as requester makes the previous tool's Detach run while
    // ChangedRect still holds its area; only then is that area cleared and the new tool recorded.
    if (ToolEditActive)
        EndToolEdit(this);
    ChangedRect = TRect{};
    EditingTool = tool;
    ToolEditActive = true;
}

void TKelGraphicsDocument::EndToolEdit(const void* requester) {
    ToolEditActive = false;
    // Detach commits while ChangedRect still holds the change.
    if (requester == this && EditingTool != nullptr)
        EditingTool->Detach();
    ChangedRect = TRect{};
}

// Unlike EndToolEdit, this never calls Detach and also forgets EditingTool.
void TKelGraphicsDocument::ClearToolEdit() {
    ToolEditActive = false;
    EditingTool = nullptr;
    ChangedRect = TRect{};
}

TKelPixels* TKelGraphicsDocument::EditableImage() {
    // Unshare comes before MarkChanged and the write, so pixels held by CommittedPixels or undo
    // snapshots are never written through this pointer.
    if (!Image.Unshare())
        return nullptr;
    Image.MarkChanged();
    return Image.Pixels();
}

void TKelGraphicsDocument::ResetCommittedPixels() {
    CommittedPixels.Share(Image);
}

void TKelGraphicsDocument::InvalidateImageRect(const TRect& rect) {
    if (IKelDocumentView* view = GetViewControl())
        view->InvalidateImageRect(rect);
}

void TKelGraphicsDocument::ImageSizeChanged() {
    if (IKelDocumentView* view = GetViewControl())
        view->ImageSizeChanged(Image.Width(), Image.Height());
}

void TKelGraphicsDocument::ImageChanged() {
    ResetCommittedPixels();
    ImageSizeChanged();
}

// OriginalImage is replaced first. If Image then fails, OriginalImage already holds the new pixels
// and ImageChanged is not called.
bool TKelGraphicsDocument::ReplaceImages(const TKelPixels& image, const TKelPixels* original) {
    if (original != nullptr) {
        ++OriginalGeneration;
        if (!OriginalImage.AssignPixels(*original))
            return false;
    }
    if (!Image.AssignPixels(image))
        return false;
    ImageChanged();
    return true;
}

bool TKelGraphicsDocument::CopyImagesTo(TKelPixelBuffer& image, TKelPixelBuffer* original) const {
    // The original is copied first, and a failure there returns before image is touched.
    if (original != nullptr && !CopyToBuffer(OriginalImage, *original))
        return false;
    return CopyToBuffer(Image, image);
}

bool TKelGraphicsDocument::SetImageSize(int width, int height, bool scaleCrop,
                                        TKelLTBitmap* previous) {
    // The old size is read before Adopt replaces Image, since the crop scaling needs it.
    const int oldWidth = Image.Width();
    const int oldHeight = Image.Height();
    const TKelPixelFormat format =
        Image.Pixels() != nullptr ? Image.Pixels()->PixelFormat : PF_BGR24;
    TKelLTBitmap fresh;
    // Allocation comes before any change, so a refusal leaves Image, previous and the crop as they
    // were. CommittedPixels and the view are not updated here.
    if (!fresh.Allocate(width, height, format))
        return false;
    if (previous != nullptr)
        previous->Adopt(Image);
    Image.Adopt(fresh);
    if (scaleCrop && HasCropRect())
        CropRect = ScaleCropRect(CropRect, oldWidth, oldHeight, width, height);
    return true;
}

bool TKelGraphicsDocument::ResizeImages(int width, int height, bool resizeOriginal,
                                        bool scaleCrop) {
    const int oldWidth = Image.Width();
    const int oldHeight = Image.Height();
    if (Image.Pixels() == nullptr)
        return false;
    if (resizeOriginal) {
        ++OriginalGeneration;
        int originalWidth = width;
        int originalHeight = height;
        // Example: Image 1000 x 800 and OriginalImage 2000 x 1600 resized to 500 x 400 give 1000 x
        // 800 for the original. nearbyint follows the current rounding mode, and each side is at
        // least 1.
        if (OriginalImage.Width() != oldWidth || OriginalImage.Height() != oldHeight) {
            // In proportion to how the two sizes differ now; ties to even.
            originalWidth =
                std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(width) *
                                                            OriginalImage.Width() / oldWidth)));
            originalHeight =
                std::max(1, static_cast<int>(std::nearbyint(static_cast<double>(height) *
                                                            OriginalImage.Height() / oldHeight)));
        }
        if (!OriginalImage.ResizeTo(originalWidth, originalHeight))
            return false;
    }
    if (!Image.ResizeTo(width, height))
        return false;
    if (scaleCrop && HasCropRect())
        CropRect = ScaleCropRect(CropRect, oldWidth, oldHeight, width, height);
    ImageChanged();
    return true;
}

bool TKelGraphicsDocument::MirrorImages(bool (TKelLTBitmap::*mirror)()) {
    ++OriginalGeneration;
    if (!(Image.*mirror)())
        return false;
    if (!(OriginalImage.*mirror)()) {
        // Memory for the second image was refused; the first turns back into
        // the memory the mirror just freed.
        (Image.*mirror)();
        return false;
    }
    return true;
}

bool TKelGraphicsDocument::FlipHorizontal() {
    if (!MirrorImages(&TKelLTBitmap::MirrorHorizontal))
        return false;
    // Example: width 100 with crop Left 10 and Right 30 becomes Left 70 and Right 90, because the
    // edges swap as well as move.
    const int32_t width = Image.Width();
    if (HasCropRect())
        CropRect =
            Rect(width - CropRect.Right, CropRect.Top, width - CropRect.Left, CropRect.Bottom);
    ImageChanged();
    return true;
}

bool TKelGraphicsDocument::FlipVertical() {
    if (!MirrorImages(&TKelLTBitmap::MirrorVertical))
        return false;
    // The same reflection in y: Top becomes height - Bottom and Bottom becomes height - Top.
    const int32_t height = Image.Height();
    if (HasCropRect())
        CropRect =
            Rect(CropRect.Left, height - CropRect.Bottom, CropRect.Right, height - CropRect.Top);
    ImageChanged();
    return true;
}

TRect TKelGraphicsDocument::GetCropRect() const {
    return HasCropRect() ? CropRect : Rect(0, 0, Image.Width(), Image.Height());
}

void TKelGraphicsDocument::SetCropRect(const TRect& rect) {
    const TRect whole = Rect(0, 0, Image.Width(), Image.Height());
    // Example: a 100 x 80 image with rect (-5, -5, 120, 90) intersects to the whole image, which
    // is stored as empty, meaning no crop. The view is told because the size it shows follows the
    // crop.
    IntersectRect(CropRect, rect, whole);
    if (CropRect == whole)
        CropRect = TRect{};
    ImageSizeChanged();
}

std::unique_ptr<TKelLTBitmap> TKelGraphicsDocument::CreateScaledCopy(int side) const {
    const TKelPixels* source = Image.Pixels();
    if (source == nullptr || side <= 0)
        return nullptr;
    const int64_t width = Image.Width();
    const int64_t height = Image.Height();
    int64_t copyWidth = side;
    int64_t copyHeight = side;
    // Since side > 0, this compares height with width: a tall or square image gets copyHeight =
    // side and a scaled width, a wide one the reverse. Example: 3000 x 2000 at side 200 gives
    // (800000 + 3000) / 6000 = 133 rows.
    if (static_cast<double>(height) / side >= static_cast<double>(width) / side)
        copyWidth = MulDivRound(width, side, height);
    else
        copyHeight = MulDivRound(height, side, width);
    auto copy = std::make_unique<TKelLTBitmap>();
    // A sliver of an image still gets one pixel across.
    if (!copy->Allocate(static_cast<int>(std::max<int64_t>(copyWidth, 1)),
                        static_cast<int>(std::max<int64_t>(copyHeight, 1)), PF_BGR24))
        return nullptr;
    TRect whole;
    copy->GetBounds(whole);
    const TLanczosResampler lanczos;
    // The source's whole bounds are resampled onto the whole copy, so any crop is ignored.
    if (!Resample(*copy->Pixels(), whole, whole, *source, source->Bounds(), lanczos))
        return nullptr;
    return copy;
}

void TKelGraphicsDocument::NotifyToolsBeforeUndo() {
    // PeekUndo is read when each method runs, so the Before and After calls pass different states
    // once the step has moved the history.
    TellTools(&IKelDocumentTool::BeforeUndo, History.PeekUndo());
}

void TKelGraphicsDocument::NotifyToolsAfterUndo() {
    TellTools(&IKelDocumentTool::AfterUndo, History.PeekUndo());
}

void TKelGraphicsDocument::NotifyToolsBeforeRedo() {
    TellTools(&IKelDocumentTool::BeforeRedo, History.PeekRedo());
}

void TKelGraphicsDocument::NotifyToolsAfterRedo() {
    TellTools(&IKelDocumentTool::AfterRedo, History.PeekRedo());
}
