// The verlome-cli program itself, run on small files.
#include "cli/KelCommandLine.h"
#include "editor/document/KelGraphicsDocument.h"
#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"
#include "tests/core/KelTestFolder.h"
#include "tests/imaging/codec/ExiftoolListing.h"
#include "tests/imaging/codec/JpegSegments.h"
#include "tests/imaging/codec/MinimalJpeg.h"
#include "tests/tools/level/LevelScenes.h"
#include "tools/logic/KelFlipToolCore.h"
#include "tools/logic/KelResizeToolCore.h"
#include "tools/logic/KelRotationToolCore.h"

#include "tests/core/KelSavedStamp.h"
#include "tests/core/KelShellOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <numbers>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The paths are built from the VERLOME_BIN_DIR and VERLOME_SOURCE_DIR macros, so the tests run the
// program just built and read the fixture from the source tree, wherever they are started from.
const std::string Program = std::string(VERLOME_BIN_DIR) + "/verlome-cli";
// A JPEG stored turned (orientation 6) with many kinds of metadata; several tests compare what the
// program keeps of it.
const std::string MetadataFixture =
    std::string(VERLOME_SOURCE_DIR) + "/tests/imaging/codec/data/full-metadata-orientation6.jpg";

// Wraps text in single quotes for the shell and closes and reopens them around each single quote:
// it's becomes 'it'\''s'. Inside single quotes the shell expands nothing, so any name reaches the
// program unchanged.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes. A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Status is -1 when the run did not end through a normal exit.
struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// B, G, R of the fixtures' pattern: every pixel differs from its neighbours.
std::array<uint8_t, 3> Pattern(int x, int y) {
    // Each channel is a different linear mix of x and y, cut to a byte, so a misplaced pixel
    // shows. Pattern(1, 2) is {9, 25, 24}, while Pattern(2, 1) is {15, 14, 32}.
    return {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 11 + 3),
            static_cast<uint8_t>(x * 13 + y * 5 + 1)};
}

class VerlomeCli : public testing::Test {
protected:
    // Runs the program with args in the C locale, after the shell commands
    // in setup; standard output and error go through files in the test
    // folder.
    TRun Run(const std::vector<std::string>& args, const std::string& setup = {}) const {
        // setup goes in front as it is, so it must end in "; " for a shell command or in a blank
        // for an environment setting, as the callers write it. LC_ALL=C keeps the system's error
        // texts in the C locale.
        std::string command = setup + "LC_ALL=C ";
        command += Quoted(Program);
        for (const std::string& arg : args) {
            command += ' ';
            command += Quoted(arg);
        }
        // Each call writes the same two files, and the redirection empties them first, so a run's
        // output is read back before the next run.
        const std::filesystem::path out = Folder.Path() / "stdout.txt";
        const std::filesystem::path err = Folder.Path() / "stderr.txt";
        command += " >";
        command += Quoted(out.string());
        command += " 2>";
        command += Quoted(err.string());
        // std::system returns a wait status. WEXITSTATUS takes the exit code out of it, and a run
        // ended by a signal reads as -1.
        const int status = std::system(command.c_str());
        TRun run;
        run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = ReadText(out);
        run.Err = ReadText(err);
        return run;
    }

    std::string File(const std::string& name) const { return (Folder.Path() / name).string(); }

    // A width x height pattern written as name (format from the id).
    std::string MakeImage(const std::string& name, int width, int height,
                          int formatId = IF_PNG) const {
        // Fills a 24-bit BGR buffer with Pattern pixel by pixel and saves it with default options.
        // EXPECT is used rather than ASSERT because a fatal gtest assertion cannot sit in a
        // function that returns a value.
        TKelPixelBuffer image;
        EXPECT_TRUE(image.SetFormat(PF_BGR24, Rect(0, 0, width, height)));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto p = Pattern(x, y);
                std::copy(p.begin(), p.end(), image.PixelAddress(x, y));
            }
        std::string error;
        EXPECT_TRUE(SaveImageFile(File(name), formatId, image, image.Bounds(), nullptr,
                                  TKelSaveOptions{}, error))
            << error;
        // The path is returned even after a failed save, so the test fails later, where the file
        // is read.
        return File(name);
    }

    static void Load(const std::string& path, TKelPixelBuffer& image,
                     TKelImageInfo* info = nullptr) {
        // Takes the image info when the caller does not ask for it.
        TKelImageInfo ignored;
        std::string error;
        // The loader calls this once it knows the picture's size. It formats image to that size as
        // BGR24 and hands it back, or returns null when the buffer cannot be made.
        const TKelPixelAllocator allocate = [&image](int width, int height) -> TKelPixels* {
            return image.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &image : nullptr;
        };
        // A fatal failure here returns from Load only; the calling test goes on and fails in its
        // later checks on the buffer.
        ASSERT_TRUE(
            LoadImageFile(path, allocate, info != nullptr ? *info : ignored, nullptr, error))
            << path << ": " << error;
    }

    static std::array<uint8_t, 3> At(const TKelPixels& image, int x, int y) {
        // The three bytes at (x, y) in stored order, B, G, R, the same order Pattern uses.
        const uint8_t* p = image.PixelAddress(x, y);
        return {p[0], p[1], p[2]};
    }

    static bool Same(const TKelPixels& a, const TKelPixels& b) {
        // Images are the same only with equal sizes and equal bytes. Rows are compared one at a
        // time through PixelAddress, Width * 3 bytes each, so anything past a row's pixels is not
        // compared.
        if (a.Width != b.Width || a.Height != b.Height)
            return false;
        for (int y = 0; y < a.Height; ++y)
            if (!std::equal(a.PixelAddress(0, y), a.PixelAddress(0, y) + a.Width * 3,
                            b.PixelAddress(0, y)))
                return false;
        return true;
    }

    // gtest makes a new fixture object for each test, so each test works in its own folder.
    TKelTestFolder Folder;
};

// Every exact operation, checked pixel by pixel on a 40 x 30 pattern:
// (x, y) of the output comes from Source(x, y) of the input.
TEST_F(VerlomeCli, ExactOperationsPermuteThePixels) {
    const std::string input = MakeImage("in.png", 40, 30);
    // Source maps an output pixel back to the input. For --cw the output is 30 x 40 and its
    // top-left (0, 0) comes from (0, 29), the input's bottom-left, as a clockwise quarter turn
    // moves it. --half takes (0, 0) from the far corner (39, 29).
    const struct {
        const char* Operation;
        int Width, Height;
        TPoint (*Source)(int x, int y);
    } cases[] = {
        {"--cw", 30, 40,
         [](int x, int y) {
             return TPoint{y, 29 - x};
         }},
        {"--ccw", 30, 40,
         [](int x, int y) {
             return TPoint{39 - y, x};
         }},
        {"--half", 40, 30,
         [](int x, int y) {
             return TPoint{39 - x, 29 - y};
         }},
        {"--flip-h", 40, 30,
         [](int x, int y) {
             return TPoint{39 - x, y};
         }},
        {"--flip-v", 40, 30,
         [](int x, int y) {
             return TPoint{x, 29 - y};
         }},
    };
    for (const auto& c : cases) {
        const TRun run = Run({input, c.Operation, "-o", File("out.png")});
        ASSERT_EQ(run.Status, 0) << c.Operation << ": " << run.Err;
        // An exact operation prints nothing on either stream.
        EXPECT_EQ(run.Out + run.Err, "") << c.Operation;
        TKelPixelBuffer out;
        Load(File("out.png"), out);
        ASSERT_EQ(out.Width, c.Width) << c.Operation;
        ASSERT_EQ(out.Height, c.Height) << c.Operation;
        int wrong = 0;
        for (int y = 0; y < out.Height; ++y)
            for (int x = 0; x < out.Width; ++x) {
                const TPoint from = c.Source(x, y);
                // Counts the wrong pixels instead of stopping at the first, so a broken operation
                // reports once, with the total.
                wrong += At(out, x, y) != Pattern(from.X, from.Y);
            }
        EXPECT_EQ(wrong, 0) << c.Operation;
    }
}

TEST_F(VerlomeCli, RotationsRenderOnceFromTheOriginal) {
    const std::string input = MakeImage("in.png", 40, 30);
    // Two turns of 1 and 1.5 degrees are summed and rendered once, so they must match one turn of
    // 2.5 exactly.
    ASSERT_EQ(Run({input, "--rotate", "1", "--rotate", "1.5", "-o", File("twice.png")}).Status, 0);
    ASSERT_EQ(Run({input, "--rotate", "2.5", "-o", File("once.png")}).Status, 0);
    ASSERT_EQ(Run({input, "--rotate", "2.5", "--nearest", "-o", File("nearest.png")}).Status, 0);
    TKelPixelBuffer twice, once, nearest;
    Load(File("twice.png"), twice);
    Load(File("once.png"), once);
    Load(File("nearest.png"), nearest);
    EXPECT_TRUE(Same(twice, once));
    // 40 x 30 turned by 2.5 degrees: the bounding box.
    EXPECT_EQ(once.Width, 41);
    // 40 cos 2.5° + 30 sin 2.5° is about 41.27, and 40 sin 2.5° + 30 cos 2.5° is about 31.72,
    // which round to 41 and 32.
    EXPECT_EQ(once.Height, 32);
    // Filtered before writing unless --nearest.
    EXPECT_FALSE(Same(once, nearest));
    // The top-left corner lies outside the turned picture and holds the grey fill, 127 in each
    // channel.
    EXPECT_EQ(At(once, 0, 0), (std::array<uint8_t, 3>{127, 127, 127}));

    // A typed 90 turns as exactly as a quarter turn.
    ASSERT_EQ(Run({input, "--rotate", "90", "-o", File("ninety.png")}).Status, 0);
    // --cw is the exact quarter turn that the typed 90 degrees must reproduce pixel for pixel.
    ASSERT_EQ(Run({input, "--cw", "-o", File("cw.png")}).Status, 0);
    TKelPixelBuffer ninety, cw;
    Load(File("ninety.png"), ninety);
    Load(File("cw.png"), cw);
    EXPECT_TRUE(Same(ninety, cw));
}

// What the command line wrote when every --rotate was rendered at once
// (nearest neighbour) and once more with the filter before writing: the
// operations of args run one by one through the tools on image.
void RenderEveryStep(const std::vector<std::string>& args, const TKelPixelBuffer& image,
                     TKelPixelBuffer& written) {
    // Parses args as the program does and replays each operation on a document through the
    // rotation, resize and flip tool cores, one step at a time.
    TKelCommandLine line;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(args, line, error)) << error;
    TKelRotationToolCore rotation;
    TKelResizeToolCore resize;
    TKelFlipToolCore flip(&rotation);
    TKelGraphicsDocument document;
    ASSERT_TRUE(document.ReplaceImages(image, &image));
    document.NotifyOpened();
    for (const TKelCliOperation& operation : line.Operations) {
        switch (operation.Kind) {
        case TKelCliOperationKind::Rotate:
            // Typed degrees count clockwise, and the rotation core is given radians of the
            // opposite sign. So 1.5 degrees becomes -1.5 * pi / 180, about -0.02618.
            ASSERT_TRUE(rotation.RenderStep(document, -operation.Degrees *
                                                          std::numbers::pi_v<long double> / 180));
            break;
        case TKelCliOperationKind::TurnClockwise:
            ASSERT_TRUE(rotation.ClockwiseClick(document));
            break;
        case TKelCliOperationKind::TurnAnticlockwise:
            ASSERT_TRUE(rotation.AntiClockwiseClick(document));
            break;
        case TKelCliOperationKind::HalfTurn:
            ASSERT_TRUE(rotation.HalfTurnClick(document));
            break;
        case TKelCliOperationKind::AutoCrop:
            // --autocrop sets the crop mode on the rotation core, with keep-aspect taken from the
            // parsed line, wherever it stands among the operations.
            rotation.SetAutoCrop(true);
            rotation.KeepAspectChange(line.KeepAspect);
            break;
        case TKelCliOperationKind::Resize:
            // Only sized resizes appear in the cases, so Width and Height are the ones typed.
            ASSERT_TRUE(resize.Perform(document, operation.Width, operation.Height));
            break;
        case TKelCliOperationKind::FlipHorizontal:
            ASSERT_TRUE(flip.Flip(document, FlipKindHorizontal));
            break;
        case TKelCliOperationKind::FlipVertical:
            ASSERT_TRUE(flip.Flip(document, FlipKindVertical));
            break;
        case TKelCliOperationKind::AutoLevel:
            FAIL() << "the cases turn by typed angles only";
        }
    }
    // DocumentSaving renders what the turns left pending, with the filter, as the program does
    // before writing. The crop rectangle is read only after it.
    rotation.DocumentSaving(document);
    const TRect crop = document.GetCropRect();
    ASSERT_TRUE(written.SetFormat(PF_BGR24, Rect(0, 0, crop.Width(), crop.Height())));
    // Copies the crop rectangle row by row, crop.Width() * 3 bytes from its left edge, into a
    // buffer of just that size.
    for (int y = 0; y < crop.Height(); ++y)
        std::copy_n(document.Image.Pixels()->PixelAddress(crop.Left, crop.Top + y),
                    crop.Width() * 3, written.PixelAddress(0, y));
}

// Turns wait for the filtered rendering before writing and are rendered
// once; the pixels written are those of rendering every step.
TEST_F(VerlomeCli, TurnsRenderedOnceWriteThePixelsOfEveryStepRendered) {
    const std::string input = MakeImage("in.png", 40, 30);
    TKelPixelBuffer image;
    Load(input, image);
    // The cases mix turns with quarter turns, flips, a resize between turns and both kinds of
    // autocrop.
    const std::vector<std::vector<std::string>> cases = {
        {"--rotate", "1.5"},
        {"--autocrop", "--rotate", "1.5"},
        {"--rotate", "2", "--cw", "--rotate", "-0.7", "--flip-h"},
        {"--autocrop", "--rotate", "3", "--resize", "30x20", "--rotate", "1"},
        {"--autocrop", "--rotate", "2", "--flip-v", "--half", "--rotate", "5"},
        {"--autocrop=keep-aspect", "--rotate", "4", "--cw", "--rotate", "-1"},
    };
    for (const auto& operations : cases) {
        std::vector<std::string> args{input};
        args.insert(args.end(), operations.begin(), operations.end());
        args.insert(args.end(), {"-o", File("out.png")});
        // The trace names the whole argument list in any failure below.
        SCOPED_TRACE(testing::PrintToString(args));
        const TRun run = Run(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        TKelPixelBuffer written, expected;
        Load(File("out.png"), written);
        // The reference starts from the pixels read back from in.png, the same decoded image the
        // program starts from.
        RenderEveryStep(args, image, expected);
        EXPECT_TRUE(Same(written, expected));
    }
}

TEST_F(VerlomeCli, DetectsAndLevelsTheHorizon) {
    TKelPixelBuffer scene;
    // A horizon leaning 2 degrees clockwise.
    LevelScenes::Render(LevelScenes::Horizon, 2, 600, 400, 6, scene);
    std::string error;
    ASSERT_TRUE(SaveImageFile(File("leaning.png"), IF_PNG, scene, scene.Bounds(), nullptr,
                              TKelSaveOptions{}, error));
    TKelPixelBuffer grey;
    // A uniform grey 64 x 48 scene, with no line for the detector to find.
    LevelScenes::Render([](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 128; }, 0, 64,
                        48, 0, grey);
    const std::string flat = File("flat.png");
    ASSERT_TRUE(
        SaveImageFile(flat, IF_PNG, grey, grey.Bounds(), nullptr, TKelSaveOptions{}, error));

    const TRun detected = Run({"--detect-level", File("leaning.png")});
    ASSERT_EQ(detected.Status, 0) << detected.Err;
    double angle = 0;
    double confidence = 0;
    // --detect-level prints one line, "angle=... confidence=...". A picture leaning clockwise
    // reads as a negative angle, here about -2.
    ASSERT_EQ(std::sscanf(detected.Out.c_str(), "angle=%lf confidence=%lf", &angle, &confidence), 2)
        << detected.Out;
    EXPECT_NEAR(angle, -2, 0.2);
    EXPECT_GT(confidence, 0);
    // When nothing is found, the angle is the word none and the confidence is 0.00.
    EXPECT_EQ(Run({"--detect-level", flat}).Out, "angle=none confidence=0.00\n");

    // --auto-level turns by what --detect-level printed, to its two decimals.
    char typed[32];
    // The printed angle, to two decimals, is typed back as --rotate. The two outputs are compared
    // by size only.
    std::snprintf(typed, sizeof typed, "%.2f", angle);
    ASSERT_EQ(Run({File("leaning.png"), "--auto-level", "-o", File("auto.png")}).Status, 0);
    ASSERT_EQ(Run({File("leaning.png"), "--rotate", typed, "-o", File("typed.png")}).Status, 0);
    TKelPixelBuffer automatic, rotated;
    Load(File("auto.png"), automatic);
    Load(File("typed.png"), rotated);
    EXPECT_EQ(automatic.Width, rotated.Width);
    EXPECT_EQ(automatic.Height, rotated.Height);

    // Nothing to level: a note, and the picture as it was.
    const TRun none = Run({flat, "--auto-level", "-o", File("same.png")});
    ASSERT_EQ(none.Status, 0);
    EXPECT_EQ(none.Err,
              "verlome-cli: --auto-level: no reliable level line found; the picture is not "
              "turned\n");
    TKelPixelBuffer original, same;
    Load(flat, original);
    Load(File("same.png"), same);
    EXPECT_TRUE(Same(original, same));
    // --detect-level together with -o is a usage error, status 2.
    EXPECT_EQ(Run({"--detect-level", flat, "-o", File("x.png")}).Status, 2);
}

TEST_F(VerlomeCli, AutoCropCropsEveryRotationWhereverItStands) {
    const std::string input = MakeImage("in.png", 40, 30);
    const std::array<uint8_t, 3> grey{127, 127, 127};
    const struct {
        // Late puts --autocrop after the turns and Early puts it before them; both must write the
        // same pixels.
        std::vector<std::string> Late, Early;
    } cases[] = {
        {{"--rotate", "10", "--autocrop"}, {"--autocrop", "--rotate", "10"}},
        {{"--rotate", "10", "--autocrop", "--nearest"},
         {"--autocrop", "--rotate", "10", "--nearest"}},
        {{"--rotate", "4", "--cw", "--rotate", "6", "--autocrop"},
         {"--autocrop", "--rotate", "4", "--cw", "--rotate", "6"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> late{input}, early{input};
        late.insert(late.end(), c.Late.begin(), c.Late.end());
        early.insert(early.end(), c.Early.begin(), c.Early.end());
        late.insert(late.end(), {"-o", File("late.png")});
        early.insert(early.end(), {"-o", File("early.png")});
        ASSERT_EQ(Run(late).Status, 0);
        ASSERT_EQ(Run(early).Status, 0);
        TKelPixelBuffer lateImage, earlyImage;
        Load(File("late.png"), lateImage);
        Load(File("early.png"), earlyImage);
        EXPECT_TRUE(Same(lateImage, earlyImage)) << c.Late.back();
        // The crop must be smaller than the input on both sides.
        EXPECT_LT(earlyImage.Width, 40);
        EXPECT_LT(earlyImage.Height, 40);
        // Every corner must be picture and not the grey fill, so the crop has cut away all the
        // area the turns left empty.
        for (const TPoint corner :
             {TPoint{0, 0}, TPoint{earlyImage.Width - 1, 0}, TPoint{0, earlyImage.Height - 1},
              TPoint{earlyImage.Width - 1, earlyImage.Height - 1}})
            EXPECT_NE(At(earlyImage, corner.X, corner.Y), grey);
    }
}

TEST_F(VerlomeCli, QuarterTurnsOfAJpegMoveItsDataUnlessRecompressIsAsked) {
    // 64 x 48 in 16 x 16 blocks: every exact move is perfect.
    const std::string input = MakeImage("in.jpg", 64, 48, IF_JPEG);
    // Each case names the jpegtran transform that must give the same pixels. A clockwise quarter
    // turn then a horizontal flip maps (x, y) to (y, x), a transpose. A half turn then a vertical
    // flip is a horizontal flip.
    const struct {
        std::vector<std::string> Operations;
        const char* Jpegtran;
    } cases[] = {
        {{"--cw"}, "-rotate 90"},
        {{"--cw", "--flip-h"}, "-transpose"},
        {{"--half", "--flip-v"}, "-flip horizontal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Jpegtran);
        std::vector<std::string> args{input};
        args.insert(args.end(), c.Operations.begin(), c.Operations.end());
        args.insert(args.end(), {"-o", File("out.jpg")});
        ASSERT_EQ(Run(args).Status, 0);
        // -perfect makes jpegtran fail rather than drop partial blocks. -copy none leaves the
        // metadata out, since only the pixels are compared.
        ASSERT_EQ(std::system(("jpegtran -perfect -copy none " + std::string(c.Jpegtran) + " " +
                               Quoted(input) + " > " + Quoted(File("theirs.jpg")))
                                  .c_str()),
                  0);
        TKelPixelBuffer ours, theirs;
        Load(File("out.jpg"), ours);
        Load(File("theirs.jpg"), theirs);
        EXPECT_TRUE(Same(ours, theirs));

        // --recompress goes in before "-o" and its file, so args still ends with the output.
        // Decoding and encoding again changes the pixels.
        args.insert(args.end() - 2, "--recompress");
        ASSERT_EQ(Run(args).Status, 0);
        TKelPixelBuffer recompressed;
        Load(File("out.jpg"), recompressed);
        EXPECT_FALSE(Same(recompressed, theirs)) << "encoded anew, so not the same pixels";
    }
}

TEST_F(VerlomeCli, KeepAspectCropsToThePhotosProportionsAsTurned) {
    const std::string input = MakeImage("in.png", 80, 60);
    // RatioWidth : RatioHeight is the picture's shape as turned: 80 : 60 after a small turn, 60 :
    // 80 after --ccw.
    const struct {
        std::vector<std::string> Operations;
        int RatioWidth, RatioHeight;
    } cases[] = {
        {{"--rotate", "6", "--autocrop=keep-aspect"}, 80, 60},
        {{"--autocrop=keep-aspect", "--ccw", "--rotate", "-3"}, 60, 80},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{input};
        args.insert(args.end(), c.Operations.begin(), c.Operations.end());
        // free is the same line with plain --autocrop, to show that keep-aspect is what holds the
        // shape.
        std::vector<std::string> free = args;
        std::replace(free.begin(), free.end(), std::string("--autocrop=keep-aspect"),
                     std::string("--autocrop"));
        args.insert(args.end(), {"-o", File("kept.png")});
        free.insert(free.end(), {"-o", File("free.png")});
        SCOPED_TRACE(testing::PrintToString(args));
        ASSERT_EQ(Run(args).Status, 0);
        ASSERT_EQ(Run(free).Status, 0);
        TKelPixelBuffer kept, any;
        Load(File("kept.png"), kept);
        Load(File("free.png"), any);
        // The kept height must lie within one pixel of the ratio's: with a kept width of 70,
        // within 1 of 70 * 60 / 80 = 52.5.
        EXPECT_LE(
            std::fabs(kept.Height - static_cast<double>(kept.Width) * c.RatioHeight / c.RatioWidth),
            1)
            << kept.Width << "x" << kept.Height;
        EXPECT_GT(
            std::fabs(any.Height - static_cast<double>(any.Width) * c.RatioHeight / c.RatioWidth),
            1)
            << "the free crop has a shape of its own: " << any.Width << "x" << any.Height;
        const std::array<uint8_t, 3> grey{127, 127, 127};
        for (const TPoint corner :
             {TPoint{0, 0}, TPoint{kept.Width - 1, 0}, TPoint{0, kept.Height - 1},
              TPoint{kept.Width - 1, kept.Height - 1}})
            EXPECT_NE(At(kept, corner.X, corner.Y), grey);
    }
}

TEST_F(VerlomeCli, ResizeBySizeOrPercent) {
    const std::string input = MakeImage("in.png", 40, 30);
    const struct {
        const char* Size;
        int Width, Height;
    } cases[] = {
        {"20x15", 20, 15}, {"50%", 20, 15}, {"1x1", 1, 1}, {"250%", 100, 75}, {"0.1%", 1, 1}};
    for (const auto& c : cases) {
        const TRun run = Run({input, "--resize", c.Size, "-o", File("out.png")});
        ASSERT_EQ(run.Status, 0) << c.Size << ": " << run.Err;
        TKelPixelBuffer out;
        Load(File("out.png"), out);
        EXPECT_EQ(out.Width, c.Width) << c.Size;
        EXPECT_EQ(out.Height, c.Height) << c.Size;
    }
}

TEST_F(VerlomeCli, FormatComesFromTheOptionOrTheExtension) {
    const std::string input = MakeImage("in.png", 16, 16);
    // With no --format, the format comes from the output's extension in any letter case, so .JPG
    // is JPEG. --format wins over the extension, and jpg is taken as a name for JPEG.
    const struct {
        std::vector<std::string> Args;
        int FormatId;
    } cases[] = {
        {{"-o", File("a.JPG")}, IF_JPEG},
        {{"-o", File("a.tiff")}, IF_TIFF},
        {{"-o", File("a.bmp")}, IF_BMP},
        {{"-o", File("a.data"), "--format", "png"}, IF_PNG},
        {{"-o", File("a.png"), "--format", "jpg"}, IF_JPEG},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{input};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TRun run = Run(args);
        ASSERT_EQ(run.Status, 0) << run.Err;
        TKelPixelBuffer out;
        TKelImageInfo info;
        // Args[1] is the output path, the word after -o.
        Load(c.Args[1], out, &info);
        EXPECT_EQ(info.FormatId, c.FormatId) << c.Args[1];
    }
}

TEST_F(VerlomeCli, QualityReachesTheJpegEncoder) {
    const std::string input = MakeImage("in.png", 64, 64);
    ASSERT_EQ(Run({input, "-o", File("low.jpg"), "--quality", "5"}).Status, 0);
    ASSERT_EQ(Run({input, "-o", File("default.jpg")}).Status, 0);
    ASSERT_EQ(Run({input, "-o", File("high.jpg"), "--quality", "100"}).Status, 0);
    // File size stands in for quality: quality 5, the default 80 and 100 must give strictly
    // growing sizes for the same 64 x 64 pattern.
    const auto size = [&](const char* name) { return std::filesystem::file_size(File(name)); };
    EXPECT_LT(size("low.jpg"), size("default.jpg"));
    EXPECT_LT(size("default.jpg"), size("high.jpg"));
}

TEST_F(VerlomeCli, ExchangeFileRoundTripIsExact) {
    const std::string input = MakeImage("in.png", 23, 17);
    ASSERT_EQ(Run({input, "-o", File("a.pspf")}).Status, 0);
    // An exchange file starts with the four letters PSPF.
    EXPECT_EQ(ReadText(File("a.pspf")).substr(0, 4), "PSPF");
    // The extension .data tells nothing, so --format picks the exchange format. Two horizontal
    // flips bring the picture back, and the PNG must match the input exactly.
    ASSERT_EQ(Run({File("a.pspf"), "--flip-h", "-o", File("b.data"), "--format", "pspf"}).Status,
              0);
    ASSERT_EQ(Run({File("b.data"), "--flip-h", "-o", File("c.png")}).Status, 0);
    TKelPixelBuffer before, after;
    Load(input, before);
    Load(File("c.png"), after);
    EXPECT_TRUE(Same(before, after));
}

TEST_F(VerlomeCli, ExchangeFileKeepsTheWholePictureWithoutCrop) {
    const std::string input = MakeImage("in.png", 40, 30);
    // Written to an exchange file, the autocrop is not applied. The whole 10-degree box comes
    // back, 40 cos 10° + 30 sin 10° ≈ 44.6, so 45 wide, the same as a turn without --autocrop.
    ASSERT_EQ(Run({input, "--autocrop", "--rotate", "10", "-o", File("a.pspf")}).Status, 0);
    ASSERT_EQ(Run({File("a.pspf"), "-o", File("a.png")}).Status, 0);
    ASSERT_EQ(Run({input, "--rotate", "10", "-o", File("uncropped.png")}).Status, 0);
    TKelPixelBuffer whole, uncropped;
    Load(File("a.png"), whole);
    Load(File("uncropped.png"), uncropped);
    EXPECT_EQ(whole.Width, 45);
    EXPECT_TRUE(Same(whole, uncropped));
}

TEST_F(VerlomeCli, BadCommandsChangeNothingAndSayWhyOnOneLine) {
    const std::string input = MakeImage("in.png", 40, 30);
    // out.png already holds text, and every case must leave that text in place.
    const std::string text = (Folder.Write("notes.txt", "no picture here")).string();
    const std::string output = Folder.Write("out.png", "keep me").string();
    // Status 2 marks a line the parser refuses, and the message adds a pointer to --help. Status 1
    // marks a failure while running: an unknown format, a missing or unreadable input, a folder as
    // input, or a size too large for memory. A null Message means only the form of the message is
    // checked.
    const struct {
        std::vector<std::string> Args;
        int Status;
        const char* Message;
    } cases[] = {
        {{}, 2, "verlome-cli: no input file (verlome-cli --help tells more)\n"},
        {{input, "--rotate", "abc", "-o", output},
         2,
         "verlome-cli: --rotate takes a number of degrees, not 'abc' (verlome-cli --help tells "
         "more)\n"},
        {{input, "--bogus", "-o", output},
         2,
         "verlome-cli: unknown option --bogus (verlome-cli --help tells more)\n"},
        {{input, "--cw"},
         2,
         "verlome-cli: no output file (-o OUTPUT) (verlome-cli --help tells more)\n"},
        {{input, "-o", File("out.gif")}, 1, nullptr},
        {{File("missing.png"), "-o", output}, 1, nullptr},
        {{text, "-o", output}, 1, nullptr},
        {{Folder.Path().string(), "-o", output}, 1, nullptr},
        {{input, "--resize", "100000x100000", "-o", output}, 1, nullptr},
        {{input, "--cw", "--resize", "400000%", "-o", output}, 1, nullptr},
        {{"--info", text}, 1, nullptr},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.Args);
        std::string args;
        for (const std::string& arg : c.Args)
            args += arg + " ";
        EXPECT_EQ(run.Status, c.Status) << args;
        EXPECT_EQ(run.Out, "") << args;
        if (c.Message != nullptr) {
            EXPECT_EQ(run.Err, c.Message) << args;
        }
        // Every message starts with the program's name and fills exactly one line.
        EXPECT_EQ(run.Err.rfind("verlome-cli: ", 0), 0u) << args << run.Err;
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << args << run.Err;
        EXPECT_TRUE(ReadText(output) == "keep me") << args;
    }
    // Nothing is created for a name whose format cannot be told.
    EXPECT_FALSE(std::filesystem::exists(File("out.gif")));
}

TEST_F(VerlomeCli, RuntimeMessagesNameTheTrouble) {
    const std::string input = MakeImage("in.png", 40, 30);
    // The name's extension is unknown, so the message asks for --format.
    EXPECT_EQ(Run({input, "-o", File("out.gif")}).Err, "verlome-cli: cannot tell the format of " +
                                                           File("out.gif") +
                                                           " from its name; give --format\n");
    // The system's error text follows the program's own words. Under LC_ALL=C it is the C locale's
    // text.
    EXPECT_EQ(Run({File("missing.png"), "-o", File("o.png")}).Err,
              "verlome-cli: cannot open " + File("missing.png") +
                  ": The file cannot be opened: No such file or directory.\n");
    const TRun large = Run({input, "--resize", "100000x100000", "-o", File("o.png")});
    // Only the start is fixed: the option and its value as typed, then the reason.
    EXPECT_EQ(large.Err.rfind("verlome-cli: --resize 100000x100000: ", 0), 0u) << large.Err;
}

TEST_F(VerlomeCli, HelpAndTimings) {
    const TRun help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    // Help goes to standard output with status 0 and starts with the usage line.
    EXPECT_EQ(help.Out.rfind("Usage: verlome-cli INPUT", 0), 0u);
    EXPECT_EQ(help.Err, "");

    const std::string input = MakeImage("in.png", 40, 30);
    const TRun timed = Run({input, "--rotate", "2", "--cw", "--timings", "-o", File("out.jpg")});
    ASSERT_EQ(timed.Status, 0) << timed.Err;
    // Each timing goes on standard error as "stage: N ms". The stage is everything before the last
    // ": ", so an operation keeps its typed text, such as "--rotate 2".
    std::istringstream lines(timed.Err);
    std::vector<std::string> stages;
    for (std::string line; std::getline(lines, line);) {
        const size_t colon = line.rfind(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 3), " ms") << line;
        stages.push_back(line.substr(0, colon));
    }
    // The stages come in the order they run: decode, each operation, the pending filtered
    // rendering, then encode.
    EXPECT_EQ(stages, (std::vector<std::string>{"decode", "--rotate 2", "--cw",
                                                "rendering before writing", "encode"}));
}

// The items by the names exiftool gives them, and for these tags the very
// values it prints.
TEST_F(VerlomeCli, InfoPrintsTheDescriptionAndEveryMetadataItemByName) {
    // The header lines come first, in a fixed order, and the metadata items follow by name.
    const TRun run = Run({"--info", MetadataFixture});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(
        run.Out.rfind(
            "Format: JPEG\nSize: 32 x 48\nDate: 2024:05:06 07:08:09\nCamera: Verlome Test Camera\n",
            0),
        0u)
        << run.Out;
    for (const char* tag :
         {"ImageDescription", "Make", "Model", "Orientation", "Software", "ModifyDate", "Artist",
          "Copyright", "ISO", "DateTimeOriginal", "UserComment", "ColorSpace", "ExifImageWidth",
          "ExifImageHeight", "GPSLatitudeRef", "Title", "Rating"}) {
        // exiftool -s3 prints the value alone. The program's output must hold "Tag: " followed by
        // that text, just after a newline, so a tag cannot match the end of a longer name.
        const std::string value =
            ShellOutput("exiftool -s3 -" + std::string(tag) + " " + Quoted(MetadataFixture));
        ASSERT_FALSE(value.empty()) << tag << ": exiftool missing?";
        EXPECT_NE(run.Out.find('\n' + std::string(tag) + ": " + value), std::string::npos)
            << tag << ": " << value << run.Out;
    }
    // Binary items are shown by size, in exiftool's words, and no item falls back to a hex tag
    // number.
    EXPECT_NE(run.Out.find("\nThumbnailImage: (Binary data 632 bytes)\n"), std::string::npos);
    EXPECT_EQ(run.Out.find("0x"), std::string::npos) << "no bare tag numbers: " << run.Out;

    const TRun plain = Run({"--info", MakeImage("plain.png", 5, 4)});
    // A PNG with no metadata gives just the two header lines.
    EXPECT_EQ(plain.Out, "Format: PNG\nSize: 5 x 4\n");
}

// A JPEG's comment (licence, credit) stays, whether its data is moved or
// encoded; every output with Exif names this program and the time of the
// save, and keeps the time the photo was taken.
TEST_F(VerlomeCli, OutputsKeepTheCommentAndNameThisProgram) {
    const std::string input = File("credited.jpg");
    const std::string fixture = ReadText(MetadataFixture);
    // A copy of the fixture with the given comment added, written as the input.
    const std::vector<uint8_t> bytes =
        WithComment(std::vector<uint8_t>(fixture.begin(), fixture.end()), "CC BY 4.0 A. Tester");
    std::ofstream(input, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The local time in the Exif date form, with date's newline at the end. It is read before and
    // after each run, and strings of this fixed-width form compare in time order.
    const auto now = [] { return ShellOutput("date '+%Y:%m:%d %H:%M:%S'"); };
    const struct {
        std::vector<std::string> Args;
        // Comment is what exiftool prints for the output. Both JPEGs keep the comment with its
        // newline, whether moved losslessly (--cw) or encoded anew (--rotate 3); PNG and TIFF
        // outputs print nothing.
        const char* Comment;
    } cases[] = {
        {{"--cw", "-o", File("moved.jpg")}, "CC BY 4.0 A. Tester\n"},
        {{"--rotate", "3", "-o", File("encoded.jpg")}, "CC BY 4.0 A. Tester\n"},
        {{"--cw", "-o", File("out.png")}, ""},
        {{"--cw", "-o", File("out.tif")}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Args.back());
        std::vector<std::string> args{input};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const std::string before = now();
        const TRun run = Run(args);
        const std::string after = now();
        ASSERT_EQ(run.Status, 0) << run.Err;
        const std::string& output = c.Args.back();
        const TKelSavedStamp stamp = ReadSavedStamp(output);
        // Every output, JPEG, PNG or TIFF, must carry the program's name and version and the
        // original time taken.
        EXPECT_EQ(stamp.Software, "Verlome " VERLOME_VERSION);
        EXPECT_EQ(stamp.Taken, "2024:05:06 07:08:09");
        // The saved time gets the newline that the bracketing times have, and must fall between
        // them.
        EXPECT_GE(stamp.Modified + "\n", before);
        EXPECT_LE(stamp.Modified + "\n", after);
        EXPECT_EQ(ShellOutput("exiftool -s3 -Comment " + Quoted(output)), c.Comment);
    }
    // The reproducible-output convention fixes the time.
    const TRun pinned =
        Run({input, "--cw", "-o", File("pinned.jpg")}, "SOURCE_DATE_EPOCH=1700000000 ");
    ASSERT_EQ(pinned.Status, 0) << pinned.Err;
    EXPECT_EQ(ShellOutput("exiftool -s3 -ModifyDate " + Quoted(File("pinned.jpg"))),
              ShellOutput("date -d @1700000000 '+%Y:%m:%d %H:%M:%S'"));
}

// 70 x 50 in 16 x 16 blocks: a quarter turn would cut the partial ones.
// --trim cuts them off and writes what jpegtran -trim makes; without it the
// picture is encoded anew, and either way a note says so.
TEST_F(VerlomeCli, TrimKeepsAnImperfectTurnLosslessAsJpegtranTrimDoes) {
    const std::string input = MakeImage("in.jpg", 70, 50, IF_JPEG);
    // Width and Height are the trimmed sizes. 70 x 50 turned clockwise is 50 x 70, and its width
    // of 50 loses the partial block down to 48. Anticlockwise the height of 70 is cut to 64, and a
    // horizontal flip cuts the width to 64.
    const struct {
        const char* Operation;
        const char* Jpegtran;
        int Width, Height;
    } cases[] = {
        {"--cw", "-rotate 90", 48, 70},
        {"--ccw", "-rotate 270", 50, 64},
        {"--flip-h", "-flip horizontal", 64, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Operation);
        const TRun trimmed = Run({input, c.Operation, "--trim", "-o", File("trimmed.jpg")});
        ASSERT_EQ(trimmed.Status, 0) << trimmed.Err;
        const std::string size = std::to_string(c.Width) + " x " + std::to_string(c.Height);
        // The note goes on standard error with the trimmed size, while the status stays 0.
        EXPECT_EQ(trimmed.Err, "verlome-cli: " + File("trimmed.jpg") +
                                   ": the partial edge blocks were cut off to keep the turn "
                                   "lossless; it is " +
                                   size + " pixels\n");
        ASSERT_EQ(std::system(("jpegtran -trim -copy none " + std::string(c.Jpegtran) + " " +
                               Quoted(input) + " > " + Quoted(File("theirs.jpg")))
                                  .c_str()),
                  0);
        const auto bytes = [](const std::string& path) {
            const std::string text = ReadText(path);
            return std::vector<uint8_t>(text.begin(), text.end());
        };
        // The two files must agree in CodedPicture, with -copy none keeping jpegtran's file free
        // of metadata.
        EXPECT_EQ(CodedPicture(bytes(File("trimmed.jpg"))),
                  CodedPicture(bytes(File("theirs.jpg"))));
        EXPECT_EQ(ShellOutput("exiftool -s3 -ImageSize " + Quoted(File("trimmed.jpg"))),
                  std::to_string(c.Width) + "x" + std::to_string(c.Height) + "\n");

        // Without --trim the turn is encoded anew, keeping all 70 * 50 = 3500 pixels, and a note
        // says why.
        const TRun encoded = Run({input, c.Operation, "-o", File("encoded.jpg")});
        ASSERT_EQ(encoded.Status, 0) << encoded.Err;
        EXPECT_NE(encoded.Err.find("encoded anew, since a lossless turn would cut the partial "
                                   "edge blocks (--trim cuts them off)"),
                  std::string::npos)
            << encoded.Err;
        TKelPixelBuffer whole;
        Load(File("encoded.jpg"), whole);
        EXPECT_EQ(whole.Width * whole.Height, 70 * 50);
    }
    // A size of whole blocks is moved as it is, with nothing to say.
    const std::string even = MakeImage("even.jpg", 64, 48, IF_JPEG);
    const TRun perfect = Run({even, "--cw", "--trim", "-o", File("even-out.jpg")});
    EXPECT_EQ(perfect.Status, 0);
    EXPECT_EQ(perfect.Err, "");
    // 64 x 48 is whole 16 x 16 blocks, so the quarter turn gives exactly 48 x 64.
    EXPECT_EQ(ShellOutput("exiftool -s3 -ImageSize " + Quoted(File("even-out.jpg"))), "48x64\n");

    // --trim together with --recompress is refused as a usage error, status 2, and the message
    // names --trim.
    const TRun both = Run({input, "--cw", "--trim", "--recompress", "-o", File("x.jpg")});
    EXPECT_EQ(both.Status, 2);
    EXPECT_NE(both.Err.find("--trim"), std::string::npos) << both.Err;
    EXPECT_NE(Run({"--help"}).Out.find("  --trim "), std::string::npos);
}

// Refused outputs, in both kinds of writing (a whole encoded file, and the
// exchange file written row by row): nothing there is touched and the
// message says why, once.
TEST_F(VerlomeCli, NeverWritesOverWhatIsNotARegularFile) {
    const std::string input = MakeImage("in.png", 40, 30);
    // Make builds each kind of output that is not a regular file at a path and reports whether it
    // could. Making a device needs rights the test may lack, and a kind that cannot be made is
    // skipped with a note.
    const struct {
        const char* Name;
        bool (*Make)(const std::string& path);
        const char* Reason;
    } kinds[] = {
        {"a named pipe", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; },
         "It is a named pipe, not a file."},
        {"a device",
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
         "It is a device, not a file."},
        {"a folder", [](const std::string& p) { return std::filesystem::create_directory(p); },
         "It is a folder."},
        {"a write-protected file",
         [](const std::string& p) {
             std::ofstream(p) << "keep me";
             return chmod(p.c_str(), 0444) == 0;
         },
         "It is write-protected."},
    };
    for (const char* format : {"jpeg", "pspf"}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.Name) + " as " + format);
            const std::string output = File(std::string("out-") + format);
            // Clears what the previous format's round left under this name.
            std::filesystem::remove_all(output);
            if (!kind.Make(output)) {
                std::cout << "not tried here: " << kind.Name << '\n';
                continue;
            }
            struct stat before;
            ASSERT_EQ(lstat(output.c_str(), &before), 0);
            // --cw with either format: JPEG output is written as one encoded file, the exchange
            // format row by row.
            const TRun run = Run({input, "--cw", "-o", output, "--format", format});
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Err, "verlome-cli: cannot write " + output + ": " + kind.Reason + "\n");
            struct stat after;
            ASSERT_EQ(lstat(output.c_str(), &after), 0);
            // Unchanged mode, inode and size show that the same object is still there, untouched
            // and not swapped for a new file.
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_size, before.st_size);
            if (S_ISREG(after.st_mode)) {
                EXPECT_EQ(ReadText(output), "keep me");
            }
        }
    }
}

// A link is followed: the file it names gets the picture, the link stays.
TEST_F(VerlomeCli, WritesThroughALink) {
    const std::string input = MakeImage("in.png", 40, 30);
    std::filesystem::create_directory(File("real"));
    for (const char* format : {"png", "pspf"}) {
        SCOPED_TRACE(format);
        const std::string link = File(std::string("link-") + format);
        Folder.Write(std::string("real/picture-") + format, "old");
        // The link's target is relative, so it resolves from the link's own folder to
        // real/picture-<format>.
        std::filesystem::create_symlink(std::string("real/picture-") + format, link);
        ASSERT_EQ(Run({input, "--flip-h", "-o", link, "--format", format}).Status, 0);
        // After the write, the path is still a link. Reading through the target and flipping back
        // must give the input.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        ASSERT_EQ(
            Run({File(std::string("real/picture-") + format), "--flip-h", "-o", File("back.png")})
                .Status,
            0);
        TKelPixelBuffer before, after;
        Load(input, before);
        Load(File("back.png"), after);
        EXPECT_TRUE(Same(before, after));
        // Nothing else in either folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("real")), {}),
                  format[1] == 'n' ? 1 : 2);
    }
}

// An exchange file as output is replaced only by a complete file: an input
// written over itself stays readable, and a failed write leaves the old
// file (or none) and no other file.
TEST_F(VerlomeCli, ExchangeFileOutputIsReplacedWhole) {
    const std::string input = MakeImage("in.png", 40, 30);
    ASSERT_EQ(Run({input, "-o", File("a.pspf")}).Status, 0);
    // a.pspf is read and written in the same run. The turned file replaces the old one only when
    // complete, and turning back gives the input.
    ASSERT_EQ(Run({File("a.pspf"), "--cw", "-o", File("a.pspf")}).Status, 0);
    ASSERT_EQ(Run({File("a.pspf"), "--ccw", "-o", File("back.png")}).Status, 0);
    TKelPixelBuffer before, after;
    Load(input, before);
    Load(File("back.png"), after);
    EXPECT_TRUE(Same(before, after));

    const std::string old = ReadText(File("a.pspf"));
    const auto entries = [&] {
        return std::distance(std::filesystem::directory_iterator(Folder.Path()), {});
    };
    const auto count = entries();
    // A disk with room for one kilobyte: the 3.6 KB picture does not fit.
    const std::string fullDisk = "trap '' XFSZ; ulimit -f 1; ";
    for (const char* output : {"a.pspf", "new.pspf"}) {
        SCOPED_TRACE(output);
        // trap '' XFSZ makes the shell ignore the signal the size limit raises, and ignored
        // signals stay ignored across exec. The program's write therefore fails with "File too
        // large" and is not killed, so its error path runs.
        const TRun run = Run({File("a.pspf"), "--flip-v", "-o", File(output)}, fullDisk);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "verlome-cli: cannot write " + File(output) + ": File too large.\n");
    }
    EXPECT_EQ(ReadText(File("a.pspf")), old);
    EXPECT_FALSE(std::filesystem::exists(File("new.pspf")));
    // The folder holds as many entries as before, so no partial file is left behind.
    EXPECT_EQ(entries(), count);
}

TEST_F(VerlomeCli, SavesUnderTheLongestName) {
    const std::string input = MakeImage("in.png", 8, 8);
    // 251 n's and ".jpg" make a 255-byte name, the longest that common Linux file systems allow.
    const std::string output = File(std::string(251, 'n') + ".jpg");
    const TRun run = Run({input, "-o", output});
    EXPECT_EQ(run.Status, 0) << run.Err;
    TKelPixelBuffer out;
    Load(output, out);
    EXPECT_EQ(out.Width, 8);
}

// Whole turns come off exactly, on the digits as typed: a turn by
// 360 * 10^18 + 1 degrees is a turn by 1 degree, and 10^308 degrees leave
// 280 (10^n is 280 more than a multiple of 360 from n = 3 on).
TEST_F(VerlomeCli, HugeAnglesTurnByTheirRemainder) {
    const std::string input = MakeImage("in.png", 40, 30);
    // Each huge angle must write the same pixels as its small equal. 72 * 10^21 is 2 * 10^20 whole
    // turns, leaving 0.25, and 3.6 * 10^21 is 10^19 turns, leaving 1.5.
    const struct {
        const char* Huge;
        const char* Equal;
    } cases[] = {
        {"360000000000000000001", "1"},
        {"-360000000000000000001", "-1"},
        {"1e308", "280"},
        {"-1E308", "-280"},
        {"72000000000000000000000.25", "0.25"},
        {"3.6000000000000000000015e21", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Huge);
        ASSERT_EQ(Run({input, "--rotate", c.Huge, "-o", File("huge.png")}).Status, 0);
        ASSERT_EQ(Run({input, "--rotate", c.Equal, "-o", File("equal.png")}).Status, 0);
        TKelPixelBuffer huge, equal;
        Load(File("huge.png"), huge);
        Load(File("equal.png"), equal);
        EXPECT_TRUE(Same(huge, equal));
    }
}

// Exit status and peak memory (bytes) of a run, measured by the kernel;
// addressSpace bounds the run's address space (bytes).
std::pair<int, long> StatusAndPeakMemory(const std::vector<std::string>& args,
                                         rlim_t addressSpace = RLIM_INFINITY) {
    // Runs the program directly, without a shell, so wait4's usage figures are the program's own.
    // argv points into the strings of args, which stay alive until the child has called exec.
    std::vector<char*> argv{const_cast<char*>(Program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Set in the child only, as both soft and hard limit, so it applies from exec on and the
        // program cannot raise it.
        const rlimit limit{addressSpace, addressSpace};
        setrlimit(RLIMIT_AS, &limit);
        // Both output streams go to /dev/null, since only the status and the memory are measured.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves at once, without running the parent's exit
        // handlers or flushing its buffers in the child.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return {-1, 0};
    // On Linux ru_maxrss counts kilobytes, hence the factor 1024. A failed fork or wait gives {-1,
    // 0}.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss * 1024};
}

// A JPEG whose data cannot hold the picture its header claims is refused
// before the picture's memory is touched: a 20000 x 20000 picture would
// take 1.2 GB.
TEST_F(VerlomeCli, JpegDataTooShortForItsHeaderCostsLittleMemory) {
    const auto withData = [](TMinimalJpeg jpeg, size_t bytes, bool end) {
        // DataDifference is the number of bytes given minus the bytes the header's picture needs,
        // so it is negative here. EndMarker says whether the end marker follows the data.
        jpeg.DataDifference = long(bytes) - long(jpeg.NeededBytes());
        jpeg.EndMarker = end;
        return jpeg;
    };
    const size_t smallPicture = TMinimalJpeg{2000, 2000, false}.NeededBytes();
    const TMinimalJpeg huge{20000, 20000, false};
    const TMinimalJpeg largest{22300, 22300, false};
    const TMinimalJpeg progressive{20000, 20000, true};
    const struct {
        const char* Name;
        TMinimalJpeg Jpeg;
    } cases[] = {
        {"a small picture's data under a 20000 x 20000 header", withData(huge, smallPicture, true)},
        {"the same under 22300 x 22300", withData(largest, smallPicture, true)},
        {"the same, progressive", withData(progressive, smallPicture / 2, true)},
        {"a 20000 x 20000 file cut in half", withData(huge, huge.NeededBytes() / 2, false)},
        {"a 20000 x 20000 file a little short, with its end marker",
         withData(huge, huge.NeededBytes() - 1000, true)},
    };
    // 100 MB, about a twelfth of what a decoded 20000 x 20000 picture would take, so staying under
    // it shows the data was checked first.
    constexpr long Limit = 100l << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<uint8_t> bytes = c.Jpeg.Bytes();
        Folder.Write("claim.jpg", std::string(bytes.begin(), bytes.end()));
        const auto [status, peak] = StatusAndPeakMemory({File("claim.jpg"), "-o", File("out.png")});
        EXPECT_EQ(status, 1);
        // A peak above zero shows the kernel's figure was read for a run that really happened.
        EXPECT_GT(peak, 0);
        EXPECT_LT(peak, Limit) << peak / (1 << 20) << " MB";
    }
    // The same kind of file with all its data opens.
    const std::vector<uint8_t> whole = TMinimalJpeg{3000, 2000, false}.Bytes();
    Folder.Write("whole.jpg", std::string(whole.begin(), whole.end()));
    // No memory bound here: the complete 3000 x 2000 file must convert with status 0.
    EXPECT_EQ(StatusAndPeakMemory({File("whole.jpg"), "-o", File("out.png")}).first, 0);
}

// A JPEG that lacks only its end marker is used with a warning; one cut
// short in its data stays refused.
TEST_F(VerlomeCli, JpegWithoutItsEndMarkerIsUsedWithAWarning) {
    TMinimalJpeg unended{300, 200, false};
    unended.EndMarker = false;
    const std::vector<uint8_t> bytes = unended.Bytes();
    Folder.Write("unended.jpg", std::string(bytes.begin(), bytes.end()));
    const TRun run = Run({File("unended.jpg"), "-o", File("out.png")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "verlome-cli: warning: " + File("unended.jpg") +
                           " is incomplete (its end is missing); the picture it holds is used\n");
    TMinimalJpeg cut = unended;
    // 100 bytes fewer than the picture needs, a file cut short in its data, refused with status 1.
    cut.DataDifference = -100;
    const std::vector<uint8_t> cutBytes = cut.Bytes();
    Folder.Write("cut.jpg", std::string(cutBytes.begin(), cutBytes.end()));
    EXPECT_EQ(Run({File("cut.jpg"), "-o", File("out2.png")}).Status, 1);
}

// A resize to a long thin picture is small in pixels but its filter tables
// would take tens of gigabytes: refused before they are built. The runs get
// 4 GB of address space, so that a regression fails here instead of taking
// the machine's memory.
TEST_F(VerlomeCli, AResizeWhoseTablesWouldNotFitIsRefusedBeforeItStarts) {
    const std::string input = MakeImage("in.png", 64, 48);
    // 4 GB, the same bound as the shell's ulimit -v 4194304, which counts kilobytes.
    constexpr rlim_t AddressSpace = rlim_t{4} << 30;
    for (const char* size : {"499999999x1", "1x499999999"}) {
        SCOPED_TRACE(size);
        // The shell run checks the message. The fork-and-exec run checks that the peak stays under
        // 200 MB and that no output file appears.
        const TRun run =
            Run({input, "--resize", size, "-o", File("out.png")}, "ulimit -v 4194304; ");
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, std::string("verlome-cli: --resize ") + size +
                               ": there is not enough memory for this picture\n");
        const auto [status, peak] =
            StatusAndPeakMemory({input, "--resize", size, "-o", File("out.png")}, AddressSpace);
        EXPECT_EQ(status, 1);
        EXPECT_LT(peak, 200l << 20) << peak / (1 << 20) << " MB";
        EXPECT_FALSE(std::filesystem::exists(File("out.png")));
    }
}

TEST_F(VerlomeCli, InfoReadsAnExchangeFile) {
    const std::string input = MakeImage("in.png", 23, 17);
    ASSERT_EQ(Run({input, "-o", File("a.pspf")}).Status, 0);
    const TRun run = Run({"--info", File("a.pspf")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "Format: PSPF\nSize: 23 x 17\n");
}

// The metadata exiftool lists for path, through a listing file in folder.
std::multiset<std::string> ExiftoolLinesOf(const std::string& path, const std::string& folder) {
    // -a keeps repeated tags, -G1 puts the group before each name, and -s gives short tag names.
    // ExiftoolLines turns the listing into a multiset of lines, so repeats count.
    const std::string listing = folder + "/exiftool.txt";
    EXPECT_EQ(std::system(("exiftool -a -G1 -s " + Quoted(path) + " >" + Quoted(listing)).c_str()),
              0);
    return ExiftoolLines(ReadText(listing));
}

// A photo stored turned (orientation 6) with every kind of metadata: after
// a straightening only the thumbnail, the orientation, the size, the
// program and the time of the last change differ.
TEST_F(VerlomeCli, StraightenedPhotoKeepsItsMetadata) {
    const TRun run = Run({MetadataFixture, "--rotate", "3", "-o", File("out.jpg")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::multiset<std::string> before =
        ExiftoolLinesOf(MetadataFixture, Folder.Path().string());
    std::multiset<std::string> after = ExiftoolLinesOf(File("out.jpg"), Folder.Path().string());
    // More than 60 lines show that exiftool ran and read the fixture.
    ASSERT_GT(before.size(), 60u) << "exiftool missing?";
    // The time of the save, whatever it was.
    const std::string modified = "[IFD0] ModifyDate : ";
    // The new save time has no fixed value, so the ModifyDate line that differs from the fixture's
    // is found and removed before comparing.
    const auto saveTime = std::find_if(after.begin(), after.end(), [&](const std::string& line) {
        return line.rfind(modified, 0) == 0 && line != modified + "2024:05:06 07:08:09";
    });
    ASSERT_NE(saveTime, after.end());
    after.erase(saveTime);

    std::multiset<std::string> gone = Minus(before, after);
    // Lines of IFD1, the thumbnail's directory, may change freely and are dropped from what went
    // missing.
    for (auto it = gone.begin(); it != gone.end();)
        it = it->rfind("[IFD1]", 0) == 0 ? gone.erase(it) : std::next(it);
    EXPECT_EQ(gone, (std::multiset<std::string>{
                        "[Composite] ImageSize : 48x32",
                        "[ExifIFD] ExifImageHeight : 32",
                        "[ExifIFD] ExifImageWidth : 48",
                        "[File] ImageHeight : 32",
                        "[File] ImageWidth : 48",
                        "[IFD0] ModifyDate : 2024:05:06 07:08:09",
                        "[IFD0] Orientation : Rotate 90 CW",
                        "[IFD0] Software : make-fixtures.sh",
                    }));
    // 32 x 48 upright, turned by 3 degrees: 34 x 50.
    EXPECT_EQ(Minus(after, before), (std::multiset<std::string>{
                                        "[Composite] ImageSize : 34x50",
                                        "[ExifIFD] ExifImageHeight : 50",
                                        "[ExifIFD] ExifImageWidth : 34",
                                        "[File] ImageHeight : 50",
                                        "[File] ImageWidth : 34",
                                        "[IFD0] Orientation : Horizontal (normal)",
                                        "[IFD0] Software : Verlome " VERLOME_VERSION,
                                    }));
    // Kept items appear once each; the rewrite does not double them.
    EXPECT_EQ(after.count("[GPS] GPSVersionID : 2.3.0.0"), 1u);
    EXPECT_EQ(after.count("[GPS] GPSLatitudeRef : North"), 1u);
    EXPECT_EQ(after.count("[InteropIFD] InteropIndex : R98 - DCF basic file (sRGB)"), 1u);
}

} // namespace

namespace {

// Splits at newlines. A last line without one still counts, and a trailing newline adds no empty
// line.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// One corrupt file among good ones: the good ones are written as single runs
// write them, into a folder that is made, and the bad one is named.
TEST_F(VerlomeCli, BatchGoesOnPastACorruptFileAndNamesIt) {
    std::filesystem::create_directory(File("in"));
    const std::string first = MakeImage("in/first.png", 40, 30);
    const std::string second = MakeImage("in/second.png", 30, 20);
    // A file that starts as a PNG and then holds only text, so it cannot be decoded.
    const std::string bad =
        Folder.Write("in/bad.png", "\x89PNG\r\n\x1a\n and then nothing").string();
    const std::string out = File("out/new");
    // Two workers take three files through a 7-degree turn and autocrop, into out/new, which is
    // two folder levels that do not exist yet.
    const TRun run =
        Run({first, bad, second, "--rotate", "7", "--autocrop", "--output-dir", out, "-j", "2"});
    EXPECT_EQ(run.Status, 1);
    // The failure shows in its progress line with its place out of 3. The summary then counts 2 of
    // 3, and after it each failure is listed again, indented.
    EXPECT_NE(run.Err.find("/3 " + bad + " failed: cannot open " + bad), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("verlome-cli: 2 of 3 files written in "), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find("\nverlome-cli:   " + bad + ": cannot open " + bad), std::string::npos)
        << run.Err;
    EXPECT_FALSE(std::filesystem::exists(out + "/bad.png"));
    for (const std::string name : {"first", "second"}) {
        ASSERT_EQ(Run({File("in/" + name + ".png"), "--rotate", "7", "--autocrop", "-o",
                       File("single.png")})
                      .Status,
                  0);
        TKelPixelBuffer single, batch;
        Load(File("single.png"), single);
        Load(out + "/" + name + ".png", batch);
        // Each batch output must match a single run on the same file exactly.
        EXPECT_TRUE(Same(single, batch)) << name;
    }
    // Only the two good files reach the output folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 2);
}

// Dunes give the detector a guess far off that it is not sure of: a batch
// writes them unturned and counts them apart from the photos it levelled;
// --min-confidence 0 trusts every guess.
TEST_F(VerlomeCli, AutoLevelLeavesWeakGuessesUnturnedAndCountsThem) {
    std::filesystem::create_directory(File("in"));
    const struct {
        const char* Name;
        LevelScenes::TScene Scene;
        double Tilt;
        bool Lines;
    } photos[] = {
        {"horizon", LevelScenes::Horizon, 2, true},
        {"dunes", LevelScenes::Dunes, 1.5, false},
        {"facade", LevelScenes::Facade, -3.1, true},
        {"ridges", LevelScenes::Dunes, -0.9, false},
    };
    std::vector<std::string> args;
    for (const auto& photo : photos) {
        TKelPixelBuffer scene;
        LevelScenes::Render(photo.Scene, photo.Tilt, 600, 400, 6, scene);
        std::string error;
        args.push_back(File("in/" + std::string(photo.Name) + ".png"));
        ASSERT_TRUE(SaveImageFile(args.back(), IF_PNG, scene, scene.Bounds(), nullptr,
                                  TKelSaveOptions{}, error))
            << error;
    }
    // Two workers level the four scenes into out. The run still ends with status 0, since a photo
    // left unturned is not a failure.
    args.insert(args.end(), {"--auto-level", "--output-dir", File("out"), "-j", "2"});
    const TRun run = Run(args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = TextLines(run.Err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("verlome-cli: 4 of 4 files written in ", 0), 0u) << run.Err;
    // The summary counts the unturned photos apart from those written.
    EXPECT_NE(lines.back().find(" s; 2 left unturned: no reliable level line"), std::string::npos)
        << run.Err;
    for (const auto& photo : photos) {
        SCOPED_TRACE(photo.Name);
        const std::string input = File("in/" + std::string(photo.Name) + ".png");
        const TRun detected = Run({"--detect-level", input});
        double confidence = 0;
        // sscanf gets past the literal "angle=none" only when nothing was found. It returns 1 for
        // the two dunes scenes and 0 for the others, whose output has a number there.
        EXPECT_EQ(std::sscanf(detected.Out.c_str(), "angle=none confidence=%lf", &confidence),
                  photo.Lines ? 0 : 1)
            << detected.Out;
        const std::string note =
            "verlome-cli: " + input + ": --auto-level: no reliable level line (confidence ";
        EXPECT_EQ(run.Err.find(note) != std::string::npos, !photo.Lines) << run.Err;
        TKelPixelBuffer before, after;
        Load(input, before);
        Load(File("out/" + std::string(photo.Name) + ".png"), after);
        // A photo with lines is turned, so its output differs from its input. A dunes photo is
        // written unchanged.
        EXPECT_EQ(Same(before, after), !photo.Lines);
    }

    // Asked to, the batch trusts the guesses too.
    args.insert(args.end(), {"--overwrite", "--min-confidence", "0"});
    const TRun trusting = Run(args);
    ASSERT_EQ(trusting.Status, 0) << trusting.Err;
    EXPECT_EQ(trusting.Err.find("unturned"), std::string::npos) << trusting.Err;
    TKelPixelBuffer before, after;
    Load(File("in/dunes.png"), before);
    Load(File("out/dunes.png"), after);
    EXPECT_FALSE(Same(before, after));
}

// Without a terminal: a line per file as it is done, then the summary.
TEST_F(VerlomeCli, BatchProgressIsALinePerFileWithoutATerminal) {
    const std::string a = MakeImage("a.png", 8, 6);
    const std::string b = MakeImage("b.png", 8, 6);
    const std::string out = File("out");
    // One worker keeps the progress lines in input order.
    const TRun run = Run({a, b, "--cw", "--output-dir", out, "-j", "1"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const std::vector<std::string> lines = TextLines(run.Err);
    ASSERT_EQ(lines.size(), 3u) << run.Err;
    EXPECT_EQ(lines[0], "verlome-cli: 1/2 " + a + " -> " + out + "/a.png");
    EXPECT_EQ(lines[1], "verlome-cli: 2/2 " + b + " -> " + out + "/b.png");
    EXPECT_EQ(lines[2].rfind("verlome-cli: 2 of 2 files written in ", 0), 0u) << lines[2];
    // With standard error going to a file, no carriage return or escape byte appears.
    EXPECT_EQ(run.Err.find_first_of("\r\033"), std::string::npos);
    EXPECT_TRUE(run.Out.empty());
}

// Names that look like options come after "--", in a single run and a
// batch alike; one with a newline is quoted, so that every file keeps one
// line, the workers' messages too.
TEST_F(VerlomeCli, BatchTakesAnyFileName) {
    MakeImage("-x.png", 8, 6);
    // Changing into the test folder makes the names relative, so they start with a dash as typed.
    const std::string cd = "cd " + Quoted(Folder.Path().string()) + " && ";
    const TRun single = Run({"--cw", "-o", "single.png", "--", "-x.png"}, cd);
    EXPECT_EQ(single.Status, 0) << single.Err;
    const TRun batch = Run({"--cw", "--output-dir", "out", "--", "-x.png"}, cd);
    EXPECT_EQ(batch.Status, 0) << batch.Err;
    TKelPixelBuffer image;
    Load(File("single.png"), image);
    // The 8 x 6 input turned clockwise is 6 wide, in both the single run and the batch.
    EXPECT_EQ(image.Width, 6);
    Load(File("out/-x.png"), image);
    EXPECT_EQ(image.Width, 6);

    const std::string bad =
        Folder.Write("bad\n.png", "\x89PNG\r\n\x1a\n and then nothing").string();
    // The name as ShownName prints it: the newline in $'\n' and the rest single-quoted.
    const std::string shown = "'" + File("bad") + "'$'\\n''.png'";
    const TRun run = Run({bad, File("-x.png"), "--output-dir", File("out2"), "-j", "1"});
    EXPECT_EQ(run.Status, 1);
    const std::vector<std::string> lines = TextLines(run.Err);
    // Four lines: the failure and the success in order (one worker), then the summary, then the
    // failure again. The quoting keeps each on one line.
    ASSERT_EQ(lines.size(), 4u) << run.Err;
    EXPECT_EQ(lines[0].rfind("verlome-cli: 1/2 " + shown + " failed: cannot open " + shown, 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1], "verlome-cli: 2/2 " + File("-x.png") + " -> " + File("out2/-x.png"));
    EXPECT_EQ(lines[3].rfind("verlome-cli:   " + shown + ": cannot open " + shown, 0), 0u)
        << lines[3];
}

// In a batch an output that is there stays unless --overwrite; the suffix
// goes before the extension, and --format brings its own.
TEST_F(VerlomeCli, BatchKeepsOutputsUnlessOverwriteAndTakesASuffix) {
    std::filesystem::create_directory(File("in"));
    const std::string a = MakeImage("in/a.png", 10, 8);
    const std::string b = MakeImage("in/b.png", 12, 8);
    const std::string kept = Folder.Write("out/a_level.png", "keep me").string();
    const std::vector<std::string> args{a,           b,          "--flip-h", "--output-dir",
                                        File("out"), "--suffix", "_level"};
    // out/a_level.png exists, so a's run fails and the batch returns 1, while b's output is still
    // written.
    const TRun keeping = Run(args);
    EXPECT_EQ(keeping.Status, 1);
    EXPECT_EQ(ReadText(kept), "keep me");
    EXPECT_NE(
        keeping.Err.find(a + " failed: " + kept + " is there already (--overwrite replaces it)"),
        std::string::npos)
        << keeping.Err;
    TKelPixelBuffer image;
    Load(File("out/b_level.png"), image);
    EXPECT_EQ(image.Width, 12);

    std::vector<std::string> overwriting = args;
    overwriting.push_back("--overwrite");
    const TRun replacing = Run(overwriting);
    EXPECT_EQ(replacing.Status, 0) << replacing.Err;
    Load(kept, image);
    EXPECT_EQ(image.Width, 10);
    // This is the flipped a: its top-left pixel is the input's top-right, Pattern(9, 0), since a
    // is 10 wide.
    EXPECT_EQ(At(image, 0, 0), Pattern(9, 0));

    // --format jpeg gives the output the extension .jpeg, with the suffix before it: a-s.jpeg.
    ASSERT_EQ(Run({a, "--output-dir", File("out"), "--suffix", "-s", "--format", "jpeg"}).Status,
              0);
    TKelImageInfo info;
    Load(File("out/a-s.jpeg"), image, &info);
    EXPECT_EQ(info.FormatId, IF_JPEG);
}

// Refused before anything is written: two inputs of one name, an input as
// its own output, an output folder that is a file.
TEST_F(VerlomeCli, BatchRefusesBeforeWriting) {
    std::filesystem::create_directory(File("one"));
    std::filesystem::create_directory(File("two"));
    const std::string a = MakeImage("one/a.png", 8, 6);
    const std::string other = MakeImage("two/a.png", 8, 6);
    const std::string before = ReadText(a);
    const std::string file = Folder.Write("file", "x").string();
    const struct {
        // Each case must stop with status 2 before any file or folder is made. Two a.png files
        // from different folders would share one output name. An output folder holding an input
        // would write over it. A plain file cannot serve as the output folder.
        std::vector<std::string> Args;
        std::string Message;
    } cases[] = {
        {{a, other, "--output-dir", File("out")},
         "' would both be written as " + File("out") + "/a.png"},
        {{a, "--cw", "--output-dir", File("one"), "--overwrite"},
         "is one of the inputs and would be written over"},
        {{a, "--cw", "--output-dir", file}, "cannot make the output folder " + file},
    };
    for (const auto& c : cases) {
        const TRun run = Run(c.Args);
        EXPECT_EQ(run.Status, 2);
        EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
    }
    // The checks ran before the output folder was made, and the input stays as it was.
    EXPECT_FALSE(std::filesystem::exists(File("out")));
    EXPECT_EQ(ReadText(a), before);
}

TEST_F(VerlomeCli, DetectLevelOfSeveralFilesNamesEach) {
    TKelPixelBuffer grey;
    LevelScenes::Render([](double, double, double* bgr) { bgr[0] = bgr[1] = bgr[2] = 128; }, 0, 64,
                        48, 0, grey);
    std::string error;
    const std::string flat = File("flat.png");
    ASSERT_TRUE(
        SaveImageFile(flat, IF_PNG, grey, grey.Bounds(), nullptr, TKelSaveOptions{}, error));
    // With several files each result line starts with its file's name. A missing file is reported
    // on standard error and makes the run's status 1.
    const TRun run = Run({"--detect-level", flat, File("missing.png"), "-j", "1"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, flat + ": angle=none confidence=0.00\n");
    EXPECT_NE(run.Err.find(File("missing.png") + " failed: cannot open"), std::string::npos)
        << run.Err;
}
