/*
 * Copies one rectangle twice: from the committed pixels as the picture before, and from the
 * working image as the picture after. Undo or redo writes either back; if either copy failed, the
 * restores do nothing.
 */
#include "tools/logic/KelGraphicsCommandState.h"

#include "editor/document/KelGraphicsDocument.h"

namespace {

// An exact copy of rect of source in buffer; false when memory is refused or
// rect is not inside source.
bool CopyArea(const TKelPixels& source, const TRect& rect, TKelPixelBuffer& buffer) {
    TRect inside;
    // The intersection must equal rect itself, so a rect reaching past the image gives false
    // rather than a partial copy.
    if (!IntersectRect(inside, rect, source.Bounds()) || inside != rect)
        return false;
    if (!buffer.SetFormat(source.PixelFormat, rect))
        return false;
    buffer.CopyFrom(source);
    return true;
}

} // namespace

TKelGraphicsCommandState::TKelGraphicsCommandState(TKelGraphicsDocument& document,
                                                   const TRect& rect)
    : Document(document), FCaptured(false) {
    const TKelPixels* image = document.GetImageBuffer();
    const TKelPixels* committed = document.CommittedPixels.Pixels();
    FCaptured = image != nullptr && committed != nullptr && CopyArea(*committed, rect, Before) &&
                CopyArea(*image, rect, After);
    document.Saved = false;
}

void TKelGraphicsCommandState::Restore(const TKelPixelBuffer& pixels) {
    TKelPixels* image = FCaptured ? Document.EditableImage() : nullptr;
    if (image == nullptr)
        return;
    image->CopyFrom(pixels);
    Document.InvalidateImageRect(pixels.Bounds());
    // The committed pixels are reset after the restore, so they again match the picture shown.
    Document.ResetCommittedPixels();
}

void TKelGraphicsCommandState::Undo() {
    Restore(Before);
}

void TKelGraphicsCommandState::Redo() {
    Restore(After);
    Document.Saved = false;
}
