/*
 * Tests level detection at three levels: EstimateLevel on hand-made segments, DetectLevel on
 * LevelScenes pictures rendered at known tilts, and DetectLevel on a bundled photo turned by
 * TKelRotationEngine through TMemoryRotationTarget. A scene tilted t degrees clockwise should give
 * a suggestion near -t degrees, and Horizontal tells which family of lines decided it. Scenes
 * without usable lines must give no suggestion, or one that IsReliable refuses.
 */
#include "tools/level/KelLevelDetector.h"

#include "LevelScenes.h"
#include "tests/tools/engine/MemoryRotationTarget.h"

#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"
#include "tools/engine/KelResampleFilters.h"
#include "tools/engine/KelRotationEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace LevelScenes;

// A segment of length through (x, y) leaning by tilt degrees clockwise from
// level (or from plumb).
TKelLineSegment Segment(double x, double y, double length, double tilt, bool vertical = false) {
    // The half length runs each way from the centre; y grows downward, so a positive tilt leans
    // clockwise. Segment(100, 300, 250, 2) reaches about 124.9 across and 4.4 down on each side.
    const double angle = (tilt + (vertical ? 90 : 0)) * Degree;
    const double dx = std::cos(angle) * length / 2;
    const double dy = std::sin(angle) * length / 2;
    return {x - dx, y - dy, x + dx, y + dy};
}

TEST(KelLevelDetector, EstimatesFromSegments) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> anywhere(0, 1000);
    std::uniform_real_distribution<double> anyLean(-LevelSearchRange, LevelSearchRange);
    // Segments of short texture leaning any way within the search range.
    const auto scattered = [&](int count, double length) {
        std::vector<TKelLineSegment> segments;
        for (int i = 0; i < count; ++i)
            segments.push_back(
                Segment(anywhere(random), anywhere(random), length, anyLean(random), i % 2 == 0));
        return segments;
    };
    struct TCase {
        const char* Name;
        std::vector<TKelLineSegment> Segments;
        bool Found;
        double Degrees;
        bool Horizontal;
    };
    // The horizon pieces' centres climb about 10 per 300 across, which is tan 2 degrees, so they
    // read as one line and give -2. In the second case the two 500-long walls outweigh the
    // 300-long roof edge, so the verticals decide at -1.5.
    std::vector<TCase> cases = {
        {"a horizon in three pieces",
         {Segment(100, 300, 250, 2), Segment(400, 310, 250, 2), Segment(700, 321, 200, 2)},
         true,
         -2,
         true},
        {"walls stronger than a roof edge",
         {Segment(100, 300, 500, -1.5, true), Segment(800, 300, 500, -1.5, true),
          Segment(400, 100, 300, 0.7)},
         true,
         1.5,
         false},
        {"a lean in both directions of plumb",
         {Segment(100, 300, 500, 3, true), Segment(800, 300, 500, 3.02, true),
          Segment(500, 300, 400, 2.98, true)},
         true,
         -3,
         false},
        {"diagonals never decide",
         {Segment(500, 500, 900, 45), Segment(500, 500, 900, -30), Segment(300, 400, 900, 60),
          Segment(500, 200, 400, 0.5)},
         true,
         -0.5,
         true},
        {"nothing", {}, false, 0, true},
        {"only beyond the search range",
         {Segment(500, 500, 900, 25), Segment(500, 500, 900, 25, true)},
         false,
         0,
         true},
        {"only short texture", scattered(400, 10), false, 0, true},
        {"scattered leans without a line", scattered(300, 60), false, 0, true},
    };
    // A clear horizon among the scattered leans still wins.
    TCase outliers{"a horizon among outliers", scattered(100, 60), true, -1, true};
    // One 900-long segment at 1 degree must outweigh 100 short random leans, giving -1.
    outliers.Segments.push_back(Segment(500, 500, 900, 1));
    cases.push_back(outliers);

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKelLevelSuggestion suggestion = EstimateLevel(c.Segments, 1000, 1000);
        EXPECT_EQ(suggestion.Found, c.Found);
        // A wrong Found has already failed above; the angle checks apply only when both agree.
        if (!c.Found || !suggestion.Found)
            continue;
        EXPECT_NEAR(suggestion.Degrees, c.Degrees, 0.02);
        EXPECT_EQ(suggestion.Horizontal, c.Horizontal);
        EXPECT_GT(suggestion.Confidence, 0);
        EXPECT_LE(suggestion.Confidence, 1);
    }
}

// Takes a copy so sorting leaves the caller's vector alone. For 21 errors (3 scenes by 7 tilts)
// index 10 is the true median.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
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
            // Arguments after the tilt: 600 x 400 pixels and a noise level of 6.
            Render(scene.Scene, tilt, 600, 400, 6, image);
            const TKelLevelSuggestion suggestion = DetectLevel(image);
            EXPECT_TRUE(suggestion.Found);
            if (scene.Family != Either) {
                EXPECT_EQ(suggestion.Horizontal, scene.Family == Horizontal);
            }
            // A correct suggestion is -tilt, so the error is the distance of their sum from zero.
            errors.push_back(std::fabs(suggestion.Degrees + tilt));
            EXPECT_LE(errors.back(), 0.3);
        }
    // The median must meet 0.1, tighter than the 0.3 each case may reach; both figures are written
    // to the test report through RecordProperty.
    EXPECT_LE(Median(errors), 0.1);
    RecordProperty("median_error_degrees", testing::PrintToString(Median(errors)));
    RecordProperty("worst_error_degrees",
                   testing::PrintToString(*std::max_element(errors.begin(), errors.end())));
}

TEST(KelLevelDetector, NoSuggestionWithoutLines) {
    const struct {
        const char* Name;
        TScene Scene;
        double Noise;
    } scenes[] = {
        {"flat colour", [](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 128; }, 0},
        {"noise", [](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 128; }, 40},
        {"leaves", Leaves, 8},
    };
    for (const auto& scene : scenes) {
        SCOPED_TRACE(scene.Name);
        TKelPixelBuffer image;
        Render(scene.Scene, 0, 480, 360, scene.Noise, image);
        EXPECT_FALSE(DetectLevel(image).Found);
    }
    // Nothing to look at.
    TKelPixelBuffer empty;
    EXPECT_FALSE(DetectLevel(empty).Found);
}

// Scenes with a horizon, walls or trunks are sure enough to be offered;
// scenes without a usable line give no suggestion or a weak guess, never a
// trusted one.
TEST(KelLevelDetector, TrustsLinesAndNotTexture) {
    const auto grey = [](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 128; };
    const struct {
        const char* Name;
        TScene Scene;
        double Noise;
        bool Lines;
    } scenes[] = {
        {"horizon over water", Horizon, 6, true},
        {"facade with windows", Facade, 6, true},
        {"forest of trunks", Forest, 6, true},
        {"dunes", Dunes, 6, false},
        {"sand", Sand, 6, false},
        {"clear sky", Sky, 2, false},
        {"leaves", Leaves, 8, false},
        {"noise", grey, 40, false},
    };
    // Counts suggestions that were found yet judged unreliable in line-free scenes.
    int guesses = 0;
    for (const auto& scene : scenes)
        for (const double tilt : {-3.1, 1.5}) {
            SCOPED_TRACE(testing::Message() << scene.Name << " turned " << tilt);
            TKelPixelBuffer image;
            Render(scene.Scene, tilt, 600, 400, scene.Noise, image);
            const TKelLevelSuggestion suggestion = DetectLevel(image);
            EXPECT_EQ(IsReliable(suggestion), scene.Lines) << suggestion.Confidence;
            if (!scene.Lines && suggestion.Found)
                ++guesses;
        }
    // The dunes give a guess, as the photo of dunes did: the least
    // confidence alone refuses it.
    EXPECT_GT(guesses, 0);
}

// A bundled photo turned by the program itself (filtered, auto-cropped so no
// grey corner shows): the suggestion moves by the turn.
TEST(KelLevelDetector, FollowsTheTurnOfABundledPhoto) {
    TKelPixelBuffer photo;
    TKelImageInfo info;
    std::string error;
    // The loader asks for a buffer of the decoded size, so photo is formatted and handed back to
    // be filled; null reports a failed SetFormat.
    const TKelPixelAllocator allocate = [&photo](int width, int height) -> TKelPixels* {
        return photo.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &photo : nullptr;
    };
    ASSERT_TRUE(LoadImageFile(std::string(VERLOME_SOURCE_DIR) + "/samples/rocket.jpg", allocate,
                              info, nullptr, error))
        << error;
    const TKelLevelSuggestion untouched = DetectLevel(photo);
    ASSERT_TRUE(untouched.Found);

    TMemoryRotationTarget target;
    target.Open(photo);
    // The target serves as both rotation target and progress sink.
    TKelRotationEngine engine(&target, &target);
    engine.FilterIndex = HermiteFilterIndex;
    engine.AutoCropMode = 2;
    for (const double turn : {-4.3, -1.1, 2.7, 5.2}) {
        SCOPED_TRACE(turn);
        // Clockwise degrees; the engine's angle is anticlockwise radians.
        engine.Angle = -turn * Degree;
        // The same engine is reused, so each angle marks the render as needed again before
        // RenderRotation.
        engine.NeedsRender = true;
        ASSERT_TRUE(engine.RenderRotation());
        const TRect crop = target.GetCropRect();
        TKelPixels cropped;
        // Wraps the crop in place inside Working, starting at its top-left pixel with Working's
        // stride, so no pixels are copied.
        cropped.Wrap(Rect(0, 0, crop.Width(), crop.Height()),
                     target.Working->PixelAddress(crop.Left, crop.Top), PF_BGR24,
                     target.Working->Stride);
        const TKelLevelSuggestion suggestion = DetectLevel(cropped);
        ASSERT_TRUE(suggestion.Found);
        // Turning clockwise by turn degrees should lower the suggestion by the same amount, within
        // 0.3.
        EXPECT_NEAR(suggestion.Degrees, untouched.Degrees - turn, 0.3);
    }
}

} // namespace
