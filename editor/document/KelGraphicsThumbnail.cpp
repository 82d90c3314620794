/*
 * Makes the open dialog's preview: FitIntoBox picks the preview size, Create resamples the decoded
 * picture to it, and Draw centres the result.
 */
#include "editor/document/KelGraphicsThumbnail.h"

#include "imaging/KelPainter.h"
#include "imaging/KelResampler.h"

#include <algorithm>
#include <cstdint>

// Sides below 1 are raised to 1 and widened to 64 bits, so the cross products below cannot
// overflow int.
void FitIntoBox(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight) {
    const int64_t w = std::max(width, 1);
    const int64_t h = std::max(height, 1);
    const int64_t boxW = std::max(boxWidth, 1);
    const int64_t boxH = std::max(boxHeight, 1);
    // Rounded to nearest, halves up.
    if (w * boxH >= h * boxW) {
        fitWidth = static_cast<int>(boxW);
        fitHeight = static_cast<int>(std::max<int64_t>(1, (2 * boxW * h + w) / (2 * w)));
    } else {
        fitHeight = static_cast<int>(boxH);
        fitWidth = static_cast<int>(std::max<int64_t>(1, (2 * boxH * w + h) / (2 * h)));
    }
}

std::unique_ptr<TKelGraphicsThumbnail> TKelGraphicsThumbnail::Create(const TKelPixels& decoded,
                                                                     int boxWidth, int boxHeight) {
    if (decoded.Bits == nullptr || boxWidth <= 0 || boxHeight <= 0)
        return nullptr;
    int width = 0;
    int height = 0;
    FitIntoBox(decoded.Width, decoded.Height, boxWidth, boxHeight, width, height);
    auto thumbnail = std::make_unique<TKelGraphicsThumbnail>();
    const TRect whole = Rect(0, 0, width, height);
    const TLanczosResampler lanczos;
    // Both the target rectangle and the source bounds are whole pictures, so the entire decoded
    // image is scaled into the entire thumbnail.
    if (!thumbnail->Picture.SetFormat(PF_BGR24, whole) ||
        !Resample(thumbnail->Picture, whole, whole, decoded, decoded.Bounds(), lanczos))
        return nullptr;
    return thumbnail;
}

bool TKelGraphicsThumbnail::Draw(IKelPainter& dc, const TRect& destRect, TRect& drawnRect) {
    // A picture wider or taller than destRect gets a negative offset and overhangs both edges
    // equally; drawnRect reports where it actually went.
    const int32_t left = destRect.Left + (destRect.Width() - Picture.Width) / 2;
    const int32_t top = destRect.Top + (destRect.Height() - Picture.Height) / 2;
    drawnRect = Rect(left, top, left + Picture.Width, top + Picture.Height);
    return dc.DrawPixels(Picture, drawnRect, nullptr, nullptr);
}
