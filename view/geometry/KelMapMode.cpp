/*
 * Maps points between logical and device coordinates one axis at a time with exact integer
 * arithmetic, and sets up a printer mapping from device metrics. It also converts lengths in
 * centimetres, inches, millimetres or points to and from the 0.01 mm unit. Conversions to int32
 * clamp to the int32 limits instead of wrapping.
 */
#include "view/geometry/KelMapMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr long double UnitsPerCentimeter = 1000;
constexpr long double UnitsPerInch = 2540;
constexpr long double UnitsPerMillimeter = 100;
constexpr long double PointsPerInch = 72;

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Floor((value - fromOrigin) * toExtent / fromExtent) + toOrigin, exact in
// 64-bit integers so that large products neither overflow nor round. A zero
// extent to divide by maps every value onto toOrigin.
int32_t MapAxis(int32_t value, int32_t fromOrigin, int32_t fromExtent, int32_t toOrigin,
                int32_t toExtent) {
    if (fromExtent == 0)
        return toOrigin;
    // For any int32 inputs the difference times the extent stays inside int64, so nothing
    // overflows before the division, and Saturate clamps the final sum.
    const int64_t product = (static_cast<int64_t>(value) - fromOrigin) * toExtent;
    int64_t quotient = product / fromExtent;
    // Integer division truncates toward zero, and this step turns it into a floor. With value -1,
    // origins 0, toExtent 1 and fromExtent 2, the product is -1 and the quotient 0. The remainder
    // is nonzero and the signs differ, so the result is -1, which is floor(-0.5).
    if (product % fromExtent != 0 && (product < 0) != (fromExtent < 0))
        --quotient;
    return Saturate(quotient + toOrigin);
}

int32_t RoundUnits(long double units) {
    // NaN has no integer to round to and becomes 0. Clamping before llrint keeps the rounding
    // inside range, so infinities end at the int32 limits.
    if (std::isnan(units))
        return 0;
    units = std::clamp<long double>(units, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::llrint(units));
}

} // namespace

TPoint TKelMapMode::LogicalToDevice(const TPoint& point) const {
    return TPoint{MapAxis(point.X, LogicalOriginX, LogicalExtentX, DeviceOriginX, DeviceExtentX),
                  MapAxis(point.Y, LogicalOriginY, LogicalExtentY, DeviceOriginY, DeviceExtentY)};
}

TPoint TKelMapMode::DeviceToLogical(const TPoint& point) const {
    return TPoint{MapAxis(point.X, DeviceOriginX, DeviceExtentX, LogicalOriginX, LogicalExtentX),
                  MapAxis(point.Y, DeviceOriginY, DeviceExtentY, LogicalOriginY, LogicalExtentY)};
}

TRect TKelMapMode::LogicalRectToDevice(const TRect& rect) const {
    const TPoint topLeft = LogicalToDevice(TPoint{rect.Left, rect.Top});
    const TPoint bottomRight = LogicalToDevice(TPoint{rect.Right, rect.Bottom});
    return Rect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
}

void TKelMapMode::SetFromDevice(const TKelDeviceMetrics& device) {
    DeviceExtentX = device.PrintableWidth;
    DeviceExtentY = device.PrintableHeight;
    // The origin is the negated offset, so logical 0 (the paper corner) lands at device
    // -PhysicalOffset. With an offset of 50, logical 0 maps to device -50.
    DeviceOriginX = -device.PhysicalOffsetX;
    DeviceOriginY = -device.PhysicalOffsetY;
    // The printable size in 0.01 mm becomes the logical extent. A printable width of 4800 pixels
    // over 203.2 mm gives 20320 units, about 0.236 pixels per unit.
    LogicalExtentX = RoundUnits(device.PrintableWidthMillimeters * UnitsPerMillimeter);
    LogicalExtentY = RoundUnits(device.PrintableHeightMillimeters * UnitsPerMillimeter);
    LogicalOriginX = 0;
    LogicalOriginY = 0;
}

int32_t TKelMapMode::CentimetersToUnits(float x) {
    return RoundUnits(x * UnitsPerCentimeter);
}

int32_t TKelMapMode::InchesToUnits(float x) {
    return RoundUnits(x * UnitsPerInch);
}

int32_t TKelMapMode::MillimetersToUnits(float x) {
    return RoundUnits(x * UnitsPerMillimeter);
}

int32_t TKelMapMode::PointsToUnits(float x) {
    // Points go through inches, so 72 points equal 2540 units and 10 points round to 353.
    return RoundUnits(x * UnitsPerInch / PointsPerInch);
}

float TKelMapMode::UnitsToCentimeters(int32_t n) {
    return static_cast<float>(n / UnitsPerCentimeter);
}

float TKelMapMode::UnitsToInches(int32_t n) {
    return static_cast<float>(n / UnitsPerInch);
}

float TKelMapMode::UnitsToMillimeters(int32_t n) {
    return static_cast<float>(n / UnitsPerMillimeter);
}

float TKelMapMode::UnitsToPoints(int32_t n) {
    // Multiplying before dividing keeps whole values exact: 2540 units give 72 points.
    return static_cast<float>(n * PointsPerInch / UnitsPerInch);
}
