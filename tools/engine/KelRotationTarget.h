// The image holder the rotation engine reads and writes: the rotation tool
// binds it to the current document, tests and benchmarks to memory.
#pragma once

#include "core/KelTypes.h"
#include "imaging/KelPixels.h"

class IKelRotationTarget {
public:
    virtual ~IKelRotationTarget() = default;

    // The untouched source of any-angle renderings; never written.
    virtual const TKelPixels& OriginalPixels() = 0;
    // An exact copy of the working image; the input of quarter turns.
    virtual const TKelPixels& CommittedBuffer() = 0;
    // The working image.
    virtual TKelPixels& WorkingPixels() = 0;
    // Re-creates the working image at width x height in its pixel format,
    // fresh and black; the crop rectangle is not scaled. False when memory
    // is refused (the working image is then unchanged).
    virtual bool SetImageSize(int width, int height) = 0;
    // The working image was rewritten: commit it, refresh views and the
    // size shown.
    virtual void ImageChanged() = 0;

    // The whole image when no crop rectangle is set.
    virtual TRect GetCropRect() = 0;
    // Intersects rect with the image; equal to the whole image clears it.
    virtual void SetCropRect(const TRect& rect) = 0;
    virtual void ClearCropRect() = 0;
    virtual bool HasCropRect() = 0;

    virtual void Repaint() = 0;
};
