// The inverse mapping of an any-angle rendering: output pixel to source
// position, both in pixels, in extended precision.
#pragma once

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
