/*
 * Works out scroll-view and zoom arithmetic from plain integers. The excess of content over the
 * frame, with scroll bars taken into account, feeds both the origin correction and the limit on
 * scroll shifts. Together with the frame length it also gives each bar's range and position, and
 * bar actions become position changes kept inside that range. The origin stays between -excess and
 * 0, or sits at half of a negative excess when the content is smaller.
 */
#include "view/geometry/KelViewGeometry.h"

#include "imaging/KelPixelHelpers.h"
#include "view/geometry/KelMapMode.h"

#include <algorithm>

namespace {

// The shift that centres content smaller than the window, or else keeps the
// origin between -excess and 0.
int32_t AxisCorrection(int32_t excess, int32_t origin) {
    // Content 600 in a window of 800 gives excess -200, so the target origin is 100, and from
    // origin 0 the shift is 100.
    if (excess < 0)
        return -excess / 2 - origin;
    // Scrolled past the end: excess 300 and origin -350 give a shift of 50, which leaves the
    // origin at -300.
    if (origin < -excess)
        return -excess - origin;
    if (origin > 0)
        return -origin;
    return 0;
}

void ClampAxis(int32_t& delta, int32_t origin, int32_t excess) {
    if (delta == 0)
        return;
    // Origin -100, excess 300 and delta -250 would reach -350, so delta becomes -200 and the
    // origin stops at -300.
    if (excess <= 0)
        delta = 0;
    else if (delta > 0 && origin + delta > 0)
        delta = -origin;
    else if (delta < 0 && excess + origin + delta < 0)
        delta = -origin - excess;
}

} // namespace

TKelScrollCorrection GetScrollCorrection(int32_t contentWidth, int32_t contentHeight,
                                         const TPoint& origin, const TKelScrollFrame& frame) {
    TKelScrollCorrection result;
    result.ExcessX = contentWidth - frame.Width;
    result.ExcessY = contentHeight - frame.Height;
    // Content 1010x790 in a 1000x800 frame with 16-pixel bars gives ExcessX 10 and ExcessY -10.
    // The horizontal bar raises ExcessY to 6, so the vertical bar is needed too and ExcessX
    // becomes 26.
    if (result.ExcessY > 0) {
        result.ExcessX += frame.VerticalBarWidth;
        if (result.ExcessX > 0)
            result.ExcessY += frame.HorizontalBarHeight;
    } else if (result.ExcessX > 0) {
        result.ExcessY += frame.HorizontalBarHeight;
        if (result.ExcessY > 0)
            result.ExcessX += frame.VerticalBarWidth;
    }
    result.Dx = AxisCorrection(result.ExcessX, origin.X);
    result.Dy = AxisCorrection(result.ExcessY, origin.Y);
    return result;
}

void ClampScrollDelta(int32_t& dx, int32_t& dy, const TPoint& origin, int32_t excessX,
                      int32_t excessY) {
    ClampAxis(dx, origin.X, excessX);
    ClampAxis(dy, origin.Y, excessY);
}

TKelScrollBarInfo ScrollBarInfo(int32_t excess, int32_t size, int32_t origin) {
    // Excess 300 and size 800 give range 0..1099, so LastPosition is 1099 - 800 + 1 = 300, which
    // matches origin -300.
    return TKelScrollBarInfo{0, excess + size - 1, size, -origin};
}

int32_t ScrollBarChange(TKelScrollAction action, const TKelScrollBarInfo& bar,
                        int32_t trackPosition, int32_t lineStep) {
    // Three quarters of a page, rounded to nearest with halves up.
    const auto pageStep = static_cast<int32_t>((int64_t{3} * bar.Page + 2) / 4);
    int32_t change = 0;
    switch (action) {
    case TKelScrollAction::LineBack:
        change = -lineStep;
        break;
    case TKelScrollAction::LineForward:
        change = lineStep;
        break;
    case TKelScrollAction::PageBack:
        change = -pageStep;
        break;
    case TKelScrollAction::PageForward:
        change = pageStep;
        break;
    case TKelScrollAction::Track:
        change = trackPosition - bar.Position;
        break;
    case TKelScrollAction::Other:
        break;
    }
    // Position 250, LastPosition 300 and a page step of 600 (page 800) cut the change to 50.
    if (bar.Position + change < bar.Min)
        change = bar.Min - bar.Position;
    else if (bar.Position + change > bar.LastPosition())
        change = bar.LastPosition() - bar.Position;
    return change;
}

int CompareZoom(int32_t numerator, int32_t denominator, const TKelMapMode& mapMode) {
    const int32_t wanted = Scale(1000, numerator, denominator);
    const int32_t current = Scale(1000, mapMode.DeviceExtentX, mapMode.LogicalExtentX);
    // Gives 1, 0 or -1. Only the horizontal extents of the map mode take part.
    return (wanted > current) - (wanted < current);
}

TRect UnionRect(const TRect& a, const TRect& b) {
    // An empty input is dropped, so it cannot stretch the union toward its coordinates. Two empty
    // inputs give a default TRect.
    if (a.IsEmpty())
        return b.IsEmpty() ? TRect{} : b;
    if (b.IsEmpty())
        return a;
    return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                 std::max(a.Bottom, b.Bottom)};
}
