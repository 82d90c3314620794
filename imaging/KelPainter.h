// What a bitmap needs from a painting surface. The GUI implements it over
// QPainter; the engine never includes Qt.
#pragma once

#include "core/KelTypes.h"

class TKelPixels;

class IKelPainter {
public:
    // Paints sourceRect of pixels (image pixels; nullptr: the whole image)
    // stretched onto destRect (device units), limited to clipRect (device
    // units; nullptr: no limit). True on success.
    virtual bool DrawPixels(const TKelPixels& pixels, const TRect& destRect,
                            const TRect* sourceRect, const TRect* clipRect) = 0;
    // Prints the whole image into rect (device units of the printer).
    virtual bool PrintPixels(const TKelPixels& pixels, const TRect& rect) = 0;

protected:
    ~IKelPainter() = default;
};
