// What an image view tells the editor that shows it, and asks of it: the
// status panels and the demonstration recorder.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>

class IKelScriptRecorder;

class IKelGraphicsViewHost {
public:
    // The pointer is over imagePoint (image pixels, outside the image too);
    // the colour of that pixel, or 0, 0, 0 outside the image.
    virtual void ShowPointerStatus(const TPoint& imagePoint, int red, int green, int blue) = 0;
    // A save writes width x height image pixels: the image's size, or the
    // crop's when there is one.
    virtual void ShowImageSize(int width, int height) = 0;
    // The view's zoom is now numerator device pixels for denominator image
    // pixels.
    virtual void ShowZoom(int32_t numerator, int32_t denominator) = 0;
    // The recorder of a demonstration being recorded, else nullptr.
    virtual IKelScriptRecorder* GetRecorder() = 0;

protected:
    ~IKelGraphicsViewHost() = default;
};
