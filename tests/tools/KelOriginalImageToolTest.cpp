#include "tools/KelOriginalImageTool.h"
#include "app/framework/KelToolPanel.h"
#include "tests/editor/KelEditorFixture.h"
#include "tests/tools/KelComponentOf.h"
#include "tools/KelOriginalImageToolControl.h"
#include "tools/KelResize2Tool.h"
#include "view/KelGraphicDocumentView.h"
#include "view/KelGraphicsView.h"

#include <QScrollBar>
#include <QToolButton>

#include <cstring>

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
        for (int y = 0; y < pixels.Height; ++y)
            for (int x = 0; x < pixels.Width; ++x)
                std::memcpy(pixels.PixelAddress(x, y), "\xff\x00\x00", 3);
        Document()->InvalidateImageRect(Rect(0, 0, 40, 30));
        Resize->Select();
        Idle();
    }
    // The colour the view shows in its middle, where the picture is.
    static QRgb Shown() {
        const QImage shot = View()->grab().toImage();
        return shot.pixel(shot.width() / 2, shot.height() / 2) & 0xffffff;
    }
    QToolButton* Button() const {
        return qobject_cast<QToolButton*>(
            GraphicsEditor->StandardToolbar->widgetForAction(Tool->OriginalImageToolButton));
    }

    TKelOriginalImageTool* Tool = nullptr;
    TKelResize2Tool* Resize = nullptr;
};

TEST_F(OriginalImageToolTest, HoldingOShowsTheOriginalAndReleasingBringsTheToolBack) {
    EXPECT_EQ(Shown(), 0x0000ffu);
    QTest::keyPress(View(), Qt::Key_O);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_FALSE(View()->DocumentView->Visible());
    EXPECT_EQ(Shown(), 0xff0000u);
    Idle();
    EXPECT_TRUE(Tool->OriginalImageToolButton->isChecked());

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

TEST_F(OriginalImageToolTest, WithoutADocumentTheButtonIsDisabled) {
    Trigger(GraphicsEditor->CloseMenuItem);
    Idle();
    EXPECT_FALSE(Tool->OriginalImageToolButton->isEnabled());
}

} // namespace
