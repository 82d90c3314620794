/*
 * Checks the rotation tool's core on documents opened on a test pattern: typed angles, quarter and
 * half turns, straightening along a line, saving, Esc during a rendering, undo and redo, and the
 * level suggestion. The fixture joins recording hooks to the tool. Their Log holds what the tool
 * asked of the window, and their Demo holds the lines a demonstration would keep; tests compare
 * both with fixed lists. Pictures are checked against a reference rendering of the document's
 * original picture, or against pixels kept before a step, and undo and redo run through the shared
 * step helpers. Engine.Angle counts anticlockwise in radians, while the field shows clockwise
 * degrees.
 */
#include "tools/logic/KelRotationToolCore.h"

#include "ToolTestSupport.h"
#include "tests/tools/engine/RotationReference.h"
#include "tests/tools/level/LevelScenes.h"

#include "imaging/codec/KelImageFormats.h"
#include "tests/core/KelTestFolder.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/logic/KelFlipToolCore.h"
#include "tools/logic/KelHistorySteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Compares row by row. The reference is packed at 3 bytes a pixel with no padding, so row y starts
// at byte y * Width * 3, while rows of pixels are found through PixelAddress, so their stride does
// not matter. A size mismatch answers false before any row is read.
bool SameAsReference(const TKelPixels& pixels, const TReferenceRendering& reference) {
    if (pixels.Width != reference.Width || pixels.Height != reference.Height)
        return false;
    for (int y = 0; y < pixels.Height; ++y)
        if (std::memcmp(pixels.PixelAddress(0, y),
                        &reference.Pixels[static_cast<size_t>(y) * reference.Width * 3],
                        static_cast<size_t>(reference.Width) * 3) != 0)
            return false;
    return true;
}

class KelRotationToolCore : public testing::Test {
protected:
    void SetUp() override {
        Hooks.Tool = &Tool;
        OpenPattern(Document, 40, 30);
        // Cleared after opening, so each test sees only what the tool asks for from then on.
        Hooks.Log.clear();
    }

    // Typing degrees into the angle field and pressing Apply.
    bool TypeAndApply(long double degrees) {
        Hooks.Type(Tool, degrees);
        // FieldValue reads back what Type left in the field, as Apply would find it.
        return Tool.ApplyButtonClick(Document, Hooks.FieldValue());
    }

    TRecordingHooks Hooks;
    TKelRotationToolCore Tool{&Hooks};
    TKelGraphicsDocument Document;
};

TEST_F(KelRotationToolCore, OpeningShowsAngleZeroAndAsksForARendering) {
    EXPECT_EQ(Hooks.ShownText(), "0.0");
    EXPECT_EQ(Tool.Engine.Angle, 0);
    EXPECT_TRUE(Tool.Engine.NeedsRender);
    EXPECT_TRUE(Tool.RenderedResampled);
    EXPECT_TRUE(Tool.CancelRequested);
    EXPECT_FALSE(Tool.Busy);
}

TEST_F(KelRotationToolCore, TypedAngleTurnsClockwiseAndShowsTheNormalisedAngle) {
    // 270 clockwise is shown as -90 and stored as +Pi/2. The demo line keeps the typed value
    // unnormalised, as -270 degrees in radians: -3 * Pi / 2 = -4.71238898038469.
    ASSERT_TRUE(TypeAndApply(270));
    // 270 degrees clockwise is a quarter turn anticlockwise.
    EXPECT_NEAR(static_cast<double>(Tool.Engine.Angle), static_cast<double>(Pi / 2), 1e-15);
    EXPECT_EQ(Hooks.ShownText(), "-90.0");
    // A quarter turn swaps the sides: 40 by 30 becomes 30 by 40.
    EXPECT_EQ(Document.Image.Width(), 30);
    EXPECT_EQ(Document.Image.Height(), 40);
    EXPECT_EQ(Document.History.Count(), 1);
    EXPECT_FALSE(Document.Saved);
    EXPECT_FALSE(Document.ToolEditActive);
    EXPECT_FALSE(Tool.RenderedResampled);
    EXPECT_TRUE(Tool.CancelRequested);
    // One apply is one rendering in the log and one step in the history; the demo keeps the field
    // move, the angle and the command.
    EXPECT_EQ(Hooks.Log, (std::vector<std::string>{"frame off", "wait", "end wait", "previews"}));
    EXPECT_EQ(Hooks.Demo, (std::vector<std::string>{"move RotationToolAngle",
                                                    "RotationToolAngle -4.71238898038469",
                                                    "command RotationToolApply"}));
}

TEST_F(KelRotationToolCore, ClockwiseTurnIsExactAndShowsNinety) {
    TKelGraphicsDocument document;
    OpenPattern(document, 400, 300);
    ASSERT_TRUE(Tool.ClockwiseClick(document));
    EXPECT_EQ(document.Image.Width(), 300);
    EXPECT_EQ(document.Image.Height(), 400);
    EXPECT_EQ(Hooks.ShownText(), "90.0");
    EXPECT_EQ(Tool.Engine.Angle, -Pi / 2);
    // out(x, y) = in(y, H - 1 - x)
    for (const TPoint p : {TPoint{0, 0}, TPoint{299, 0}, TPoint{0, 399}, TPoint{123, 45}})
        EXPECT_EQ(PixelAt(*document.Image.Pixels(), p.X, p.Y), PatternPixel(p.Y, 299 - p.X));
    // Equal to the committed pixels: the turn leaves nothing uncommitted.
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), document.CommittedPixels.Pixels()));
    EXPECT_EQ(document.History.Count(), 1);
    EXPECT_EQ(Hooks.Demo.back(), "command RotationToolClockwise");
}

TEST_F(KelRotationToolCore, UndoAndRedoRestorePictureCropAndAngle) {
    // With auto crop on, a 10 degree turn sets a crop rectangle, which undo must clear and redo
    // must bring back.
    Tool.SetAutoCrop(true);
    TKelPixelBuffer before;
    KeepPicture(Document, before);
    ASSERT_TRUE(TypeAndApply(10));
    TKelPixelBuffer after;
    KeepPicture(Document, after);
    const TRect cropAfter = Document.CropRect;
    const long double angleAfter = Tool.Engine.Angle;
    ASSERT_FALSE(cropAfter.IsEmpty());
    ASSERT_EQ(Hooks.ShownText(), "10.0");

    UndoStep(Document);
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &before));
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), Document.CommittedPixels.Pixels()));
    EXPECT_FALSE(Document.HasCropRect());
    EXPECT_EQ(Tool.Engine.Angle, 0);
    EXPECT_EQ(Hooks.ShownText(), "0.0");
    // After undo the angle is 0 again and a rendering is asked for once more.
    EXPECT_TRUE(Tool.Engine.NeedsRender);
    EXPECT_FALSE(Document.History.CanUndo());

    RedoStep(Document);
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &after));
    EXPECT_EQ(Document.CropRect, cropAfter);
    EXPECT_EQ(Tool.Engine.Angle, angleAfter);
    EXPECT_EQ(Hooks.ShownText(), "10.0");
    EXPECT_FALSE(Document.History.CanRedo());

    UndoStep(Document);
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &before));
    EXPECT_EQ(Tool.Engine.Angle, 0);
}

TEST_F(KelRotationToolCore, SavingReRendersANearestPictureOnceWithTheFilter) {
    TKelTestFolder folder;
    TKelGraphicsFormats formats;
    TTestHost host(formats);
    // The apply renders with no filter. Saving renders again from the original with filter 2 and
    // pushes a second step, then puts FilterIndex back to 0, as the resample on and off entries
    // around the second rendering show. A second save finds RenderedResampled set and pushes
    // nothing.
    ASSERT_TRUE(TypeAndApply(5));
    ASSERT_EQ(Document.History.Count(), 1);
    const long double angle = Tool.Engine.Angle;

    ASSERT_TRUE(Document.SaveToFile((folder.Path() / "a.png").string(), IF_PNG));
    EXPECT_EQ(Document.History.Count(), 2);
    EXPECT_EQ(Tool.Engine.Angle, angle); // the field held 5.0 exactly
    EXPECT_EQ(Tool.Engine.FilterIndex, 0);
    EXPECT_TRUE(Tool.RenderedResampled);
    EXPECT_TRUE(SameAsReference(*Document.Image.Pixels(),
                                ReferenceRender(*Document.OriginalImage.Pixels(), angle, 2)));
    EXPECT_EQ(Hooks.Log, (std::vector<std::string>{"frame off", "wait", "end wait", "previews",
                                                   "resample on", "frame off", "wait", "end wait",
                                                   "previews", "resample off"}));

    ASSERT_TRUE(Document.SaveToFile((folder.Path() / "b.png").string(), IF_PNG));
    EXPECT_EQ(Document.History.Count(), 2);
}

TEST_F(KelRotationToolCore, SavingSnapsAFreeAngleToTheFieldsTenth) {
    TKelTestFolder folder;
    TKelGraphicsFormats formats;
    TTestHost host(formats);
    // Rising to the right by 10 over 200: about 2.862 degrees clockwise.
    ASSERT_TRUE(Tool.StraightenLine(Document, TPoint{100, 210}, TPoint{300, 200}));
    // The angle is the line's own and is not rounded; only the shown text is cut to one decimal.
    EXPECT_EQ(Tool.Engine.Angle, std::atan(10.0L / -200));
    EXPECT_EQ(Hooks.ShownText(), "2.9");

    // Saving renders from the field's text, so the angle moves from about -2.862 to -2.9 degrees.
    ASSERT_TRUE(Document.SaveToFile((folder.Path() / "a.png").string(), IF_PNG));
    EXPECT_NEAR(static_cast<double>(Tool.Engine.Angle), static_cast<double>(-2.9L * Pi / 180),
                1e-15);
}

TEST(KelRotationToolCoreWithoutWindow, SavingRendersAtTheAccumulatedAngleExactly) {
    TKelRotationToolCore tool;
    TKelGraphicsDocument document;
    OpenPattern(document, 40, 30);
    // No hooks, so no field. The line from (0, 7) to (300, 0) gives Delta atan(-7 / 300), executed
    // as one step. Saving then renders at that angle unchanged with filter 2, takes Delta back to
    // 0 and pushes a second step.
    ASSERT_TRUE(TKelRotationToolCore::LineDelta(TPoint{0, 7}, TPoint{300, 0}, tool.Delta));
    tool.Engine.NeedsRender = true;
    ASSERT_TRUE(tool.ExecuteRotation(document, 0));
    const long double angle = tool.Engine.Angle;

    document.NotifySaving();
    EXPECT_EQ(tool.Engine.Angle, angle);
    EXPECT_EQ(tool.Delta, 0);
    EXPECT_EQ(document.History.Count(), 2);
    EXPECT_TRUE(SameAsReference(*document.Image.Pixels(),
                                ReferenceRender(*document.OriginalImage.Pixels(), angle, 2)));
}

TEST_F(KelRotationToolCore, EscDuringARenderingRestoresEverythingAndLeavesNoRedo) {
    Tool.SetAutoCrop(true);
    ASSERT_TRUE(TypeAndApply(10));
    TKelPixelBuffer before;
    KeepPicture(Document, before);
    const TRect cropBefore = Document.CropRect;
    const long double angleBefore = Tool.Engine.Angle;

    // Events start from 0 and the hooks press Esc once three have passed; Events is 3 afterwards,
    // so the rendering stopped there. The second apply must leave picture, crop, angle and field
    // as the first apply left them.
    Hooks.Events = 0;
    Hooks.EscAfterEvents = 3;
    EXPECT_FALSE(TypeAndApply(30));
    EXPECT_EQ(Hooks.Events, 3);

    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &before));
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), Document.CommittedPixels.Pixels()));
    EXPECT_EQ(Document.CropRect, cropBefore);
    // Back by the step's delta, as every undo goes.
    EXPECT_NEAR(static_cast<double>(Tool.Engine.Angle), static_cast<double>(angleBefore), 1e-15);
    EXPECT_EQ(Hooks.ShownText(), "10.0");
    // The cancelled step is dropped, not kept as an undone one.
    EXPECT_EQ(Document.History.Count(), 1);
    EXPECT_FALSE(Document.History.CanRedo());
    EXPECT_TRUE(Tool.CancelRequested);
    EXPECT_FALSE(Tool.Busy);
    EXPECT_FALSE(Document.ToolEditActive);
    // The half-filled mask is not used again.
    EXPECT_TRUE(Tool.Engine.NeedsRender);
}

TEST_F(KelRotationToolCore, AnExecutionWithNothingToRenderRedoesOnlyTheCrop) {
    ASSERT_TRUE(TypeAndApply(20));
    ASSERT_FALSE(Document.HasCropRect());
    TKelPixelBuffer before;
    KeepPicture(Document, before);

    Tool.SetAutoCrop(true);
    // With Delta 0 and no pending rendering, the execution still pushes a step: the same pixels,
    // now with a crop rectangle.
    Tool.Delta = 0;
    ASSERT_FALSE(Tool.Engine.NeedsRender);
    ASSERT_TRUE(Tool.ExecuteRotation(Document, 0));
    EXPECT_EQ(Document.History.Count(), 2);
    EXPECT_TRUE(SamePixels(Document.Image.Pixels(), &before));
    EXPECT_TRUE(Document.HasCropRect());
}

// The suggestion is for the original, so quarter turns and flips made since
// count, and the field's own free angle does not.
TEST(KelRotationToolCoreLevel, LevelAngleKeepsTheQuarterTurnsAndFollowsFlips) {
    TRecordingHooks hooks;
    TKelRotationToolCore tool{&hooks};
    TKelFlipToolCore flip{&tool, &hooks};
    TKelGraphicsDocument document;
    TKelPixelBuffer scene;
    // A horizon leaning 2 degrees clockwise.
    LevelScenes::Render(LevelScenes::Horizon, 2, 600, 400, 6, scene);
    ASSERT_TRUE(document.ReplaceImages(scene, &scene));
    document.NotifyOpened();
    const auto near = [](std::optional<long double> angle, double expected) {
        ASSERT_TRUE(angle.has_value());
        EXPECT_NEAR(static_cast<double>(*angle), expected, 0.2);
    };

    // The horizon leans 2 degrees clockwise, so the suggestion is near -2. A typed 7.5 leaves it
    // there, a clockwise quarter turn adds 90 to give 88, and the horizontal flip mirrors both to
    // -88. The tolerance is 0.2 degrees.
    near(tool.LevelAngle(document), -2);
    hooks.Type(tool, 7.5);
    ASSERT_TRUE(tool.ApplyButtonClick(document, hooks.FieldValue()));
    near(tool.LevelAngle(document), -2);
    ASSERT_TRUE(tool.TurnClockwise(document));
    near(tool.LevelAngle(document), 88);
    // The mirrored horizon leans the other way, and the quarter turn too.
    ASSERT_TRUE(flip.Flip(document, FlipKindHorizontal));
    near(tool.LevelAngle(document), -88);

    // An even grey picture has nothing to level: no angle, and Found is false.
    TKelGraphicsDocument flat;
    TKelPixelBuffer grey;
    LevelScenes::Render([](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 100; }, 0, 200,
                        100, 0, grey);
    ASSERT_TRUE(flat.ReplaceImages(grey, &grey));
    TKelLevelSuggestion suggestion;
    EXPECT_FALSE(tool.LevelAngle(flat, &suggestion).has_value());
    EXPECT_FALSE(suggestion.Found);

    // Dunes leaning 1.5 degrees give a guess far off, and the detector says
    // it is not sure: no angle, unless a lower least confidence is asked for.
    TKelGraphicsDocument dunes;
    TKelPixelBuffer sand;
    LevelScenes::Render(LevelScenes::Dunes, 1.5, 600, 400, 6, sand);
    ASSERT_TRUE(dunes.ReplaceImages(sand, &sand));
    EXPECT_FALSE(tool.LevelAngle(dunes, &suggestion).has_value());
    ASSERT_TRUE(suggestion.Found);
    EXPECT_LT(suggestion.Confidence, LeastLevelConfidence);
    EXPECT_GT(std::fabs(suggestion.Degrees + 1.5), 5) << "the guess is wrong";
    // The least confidence is inclusive: asking for exactly the guess's confidence gives an angle,
    // while the next double above it does not.
    EXPECT_TRUE(tool.LevelAngle(dunes, nullptr, suggestion.Confidence).has_value());
    EXPECT_FALSE(
        tool.LevelAngle(dunes, nullptr, std::nextafter(suggestion.Confidence, 1.0)).has_value());
}

TEST_F(KelRotationToolCore, RenderingsStartAgainFromTheOriginal) {
    // Executions of -1 and then -1.5 degrees equal one reference rendering at -2.5 degrees from
    // the original with filter 0, so the second rendering does not start from the first one's
    // pixels.
    const long double one = -1 * Pi / 180;
    const long double oneAndAHalf = -1.5L * Pi / 180;
    for (const long double step : {one, oneAndAHalf}) {
        Tool.Delta = step;
        Tool.Engine.NeedsRender = true;
        ASSERT_TRUE(Tool.ExecuteRotation(Document, 0));
    }
    EXPECT_NEAR(static_cast<double>(Tool.Engine.Angle), static_cast<double>(-2.5L * Pi / 180),
                1e-15);
    const TReferenceRendering once =
        ReferenceRender(*Document.OriginalImage.Pixels(), -2.5L * Pi / 180, 0);
    EXPECT_TRUE(SameAsReference(*Document.Image.Pixels(), once));
}

TEST_F(KelRotationToolCore, HalfTurnLeavesTheRenderingMarkAndQuarterTurnsSetIt) {
    ASSERT_TRUE(TypeAndApply(3));
    ASSERT_FALSE(Tool.Engine.NeedsRender);
    // Shown angle: 3 + 180 - 90 gives 93.
    ASSERT_TRUE(Tool.HalfTurnClick(Document));
    EXPECT_FALSE(Tool.Engine.NeedsRender);
    ASSERT_TRUE(Tool.AntiClockwiseClick(Document));
    EXPECT_TRUE(Tool.Engine.NeedsRender);
    // 3 clockwise, then half, then a quarter anticlockwise.
    EXPECT_EQ(Hooks.ShownText(), "93.0");
}

TEST(KelRotationToolCoreLine, LineDeltaLevelsOrPlumbsTheLine) {
    // The delta is atan(dy / dx) for a mostly horizontal line and atan(-dx / dy) for a mostly
    // vertical or exactly diagonal one. For example, from (50, 0) to (60, 100), dx 10 and dy 100
    // give atan(10 / -100). An exactly horizontal line, an exactly vertical line or a single point
    // gives false with delta 0.
    const struct {
        TPoint Start, End;
        bool Turns;
        long double Delta;
    } cases[] = {
        {{100, 210}, {300, 200}, true, std::atan(10.0L / -200)}, // mostly horizontal
        {{300, 200}, {100, 210}, true, std::atan(-10.0L / 200)}, // drawn the other way
        {{50, 0}, {60, 100}, true, std::atan(10.0L / -100)},     // mostly vertical: plumb
        {{0, 0}, {10, 10}, true, std::atan(-1.0L)},              // diagonal: plumb
        {{0, 0}, {10, 0}, false, 0},
        {{5, 5}, {5, 40}, false, 0},
        {{5, 5}, {5, 5}, false, 0},
    };
    for (const auto& c : cases) {
        long double delta = 0;
        EXPECT_EQ(TKelRotationToolCore::LineDelta(c.Start, c.End, delta), c.Turns);
        EXPECT_EQ(delta, c.Delta) << c.Start.X << "," << c.Start.Y << " " << c.End.X << ","
                                  << c.End.Y;
        // For each case the turn stays within an eighth of a turn either way.
        EXPECT_LE(std::fabs(delta), Pi / 4);
    }
}

TEST_F(KelRotationToolCore, CheckBoxesRecordTheirChangesAndSetTheModes) {
    // Setting resample on twice records one change in both Demo and Log, so a value already held
    // is not recorded again. Resample on means filter 2, and AutoCropChange(false) after
    // SetAutoCrop(true) leaves mode 0.
    Tool.SetResample(true);
    Tool.SetResample(true);
    Tool.SetAutoCrop(true);
    Tool.AutoCropChange(false);
    EXPECT_EQ(Tool.Engine.FilterIndex, 2);
    EXPECT_EQ(Tool.Engine.AutoCropMode, 0);
    EXPECT_EQ(Hooks.Demo,
              (std::vector<std::string>{"move RotationToolResample", "RotationToolResampleOn",
                                        "move RotationToolAutoCrop", "RotationToolAutoCropOn",
                                        "move RotationToolAutoCrop", "RotationToolAutoCropOff"}));
    EXPECT_EQ(Hooks.Log, (std::vector<std::string>{"resample on"}));
}

} // namespace

// Records the angle lines from two typed applies, then plays them on a fresh tool and document.
// DemoAngle fills the field and asks for a rendering without moving the angle, and Apply then
// records only its command.
TEST(KelRotationToolCoreDemo, ReplayedTypedAnglesRenderAndUndoLikeTypedOnes) {
    // Typed by a user while recording: the lines the demonstration keeps.
    TRecordingHooks typedHooks;
    TKelRotationToolCore typed{&typedHooks};
    TKelGraphicsDocument typedDocument;
    OpenPattern(typedDocument, 40, 30);
    TKelPixelBuffer firstPicture;
    std::vector<std::string> lines;
    for (const long double degrees : {10.0L, 25.0L}) {
        typedHooks.Demo.clear();
        typedHooks.Type(typed, degrees);
        ASSERT_TRUE(typed.ApplyButtonClick(typedDocument, typedHooks.FieldValue()));
        ASSERT_EQ(typedHooks.Demo.size(), 3u);
        // Of the three lines an apply records, the second carries the angle.
        lines.push_back(typedHooks.Demo[1]);
        if (degrees == 10)
            KeepPicture(typedDocument, firstPicture);
    }
    // Opening the next document resets every tool's angle: keep the result.
    const long double typedAngle = typed.Engine.Angle;
    TKelPixelBuffer typedPicture;
    KeepPicture(typedDocument, typedPicture);

    // Played back: the word fills the field, Apply renders.
    TRecordingHooks hooks;
    TKelRotationToolCore tool{&hooks};
    TKelGraphicsDocument document;
    OpenPattern(document, 40, 30);
    for (const std::string& line : lines) {
        const std::string word = "RotationToolAngle ";
        ASSERT_EQ(line.substr(0, word.size()), word);
        tool.Engine.NeedsRender = false;
        const long double before = tool.Engine.Angle;
        // std::stold reads the recorded radians back, and the result must equal the typed one
        // exactly, picture and all.
        tool.DemoAngle(std::stold(line.substr(word.size())));
        EXPECT_TRUE(tool.Engine.NeedsRender);
        EXPECT_EQ(tool.Engine.Angle, before);
        hooks.Demo.clear();
        ASSERT_TRUE(tool.ApplyButtonClick(document, hooks.FieldValue()));
        EXPECT_EQ(hooks.Demo, std::vector<std::string>{"command RotationToolApply"});
    }
    EXPECT_EQ(hooks.ShownText(), "25.0");
    EXPECT_EQ(document.History.Count(), 2);
    EXPECT_EQ(tool.Engine.Angle, typedAngle);
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), &typedPicture));

    UndoStep(document);
    EXPECT_EQ(hooks.ShownText(), "10.0");
    // Undo goes back by the step's delta, so 10 degrees comes back within 1e-12.
    EXPECT_NEAR(static_cast<double>(tool.Engine.Angle),
                static_cast<double>(ClockwiseDegreesToAngle(10)), 1e-12);
    EXPECT_TRUE(SamePixels(document.Image.Pixels(), &firstPicture));
    UndoStep(document);
    EXPECT_EQ(tool.Engine.Angle, 0);
    EXPECT_EQ(hooks.ShownText(), "0.0");
}
