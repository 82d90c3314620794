// Mapping between logical coordinates (image pixels in a view, hundredths of
// a millimetre on paper) and device coordinates (window or printer pixels).
#pragma once

#include "core/KelTypes.h"

#include <cstdint>

// What a printer (or another device) reports about its printable area;
// printing fills it in.
struct TKelDeviceMetrics {
    int32_t PrintableWidth = 0; // device pixels
    int32_t PrintableHeight = 0;
    double PrintableWidthMillimeters = 0;
    double PrintableHeightMillimeters = 0;
    // From the paper corner to the printable area, device pixels.
    int32_t PhysicalOffsetX = 0;
    int32_t PhysicalOffsetY = 0;
};

// Each axis scales by DeviceExtent / LogicalExtent device units per logical
// unit; results are floored, so -0.5 becomes -1. A new map mode is the
// identity.
class TKelMapMode {
public:
    TPoint LogicalToDevice(const TPoint& point) const;
    TPoint DeviceToLogical(const TPoint& point) const;
    // Corner by corner; the result is not normalised.
    TRect LogicalRectToDevice(const TRect& rect) const;
    // Logical units become 0.01 mm measured from the physical paper corner.
    void SetFromDevice(const TKelDeviceMetrics& device);

    // Conversions to and from the 0.01 mm unit; to units rounds to the
    // nearest integer, halves to even.
    static int32_t CentimetersToUnits(float x);
    static int32_t InchesToUnits(float x);
    static int32_t MillimetersToUnits(float x);
    static int32_t PointsToUnits(float x);
    static float UnitsToCentimeters(int32_t n);
    static float UnitsToInches(int32_t n);
    static float UnitsToMillimeters(int32_t n);
    static float UnitsToPoints(int32_t n);

    int32_t LogicalOriginX = 0;
    int32_t LogicalOriginY = 0;
    int32_t LogicalExtentX = 1;
    int32_t LogicalExtentY = 1;
    int32_t DeviceOriginX = 0;
    int32_t DeviceOriginY = 0;
    int32_t DeviceExtentX = 1;
    int32_t DeviceExtentY = 1;
};

// The mapping used for printing: logical units of 0.01 mm, extents from the
// printer through SetFromDevice.
class TKelHiMetric : public TKelMapMode {};
