/*
 * Tests the tool that, while the O key or its toolbar button is held, shows the document's
 * original in place of the working picture and then hands back to the tool that was active. SetUp
 * opens a 40 x 30 red picture, overwrites every working pixel so the two differ, and selects the
 * resize tool so there is a tool to return to. Shown reads the colour at the centre of a grab of
 * the view, which tells the original from the working picture. Further tests cover the scroll
 * range, the size panels, the disabled button, the demonstration names, and the recording and
 * playback of the button.
 */
#include "tools/KelOriginalImageTool.h"
#include "app/framework/KelToolPanel.h"
#include "demo/KelDemoPoints.h"
#include "tests/editor/KelEditorFixture.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelDemoWords.h"
#include "tools/KelOriginalImageToolControl.h"
#include "tools/KelResize2Tool.h"
#include "view/KelGraphicDocumentView.h"
#include "view/KelGraphicsView.h"

#include <QScrollBar>
#include <QToolButton>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class OriginalImageToolTest : public KelEditorFixture {
protected:
    void SetUp() override {
        Tool = ComponentOf<TKelOriginalImageTool>();
        ASSERT_NE(Tool, nullptr);
        Resize = ComponentOf<TKelResize2Tool>();
        ASSERT_TRUE(GraphicsEditor->OpenFile(
            Path(WriteTestImage(Folder.Path() / "a.png", 40, 30, Qt::red))));
        // The working picture turns blue; the original stays red.
        const TKelPixels& pixels = *Document()->Image.Pixels();
        // The same three bytes go straight into every pixel of the buffer; InvalidateImageRect
        // then marks the whole 40 x 30 as changed.
        for (int y = 0; y < pixels.Height; ++y)
            for (int x = 0; x < pixels.Width; ++x)
                std::memcpy(pixels.PixelAddress(x, y), "\xff\x00\x00", 3);
        Document()->InvalidateImageRect(Rect(0, 0, 40, 30));
        // Resize is the tool the original image tool must give back on release.
        Resize->Select();
        Idle();
    }
    // The colour the view shows in its middle, where the picture is.
    static QRgb Shown() {
        const QImage shot = View()->grab().toImage();
        // The mask drops the alpha byte of the QRgb, leaving 0xRRGGBB to compare with plain colour
        // values.
        return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xffffff;
    }
    QToolButton* Button() const {
        // qobject_cast yields null if the toolbar's widget for the action is not a QToolButton.
        return qobject_cast<QToolButton*>(
            GraphicsEditor->StandardToolbar->widgetForAction(Tool->OriginalImageToolButton));
    }

    TKelOriginalImageTool* Tool = nullptr;
    TKelResize2Tool* Resize = nullptr;
};

TEST_F(OriginalImageToolTest, HoldingOShowsTheOriginalAndReleasingBringsTheToolBack) {
    EXPECT_EQ(Shown(), 0x0000ffu);
    // The press alone switches tools and hides the document view with no Idle in between; only the
    // button's checked state is read after Idle.
    QTest::keyPress(View(), Qt::Key_O);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_FALSE(View()->DocumentView->Visible());
    EXPECT_EQ(Shown(), 0xff0000u);
    Idle();
    EXPECT_TRUE(Tool->OriginalImageToolButton->isChecked());

    // A repeated press while held and the release of another key must both leave the original
    // showing.
    QTest::keyPress(View(), Qt::Key_O);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool) << "a second press changes nothing";
    QTest::keyRelease(View(), Qt::Key_P);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool) << "another key's release does not restore";

    QTest::keyRelease(View(), Qt::Key_O);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Resize);
    EXPECT_TRUE(View()->DocumentView->Visible());
    EXPECT_EQ(Shown(), 0x0000ffu);
}

TEST_F(OriginalImageToolTest, HoldingTheToolbarButtonShowsTheOriginal) {
    Idle();
    ASSERT_TRUE(Button()->isEnabled());
    EXPECT_EQ(Button()->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_EQ(Button()->text(), QStringLiteral("Original"));
    // Press and release of the left mouse button act as hold and release, as the key does.
    QTest::mousePress(Button(), Qt::LeftButton);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_EQ(Shown(), 0xff0000u);
    QTest::mouseRelease(Button(), Qt::LeftButton);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Resize);
    EXPECT_EQ(Shown(), 0x0000ffu);
}

TEST_F(OriginalImageToolTest, TheScrollExtentFollowsTheOriginalWhileItShows) {
    // Resizing by code leaves the original at its size.
    ASSERT_TRUE(Document()->SetImageSize(4000, 30, false));
    Document()->ImageSizeChanged();
    const int working = View()->HorzScrollBar().maximum();
    EXPECT_GT(working, 0);
    QTest::keyPress(View(), Qt::Key_O);
    EXPECT_EQ(View()->HorzScrollBar().maximum(), 0) << "the 40 x 30 original fits";
    QTest::keyRelease(View(), Qt::Key_O);
    EXPECT_EQ(View()->HorzScrollBar().maximum(), working);
}

TEST_F(OriginalImageToolTest, TheSizePanelsShowTheOriginalWhileItShows) {
    // Resizing by code leaves the original at 40 x 30; a save would write
    // the crop.
    ASSERT_TRUE(Document()->SetImageSize(400, 300, false));
    // The crop from 10,20 to 110,70 is 100 x 50 (110 - 10 by 70 - 20), which the W and H panels
    // show instead of the 400 x 300 image.
    Document()->SetCropRect(Rect(10, 20, 110, 70));
    const auto panels = [] {
        return GraphicsEditor->WStatusPanel->text() + QLatin1Char('x') +
               GraphicsEditor->HStatusPanel->text();
    };
    ASSERT_EQ(panels(), QStringLiteral("100x50"));
    // Each way pairs a hold with its matching release, so the same checks run for the key and for
    // the toolbar button.
    struct TWay {
        const char* Name;
        std::function<void()> Hold;
        std::function<void()> Release;
    };
    const TWay ways[] = {
        {"key", [] { QTest::keyPress(View(), Qt::Key_O); },
         [] { QTest::keyRelease(View(), Qt::Key_O); }},
        {"button", [this] { QTest::mousePress(Button(), Qt::LeftButton); },
         [this] { QTest::mouseRelease(Button(), Qt::LeftButton); }},
    };
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        Idle();
        way.Hold();
        // ASSERT ends this way early if the tool did not take over, as the panel texts would then
        // say nothing about it.
        ASSERT_EQ(GraphicsEditor->ActiveTool, Tool);
        EXPECT_EQ(panels(), QStringLiteral("40x30"));
        way.Release();
        EXPECT_EQ(panels(), QStringLiteral("100x50"));
    }
}

TEST_F(OriginalImageToolTest, WithoutADocumentTheButtonIsDisabled) {
    Trigger(GraphicsEditor->CloseMenuItem);
    Idle();
    EXPECT_FALSE(Tool->OriginalImageToolButton->isEnabled());
}

TEST_F(OriginalImageToolTest, BothNamesOfTheButtonAreFoundAtItsCentre) {
    Idle();
    // The element is found under any letter case of its name; the tool's own name, below, is not a
    // locatable element.
    ExpectElementsAtTheirCentres({{"OriginalImage", Button()},
                                  {"ORIGINALIMAGEBUTTON", Button()},
                                  {"originalimagebutton", Button()}});
    TKelDemoPoint point{-1, -1};
    EXPECT_FALSE(DemoLocate("OriginalImageTool", point));
}

TEST_F(OriginalImageToolTest, WhileRecordingEachShowingOfTheOriginalWritesFiveLines) {
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    // The button's press and release make the first showing; the key's press, repeated press and
    // release make the second.
    const std::vector<std::string> lines = RecordedLines([&] {
        Tool->StartDemoRecording(playback);
        Idle();
        QTest::mousePress(Button(), Qt::LeftButton);
        QTest::mouseRelease(Button(), Qt::LeftButton);
        QTest::keyPress(View(), Qt::Key_O);
        // Held: the original already shows.
        QTest::keyPress(View(), Qt::Key_O);
        QTest::keyRelease(View(), Qt::Key_O);
    });
    // One showing writes the move to the button, the press, a message, the release and a second
    // message; two showings give these five lines twice.
    const std::vector<std::string> once = {"MouseCurvedMove OriginalImage", "MouseDown",
                                           "Message \"Original Image\"", "MouseUp",
                                           "Message \"Corrected Image\""};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(lines, twice);

    // The player no longer records, though the tool was not told.
    QTest::keyPress(View(), Qt::Key_O);
    QTest::keyRelease(View(), Qt::Key_O);
    EXPECT_EQ(playback.Script.ScriptLines->size(), twice.size());
    Tool->StopDemoRecording(playback);
    EXPECT_EQ(Tool->Recorder, nullptr);
}

TEST_F(OriginalImageToolTest, ThePlayersPressAndReleaseOfTheButtonShowAndHideTheOriginal) {
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    // Neither the question about the open picture nor the closing message.
    playback.OnBeforePlay = nullptr;
    playback.OnFinish = nullptr;
    // What the view shows and which tool is active while the button is held.
    QRgb heldColour = 0;
    IKelEditorTool* heldTool = nullptr;
    // WhileHeld runs between MouseDown and MouseUp, so it samples the view and the active tool
    // while the player holds the button.
    DemonstrationModule->AddDemoCommand("WhileHeld", [&] {
        heldColour = Shown();
        heldTool = GraphicsEditor->ActiveTool;
    });
    TKelDemoScript script;
    // A balloon beside the button, as the shipped demonstration shows, lets
    // the clicks through.
    script.LoadFromLines({"[Script]", "MouseSpeed 50", "MouseCurvedMove OriginalImage",
                          "Message \"Hold\", 0.3", "MouseDown", "Message \"Held\", 0.3",
                          "WhileHeld", "MouseUp", "Pause 0.2"});
    playback.SetScript(script);
    Idle();
    ASSERT_TRUE(playback.Play(0));
    // Play returns while the script still runs; the loop waits at most 1000 times 10 ms, about 10
    // seconds, for it to end.
    for (int i = 0; i < 1000 && playback.IsPlaying(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(playback.IsPlaying());
    EXPECT_EQ(heldTool, Tool);
    EXPECT_EQ(heldColour, 0xff0000u) << "the original, red";
    EXPECT_EQ(GraphicsEditor->ActiveTool, Resize);
    EXPECT_TRUE(View()->DocumentView->Visible());
    EXPECT_EQ(Shown(), 0x0000ffu) << "the working picture, blue";
}

} // namespace
