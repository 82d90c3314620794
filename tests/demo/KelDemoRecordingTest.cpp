// A demonstration recorded by using the program's real widgets, and played
// back by the real player on the same photo.
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelPaintBox.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"
#include "view/KelGraphicsView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The fixture points the editor's images folder at the Images directory beside the built program,
// so the coffee.jpg opened below is found there.
class DemoRecordingTest : public KelToolWindowFixture {
protected:
    DemoRecordingTest() {
        GraphicsEditor->ImagesFolder = (fs::path(VERLOME_BIN_DIR) / "Images").string() + "/";
    }

    // Recording and playing both go through the demonstration module's playback object.
    static TKelDemoPlayback& Playback() { return DemonstrationModule->Playback(); }

    // The image point under a point of the view, as the view records it.
    static std::string ImagePoint(const QPoint& client) {
        // Uses the conversion the view itself uses: client point to device point, then device to
        // logical image coordinates. The result is formatted as "x, y", the form the recorded
        // Image lines carry.
        const TPoint image =
            View()->MapMode().DeviceToLogical(View()->ToDevicePoint(QPointF(client)));
        return std::to_string(image.X) + ", " + std::to_string(image.Y);
    }

    // The working picture's pixels, row by row.
    static std::vector<uint8_t> Picture(int& width, int& height) {
        // Copies the pixels of the document's current image. Left and Top give the first pixel,
        // which need not be at the buffer's origin.
        const TKelPixels& pixels = *Document()->Image.Pixels();
        width = pixels.Width;
        height = pixels.Height;
        std::vector<uint8_t> bytes;
        for (int y = 0; y < pixels.Height; ++y) {
            const uint8_t* row = pixels.PixelAddress(pixels.Left, pixels.Top + y);
            // Copies three bytes per pixel, starting at each row's first pixel. Anything past
            // Width * 3 bytes in a row is left out, so two pictures compare byte for byte.
            bytes.insert(bytes.end(), row, row + static_cast<size_t>(pixels.Width) * 3);
        }
        return bytes;
    }
};

TEST_F(DemoRecordingTest, WhatTheUserDoesIsRecordedAndPlaysBackToTheSamePicture) {
    auto* tool = ComponentOf<TKelRotationTool>();
    ASSERT_NE(tool, nullptr);
    TKelRotationToolFrame& frame = *tool->Frame;

    // A script with only a [Script] section gives the recording an empty body to append to, so the
    // expected lines below are the whole script.
    TKelDemoScript empty;
    empty.LoadFromLines({"[Script]"});
    Playback().SetScript(empty);
    ASSERT_TRUE(Playback().StartRecording(-1));

    ASSERT_TRUE(
        GraphicsEditor->OpenFile(Path(fs::path(GraphicsEditor->ImagesFolder) / "coffee.jpg")));
    Idle();
    ASSERT_EQ(View()->CompareZoom(1, 1), 0) << "the photo fits the window";
    const std::string viewSize =
        std::to_string(View()->width()) + ", " + std::to_string(View()->height());

    Click(frame.ClockwisePaintBox);
    // The turn has already changed the image to 320 wide before the line is drawn.
    ASSERT_EQ(Document()->Image.Width(), 320);

    // A line along something that should be level, drawn on the image.
    Idle();
    const QPoint centre(View()->width() / 2, View()->height() / 2);
    // The three points span 200 pixels across the centre and fall from 20 below it to 3 below it,
    // so the drawn line is not level and the tool has something to turn.
    const QPoint start = centre + QPoint(-100, 20);
    const QPoint middle = centre + QPoint(0, 10);
    const QPoint end = centre + QPoint(100, 3);
    // Where they are on the image before the line turns it.
    const std::string a = ImagePoint(start);
    const std::string b = ImagePoint(middle);
    const std::string c = ImagePoint(end);
    // The press, the two moves and the release are expected to become MouseDown, two MouseTo lines
    // and MouseUp, each at the image points captured above.
    QTest::mousePress(View(), Qt::LeftButton, {}, start);
    QTest::mouseMove(View(), middle);
    QTest::mouseMove(View(), end);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, end);
    Idle();
    // Two history entries means the drag itself turned the photo, not just the clockwise button.
    ASSERT_EQ(Document()->History.Count(), 2) << "the line turned the photo";

    Click(frame.ApplyButton);
    Press(GraphicsEditor->UndoToolButton);
    Press(GraphicsEditor->ZoomInButton);
    Idle();
    // Recording stops before the lines are checked, so nothing that follows lands in the script.
    Playback().StopRecording();

    // Each user step is recorded as a MouseCurvedMove to its control and then the command. Some
    // steps also get a Message naming them. The drag adds a Pause 0.5 after its MouseUp.
    EXPECT_EQ(*Playback().Script.ScriptLines,
              (std::vector<std::string>{"MouseCurvedMove Open",
                                        "Message \"Open Image\"",
                                        "ImageOpen \"coffee.jpg\", " + viewSize,
                                        "MouseCurvedMove RotationToolClockwise",
                                        "RotationToolClockwise",
                                        "MouseCurvedMove Image, " + a,
                                        "Message \"Click\"",
                                        "MouseDown Image, " + a,
                                        "MouseTo Image, " + b,
                                        "MouseTo Image, " + c,
                                        "MouseUp Image, " + c,
                                        "Pause 0.5",
                                        "MouseCurvedMove RotationToolApply",
                                        "RotationToolApply",
                                        "MouseCurvedMove Undo",
                                        "Message \"Undo\"",
                                        "Undo",
                                        "MouseCurvedMove ZoomIn",
                                        "Message \"Zoom In\"",
                                        "ZoomIn"}));
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> recorded = Picture(width, height);
    // Three entries, with redo available, mean the reference picture is the state after Apply was
    // undone.
    ASSERT_EQ(Document()->History.Count(), 3);
    ASSERT_TRUE(GraphicsEditor->CanRedo()) << "the Apply was undone";

    // The demonstration opens the photo afresh: the one open goes without a
    // question, as one a demonstration opened.
    Document()->SkipSavePrompt = true;
    std::vector<QString> messages;
    // Each message box the playback raises is answered with Ok, and its text is logged for the
    // check below.
    const TModalAnswer<QMessageBox> answer(
        [&messages](QMessageBox& box) {
            messages.push_back(box.text());
            QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
        },
        3);
    ASSERT_TRUE(Playback().Play(0));
    // Playback runs on events, so the test waits up to 60 seconds for it to end. It then waits a
    // little longer so pending events, such as the last message box, are handled.
    ASSERT_TRUE(QTest::qWaitFor([] { return !Playback().IsPlaying(); }, 60000));
    QTest::qWait(100);
    // Only the one message shown at a normal end may appear; an error during playback would show a
    // different text.
    EXPECT_EQ(messages, std::vector<QString>{Text(725)}) << "played to the end, no error";

    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->History.Count(), 3);
    EXPECT_TRUE(GraphicsEditor->CanRedo());
    int playedWidth = 0;
    int playedHeight = 0;
    const std::vector<uint8_t> played = Picture(playedWidth, playedHeight);
    EXPECT_EQ(playedWidth, width);
    EXPECT_EQ(playedHeight, height);
    // The played picture must match the recorded one in size and in every byte.
    EXPECT_TRUE(played == recorded) << "the same pixels";
    // The zoom must match the one the ZoomIn press reached while recording.
    EXPECT_EQ(View()->CompareZoom(3, 2), 0) << "zoomed in";
}

} // namespace
