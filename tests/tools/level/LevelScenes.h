// Scenes with clear lines, or none, rendered turned by a known angle: the
// test set of the level detection.
#pragma once

#include "imaging/KelPixelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>

namespace LevelScenes {

constexpr double Degree = std::numbers::pi / 180;

// A scene: the B,G,R colour at (u, v), in pixels of a level picture whose
// centre is (0, 0).
using TScene = std::function<void(double u, double v, double* bgr)>;

// The scene turned by tilt degrees clockwise, width x height, each pixel the
// mean of 2 x 2 samples, with noise of the given strength.
inline void Render(const TScene& scene, double tilt, int width, int height, double noise,
                   TKelPixelBuffer& image) {
    ASSERT_TRUE(image.SetFormat(PF_BGR24, Rect(0, 0, width, height)));
    const double c = std::cos(tilt * Degree);
    const double s = std::sin(tilt * Degree);
    std::mt19937 random(static_cast<unsigned>(width * 31 + tilt * 1000));
    std::normal_distribution<double> grain(0, noise);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum[3] = {0, 0, 0};
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const double px = x + (i + 0.5) / 2 - width / 2.0;
                    const double py = y + (j + 0.5) / 2 - height / 2.0;
                    // Turned back into the level scene.
                    double bgr[3];
                    scene(c * px + s * py, -s * px + c * py, bgr);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += bgr[k];
                }
            const double g = grain(random);
            uint8_t* p = image.PixelAddress(x, y);
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(std::clamp(sum[k] / 4 + g, 0.0, 255.0));
        }
}

// Value noise: random values on a lattice of cells size x (size x
// stretch) pixels, smoothly interpolated, in -1 .. 1. A texture without
// lines, the same for the same arguments.
inline double Texture(double u, double v, double size, double stretch = 1) {
    const double x = u / size + 1000;
    const double y = v / (size * stretch) + 1000;
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto lattice = [](double i, double j) {
        uint32_t h = static_cast<uint32_t>(static_cast<int64_t>(i) * 73856093 ^
                                           static_cast<int64_t>(j) * 19349663);
        h ^= h >> 13;
        h *= 0x5bd1e995;
        h ^= h >> 15;
        return (h & 0xffff) / 32767.5 - 1;
    };
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double sx = smooth(x - fx);
    const double sy = smooth(y - fy);
    const double top = lattice(fx, fy) + (lattice(fx + 1, fy) - lattice(fx, fy)) * sx;
    const double bottom =
        lattice(fx, fy + 1) + (lattice(fx + 1, fy + 1) - lattice(fx, fy + 1)) * sx;
    return top + (bottom - top) * sy;
}

inline void Horizon(double u, double v, double* bgr) {
    if (v < 20) {
        // Sky, lighter towards the horizon, with clouds.
        const double t = 200 + v * 0.2 + 12 * Texture(u, v, 40, 0.5);
        bgr[0] = t + 30;
        bgr[1] = t - 10;
        bgr[2] = t - 40;
    } else {
        // Water with ripples along the horizon.
        const double t = 90 + 12 * std::sin(v * 0.9 + 3 * Texture(u, v, 25)) + 6 * Texture(u, v, 5);
        bgr[0] = t + 40;
        bgr[1] = t;
        bgr[2] = t - 30;
    }
}

inline void Facade(double u, double v, double* bgr) {
    // Plaster with windows on a 90 x 110 grid, dark frames inside.
    const double t = 170 + 8 * Texture(u, v, 4);
    double wall[3] = {t - 20, t, t + 15};
    const double cu = std::fmod(std::fabs(u + 1000), 90);
    const double cv = std::fmod(std::fabs(v + 1000), 110);
    if (cu > 20 && cu < 70 && cv > 20 && cv < 90) {
        const double glass = 60 + 15 * Texture(u, v, 9);
        wall[0] = glass + 20;
        wall[1] = glass;
        wall[2] = glass - 10;
    }
    std::copy(wall, wall + 3, bgr);
}

inline void Forest(double u, double v, double* bgr) {
    // Trunks of different widths in front of foliage.
    const double trunks[][2] = {{-260, 24}, {-170, 12}, {-60, 30}, {40, 16},
                                {150, 22},  {240, 10},  {300, 18}};
    for (const auto& trunk : trunks)
        if (std::fabs(u - trunk[0]) < trunk[1] / 2) {
            const double bark = 55 + 12 * Texture(u, v, 3, 4) + 6 * Texture(u, v, 2);
            bgr[0] = bark - 20;
            bgr[1] = bark;
            bgr[2] = bark + 15;
            return;
        }
    // Sunlit foliage behind the dark trunks.
    const double leaf = 150 + 30 * Texture(u, v, 6) + 12 * Texture(u, v, 2.5);
    bgr[0] = leaf - 60;
    bgr[1] = leaf;
    bgr[2] = leaf - 30;
}

// Sand dunes seen from above: two crests, curved boundaries between lit and
// shaded flanks running some 14 degrees off level, and wind ripples bent by
// the slope. Edges with a drift but no straight line: at most a weak guess.
inline void Dunes(double u, double v, double* bgr) {
    const double drift = std::tan(14 * Degree) * u;
    const double crest = drift + 40 * Texture(u, 0, 120) - 60;
    const double next = drift + 40 * Texture(u, 7, 120) + 90;
    const bool lit = v < crest || (v > crest + 50 + 20 * Texture(u, 3, 90) && v < next);
    const double across = v * std::cos(14 * Degree) - u * std::sin(14 * Degree);
    const double t = (lit ? 185 : 135) + 8 * std::sin(across * 0.7 + 10 * Texture(u, v, 30)) +
                     6 * Texture(u, v, 1.5) + 15 * Texture(u, v, 200);
    bgr[0] = t - 70;
    bgr[1] = t - 20;
    bgr[2] = t + 20;
}

// Foliage without branches.
inline void Leaves(double u, double v, double* bgr) {
    const double leaf = 110 + 60 * Texture(u, v, 5) + 30 * Texture(u, v, 2);
    bgr[0] = leaf - 60;
    bgr[1] = leaf;
    bgr[2] = leaf - 30;
}

// Fine sand seen from close by: grains and no direction.
inline void Sand(double u, double v, double* bgr) {
    const double t = 160 + 30 * Texture(u, v, 2) + 15 * Texture(u, v, 7) + 20 * Texture(u, v, 40);
    bgr[0] = t - 60;
    bgr[1] = t - 15;
    bgr[2] = t + 20;
}

// A clear sky: deep blue at the top fading to pale at the bottom, a little
// lighter to one side.
inline void Sky(double u, double v, double* bgr) {
    const double t = 150 + 0.25 * v + 0.05 * u;
    bgr[0] = t + 70;
    bgr[1] = t;
    bgr[2] = t - 50;
}

} // namespace LevelScenes
