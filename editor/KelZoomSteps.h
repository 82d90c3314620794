// The editor's zoom steps and fit rules. A zoom shows Numerator device
// pixels for every Denominator image pixels.
#pragma once

#include "core/KelTypes.h"

#include <array>
#include <cstdint>
#include <functional>

struct TKelZoom {
    int Numerator = 1;
    int Denominator = 1;
    constexpr bool operator==(const TKelZoom&) const = default;
};

// From the smallest, 1:16, to the largest, 16:1.
inline constexpr std::array<TKelZoom, 21> ZoomSteps{{
    {1, 16}, {1, 12}, {1, 8}, {1, 7}, {1, 6}, {1, 5}, {1, 4}, {1, 3}, {1, 2},  {3, 4},  {1, 1},
    {3, 2},  {2, 1},  {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {12, 1}, {16, 1},
}};

// compare(step) tells how step relates to the current zoom: +1 larger, 0 the
// same, -1 smaller (the view's CompareZoom).
using TKelZoomCompare = std::function<int(const TKelZoom& step)>;

// The smallest step larger than the current zoom; 16:1 when none is.
TKelZoom ZoomInStep(const TKelZoomCompare& compare);
// The largest step smaller than the current zoom; 1:16 when none is.
TKelZoom ZoomOutStep(const TKelZoomCompare& compare);

// The exact ratio that shows the whole image in the view: the view's height
// over the image's when the image is relatively taller, else the widths.
// Sizes in device pixels (view) and image pixels (image); false for an empty
// view or image, which have no such ratio.
bool BestFitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight, TKelZoom& zoom);
// 1:1 when the image fits the view, else BestFitZoom.
bool FitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight, TKelZoom& zoom);
// The zoom that keeps a view fitted when its image changes size from old to
// new (a turn): a view at the old image's FitZoom, as a photo opens, gets the
// new one's FitZoom; one at the old image's BestFitZoom gets the new one's.
// False for any other zoom, which stays, and when the size is the same.
bool RefitZoom(const TKelZoomCompare& compare, int viewWidth, int viewHeight, int oldWidth,
               int oldHeight, int newWidth, int newHeight, TKelZoom& zoom);

// The zoom as the status bar shows it, in tenths of a percent (device
// pixels per 100 image pixels): whole percents, halves up, and below 10 %
// the tenths too, so that 1:16 reads 6.3 % and 1:12 8.3 %. 0 when the zoom
// has no positive ratio.
int64_t ZoomPercentTenths(const TKelZoom& zoom);

// The main window's bounds (screen pixels) after growing it so that its
// view, now viewWidth x viewHeight, becomes at least width x height, kept
// inside workArea: moved in, or centred, or cut to the work area when larger.
// The window never shrinks for a view that is large enough already.
TRect SizeMainWindowBounds(const TRect& window, int viewWidth, int viewHeight, int width,
                           int height, const TRect& workArea);
