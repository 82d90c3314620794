// Every shipped demonstration played to its end in the real program through
// --play-demo, and the picture, angle and tool it leaves checked: a click
// that misses its target leaves something else.
#include "app/framework/KelApplication.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "imaging/codec/KelImageFormats.h"
#include "tests/core/KelTestFolder.h"
#include "tests/program/KelProgramRun.h"
#include "tools/KelFlipTool.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelOriginalImageTool.h"
#include "tools/KelResize2Tool.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/logic/KelRotationToolCore.h"

#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path ShippedFolder = fs::path(VERLOME_BIN_DIR) / "Images";

// A decoded picture, read by the program's own codecs: Qt's image
// conversions would start a thread pool that the next child's fork inherits
// without its threads.
struct TPicture {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Bytes;
    bool operator==(const TPicture&) const = default;
};

TPicture Decode(const fs::path& path) {
    TKelPixelBuffer buffer;
    TKelImageInfo info;
    std::string error;
    const auto allocate = [&buffer](int width, int height) -> TKelPixels* {
        return buffer.SetFormat(PF_BGR24, Rect(0, 0, width, height)) ? &buffer : nullptr;
    };
    TPicture picture;
    if (!LoadImageFile(path.string(), allocate, info, nullptr, error)) {
        ADD_FAILURE() << path << ": " << error;
        return picture;
    }
    picture.Width = buffer.Width;
    picture.Height = buffer.Height;
    const size_t row = static_cast<size_t>(buffer.Width) * 3;
    picture.Bytes.resize(row * static_cast<size_t>(buffer.Height));
    for (int y = 0; y < buffer.Height; ++y)
        std::memcpy(picture.Bytes.data() + row * static_cast<size_t>(y), buffer.PixelAddress(0, y),
                    row);
    return picture;
}

template <class T> T* ComponentOf() {
    const TKelApplication& application = *KelApplication();
    for (int i = 0; i < application.GetComponentCount(); ++i)
        if (auto* component = dynamic_cast<T*>(application.GetComponent(i)))
            return component;
    return nullptr;
}

std::string ActiveToolName() {
    IKelEditorTool* tool = GraphicsEditor->ActiveTool;
    if (tool == nullptr)
        return "none";
    if (dynamic_cast<TKelRotationTool*>(tool) != nullptr)
        return "rotation";
    if (dynamic_cast<TKelResize2Tool*>(tool) != nullptr)
        return "resize";
    if (dynamic_cast<TKelFlipTool*>(tool) != nullptr)
        return "flip";
    if (dynamic_cast<TKelOriginalImageTool*>(tool) != nullptr)
        return "original";
    return "other";
}

// What the program shows when the demonstration has ended, as key=value
// lines, and its picture as picture.png (written as Save As writes it).
void WriteEndState(const fs::path& folder) {
    std::ofstream out(folder / "end.txt");
    TKelGraphicsDocument* document = GraphicsEditor->CurrentGraphicsDocument();
    out << "tool=" << ActiveToolName() << "\n";
    if (auto* rotation = ComponentOf<TKelRotationTool>()) {
        char angle[64];
        std::snprintf(angle, sizeof angle, "%.17Lg",
                      AngleToClockwiseDegrees(rotation->Rotation().Engine.Angle));
        out << "angle=" << angle << "\n";
        out << "field=" << rotation->Frame->AngleRxSpinEdit->text().toStdString() << "\n";
        // Saving renders the picture once more, filtered, at the field's angle.
        std::snprintf(angle, sizeof angle, "%.17Lg", rotation->Frame->AngleValue());
        out << "saved angle=" << angle << "\n";
    }
    if (document == nullptr) {
        out << "document=none\n";
        return;
    }
    out << "size=" << document->Image.Width() << "x" << document->Image.Height() << "\n";
    if (document->HasCropRect()) {
        const TRect& crop = document->CropRect;
        out << "crop=" << crop.Left << "," << crop.Top << "," << crop.Width() << "x"
            << crop.Height() << "\n";
    } else {
        out << "crop=none\n";
    }
    document->EndToolEdit(GraphicsEditor);
    out << "saved=" << document->SaveToFile((folder / "picture.png").string(), IF_PNG) << "\n";
}

std::map<std::string, std::string> ReadEndState(const fs::path& folder) {
    std::map<std::string, std::string> state;
    std::ifstream in(folder / "end.txt");
    for (std::string line; std::getline(in, line);) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            state[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return state;
}

// A number of the end state; not a number when it is missing.
double Number(const std::map<std::string, std::string>& state, const std::string& key) {
    const auto it = state.find(key);
    if (it == state.end() || it->second.empty()) {
        ADD_FAILURE() << "no " << key << " at the end";
        return std::nan("");
    }
    return std::stod(it->second);
}

// The line the straightening demonstrations draw, in image pixels; the tool
// measures it in the view, whose whole pixels move it by a little.
constexpr TPoint LineStart{286, 110};
constexpr TPoint LineEnd{297, 330};
constexpr double ViewRoundingDegrees = 0.3;

double LineDegrees() {
    long double delta = 0;
    EXPECT_TRUE(TKelRotationToolCore::LineDelta(LineStart, LineEnd, delta));
    return static_cast<double>(AngleToClockwiseDegrees(delta));
}

class ShippedDemonstrationPlayTest : public ::testing::Test {
protected:
    // Plays file to its end; the end state read back.
    std::map<std::string, std::string> Play(const fs::path& file) {
        WriteDemonstrationSettings(Folder.Path(), false);
        TKelProgramHooks hooks;
        const fs::path folder = Folder.Path();
        hooks.AtQuit = [folder] { WriteEndState(folder); };
        const TKelProgramRun run = RunProgram({"--play-demo", file.string()}, folder, hooks);
        EXPECT_EQ(run.Status, 0) << run.Errors;
        EXPECT_NE(run.Errors.find("The demonstration has finished."), std::string::npos)
            << run.Errors;
        return ReadEndState(folder);
    }
    std::map<std::string, std::string> PlayShipped(const std::string& name) {
        return Play(ShippedFolder / name);
    }
    TPicture Picture() const { return Decode(Folder.Path() / "picture.png"); }
    // The photo as verlome-cli leaves it after operations (no QProcess: its
    // thread would be inherited by the next child's fork).
    TPicture ByCommandLine(const std::string& photo, const std::vector<std::string>& operations) {
        const fs::path output = Folder.Path() / "cli.png";
        std::vector<std::string> words{(fs::path(VERLOME_BIN_DIR) / "verlome-cli").string(),
                                       (ShippedFolder / photo).string()};
        words.insert(words.end(), operations.begin(), operations.end());
        words.insert(words.end(), {"-o", output.string()});
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "verlome-cli " << status;
        return Decode(output);
    }

    // The rotation tool turned rocket-tilted.jpg along the drawn line (turned
    // says how it came to be turned), exactly as verlome-cli turns it by the
    // angle saved.
    void ExpectTurnedAlongTheLine(std::map<std::string, std::string>& state, const char* turned) {
        EXPECT_EQ(state["tool"], "rotation");
        const double angle = Number(state, "angle");
        EXPECT_NEAR(angle, LineDegrees(), ViewRoundingDegrees);
        EXPECT_GT(std::fabs(angle), 1.0) << turned;
        const TPicture byCli =
            ByCommandLine("rocket-tilted.jpg", {"--rotate", state["saved angle"]});
        const TPicture shown = Picture();
        EXPECT_EQ(shown.Width, byCli.Width);
        EXPECT_EQ(shown.Height, byCli.Height);
        EXPECT_TRUE(shown == byCli)
            << "the same turn as verlome-cli --rotate " << state["saved angle"];
    }

    TKelTestFolder Folder;
};

TEST_F(ShippedDemonstrationPlayTest, StraightenLeavesWhatTheCommandLineToolGives) {
    auto state = PlayShipped("1-straighten.dsc");
    ExpectTurnedAlongTheLine(state, "the line turned the photo");
    EXPECT_EQ(state["crop"], "none");
    EXPECT_EQ(state["saved"], "1");
}

TEST_F(ShippedDemonstrationPlayTest, TurnsAndFlipsComeBackToThePhoto) {
    auto state = PlayShipped("2-turns-and-flips.dsc");
    EXPECT_EQ(state["tool"], "flip");
    // A quarter turn each way, a half turn: the angle shows the half.
    EXPECT_NEAR(std::fabs(Number(state, "angle")), 180.0, 1e-9);
    // The half turn and both flips undo one another.
    EXPECT_EQ(state["size"], "480x320");
    EXPECT_EQ(state["crop"], "none");
    EXPECT_TRUE(Picture() ==
                ByCommandLine("coffee.jpg", {"--cw", "--ccw", "--half", "--flip-h", "--flip-v"}));
}

TEST_F(ShippedDemonstrationPlayTest, TypedAngleTurnsByFiveDegreesAndCrops) {
    auto state = PlayShipped("3-typed-angle.dsc");
    EXPECT_EQ(state["tool"], "rotation");
    EXPECT_NEAR(Number(state, "angle"), 5.0, 1e-4);
    EXPECT_EQ(state["field"], "5.0");
    EXPECT_NE(state["crop"], "none") << "Auto Crop was on";
    const TPicture byCli = ByCommandLine("kleiber.jpg", {"--rotate", "5", "--autocrop"});
    const TPicture shown = Picture();
    EXPECT_EQ(shown.Width, byCli.Width) << "cropped as verlome-cli crops";
    EXPECT_EQ(shown.Height, byCli.Height) << "cropped as verlome-cli crops";
}

TEST_F(ShippedDemonstrationPlayTest, ResizeEndsAtTwoHundredSquare) {
    auto state = PlayShipped("4-resize.dsc");
    EXPECT_EQ(state["tool"], "resize");
    EXPECT_EQ(state["size"], "200x200");
    EXPECT_EQ(state["crop"], "none");
}

TEST_F(ShippedDemonstrationPlayTest, CompareAndUndoEndsStraightened) {
    auto state = PlayShipped("5-compare-undo.dsc");
    ExpectTurnedAlongTheLine(state, "redo brought the turn back");
}

// The check itself: a demonstration whose line misses the picture leaves it
// untouched, and its test sees that.
TEST_F(ShippedDemonstrationPlayTest, ALineThatMissesThePictureIsSeen) {
    std::ifstream in(ShippedFolder / "1-straighten.dsc", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string drawn = "MouseMove Image, 297, 330";
    const size_t at = text.find(drawn);
    ASSERT_NE(at, std::string::npos);
    // Ends where it starts: no line at all.
    text.replace(at, drawn.size(), "MouseMove Image, 286, 110");
    const fs::path broken = Folder.Write("broken/1-straighten.dsc", text);
    auto state = Play(broken);
    EXPECT_GT(std::fabs(Number(state, "angle") - LineDegrees()), ViewRoundingDegrees);
}

} // namespace
