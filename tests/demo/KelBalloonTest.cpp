/*
 * Tests TKelBalloon, a frameless pop-up whose window mask is a region made of a body and a tail.
 * The tail's tip must land exactly on the point passed to ShowBalloon. The tests cover the shape
 * and where it is placed, word wrapping against MaxTextWidth, and the shape being rebuilt when
 * shown again. They also cover showing without taking focus, the tooltip palette used for fill and
 * outline, and the static Outline helper.
 */
#include "demo/KelBalloon.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

TEST(KelBalloon, TipTouchesThePointAndTheShapeHasRoundCorners) {
    TKelBalloon balloon;
    balloon.ShowBalloon(100, 100, 1, "Short");
    const TKelBalloonGeometry& g = balloon.GetGeometry();
    EXPECT_EQ(balloon.pos() + QPoint(g.Tip.X, g.Tip.Y), QPoint(100, 100));
    // With corner 1 and the tip at (100,100), the window sits at (84,100). The tip is therefore 16
    // pixels from the window's left edge on its top rows, which is the point (16,1) checked below.
    EXPECT_EQ(balloon.pos(), QPoint(84, 100));
    const QRegion& shape = balloon.GetRegion();
    EXPECT_EQ(balloon.mask(), shape);
    // The tail's tip, the body's middle; not the body's cut corners nor the
    // space beside the tail.
    EXPECT_TRUE(shape.contains(QPoint(16, 1)));
    EXPECT_TRUE(shape.contains(QPoint(g.Width / 2, g.BodyTop + g.BodyHeight / 2)));
    EXPECT_FALSE(shape.contains(QPoint(0, g.BodyTop)));
    EXPECT_FALSE(shape.contains(QPoint(g.Width - 1, g.Height - 1)));
    EXPECT_FALSE(shape.contains(QPoint(g.Width - 5, 5)));
    // At x = 1 and mid height the point is inside, so only the corners are cut, not the whole left
    // edge.
    EXPECT_TRUE(shape.contains(QPoint(1, g.BodyTop + g.BodyHeight / 2)));
    // The text lies inside the body.
    EXPECT_TRUE(shape.contains(balloon.GetTextRect()));
}

TEST(KelBalloon, WrapsAtTheWidthButNeverBreaksAWord) {
    TKelBalloon balloon;
    const QFontMetrics metrics(balloon.font());
    balloon.ShowBalloon(100, 100, 0, "One\nTwo");
    // An explicit newline forces two lines, and GetText returns the text unchanged.
    EXPECT_GE(balloon.GetTextRect().height(), 2 * metrics.lineSpacing());
    EXPECT_EQ(balloon.GetText(), "One\nTwo");

    std::string many;
    for (int i = 0; i < 60; ++i)
        many += "word ";
    balloon.ShowBalloon(100, 100, 0, many);
    // Sixty words must wrap so the window stays within MaxTextWidth plus 22 pixels for the space
    // around the text, taking more than three lines.
    EXPECT_LE(balloon.width(), TKelBalloon::MaxTextWidth + 22);
    EXPECT_GT(balloon.GetTextRect().height(), 3 * metrics.lineSpacing());

    const std::string longWord(200, 'W');
    balloon.ShowBalloon(100, 100, 0, longWord);
    // A single 200-character word is not broken, so the window grows past that limit and the text
    // stays on one line.
    EXPECT_GT(balloon.width(), TKelBalloon::MaxTextWidth + 22);
    EXPECT_LT(balloon.GetTextRect().height(), 2 * metrics.lineSpacing());
}

TEST(KelBalloon, ShowingAgainRebuildsTheShape) {
    TKelBalloon balloon;
    balloon.ShowBalloon(100, 100, 1, "A rather longer first text");
    const QRegion first = balloon.GetRegion();
    balloon.HideBalloon();
    EXPECT_FALSE(balloon.isVisible());
    // A new position, corner and text must give a different region, with the mask updated to it
    // and the tip again on the given point.
    balloon.ShowBalloon(500, 500, 4, "B");
    EXPECT_TRUE(balloon.isVisible());
    EXPECT_NE(balloon.GetRegion(), first);
    EXPECT_EQ(balloon.mask(), balloon.GetRegion());
    EXPECT_EQ(balloon.GetGeometry().Corner, 4);
    EXPECT_EQ(balloon.pos() + QPoint(balloon.GetGeometry().Tip.X, balloon.GetGeometry().Tip.Y),
              QPoint(500, 500));
}

TEST(KelBalloon, NeverTakesTheFocus) {
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    edit.setFocus();
    TKelBalloon balloon;
    balloon.ShowBalloon(100, 100, 0, "Hello");
    // The short wait lets the window system handle the show before the active window and focus are
    // checked.
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeWindow(), &edit);
    EXPECT_EQ(QApplication::focusWidget(), &edit);
    EXPECT_TRUE(balloon.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(balloon.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(balloon.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(balloon.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(KelBalloon, PaintsInTheTooltipColours) {
    TKelBalloon balloon;
    balloon.ShowBalloon(200, 200, 1, "Colours");
    const QImage image = balloon.grab().toImage();
    const QColor base = QToolTip::palette().color(QPalette::ToolTipBase);
    const QColor text = QToolTip::palette().color(QPalette::ToolTipText);
    const TKelBalloonGeometry& g = balloon.GetGeometry();
    // The outline on the body's left edge, the fill just inside it.
    EXPECT_EQ(image.pixelColor(0, g.BodyTop + g.BodyHeight / 2), text);
    EXPECT_EQ(image.pixelColor(3, g.BodyTop + g.BodyHeight / 2), base);
    EXPECT_EQ(image.pixelColor(g.Width / 2, g.BodyTop + g.BodyHeight - 1), text);
    EXPECT_EQ(image.pixelColor(g.Width / 2, g.BodyTop + g.BodyHeight - 2), base);
}

TEST(KelBalloon, OutlineIsTheRegionsEdge) {
    const QRegion square(0, 0, 5, 5);
    const QRegion outline = TKelBalloon::Outline(square);
    // A 5 by 5 square minus its 3 by 3 interior at (1,1) leaves a one-pixel ring of 16 pixels,
    // which is what Outline must return.
    EXPECT_EQ(outline, square.subtracted(QRegion(1, 1, 3, 3)));
}

} // namespace
