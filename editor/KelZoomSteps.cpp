/*
 * Picks zoom steps from the ascending step table, derives exact fit ratios from view and image
 * sizes, formats a zoom for the status bar and grows the main window around its view. The step and
 * refit functions learn the current zoom only through the compare callback. RefitZoom builds on
 * FitZoom, which builds on BestFitZoom.
 */
#include "editor/KelZoomSteps.h"

#include <algorithm>

TKelZoom ZoomInStep(const TKelZoomCompare& compare) {
    // The table rises, so the first step the callback calls larger is the smallest such step.
    const auto step = std::find_if(ZoomSteps.begin(), ZoomSteps.end(),
                                   [&compare](const TKelZoom& z) { return compare(z) > 0; });
    return step != ZoomSteps.end() ? *step : ZoomSteps.back();
}

TKelZoom ZoomOutStep(const TKelZoomCompare& compare) {
    // Searching from the back finds the largest smaller step first.
    const auto step = std::find_if(ZoomSteps.rbegin(), ZoomSteps.rend(),
                                   [&compare](const TKelZoom& z) { return compare(z) < 0; });
    return step != ZoomSteps.rend() ? *step : ZoomSteps.front();
}

bool BestFitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight, TKelZoom& zoom) {
    // A zero extent would make the view's mapping divide by zero.
    if (viewWidth <= 0 || viewHeight <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return false;
    // Comparing the image-to-view ratios picks the tighter axis: view 800 x 600 and image 1600 x
    // 900 give 1.5 against 2, so the widths decide and the zoom is 800:1600, left unreduced.
    if (static_cast<double>(imageHeight) / viewHeight >=
        static_cast<double>(imageWidth) / viewWidth)
        zoom = TKelZoom{viewHeight, imageHeight};
    else
        zoom = TKelZoom{viewWidth, imageWidth};
    return true;
}

bool FitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight, TKelZoom& zoom) {
    if (imageWidth <= 0 || imageHeight <= 0)
        return false;
    if (viewWidth >= imageWidth && viewHeight >= imageHeight) {
        zoom = TKelZoom{1, 1};
        return true;
    }
    return BestFitZoom(viewWidth, viewHeight, imageWidth, imageHeight, zoom);
}

bool RefitZoom(const TKelZoomCompare& compare, int viewWidth, int viewHeight, int oldWidth,
               int oldHeight, int newWidth, int newHeight, TKelZoom& zoom) {
    if (oldWidth == newWidth && oldHeight == newHeight)
        return false;
    TKelZoom old;
    // The fit zoom is tried before the best fit, so a view at 1:1 on an image that fits goes on
    // following FitZoom.
    if (FitZoom(viewWidth, viewHeight, oldWidth, oldHeight, old) && compare(old) == 0)
        return FitZoom(viewWidth, viewHeight, newWidth, newHeight, zoom);
    if (BestFitZoom(viewWidth, viewHeight, oldWidth, oldHeight, old) && compare(old) == 0)
        return BestFitZoom(viewWidth, viewHeight, newWidth, newHeight, zoom);
    return false;
}

int64_t ZoomPercentTenths(const TKelZoom& zoom) {
    if (zoom.Numerator <= 0 || zoom.Denominator <= 0)
        return 0;
    const int64_t numerator = zoom.Numerator;
    const int64_t denominator = zoom.Denominator;
    // Rounds 1000 x Numerator / Denominator to the nearest tenth of a percent: 1:16 gives 2016 /
    // 32 = 63.
    const int64_t tenths = (2000 * numerator + denominator) / (2 * denominator);
    if (tenths < 100)
        return tenths;
    // At 10 % or more the whole percent is rounded and the tenth dropped: 3:4 gives 604 / 8 = 75,
    // returned as 750.
    return (200 * numerator + denominator) / (2 * denominator) * 10;
}

namespace {

// One axis: start and length of the window on it, inside [low, high).
void FitAxis(int32_t& start, int32_t& length, int32_t low, int32_t high) {
    start = std::max(start, low);
    if (start + length > high) {
        if (length < high - low) {
            // Centred rather than just moved in: with the area 0..1000, start 700 and length 500,
            // the window goes to 250.
            start = low + (high - low - length) / 2;
        } else {
            length = high - low;
            start = low;
        }
    }
}

} // namespace

TRect SizeMainWindowBounds(const TRect& window, int viewWidth, int viewHeight, int width,
                           int height, const TRect& workArea) {
    int32_t left = window.Left;
    int32_t top = window.Top;
    int32_t windowWidth = window.Width();
    int32_t windowHeight = window.Height();
    // Beyond the work area the window is cut to it anyway; a bigger wish
    // would only overflow.
    width = std::min(width, workArea.Width());
    height = std::min(height, workArea.Height());
    // Only the view's shortfall is added, so the frame around the view keeps its size.
    if (width > viewWidth)
        windowWidth += width - viewWidth;
    if (height > viewHeight)
        windowHeight += height - viewHeight;
    FitAxis(left, windowWidth, workArea.Left, workArea.Right);
    FitAxis(top, windowHeight, workArea.Top, workArea.Bottom);
    return Rect(left, top, left + windowWidth, top + windowHeight);
}
