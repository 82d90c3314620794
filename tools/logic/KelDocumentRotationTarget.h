// The rotation engine's image holder bound to an image document: the source
// is the document's OriginalImage, the copy quarter turns read is its
// CommittedPixels, the working pixels its Image; size, crop and repaint go
// to the document.
#pragma once

#include "tools/engine/KelRotationTarget.h"

class TKelGraphicsDocument;
class TKelRotationCommandState;

class TKelDocumentRotationTarget : public IKelRotationTarget {
public:
    // nullptr unbinds.
    void Bind(TKelGraphicsDocument* document);
    TKelGraphicsDocument* Document() const { return FDocument; }

    // The next SetImageSize hands the picture it replaces to state, as the
    // step's picture before, instead of freeing it: no copy on the way.
    // Bind clears it.
    void HandOverPrevious(TKelRotationCommandState* state) { FHandOver = state; }

    // Empty pixels while unbound or while the document has no image.
    const TKelPixels& OriginalPixels() override;
    const TKelPixels& CommittedBuffer() override;
    TKelPixels& WorkingPixels() override;
    // Without scaling the crop: the engine sets the crop itself.
    bool SetImageSize(int width, int height) override;
    void ImageChanged() override;

    TRect GetCropRect() override;
    void SetCropRect(const TRect& rect) override;
    void ClearCropRect() override;
    bool HasCropRect() override;

    // Invalidates the whole image in the document's view.
    void Repaint() override;

private:
    TKelGraphicsDocument* FDocument = nullptr;
    TKelRotationCommandState* FHandOver = nullptr;
    TKelPixels NoPixels;
};
