// The arithmetic of scroll views and zoom, free of any window: how far the
// origin must move to keep content in range or centred, what the scroll bars
// show, how far a bar action scrolls. All lengths are device pixels.
#pragma once

#include "core/KelTypes.h"

#include <cstdint>

class TKelMapMode;

// Outer size of a scroll view (bars included) and the thickness of its bars.
struct TKelScrollFrame {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t VerticalBarWidth = 0;
    int32_t HorizontalBarHeight = 0;
};

// The origin shift that brings content back into range, and by how much the
// content exceeds the window on each axis (negative: it is smaller).
struct TKelScrollCorrection {
    int32_t Dx = 0;
    int32_t Dy = 0;
    int32_t ExcessX = 0;
    int32_t ExcessY = 0;
    constexpr bool operator==(const TKelScrollCorrection&) const = default;
};

// origin is the map mode's device origin. A bar shown on one axis takes room
// from the other, which may then need its bar too. Content smaller than the
// window is centred; content scrolled past its end or away from its start is
// pulled back.
TKelScrollCorrection GetScrollCorrection(int32_t contentWidth, int32_t contentHeight,
                                         const TPoint& origin, const TKelScrollFrame& frame);

// Limits a wanted origin shift so the origin stays between -excess and 0; on
// an axis without excess the shift is 0.
void ClampScrollDelta(int32_t& dx, int32_t& dy, const TPoint& origin, int32_t excessX,
                      int32_t excessY);

// A scroll bar as a range Min..Max (Max inclusive) of which Page units are
// visible; Position is the first visible unit.
struct TKelScrollBarInfo {
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t Page = 0;
    int32_t Position = 0;
    // A bar whose page covers its whole range disappears.
    constexpr bool Visible() const { return static_cast<int64_t>(Page) <= int64_t{Max} - Min; }
    // The largest position the bar can take.
    constexpr int32_t LastPosition() const { return Max - Page + 1; }
    constexpr bool operator==(const TKelScrollBarInfo&) const = default;
};

// The bar of one axis: range 0 .. excess + size - 1, page size (the window's
// outer length), position -origin.
TKelScrollBarInfo ScrollBarInfo(int32_t excess, int32_t size, int32_t origin);

enum class TKelScrollAction { LineBack, LineForward, PageBack, PageForward, Track, Other };

// How far a bar action moves the bar's position, kept inside the bar's range.
// A page is three quarters of the bar's page; Track moves to trackPosition;
// every other action (to start, to end, thumb released) moves nothing.
int32_t ScrollBarChange(TKelScrollAction action, const TKelScrollBarInfo& bar,
                        int32_t trackPosition, int32_t lineStep);

// Sign of the zoom numerator : denominator against the map mode's horizontal
// zoom, both compared in thousandths.
int CompareZoom(int32_t numerator, int32_t denominator, const TKelMapMode& mapMode);

// The smallest rectangle holding a and b; an empty rectangle adds nothing.
TRect UnionRect(const TRect& a, const TRect& b);
