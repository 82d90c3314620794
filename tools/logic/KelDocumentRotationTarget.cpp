/*
 * Forwards each request of the rotation engine to the bound document. While no document is bound,
 * it answers with an empty picture, false or an empty rectangle. Bind clears a pending hand-over,
 * so a HandOverPrevious set for one document cannot reach another; SetImageSize uses the hand-over
 * for one resize only.
 */
#include "tools/logic/KelDocumentRotationTarget.h"

#include "editor/document/KelGraphicsDocument.h"
#include "tools/logic/KelRotationCommandState.h"

void TKelDocumentRotationTarget::Bind(TKelGraphicsDocument* document) {
    FDocument = document;
    FHandOver = nullptr;
}

// Each pixel accessor falls back to NoPixels, an empty member, so the engine gets a reference even
// without a document or an image.
const TKelPixels& TKelDocumentRotationTarget::OriginalPixels() {
    const TKelPixels* pixels = FDocument != nullptr ? FDocument->GetOriginalBuffer() : nullptr;
    return pixels != nullptr ? *pixels : NoPixels;
}

const TKelPixels& TKelDocumentRotationTarget::CommittedBuffer() {
    const TKelPixels* pixels = FDocument != nullptr ? FDocument->CommittedPixels.Pixels() : nullptr;
    return pixels != nullptr ? *pixels : NoPixels;
}

TKelPixels& TKelDocumentRotationTarget::WorkingPixels() {
    TKelPixels* pixels = FDocument != nullptr ? FDocument->GetImageBuffer() : nullptr;
    return pixels != nullptr ? *pixels : NoPixels;
}

bool TKelDocumentRotationTarget::SetImageSize(int width, int height) {
    if (FDocument == nullptr)
        return false;
    if (FHandOver == nullptr)
        return FDocument->SetImageSize(width, height, false);
    // With a hand-over pending, the document returns the picture it replaced in previous and the
    // command state claims it as its picture before. A refused resize returns early and leaves the
    // hand-over pending.
    TKelLTBitmap previous;
    if (!FDocument->SetImageSize(width, height, false, &previous))
        return false;
    FHandOver->ClaimBefore(previous);
    FHandOver = nullptr;
    return true;
}

void TKelDocumentRotationTarget::ImageChanged() {
    if (FDocument != nullptr)
        FDocument->ImageChanged();
}

TRect TKelDocumentRotationTarget::GetCropRect() {
    return FDocument != nullptr ? FDocument->GetCropRect() : TRect{};
}

void TKelDocumentRotationTarget::SetCropRect(const TRect& rect) {
    if (FDocument != nullptr)
        FDocument->SetCropRect(rect);
}

void TKelDocumentRotationTarget::ClearCropRect() {
    if (FDocument != nullptr)
        FDocument->ClearCropRect();
}

bool TKelDocumentRotationTarget::HasCropRect() {
    return FDocument != nullptr && FDocument->HasCropRect();
}

void TKelDocumentRotationTarget::Repaint() {
    // The rectangle is read from Image's current size, so after a resize the whole new picture is
    // invalidated.
    if (FDocument != nullptr)
        FDocument->InvalidateImageRect(
            Rect(0, 0, FDocument->Image.Width(), FDocument->Image.Height()));
}
