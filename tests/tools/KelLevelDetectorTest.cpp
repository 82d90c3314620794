/*
 * Tests the level detector at two stages: EstimateLevel on hand-made line segments, and
 * DetectLevel on pictures. The pictures are either scenes rendered at known tilts or a bundled
 * photo turned by the rotation engine. A suggestion's Degrees is expected to be the negated tilt,
 * the turn that levels the picture; Horizontal says which family of lines decided. Scenes map
 * level coordinates to colour. Render samples them through the inverse turn with 2 x 2 sampling
 * and seeded noise, and Texture supplies line-free noise, so only a scene's intended edges form
 * lines.
 */
#include "tools/KelLevelDetector.h"

#include "MemoryRotationTarget.h"

#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"
#include "tools/KelResampleFilters.h"
#include "tools/KelRotationEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double Degree = std::numbers::pi / 180;

// A segment of length through (x, y) leaning by tilt degrees clockwise from
// level (or from plumb).
TKelLineSegment Segment(double x, double y, double length, double tilt, bool vertical = false) {
    // Y grows downward, so a positive tilt lowers the right end, which looks clockwise. Example:
    // Segment(0, 0, 10, 0) gives (-5, 0, 5, 0); with vertical set, it gives (0, -5, 0, 5).
    const double angle = (tilt + (vertical ? 90 : 0)) * Degree;
    const double dx = std::cos(angle) * length / 2;
    const double dy = std::sin(angle) * length / 2;
    return {x - dx, y - dy, x + dx, y + dy};
}

TEST(KelLevelDetector, EstimatesFromSegments) {
    // A fixed seed makes the scattered cases the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(0, 1000);
    std::uniform_real_distribution<double> anyLean(-LevelSearchRange, LevelSearchRange);
    // Segments of short texture leaning any way within the search range.
    const auto scattered = [&](int count, double length) {
        std::vector<TKelLineSegment> segments;
        for (int i = 0; i < count; ++i)
            segments.push_back(Segment(anywhere(random), anywhere(random), length, anyLean(random), i % 2 == 0));
        return segments;
    };
    struct TCase {
        const char* Name;
        std::vector<TKelLineSegment> Segments;
        bool Found;
        double Degrees;
        bool Horizontal;
    };
    // In the three-piece horizon, the centres 300 apart rise by about 10.5 pixels (300 * tan 2
    // degrees), so the pieces lie on one 2 degree line. The expected answer is always the opposite
    // sign of the lean: +2 gives -2, and -1.5 plumb gives +1.5.
    std::vector<TCase> cases = {
        {"a horizon in three pieces", {Segment(100, 300, 250, 2), Segment(400, 310, 250, 2), Segment(700, 321, 200, 2)},
         true, -2, true},
        {"walls stronger than a roof edge",
         {Segment(100, 300, 500, -1.5, true), Segment(800, 300, 500, -1.5, true), Segment(400, 100, 300, 0.7)},
         true, 1.5, false},
        {"a lean in both directions of plumb",
         {Segment(100, 300, 500, 3, true), Segment(800, 300, 500, 3.02, true), Segment(500, 300, 400, 2.98, true)},
         true, -3, false},
        {"diagonals never decide",
         {Segment(500, 500, 900, 45), Segment(500, 500, 900, -30), Segment(300, 400, 900, 60),
          Segment(500, 200, 400, 0.5)},
         true, -0.5, true},
        {"nothing", {}, false, 0, true},
        {"only beyond the search range", {Segment(500, 500, 900, 25), Segment(500, 500, 900, 25, true)}, false, 0,
         true},
        {"only short texture", scattered(400, 10), false, 0, true},
        {"scattered leans without a line", scattered(300, 60), false, 0, true},
    };
    // A clear horizon among the scattered leans still wins.
    TCase outliers{"a horizon among outliers", scattered(100, 60), true, -1, true};
    // One long, level-ish segment at 1 degree is added to 100 scattered ones and must still decide
    // the result at -1.
    outliers.Segments.push_back(Segment(500, 500, 900, 1));
    cases.push_back(outliers);

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKelLevelSuggestion suggestion = EstimateLevel(c.Segments, 1000, 1000);
        EXPECT_EQ(suggestion.Found, c.Found);
        // Degrees, family and confidence are compared only when both sides agree there is a
        // suggestion; a mismatch has already failed the Found check.
        if (!c.Found || !suggestion.Found)
            continue;
        EXPECT_NEAR(suggestion.Degrees, c.Degrees, 0.02);
        EXPECT_EQ(suggestion.Horizontal, c.Horizontal);
        EXPECT_GT(suggestion.Confidence, 0);
        EXPECT_LE(suggestion.Confidence, 1);
    }
}

// A scene: the B,G,R colour at (u, v), in pixels of a level picture whose
// centre is (0, 0).
using TScene = std::function<void(double u, double v, double* bgr)>;

// The scene turned by tilt degrees clockwise, width x height, each pixel the
// mean of 2 x 2 samples, with noise of the given strength.
void Render(const TScene& scene, double tilt, int width, int height, double noise, TKelPixelBuffer& image) {
    // The seed comes from width and tilt, so each render repeats exactly. For width 600 and tilt
    // -5.7 it is 18600 - 5700 = 12900.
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
                    // The offsets (i + 0.5) / 2 place samples at 0.25 and 0.75 inside the pixel,
                    // measured from the picture's centre.
                    const double px = x + (i + 0.5) / 2 - width / 2.0;
                    const double py = y + (j + 0.5) / 2 - height / 2.0;
                    // Turned back into the level scene.
                    double bgr[3];
                    // This is the inverse turn: (px, py) in the tilted picture maps back to the
                    // level scene's (u, v).
                    scene(c * px + s * py, -s * px + c * py, bgr);
                    for (int k = 0; k < 3; ++k)
                        sum[k] += bgr[k];
                }
            // One grain value per pixel is added to all three channels, so the noise changes
            // brightness, not hue.
            const double g = grain(random);
            uint8_t* p = image.PixelAddress(x, y);
            for (int k = 0; k < 3; ++k)
                p[k] = static_cast<uint8_t>(std::clamp(sum[k] / 4 + g, 0.0, 255.0));
        }
}

// Value noise: random values on a lattice of cells size x (size x
// stretch) pixels, smoothly interpolated, in -1 .. 1. A texture without
// lines, the same for the same arguments.
double Texture(double u, double v, double size, double stretch = 1) {
    const double x = u / size + 1000;
    const double y = v / (size * stretch) + 1000;
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto lattice = [](double i, double j) {
        // Hashes the cell corner, then maps its low 16 bits to -1 .. 1: 0 gives -1 and 65535 gives
        // 1.
        uint32_t h = static_cast<uint32_t>(static_cast<int64_t>(i) * 73856093 ^ static_cast<int64_t>(j) * 19349663);
        h ^= h >> 13;
        h *= 0x5bd1e995;
        h ^= h >> 15;
        return (h & 0xffff) / 32767.5 - 1;
    };
    // Smoothstep has zero slope at 0 and 1, so the blend shows no creases along cell borders.
    const auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double sx = smooth(x - fx);
    const double sy = smooth(y - fy);
    // Bilinear blend of the four corner values, first along x, then between the top and bottom
    // rows.
    const double top = lattice(fx, fy) + (lattice(fx + 1, fy) - lattice(fx, fy)) * sx;
    const double bottom = lattice(fx, fy + 1) + (lattice(fx + 1, fy + 1) - lattice(fx, fy + 1)) * sx;
    return top + (bottom - top) * sy;
}

void Horizon(double u, double v, double* bgr) {
    // The horizon is the level line v = 20, with sky on the smaller-v side.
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

void Facade(double u, double v, double* bgr) {
    // Plaster with windows on a 90 x 110 grid, dark frames inside.
    const double t = 170 + 8 * Texture(u, v, 4);
    double wall[3] = {t - 20, t, t + 15};
    // Adding 1000 keeps the argument positive for scene coordinates above -1000, so fabs does not
    // mirror the grid at zero. Glass fills 20 .. 70 by 20 .. 90 of each 90 x 110 cell, giving a 50
    // x 70 pane with both level and plumb edges.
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

void Forest(double u, double v, double* bgr) {
    // Trunks of different widths in front of foliage.
    const double trunks[][2] = {{-260, 24}, {-170, 12}, {-60, 30}, {40, 16}, {150, 22}, {240, 10}, {300, 18}};
    // Each trunk is a centre u and a width; a point is bark when it lies within half the width of
    // the centre. The trunk edges are plumb lines of the level scene.
    for (const auto& trunk : trunks)
        if (std::fabs(u - trunk[0]) < trunk[1] / 2) {
            // A stretch of 4 makes the bark's noise cells four times taller than wide, so the
            // grain runs along the trunk.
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Takes the sorted copy's element at index size / 2, the upper middle for an even count. Three
    // scenes times seven tilts gives 21 errors, so index 10 is the true median.
    return values[values.size() / 2];
}

TEST(KelLevelDetector, FollowsTheTurnOfRenderedScenes) {
    // The lines that decide: horizontal, vertical, or either (a facade's
    // windows have both).
    enum TFamily { Horizontal, Vertical, Either };
    const struct {
        const char* Name;
        TScene Scene;
        TFamily Family;
    } scenes[] = {
        {"horizon over water", Horizon, Horizontal},
        {"facade with windows", Facade, Either},
        {"forest of trunks", Forest, Vertical},
    };
    const double tilts[] = {-5.7, -3.1, -0.9, 0.4, 2.3, 4.8, 6};
    std::vector<double> errors;
    for (const auto& scene : scenes)
        for (const double tilt : tilts) {
            SCOPED_TRACE(testing::Message() << scene.Name << " turned " << tilt);
            TKelPixelBuffer image;
            Render(scene.Scene, tilt, 600, 400, 6, image);
            const TKelLevelSuggestion suggestion = DetectLevel(image);
            EXPECT_TRUE(suggestion.Found);
            if (scene.Family != Either) {
                EXPECT_EQ(suggestion.Horizontal, scene.Family == Horizontal);
            }
            // Degrees should be -tilt, so the sum is the error. Each error must be at most 0.3
            // degrees, and the median at most 0.1.
            errors.push_back(std::fabs(suggestion.Degrees + tilt));
            EXPECT_LE(errors.back(), 0.3);
        }
    EXPECT_LE(Median(errors), 0.1);
    // Both figures go into the test report as properties.
    RecordProperty("median_error_degrees", testing::PrintToString(Median(errors)));
    RecordProperty("worst_error_degrees", testing::PrintToString(*std::max_element(errors.begin(), errors.end())));
}

TEST(KelLevelDetector, NoSuggestionWithoutLines) {
    const struct {
        const char* Name;
        TScene Scene;
        double Noise;
    } scenes[] = {
        {"flat colour", [](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 128; }, 0},
        {"noise", [](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 128; }, 40},
        {"leaves",
         [](double u, double v, double* bgr) {
             const double leaf = 110 + 60 * Texture(u, v, 5) + 30 * Texture(u, v, 2);
             bgr[0] = leaf - 60;
             bgr[1] = leaf;
             bgr[2] = leaf - 30;
         },
         8},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.Name);
        TKelPixelBuffer image;
        Render(scene.Scene, 0, 480, 360, scene.Noise, image);
        EXPECT_FALSE(DetectLevel(image).Found);
    }
    // Nothing to look at.
    TKelPixelBuffer empty;
    // A buffer whose format was never set must also give no suggestion.
    EXPECT_FALSE(DetectLevel(empty).Found);
}

// A bundled photo turned by the program itself (filtered, auto-cropped so no
// grey corner shows): the suggestion moves by the turn.
TEST(KelLevelDetector, FollowsTheTurnOfABundledPhoto) {
    TKelPixelBuffer photo;
    TKelImageInfo info;
    std::string error;
    // The loader gets the photo buffer, set to BGR24 at the size it asks for, or null when the
    // format cannot be set.
    const TKelPixelAllocator allocate = [&photo](int width, int height) -> TKelPixels* {
        return photo.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &photo : nullptr;
    };
    ASSERT_TRUE(LoadImageFile(std::string(VERLOME_SOURCE_DIR) + "/samples/rocket.jpg", allocate, info, nullptr, error))
        << error;
    const TKelLevelSuggestion untouched = DetectLevel(photo);
    ASSERT_TRUE(untouched.Found);

    TMemoryRotationTarget target;
    target.Open(photo);
    TKelRotationEngine engine(&target);
    engine.FilterIndex = HermiteFilterIndex;
    engine.AutoCropMode = 2;
    for (const double turn : {-4.3, -1.1, 2.7, 5.2}) {
        SCOPED_TRACE(turn);
        // Clockwise degrees; the engine's angle is anticlockwise radians.
        engine.Angle = -turn * Degree;
        engine.NeedsRender = true;
        ASSERT_TRUE(engine.RenderRotation());
        const TRect crop = target.GetCropRect();
        TKelPixels cropped;
        // Wrap gets the crop's size, the address of its top-left pixel in Working, and Working's
        // stride, so each crop row is read one full Working row after the last.
        cropped.Wrap(Rect(0, 0, crop.Width(), crop.Height()), target.Working->PixelAddress(crop.Left, crop.Top),
                     PF_BGR24, target.Working->Stride);
        const TKelLevelSuggestion suggestion = DetectLevel(cropped);
        ASSERT_TRUE(suggestion.Found);
        // Turning the photo clockwise by turn shifts the levelling suggestion by -turn. For
        // example, an untouched 1.0 with a turn of 2.7 should read about -1.7, within 0.3.
        EXPECT_NEAR(suggestion.Degrees, untouched.Degrees - turn, 0.3);
    }
}

} // namespace
