/*
 * Checks that controls made through TKelGraphicsToolControl::Create join the fixture view's object
 * list above the document view and their tool's control list, and are set up once. It also checks
 * that they leave the tool's list when the view goes, report a pointer that is already inside when
 * activated, and repaint their area when shown or hidden.
 */
#include "view/KelGraphicsToolControl.h"

#include "tests/view/GraphicsViewFixture.h"

namespace {

using Lines = std::vector<std::string>;

class KelGraphicsToolControlTest : public GraphicsViewFixture {};

TEST_F(KelGraphicsToolControlTest, CreatedOnTopListedByItsToolAndSetUp) {
    TTestControl& first = AddControl("first");
    TTestControl& second = AddControl("second");
    EXPECT_EQ(Log, (Lines{"first setup", "second setup"}));
    EXPECT_EQ(Tool.Controls, (std::vector<TKelGraphicsToolControl*>{&first, &second}));
    // Index 0 is the fixture's document view, so the control added later sits on top.
    ASSERT_EQ(View->Objects.Count(), 3);
    EXPECT_EQ(&View->Objects.Items(2), &second);
    // Overlay only, not in the extent, hidden, inactive.
    EXPECT_EQ(first.Flags, vfHasOverlayPart | vfNotInExtent);
    EXPECT_FALSE(first.Active);
    EXPECT_EQ(&first.View, View.get());
    EXPECT_EQ(&first.Tool, &Tool);
}

TEST_F(KelGraphicsToolControlTest, ClosingTheViewTakesItsControlsFromTheTool) {
    AddControl("first");
    AddControl("second");
    View.reset();
    EXPECT_TRUE(Tool.Controls.empty());
}

TEST_F(KelGraphicsToolControlTest, ActivateMeetsAPointerAlreadyInside) {
    TTestControl& control = AddControl("control");
    control.Activate();
    EXPECT_TRUE(control.Active);
    EXPECT_EQ(Log, (Lines{"control setup"}));
    // The log is cleared after the move, so the only line left is the enter that reactivation
    // reports.
    MoveTo(QPoint(10, 10));
    Log.clear();
    control.Deactivate();
    EXPECT_FALSE(control.Active);
    control.Activate();
    EXPECT_EQ(Log, (Lines{"control enter"}));
}

TEST_F(KelGraphicsToolControlTest, ShowingAndHidingRepaintsItsArea) {
    TTestControl& control = AddControl("control");
    control.SetBounds(Rect(1, 1, 3, 2));
    WatchPaints();
    control.SetVisible(true);
    QApplication::processEvents();
    // Image (1, 1)..(3, 2) at 10:1 from origin (80, 35) is device (90, 45)..(110, 55), and showing
    // the control a second time repaints nothing.
    EXPECT_EQ(Paints.Painted, QRegion(90, 45, 20, 10));
    Paints.Painted = QRegion();
    control.SetVisible(true);
    QApplication::processEvents();
    EXPECT_TRUE(Paints.Painted.isEmpty());
    control.SetVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(Paints.Painted, QRegion(90, 45, 20, 10));
}

} // namespace
