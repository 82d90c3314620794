/*
 * Tests TKelScrollViewControl with one test object as content in a 400 x 300 control. Content
 * smaller than the client is centred with no bars, and larger content gets bars whose value is
 * minus the device origin. Scrolling by bar clicks, thumb drags, CenterOn, ScrollBy and resizes
 * stays within range and repaints only what was uncovered. SetContent pairs each bounds change
 * with UpdateScrollState, which the bars need in order to follow.
 */
#include "view/KelScrollViewControl.h"

#include "tests/view/ViewTestObject.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class KelScrollViewControlTest : public ::testing::Test {
protected:
    KelScrollViewControlTest() {
        Content = &Control.Objects.Add(
            std::make_unique<TTestObject>(Log, "content", vfVisible | vfHasOpaquePart, TRect{}));
        Control.resize(400, 300);
    }

    void SetContent(int32_t width, int32_t height) {
        Content->SetBounds(Rect(0, 0, width, height));
        Control.UpdateScrollState();
    }
    TPoint Origin() const {
        return TPoint{Control.MapMode().DeviceOriginX, Control.MapMode().DeviceOriginY};
    }
    void Show() {
        Control.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Control));
    }
    // Centre of a part of a bar (arrow, groove, thumb) in bar coordinates.
    static QPoint PartOf(QScrollBar& bar, QStyle::SubControl part) {
        // The option is rebuilt from the bar's current range, position and steps, so the style
        // reports where it draws the part now; the horizontal state flag tells the style which way
        // the bar lies.
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.upsideDown = false;
        if (bar.orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &bar).center();
    }

    std::vector<std::string> Log;
    TTestObject* Content = nullptr;
    TKelScrollViewControl Control;
};

TEST_F(KelScrollViewControlTest, SmallContentIsCentredWithoutBars) {
    SetContent(100, 100);
    // (400 - 100) / 2 = 150 and (300 - 100) / 2 = 100, and with nothing to scroll any delta is
    // clamped to zero.
    EXPECT_EQ(Origin(), (TPoint{150, 100}));
    EXPECT_TRUE(Control.HorzScrollBar().isHidden());
    EXPECT_TRUE(Control.VertScrollBar().isHidden());
    int32_t dx = 30;
    int32_t dy = -30;
    Control.ClampScrollDelta(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST_F(KelScrollViewControlTest, WideContentGetsAHorizontalBar) {
    SetContent(1000, 100);
    const QScrollBar& bar = Control.HorzScrollBar();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_TRUE(Control.VertScrollBar().isHidden());
    // Range 0..999 with a page of 400: positions 0..600.
    EXPECT_EQ(bar.minimum(), 0);
    // 1000 - 400 = 600.
    EXPECT_EQ(bar.maximum(), 600);
    EXPECT_EQ(bar.pageStep(), 400);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(Origin().X, 0);
    EXPECT_EQ(Control.ClientRect().height(), 300 - Control.HorzScrollBar().height());
}

TEST_F(KelScrollViewControlTest, HorizontalBarCanMakeTheVerticalOneNeeded) {
    const int32_t thickness = Control.GetScrollFrame().HorizontalBarHeight;
    // The content is five pixels too tall once the horizontal bar takes its height, so the
    // vertical bar appears with maximum 5, and narrowing the client by its width raises the
    // horizontal maximum to 600 + thickness.
    SetContent(1000, 300 - thickness + 5);
    EXPECT_FALSE(Control.HorzScrollBar().isHidden());
    EXPECT_FALSE(Control.VertScrollBar().isHidden());
    EXPECT_EQ(Control.VertScrollBar().maximum(), 5);
    EXPECT_EQ(Control.HorzScrollBar().maximum(), 600 + thickness);
}

TEST_F(KelScrollViewControlTest, CenterOnBringsThePointToTheMiddleInRange) {
    SetContent(2000, 2000);
    const int32_t thickness = Control.GetScrollFrame().VerticalBarWidth;
    Control.CenterOn(TPoint{1000, 1000});
    // Both bars show, so the client is 400 - thickness by 300 - thickness, and the point goes to
    // its middle.
    EXPECT_EQ(Origin(), (TPoint{(400 - thickness) / 2 - 1000, (300 - thickness) / 2 - 1000}));
    Control.CenterOn(TPoint{1990, 5});
    // (1990, 5) cannot be centred: x stops at the last position, 2000 - (400 - thickness), and y
    // stops at 0.
    EXPECT_EQ(Origin(), (TPoint{-(2000 - 400 + thickness), 0}));
    EXPECT_EQ(Control.HorzScrollBar().value(), 2000 - 400 + thickness);
}

TEST_F(KelScrollViewControlTest, BarArrowsAndPagesScrollByTheirSteps) {
    SetContent(1000, 100);
    Show();
    QScrollBar& bar = Control.HorzScrollBar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, PartOf(bar, QStyle::SC_ScrollBarAddLine));
    EXPECT_EQ(bar.value(), 10);
    EXPECT_EQ(Origin().X, -10);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, PartOf(bar, QStyle::SC_ScrollBarAddPage));
    // An arrow moves 10, a page click here moves 300, and the next page click stops at the maximum
    // 600.
    EXPECT_EQ(bar.value(), 310);
    EXPECT_EQ(Origin().X, -310);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, PartOf(bar, QStyle::SC_ScrollBarAddPage));
    EXPECT_EQ(bar.value(), 600);
    EXPECT_EQ(Origin().X, -600);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, PartOf(bar, QStyle::SC_ScrollBarSubLine));
    EXPECT_EQ(Origin().X, -590);
}

TEST_F(KelScrollViewControlTest, DraggingTheThumbScrollsContinuouslyAndReleaseAddsNothing) {
    SetContent(1000, 100);
    Show();
    QScrollBar& bar = Control.HorzScrollBar();
    const QPoint thumb = PartOf(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(&bar, Qt::LeftButton, {}, thumb);
    QTest::mouseMove(&bar, thumb + QPoint(20, 0));
    const int32_t first = Origin().X;
    EXPECT_LT(first, 0);
    // The origin follows the bar on each move, before the button is released.
    EXPECT_EQ(-first, bar.value());
    QTest::mouseMove(&bar, thumb + QPoint(40, 0));
    const int32_t second = Origin().X;
    EXPECT_LT(second, first);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, thumb + QPoint(40, 0));
    EXPECT_EQ(Origin().X, second);
    EXPECT_EQ(bar.value(), -second);
}

TEST_F(KelScrollViewControlTest, GrowingWhenScrolledToTheEndKeepsTheFarEdgeAtTheWindowEdge) {
    SetContent(1000, 100);
    Show();
    int32_t dx = -1000;
    int32_t dy = 0;
    Control.ClampScrollDelta(dx, dy);
    // -1000 is clamped to -600, the last position for 1000-wide content in 400.
    EXPECT_EQ(dx, -600);
    Control.ScrollBy(dx, dy);
    EXPECT_EQ(Origin().X, -600);
    Control.resize(500, 300);
    QApplication::processEvents();
    // Widening to 500 drops the maximum to 500, and the origin moves with it so the content's
    // right edge stays at the window's edge.
    EXPECT_EQ(Origin().X, -500);
    EXPECT_EQ(Control.HorzScrollBar().value(), 500);
    EXPECT_EQ(Control.HorzScrollBar().maximum(), 500);
}

TEST_F(KelScrollViewControlTest, ScrollingRepaintsOnlyTheUncoveredStrip) {
    SetContent(1000, 100);
    Show();
    QApplication::processEvents();
    // The clip is cleared so that only the paint caused by the scroll is collected.
    Content->ClipAtOpaque = QRegion();
    Control.ScrollBy(-10, 0);
    QApplication::processEvents();
    const QRect client = Control.ClientRect();
    // Moving the content 10 pixels left keeps the part already drawn and repaints only the
    // 10-pixel strip at the client's right.
    EXPECT_EQ(Content->ClipAtOpaque.boundingRect(),
              QRect(client.width() - 10, 0, 10, client.height()));
}

TEST_F(KelScrollViewControlTest, UpdateNowPaintsAtOnce) {
    SetContent(100, 100);
    Show();
    Log.clear();
    Control.UpdateNow();
    // The paint is logged with no event processing in between.
    EXPECT_EQ(Log, (std::vector<std::string>{"content opaque", "content done"}));
}

} // namespace
