/*
 * Scalar references for the rotation engine. ReferenceRender sizes the turned output from the
 * source's diagonal and walks it column by column, stepping each source position by repeated
 * addition. It writes grey wherever the rounded position leaves the source, and otherwise copies
 * the nearest pixel or filters through ReferenceSampleFiltered. It also records an outside mask,
 * which ReferenceAutoCrop reads to find a rectangle free of outside pixels. ReferenceQuarterTurn
 * rebuilds exact quarter and half turns by index arithmetic. Every function assumes 3-byte pixels.
 */
#include "RotationReference.h"

#include "tools/engine/KelResampleFilters.h"

#include <algorithm>
#include <cmath>

namespace {

// No bounds check; callers keep x and y inside the picture.
const uint8_t* SourcePixel(const TKelPixels& s, long long x, long long y) {
    return s.Bits + y * s.Stride + x * 3;
}

// Inverse rotation: the destination point, taken relative to dest, is turned by angle and moved to
// source. At angle 0, (x, y) maps to (x - dest.X + source.X, y - dest.Y + source.Y).
void MapToSource(long double angle, const TKelDoublePoint& source, const TKelDoublePoint& dest,
                 long double x, long double y, long double& sx, long double& sy) {
    const long double s = sinl(angle);
    const long double c = cosl(angle);
    sx = c * (x - dest.X) - s * (y - dest.Y) + source.X;
    sy = s * (x - dest.X) + c * (y - dest.Y) + source.Y;
}

double Kernel(int filterIndex, double t) {
    // Index 2 uses the cubic (2t - 3)t^2 + 1 on [0, 1), which falls from 1 at t = 0 to 0 at t = 1;
    // other indices use the table's kernel.
    if (filterIndex == 2)
        return t < 1 ? (2 * t - 3) * (t * t) + 1 : 0;
    return ResampleFilters[static_cast<size_t>(filterIndex)].Kernel(t);
}

uint8_t Byte(long double value) {
    // Rounds to nearest and then clamps, so -3 gives 0 and 300 gives 255.
    const long double r = std::nearbyint(value);
    return static_cast<uint8_t>(std::clamp(r, 0.0L, 255.0L));
}

bool Outside(const std::vector<std::vector<bool>>& mask, int x, int y) {
    // Points past the mask's edges return false, so they count as inside; the crop loops bound
    // themselves by 0, nw and nh for that reason.
    return x >= 0 && x < static_cast<int>(mask.size()) && y >= 0 &&
           y < static_cast<int>(mask[0].size()) &&
           mask[static_cast<size_t>(x)][static_cast<size_t>(y)];
}

// Column by column, row by row; stops at the first hit.
bool StripHasOutside(const std::vector<std::vector<bool>>& mask, int left, int top, int right,
                     int bottom) {
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if (Outside(mask, x, y))
                return true;
    return false;
}

} // namespace

void ReferenceSampleFiltered(const TKelPixels& source, int filterIndex, double sx, double sy,
                             uint8_t* pixel) {
    // The box is clamped to the picture: sx = 0.2 with radius 1 gives x0 = 0 and x1 = 2. Weights
    // use the Euclidean distance, so the filter is radial, not separable.
    const double r =
        filterIndex == 2 ? 1.0 : ResampleFilters[static_cast<size_t>(filterIndex)].Radius;
    const long long x0 = std::max(0LL, static_cast<long long>(std::floor(sx - r)));
    const long long x1 = std::min(source.Width - 1LL, static_cast<long long>(std::ceil(sx + r)));
    const long long y0 = std::max(0LL, static_cast<long long>(std::floor(sy - r)));
    const long long y1 = std::min(source.Height - 1LL, static_cast<long long>(std::ceil(sy + r)));
    double sums[3] = {0, 0, 0};
    long double total = 0;
    for (long long x = x0; x <= x1; ++x) {
        for (long long y = y0; y <= y1; ++y) {
            const double w =
                Kernel(filterIndex, std::sqrt((sx - x) * (sx - x) + (sy - y) * (sy - y)));
            const uint8_t* p = SourcePixel(source, x, y);
            for (int c = 0; c < 3; ++c)
                sums[c] += w * p[c];
            total += w;
        }
    }
    for (int c = 0; c < 3; ++c)
        pixel[c] = total != 0 ? Byte(sums[c] * (1 / total)) : Byte(sums[c]);
}

TReferenceRendering ReferenceRender(const TKelPixels& source, long double angle, int filterIndex) {
    const int w = source.Width;
    const int h = source.Height;
    // d is the diagonal and phi its angle. The box width is the larger of the diagonals'
    // projections; at angle 0 this gives d cos phi = w and d sin phi = h.
    const long double d = sqrtl(static_cast<long double>(w) * w + static_cast<long double>(h) * h);
    // max(w, 1) avoids dividing by zero for a zero-width source.
    const long double phi = atanl(static_cast<long double>(h) / std::max(w, 1));
    const long double theta = angle;
    const long double ow = d * std::max(fabsl(cosl(theta + phi)), fabsl(cosl(theta - phi)));
    const long double oh = d * std::max(fabsl(sinl(theta + phi)), fabsl(sinl(theta - phi)));

    TReferenceRendering out;
    // Centres sit at (size - 1) / 2 in pixel-centre terms; the destination centre uses the
    // unrounded sizes.
    out.DestCenter = {static_cast<double>((ow - 1) / 2), static_cast<double>((oh - 1) / 2)};
    out.SourceCenter = {static_cast<double>((w - 1) / 2.0L), static_cast<double>((h - 1) / 2.0L)};
    const int nw = static_cast<int>(std::nearbyint(ow));
    const int nh = static_cast<int>(std::nearbyint(oh));
    out.Width = nw;
    out.Height = nh;
    out.Mask.assign(static_cast<size_t>(nw), std::vector<bool>(static_cast<size_t>(nh)));
    out.Pixels.assign(static_cast<size_t>(nw) * nh * 3, 0);

    // Each column maps only its top and bottom pixels exactly, then steps between them with long
    // double additions; max(nh - 1, 1) keeps a single-row output from dividing by zero.
    for (int i = 0; i < nw; ++i) {
        long double x0, y0, x1, y1;
        MapToSource(angle, out.SourceCenter, out.DestCenter, i, 0, x0, y0);
        MapToSource(angle, out.SourceCenter, out.DestCenter, i, nh - 1, x1, y1);
        const long double dx = (x1 - x0) / std::max(nh - 1, 1);
        const long double dy = (y1 - y0) / std::max(nh - 1, 1);
        long double x = x0;
        long double y = y0;
        for (int j = 0; j < nh; ++j) {
            const long double rx = std::nearbyint(x);
            const long double ry = std::nearbyint(y);
            // Outside is judged on the rounded position even when filtering, so filtered and
            // nearest renders share one mask.
            const bool outside = !(rx >= 0 && rx <= w - 1 && ry >= 0 && ry <= h - 1);
            out.Mask[static_cast<size_t>(i)][static_cast<size_t>(j)] = outside;
            // The loop runs column by column, but Pixels is stored row by row.
            uint8_t* p = &out.Pixels[(static_cast<size_t>(j) * nw + i) * 3];
            if (outside) {
                p[0] = p[1] = p[2] = 127;
            } else if (filterIndex == 0) {
                const uint8_t* s =
                    SourcePixel(source, static_cast<long long>(rx), static_cast<long long>(ry));
                p[0] = s[0];
                p[1] = s[1];
                p[2] = s[2];
            } else {
                ReferenceSampleFiltered(source, filterIndex, static_cast<double>(x),
                                        static_cast<double>(y), p);
            }
            x += dx;
            y += dy;
        }
    }
    return out;
}

TRect ReferenceAutoCrop(const std::vector<std::vector<bool>>& mask) {
    const int nw = static_cast<int>(mask.size());
    const int nh = nw == 0 ? 0 : static_cast<int>(mask[0].size());
    if (nw == 0 || nh == 0)
        return TRect{};
    // Starts at the centre pixel and extends the centre column up and down and the centre row left
    // and right, up to the first outside pixel. Bottom and right stay exclusive.
    const int cx = nw / 2;
    const int cy = nh / 2;
    int left = cx, top = cy, right = cx, bottom = cy;
    while (top > 0 && !Outside(mask, cx, top))
        top -= 1;
    while (bottom < nh && !Outside(mask, cx, bottom))
        bottom += 1;
    while (left > 0 && !Outside(mask, left, cy))
        left -= 1;
    while (right < nw && !Outside(mask, right, cy))
        right += 1;

    bool changed = true;
    // Shrinking pass: any edge whose strip holds an outside pixel moves in by one. This repeats
    // until a pass changes nothing or the rectangle is one pixel thin.
    for (bool first = true; first || (changed && top < bottom - 1 && left < right - 1);
         first = false) {
        changed = false;
        if (StripHasOutside(mask, left, top, right, top + 1)) {
            top += 1;
            changed = true;
        }
        if (StripHasOutside(mask, left, bottom - 1, right, bottom)) {
            bottom -= 1;
            changed = true;
        }
        if (StripHasOutside(mask, left, top, left + 1, bottom)) {
            left += 1;
            changed = true;
        }
        if (StripHasOutside(mask, right - 1, top, right, bottom)) {
            right -= 1;
            changed = true;
        }
    }
    // Growing pass: any edge whose next strip outward is free of outside pixels moves out by one,
    // until no edge can move.
    for (bool first = true; first || changed; first = false) {
        changed = false;
        if (top > 0 && !StripHasOutside(mask, left, top - 1, right, top)) {
            top -= 1;
            changed = true;
        }
        if (bottom < nh && !StripHasOutside(mask, left, bottom, right, bottom + 1)) {
            bottom += 1;
            changed = true;
        }
        if (left > 0 && !StripHasOutside(mask, left - 1, top, left, bottom)) {
            left -= 1;
            changed = true;
        }
        if (right < nw && !StripHasOutside(mask, right, top, right + 1, bottom)) {
            right += 1;
            changed = true;
        }
    }
    return Rect(left, top, right, bottom);
}

// Kind 2 is a half turn and keeps the size; any other kind swaps the sides. Kind 1 takes output
// (x, y) from (height - 1 - y, x), so output (0, 0) reads source (bw - 1, 0), the top-right. Any
// other kind reads (y, width - 1 - x), the bottom-left.
std::vector<uint8_t> ReferenceQuarterTurn(const TKelPixels& b, int kind, int& width, int& height) {
    const int bw = b.Width;
    const int bh = b.Height;
    width = kind == 2 ? bw : bh;
    height = kind == 2 ? bh : bw;
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 3);
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            int sx, sy;
            if (kind == 1) {
                sx = height - 1 - y;
                sy = x;
            } else if (kind == 2) {
                sx = width - 1 - x;
                sy = height - 1 - y;
            } else {
                sx = y;
                sy = width - 1 - x;
            }
            const uint8_t* s = SourcePixel(b, sx, sy);
            std::copy(s, s + 3, &out[(static_cast<size_t>(y) * width + x) * 3]);
        }
    }
    return out;
}
