// The image document: the working image the tools change, the image as it
// was opened, the committed pixels (the before side of every undo state), the
// file's metadata, the crop rectangle, and the one tool edit that may be open.
#pragma once

#include "editor/document/KelDocument.h"
#include "editor/document/KelGraphicsDocumentProperties.h"
#include "imaging/KelLTBitmap.h"
#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"

#include <cstdint>
#include <memory>
#include <string>

class IKelDocumentTool;

class TKelGraphicsDocument : public TKelDocument {
public:
    // Asks the editor for the view.
    std::unique_ptr<IKelDocumentView> CreateView() override;
    // These tell every tool of the registry, in creation order.
    void NotifyClosing() override;
    void NotifySaving() override;
    void NotifyOpened() override;

    // Pixels of Image and of OriginalImage; nullptr while empty. Image's
    // are for reading: its memory may be shared (see CommittedPixels).
    TKelPixels* GetImageBuffer() const { return Image.Pixels(); }
    // Image's pixels to write into in place: given memory of its own first
    // when anyone shares it, and a new PictureId, so that undo snapshots
    // taken before never pass for it. nullptr while empty or when memory is
    // refused.
    TKelPixels* EditableImage();
    TKelPixels* GetOriginalBuffer() const { return OriginalImage.Pixels(); }
    // The view if it has been created; never creates it.
    IKelDocumentView* GetViewControl() const { return ExistingView(); }

    // Opens an edit for tool, first making the tool of an open edit commit.
    void BeginToolEdit(IKelDocumentTool* tool);
    // Closes the open edit. Only the document itself as requester makes the
    // editing tool commit (Detach); a tool ending its own edit, or the editor,
    // pass themselves and get no call back. EditingTool stays as it is.
    void EndToolEdit(const void* requester);
    void ClearToolEdit();
    // Makes CommittedPixels Image as it is now, sharing its memory: no
    // copy, so it cannot fail.
    void ResetCommittedPixels();

    // Repaints rect (image pixels) of the view, if there is one.
    void InvalidateImageRect(const TRect& rect);
    // Tells the view, if there is one, Image's new size.
    void ImageSizeChanged();
    // ResetCommittedPixels, then ImageSizeChanged.
    void ImageChanged();

    // Image takes image's size and pixels, OriginalImage those of original
    // when given; then ImageChanged. False when memory is refused (an image
    // not yet replaced keeps its pixels).
    bool ReplaceImages(const TKelPixels& image, const TKelPixels* original);
    // Exact copies of Image into image and, when given, of OriginalImage
    // into original.
    bool CopyImagesTo(TKelPixelBuffer& image, TKelPixelBuffer* original) const;
    // Re-allocates Image (black, its current format; the caller fills it),
    // scaling the crop with it when scaleCrop. previous, when given, takes
    // the old picture instead of freeing it. False, nothing changed, when
    // memory is refused.
    bool SetImageSize(int width, int height, bool scaleCrop, TKelLTBitmap* previous = nullptr);
    // Lanczos-resizes Image to width x height and, with resizeOriginal,
    // OriginalImage in proportion; scales the crop with scaleCrop. False when
    // a resize fails: OriginalImage may then be resized already, Image and
    // the crop are not.
    bool ResizeImages(int width, int height, bool resizeOriginal, bool scaleCrop);
    // Mirror both images and the crop. False, nothing changed, for an empty
    // image or when memory is refused.
    bool FlipHorizontal();
    bool FlipVertical();

    // CropRect, or the whole image when there is no crop.
    TRect GetCropRect() const;
    // CropRect = rect within the image; a crop of the whole image is none.
    void SetCropRect(const TRect& rect);
    // No crop; the view and the W, H panels follow.
    void ClearCropRect() {
        CropRect = TRect{};
        ImageSizeChanged();
    }
    bool HasCropRect() const { return !CropRect.IsEmpty(); }

    // Image Lanczos-scaled to fit side x side image pixels, aspect kept;
    // nullptr for an empty image, side <= 0 or when memory is refused.
    std::unique_ptr<TKelLTBitmap> CreateScaledCopy(int side) const;

    // Tell every tool of an undo or redo step, with the state about to be
    // stepped over (Before...) or the next one after the step (After...).
    void NotifyToolsBeforeUndo();
    void NotifyToolsAfterUndo();
    void NotifyToolsBeforeRedo();
    void NotifyToolsAfterRedo();

    // Image pixels painted and saved; empty means the whole image.
    TRect CropRect;
    // Area of Image the tool of the open edit has changed; empty = nothing.
    TRect ChangedRect;
    bool ToolEditActive = false;
    // The tool that opened the last edit.
    IKelDocumentTool* EditingTool = nullptr;
    // Working image, PF_BGR24.
    TKelLTBitmap Image;
    // The image as opened; flips and resizes apply to it too, so it stays
    // comparable with Image.
    TKelLTBitmap OriginalImage;
    // Moves on whenever OriginalImage may have changed (open, flip, resize,
    // replace), so that copies made from it can tell they are out of date.
    uint64_t OriginalGeneration = 0;
    // Image's pixels as of the last committed change. After a commit it is
    // Image's own memory, and undo snapshots may hold it too: nobody writes
    // into shared memory, so an edit in place goes through EditableImage and
    // a change of the whole picture into fresh memory (SetImageSize and the
    // like); the committed pixels then stay as they were.
    TKelLTBitmap CommittedPixels;
    TKelGraphicsDocumentProperties Properties;
    // The JPEG file the picture was read from, and its stamp just before:
    // a save may move that file's compressed data instead of encoding.
    // Empty for a picture from anything else.
    std::string SourceJpeg;
    TKelFileStamp SourceStamp;

private:
    // Both images through mirror, or neither.
    bool MirrorImages(bool (TKelLTBitmap::*mirror)());
};
