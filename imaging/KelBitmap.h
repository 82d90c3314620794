// The abstract bitmap: size, pixel access, painting and printing.
#pragma once

#include "core/KelTypes.h"

class IKelPainter;
class TKelPixels;

class TKelBitmap {
public:
    virtual ~TKelBitmap() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual TKelPixels* Pixels() const = 0;
    // destRect and clipRect in device units, sourceRect in image pixels;
    // nullptr source: the whole image, nullptr clip: no limit.
    virtual bool Draw(IKelPainter& dc, const TRect& destRect, const TRect* sourceRect,
                      const TRect* clipRect) = 0;
    virtual bool Print(IKelPainter& dc, const TRect& rect) = 0;
};
