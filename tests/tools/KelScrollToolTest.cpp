/*
 * Tests the hand tool, which takes over from the selected tool while Space is held and scrolls the
 * view when dragged. The fixture opens a 3000 by 2000 image at actual size, so the horizontal
 * scroll bar has a range. It then selects the resize tool, which Space hands back to on release.
 * Each test drives the view with simulated keys and mouse input and reads the scroll bar value.
 */
#include "tools/KelScrollTool.h"
#include "tests/editor/KelEditorFixture.h"
#include "tests/tools/KelComponentOf.h"
#include "tools/KelResize2Tool.h"
#include "view/KelGraphicsView.h"

#include <QScrollBar>

namespace {

class ScrollToolTest : public KelEditorFixture {
protected:
    void SetUp() override {
        Tool = ComponentOf<TKelScrollTool>();
        ASSERT_NE(Tool, nullptr);
        Resize = ComponentOf<TKelResize2Tool>();
        ASSERT_TRUE(
            GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "big.png", 3000, 2000))));
        Trigger(GraphicsEditor->ActualSizeMenuItem);
        Resize->Select();
        Idle();
    }
    // The horizontal scroll bar value is the picture's offset, so every drag check reads it.
    static int Position() { return View()->HorzScrollBar().value(); }
    // The pointer stays on row Y, so only horizontal scrolling is exercised.
    static void Move(int x) { QTest::mouseMove(View(), QPoint(x, Y)); }

    static constexpr int Y = 100;
    TKelScrollTool* Tool = nullptr;
    TKelResize2Tool* Resize = nullptr;
};

TEST_F(ScrollToolTest, SpaceHeldMakesTheHandToolActiveUntilReleased) {
    QTest::keyPress(View(), Qt::Key_Space);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_EQ(View()->cursor().shape(), Qt::OpenHandCursor);
    QTest::keyPress(View(), Qt::Key_Space);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool) << "a second press changes nothing";
    QTest::keyRelease(View(), Qt::Key_Space);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Resize);
    EXPECT_EQ(View()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ScrollToolTest, DraggingMovesThePictureWithinTheScrollRange) {
    const int start = Position();
    // The start lies strictly inside the range, so the drag has room to move both ways before it
    // clamps.
    ASSERT_GT(start, 100);
    ASSERT_LT(start, View()->HorzScrollBar().maximum());
    QTest::keyPress(View(), Qt::Key_Space);
    QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(200, Y));
    EXPECT_EQ(View()->cursor().shape(), Qt::ClosedHandCursor);
    Move(250);
    // Moving the pointer 50 pixels right lowers the offset by 50.
    EXPECT_EQ(Position(), start - 50) << "the picture follows the pointer right";

    // Far beyond the left end of the range the picture stops there, and the
    // grab point stays where it stopped.
    Move(200 + 10 * start);
    EXPECT_EQ(Position(), 0);
    // With start 500, the offset reaches 0 at x 700, so x 710 still gives 0 and x 670 gives 30.
    Move(200 + start + 10);
    EXPECT_EQ(Position(), 0) << "no move back before the grab point is reached";
    Move(200 + start - 30);
    EXPECT_EQ(Position(), 30);

    QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(200 + start - 30, Y));
    EXPECT_EQ(View()->cursor().shape(), Qt::OpenHandCursor);
    Move(0);
    EXPECT_EQ(Position(), 30) << "no drag after the release";
    QTest::keyRelease(View(), Qt::Key_Space);
}

TEST_F(ScrollToolTest, WithoutSpaceADragLeavesThePicture) {
    const int start = Position();
    QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(200, Y));
    Move(260);
    QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(260, Y));
    EXPECT_EQ(Position(), start);
}

TEST_F(ScrollToolTest, PlusAndMinusZoomWhetherTheHandToolIsActiveOrNot) {
    // CompareZoom: the sign of 1:1 against the view's zoom.
    QTest::keyClick(View(), Qt::Key_Plus);
    EXPECT_LT(View()->CompareZoom(1, 1), 0);
    QTest::keyPress(View(), Qt::Key_Space);
    QTest::keyClick(View(), Qt::Key_Minus);
    QTest::keyClick(View(), Qt::Key_Minus);
    EXPECT_GT(View()->CompareZoom(1, 1), 0);
    QTest::keyRelease(View(), Qt::Key_Space);
    // Plus once and Minus twice leave the view one step below 1:1, so Equal's one step in must
    // return it to 1:1.
    QTest::keyClick(View(), Qt::Key_Equal);
    EXPECT_EQ(View()->CompareZoom(1, 1), 0) << "the key of + without Shift";
}

} // namespace
