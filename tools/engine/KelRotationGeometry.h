// The inverse mapping of an any-angle rendering: output pixel to source
// position, both in pixels, in extended precision; and the angle units.
#pragma once

#include <numbers>

inline constexpr long double Pi = std::numbers::pi_v<long double>;

constexpr long double DegreesToRadians(long double degrees) {
    return degrees * Pi / 180;
}

constexpr long double RadiansToDegrees(long double radians) {
    return radians * 180 / Pi;
}

// Users give clockwise degrees; the engine's angle is in radians,
// anticlockwise positive.
constexpr long double ClockwiseDegreesToAngle(long double degrees) {
    return -DegreesToRadians(degrees);
}

constexpr long double AngleToClockwiseDegrees(long double angle) {
    return -RadiansToDegrees(angle);
}

struct TKelDoublePoint {
    double X = 0;
    double Y = 0;
};

struct TKelRotationGeometry {
    // Of the accumulated angle.
    long double Cos = 1;
    long double Sin = 0;
    TKelDoublePoint SourceCenter;
    TKelDoublePoint DestCenter;

    void MapToSource(long double x, long double y, long double& sx, long double& sy) const {
        sx = Cos * (x - DestCenter.X) - Sin * (y - DestCenter.Y) + SourceCenter.X;
        sy = Sin * (x - DestCenter.X) + Cos * (y - DestCenter.Y) + SourceCenter.Y;
    }
};
