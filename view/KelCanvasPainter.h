// A bitmap's painting surface over a QPainter: the image's B,G,R rows are
// wrapped in a QImage without copying and drawn with the painter.
#pragma once

#include "imaging/KelPainter.h"

class QPainter;

class TKelCanvasPainter final : public IKelPainter {
public:
    explicit TKelCanvasPainter(QPainter& painter) : Painter(painter) {}

    // Enlarged or shown 1:1, image pixels stay crisp squares (nearest
    // neighbour); reduced, each device pixel averages four image pixels
    // spread over its area (ReducePixels). Only the part of destRect inside
    // clipRect is computed. False for a format other than PF_BGR24 or a
    // source rectangle outside the image.
    bool DrawPixels(const TKelPixels& pixels, const TRect& destRect, const TRect* sourceRect,
                    const TRect* clipRect) override;
    // The whole image filtered into rect.
    bool PrintPixels(const TKelPixels& pixels, const TRect& rect) override;

private:
    QPainter& Painter;
};
