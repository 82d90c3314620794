/*
 * Drives the graphics editor through the demonstration player: single script words carried out as
 * commands, whole scripts played with their message boxes answered, named screen elements located
 * and user actions recorded back into script lines. Each test starts from the fixture's window
 * with the editor's images folder pointed at the bundled pictures, so that a bare name such as the
 * photo's resolves there. Commands and locating go through the player's own line parser, so case,
 * quoting and argument checks are the same as in a played script.
 */
#include "demo/KelDemoPoints.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptAction.h"
#include "editor/KelZoomSteps.h"
#include "tests/editor/KelEditorFixture.h"
#include "view/KelGraphicsView.h"

#include <QMessageBox>
#include <QScreen>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The bundled photo the tests open: 480 x 320.
constexpr const char* Photo = "coffee.jpg";

class GraphicsEditorDemoTest : public KelEditorFixture {
protected:
    GraphicsEditorDemoTest() {
        // The trailing slash is kept, so a bare file name can be appended to this folder to give
        // the path.
        GraphicsEditor->ImagesFolder = (fs::path(VERLOME_BIN_DIR) / "Images").string() + "/";
    }

    static TKelDemoPlayback& Playback() { return DemonstrationModule->Playback(); }

    // A script line carried out as the player does it; whether someone did.
    static bool Command(const std::string& line) {
        // The line is parsed as the player would parse it; only user actions reach the editor, so
        // any other kind of line gives false.
        std::unique_ptr<TKelDemoScriptAction> action = Playback().CreateAction(line);
        auto* user = dynamic_cast<TKelDemoScriptUserAction*>(action.get());
        return user != nullptr && Playback().UserCommand(*user);
    }

    // Builds a MouseMove line so the arguments are parsed like a script's; nothing is returned
    // when the line cannot be parsed or no element answers to it.
    static std::optional<TKelDemoPoint> Locate(const std::vector<std::string>& arguments) {
        const std::unique_ptr<TKelDemoScriptAction> action =
            Playback().CreateAction("MouseMove " + Join(arguments));
        // The starting value never leaves this function, because the point is returned only when
        // Locate succeeds.
        TKelDemoPoint point{-12345, -12345};
        if (action == nullptr || !Playback().Locate(action->GetParams(), point))
            return std::nullopt;
        return point;
    }

    // For example, {"Image", "10", "20"} gives "Image, 10, 20".
    static std::string Join(const std::vector<std::string>& arguments) {
        std::string line;
        for (const std::string& argument : arguments)
            line += (line.empty() ? "" : ", ") + argument;
        return line;
    }

    // Plays lines to the end; the texts of the message boxes it showed,
    // each answered with OK.
    std::vector<QString> Play(const std::vector<std::string>& lines) {
        // The lines go under a "[Script]" header, as a script file holds them.
        std::vector<std::string> file{"[Script]"};
        file.insert(file.end(), lines.begin(), lines.end());
        TKelDemoScript script;
        script.LoadFromLines(file);
        Playback().SetScript(script);
        std::vector<QString> texts;
        const TModalAnswer<QMessageBox> answer(
            [&texts](QMessageBox& box) {
                texts.push_back(box.text());
                QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
            },
            5);
        // Playing starts at the first line; the wait for the player to stop allows up to ten
        // seconds.
        EXPECT_TRUE(Playback().Play(0));
        EXPECT_TRUE(QTest::qWaitFor([] { return !Playback().IsPlaying(); }, 10000));
        // A second message would come right after the first.
        QTest::qWait(100);
        return texts;
    }

    static QRect WorkArea() { return MainForm->screen()->availableGeometry(); }

    // Each recording starts from an empty script; with showMessages set, every recorded click also
    // writes a Message line with the button's caption.
    static void StartRecording(bool showMessages) {
        TKelDemoScript script;
        script.LoadFromLines({"[Script]"});
        Playback().SetScript(script);
        Playback().ShowMessages = showMessages;
        ASSERT_TRUE(Playback().StartRecording(-1));
    }
    static const std::vector<std::string>& Recorded() { return *Playback().Script.ScriptLines; }
};

TEST_F(GraphicsEditorDemoTest, ImageOpenOpensTheBundledPhotoWithoutASaveQuestion) {
    // The quoted bare name resolves against the images folder, and the document is marked to skip
    // the save question when it closes.
    ASSERT_TRUE(Command("ImageOpen \"" + std::string(Photo) + "\""));
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(fs::path(Document()->FileName), fs::path(GraphicsEditor->ImagesFolder) / Photo);
    EXPECT_EQ(Document()->Image.Width(), 480);
    EXPECT_EQ(Document()->Image.Height(), 320);
    EXPECT_TRUE(Document()->SkipSavePrompt);

    // A name with a folder, or one not in the images folder, is opened as
    // it stands.
    const fs::path elsewhere = WriteTestImage(Folder.Path() / "elsewhere.png", 30, 20);
    // The word is matched without case, and the new picture replaces the open one instead of
    // adding a second document.
    ASSERT_TRUE(Command("IMAGEOPEN \"" + elsewhere.string() + "\""));
    EXPECT_EQ(fs::path(Document()->FileName), elsewhere);
    EXPECT_EQ(Document()->Image.Width(), 30);
    EXPECT_EQ(GraphicsEditor->Documents.size(), 1u);
}

TEST_F(GraphicsEditorDemoTest, ZoomWordsStepAndFit) {
    ASSERT_TRUE(Command("ImageOpen coffee.jpg"));
    // The trace runs from 1:1: in to 3/2 and 2/1, out back to 3/2, actual size 1:1, then out to
    // 3/4 and 1/2.
    ASSERT_EQ(View()->CompareZoom(1, 1), 0) << "the photo fits the window";
    const struct {
        const char* Line;
        int Numerator;
        int Denominator;
    } cases[] = {{"ZoomIn", 3, 2},  {"zoomin", 2, 1},  {"ZoomOut", 3, 2},   {"ActualSize", 1, 1},
                 {"ZoomOut", 3, 4}, {"ZOOMOUT", 1, 2}, {"ActualSize", 1, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Command(c.Line)) << c.Line;
        EXPECT_EQ(View()->CompareZoom(c.Numerator, c.Denominator), 0) << c.Line;
    }
    ASSERT_TRUE(Command("BestFit"));
    TKelZoom fit;
    // The expected fit is computed from the view's size and the photo's 480 x 320, and it must
    // differ from 1:1.
    ASSERT_TRUE(BestFitZoom(View()->width(), View()->height(), 480, 320, fit));
    EXPECT_EQ(View()->CompareZoom(fit.Numerator, fit.Denominator), 0);
    EXPECT_NE(View()->CompareZoom(1, 1), 0);
}

TEST_F(GraphicsEditorDemoTest, UndoAndRedoWordsStepTheHistory) {
    ASSERT_TRUE(Command("ImageOpen coffee.jpg"));
    // Nothing to undo yet: the words are still the editor's, and do nothing.
    EXPECT_TRUE(Command("Undo"));
    EXPECT_TRUE(Command("Redo"));
    // Turning clockwise swaps the sides, so the width goes from 480 to 320.
    ASSERT_TRUE(Command("RotationToolClockwise"));
    ASSERT_EQ(Document()->Image.Width(), 320);
    const struct {
        const char* Line;
        int Width;
    } cases[] = {{"Undo", 480}, {"REDO", 320}, {"undo", 480}, {"Undo", 480}};
    for (const auto& c : cases) {
        ASSERT_TRUE(Command(c.Line)) << c.Line;
        EXPECT_EQ(Document()->Image.Width(), c.Width) << c.Line;
    }
}

TEST_F(GraphicsEditorDemoTest, APictureThatCannotBeOpenedIsOneScriptError) {
    const fs::path notAnImage = Folder.Path() / "notes.jpg";
    std::ofstream(notAnImage) << "not a picture";
    // One missing file and one file with a picture's name but text inside both stop the script at
    // the open: a single message, no ZoomIn afterwards, no document and a stopped player.
    for (const std::string& name : {std::string("nothing-here.jpg"), notAnImage.string()}) {
        const std::string line = "ImageOpen \"" + name + "\"";
        const std::vector<QString> texts = Play({line, "ZoomIn"});
        ASSERT_EQ(texts.size(), 1u) << name;
        EXPECT_EQ(texts[0], QString::fromStdString("Cannot open the file.\n" + line));
        EXPECT_EQ(Document(), nullptr) << name;
        EXPECT_EQ(Playback().GetState(), TKelDemoState::Stopped) << name;
    }
}

TEST_F(GraphicsEditorDemoTest, WindowSizesStayOnTheWorkArea) {
    ASSERT_TRUE(Command("ImageOpen coffee.jpg"));
    const QRect work = WorkArea();
    // Half the work area leaves room for the window to grow in every test below.
    MainForm->setGeometry(work.left() + 10, work.top() + 10, work.width() / 2, work.height() / 2);
    const QRect small = MainForm->geometry();

    // Smaller than the window, or not two numbers: nothing changes.
    for (const char* line :
         {"SetMinWindowSize 10, 10", "SetMinWindowSize 5000", "SetMinWindowSize 5000, \"x\"",
          "SetMinViewSize 5000, 5000, 1", "SetMinViewSize 10, 10"}) {
        ASSERT_TRUE(Command(line)) << line;
        EXPECT_EQ(MainForm->geometry(), small) << line;
    }

    // Wider only: centred across, the height and top as they were.
    const int wider = small.width() + 40;
    ASSERT_TRUE(Command("SetMinWindowSize " + std::to_string(wider) + ", 10"));
    // For example, with a work area 1920 wide at left 0 and a window 1000 wide, the left edge
    // becomes (1920 - 1000) / 2 = 460.
    EXPECT_EQ(MainForm->geometry(),
              QRect(work.left() + (work.width() - wider) / 2, small.top(), wider, small.height()));

    // Huge numbers: the whole work area at most.
    for (const char* line :
         {"SetMinWindowSize 99999999999, 2147483647", "SetMinViewSize 2147483647, 99999999999",
          "ImageOpen coffee.jpg, 2147483647, 2147483647"}) {
        MainForm->setGeometry(small);
        ASSERT_TRUE(Command(line)) << line;
        EXPECT_TRUE(work.contains(MainForm->geometry())) << line;
        EXPECT_EQ(MainForm->geometry().size(), work.size()) << line;
    }

    // A view size the window can give: the view gets at least that much.
    MainForm->setGeometry(small);
    // The wanted view is 30 wider and 20 taller than the current one; Idle lets the layout settle
    // before the view is measured.
    const QSize wanted(View()->width() + 30, View()->height() + 20);
    ASSERT_TRUE(Command("SetMinViewSize " + std::to_string(wanted.width()) + ", " +
                        std::to_string(wanted.height())));
    Idle();
    EXPECT_GE(View()->width(), wanted.width());
    EXPECT_GE(View()->height(), wanted.height());
    EXPECT_TRUE(work.contains(MainForm->geometry()));
}

TEST_F(GraphicsEditorDemoTest, NamedElementsAreTheButtonsOfTheirWords) {
    ASSERT_TRUE(Command("ImageOpen coffee.jpg"));
    Idle();
    const struct {
        const char* Name;
        QAction* Button;
    } cases[] = {{"Open", GraphicsEditor->OpenToolButton},
                 {"OPENBUTTON", GraphicsEditor->OpenToolButton},
                 {"ZoomIn", GraphicsEditor->ZoomInButton},
                 {"zoomout", GraphicsEditor->ZoomOutButton},
                 {"ActualSize", GraphicsEditor->ActualSizeButton},
                 {"BestFit", GraphicsEditor->ScaleToBestFitButton},
                 {"undo", GraphicsEditor->UndoToolButton},
                 {"Redo", GraphicsEditor->RedoToolButton}};
    for (const auto& c : cases) {
        TKelDemoPoint expected{};
        // The located point must match the point the toolbar helper gives for the same action.
        ASSERT_TRUE(GetDemoToolbarItemPoint(c.Button, expected)) << c.Name;
        const std::optional<TKelDemoPoint> point = Locate({c.Name});
        ASSERT_TRUE(point) << c.Name;
        EXPECT_EQ(point->X, expected.X) << c.Name;
        EXPECT_EQ(point->Y, expected.Y) << c.Name;
        // The point is on the button itself.
        QWidget* widget = GraphicsEditor->StandardToolbar->widgetForAction(c.Button);
        EXPECT_TRUE(widget->rect().contains(widget->mapFromGlobal(QPoint(point->X, point->Y))))
            << c.Name;
    }
    EXPECT_FALSE(Locate({"Nothing"}));
}

TEST_F(GraphicsEditorDemoTest, TheImageElementIsTheImagePointOnTheScreen) {
    // Image points need an open view, so none can be found before the photo is opened.
    EXPECT_FALSE(Locate({"Image", "10", "20"})) << "no view yet";
    ASSERT_TRUE(Command("ImageOpen coffee.jpg"));
    Idle();
    // Back through the view's own conversion, at two zooms.
    for (const char* zoom : {"ActualSize", "ZoomIn"}) {
        ASSERT_TRUE(Command(zoom));
        // The corners 0, 0 and 479, 319 are the photo's first and last pixels.
        for (const auto& [x, y] : {std::pair{10, 20}, std::pair{0, 0}, std::pair{479, 319}}) {
            const std::optional<TKelDemoPoint> point =
                Locate({"image", std::to_string(x), std::to_string(y)});
            ASSERT_TRUE(point) << zoom << " " << x << ", " << y;
            // The screen point goes back through the view: global to widget, then to device, then
            // to image coordinates, and it must land on the same pixel.
            const TPoint device =
                View()->ToDevicePoint(View()->mapFromGlobal(QPointF(point->X, point->Y)));
            const TPoint image = View()->MapMode().DeviceToLogical(device);
            EXPECT_EQ(image.X, x) << zoom;
            EXPECT_EQ(image.Y, y) << zoom;
        }
    }
    // A non-number or a missing y coordinate gives no point.
    EXPECT_FALSE(Locate({"Image", "\"x\"", "20"}));
    EXPECT_FALSE(Locate({"Image", "10"}));
}

TEST_F(GraphicsEditorDemoTest, RecordingWritesTheOpenUndoRedoAndZoomCommands) {
    const fs::path photo = fs::path(GraphicsEditor->ImagesFolder) / Photo;
    // The same steps run twice, once with Message lines in the recording and once without.
    for (const bool messages : {true, false}) {
        StartRecording(messages);
        ASSERT_NE(GraphicsEditor->GetRecorder(), nullptr);
        // Not possible: nothing to record.
        GraphicsEditor->UndoClick();
        GraphicsEditor->RedoClick();
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(photo)));
        // The view size is taken right after opening, because the recorded ImageOpen line carries
        // it after the name.
        const std::string size =
            std::to_string(View()->width()) + ", " + std::to_string(View()->height());
        // Something to undo: the rotation tool records its own lines.
        ASSERT_TRUE(Command("RotationToolClockwise"));
        Press(GraphicsEditor->UndoToolButton);
        Press(GraphicsEditor->RedoToolButton);
        Press(GraphicsEditor->ZoomInButton);
        Press(GraphicsEditor->ZoomOutButton);
        Press(GraphicsEditor->ActualSizeButton);
        Press(GraphicsEditor->ScaleToBestFitButton);
        Playback().StopRecording();
        EXPECT_EQ(GraphicsEditor->GetRecorder(), nullptr);
        // After stopping, the recorder is gone and this press adds nothing.
        Press(GraphicsEditor->ZoomInButton);

        std::vector<std::string> expected;
        const auto click = [&](const std::string& name, const std::string& caption,
                               const std::string& line) {
            expected.push_back("MouseCurvedMove " + name);
            if (messages)
                expected.push_back("Message \"" + caption + "\"");
            expected.push_back(line);
        };
        click("Open", "Open Image", "ImageOpen \"coffee.jpg\", " + size);
        // The rotation tool writes its own move and command, with no Message line even when
        // messages are on.
        expected.emplace_back("MouseCurvedMove RotationToolClockwise");
        expected.emplace_back("RotationToolClockwise");
        click("Undo", "Undo", "Undo");
        click("Redo", "Redo", "Redo");
        click("ZoomIn", "Zoom In", "ZoomIn");
        click("ZoomOut", "Zoom Out", "ZoomOut");
        click("ActualSize", "Actual Size", "ActualSize");
        click("BestFit", "Best Fit", "BestFit");
        EXPECT_EQ(Recorded(), expected) << messages;
        // Closing without a question leaves no document for the second round.
        Document()->Saved = true;
        GraphicsEditor->CloseClick();
        ASSERT_EQ(Document(), nullptr);
    }
}

TEST_F(GraphicsEditorDemoTest, TheImageViewsRecordIntoThePlayerWithTheClickMessage) {
    ASSERT_TRUE(Command("ImageOpen coffee.jpg"));
    Idle();
    // The click message becomes the recorded Message line's text.
    DemonstrationModule->ClickMessage = "Here";
    StartRecording(true);
    const QPoint at(View()->width() / 2, View()->height() / 2);
    QTest::mouseClick(View(), Qt::LeftButton, {}, at);
    Playback().StopRecording();
    QTest::mouseClick(View(), Qt::LeftButton, {}, at);

    // The recorded point is the image pixel under the click, worked out the same way the view
    // converts it.
    const TPoint image = View()->MapMode().DeviceToLogical(View()->ToDevicePoint(QPointF(at)));
    const std::string point = std::to_string(image.X) + ", " + std::to_string(image.Y);
    // The click is written as a move, the message, then a press and release on the image and a
    // half-second pause; the click made after stopping adds nothing.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"MouseCurvedMove Image, " + point,
                                                    "Message \"Here\"", "MouseDown Image, " + point,
                                                    "MouseUp Image, " + point, "Pause 0.5"}));
}

} // namespace
