/*
 * Exercises TKelGraphicsView on the fixture's 4 x 3 image at 10:1. The tests cover document
 * registration, centred and cropped painting, and the routing of buttons, keys, wheel steps, enter
 * and leave from the topmost tool control down until one takes them. They also cover the status,
 * cursor and zoom sent to the test host, demo recording, and keeping the middle point across zoom
 * changes. Wheel and Key send events straight to the view without showing it.
 */
#include "view/KelGraphicsView.h"

#include "tests/view/GraphicsViewFixture.h"
#include "view/KelScreenCursors.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

using Lines = std::vector<std::string>;

class KelGraphicsViewTest : public GraphicsViewFixture {
protected:
    // Sends a wheel turn of delta (eighths of a degree) over the view's
    // point (window pixels).
    void Wheel(int delta, const QPoint& point = QPoint(100, 50),
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Only the vertical angle delta is set, and 120 makes one step.
        QWheelEvent event(point, View->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(View.get(), &event);
    }
    bool Key(QEvent::Type type, int key, bool autoRepeat = false) {
        QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(View.get(), &event);
        return event.isAccepted();
    }
};

TEST_F(KelGraphicsViewTest, CreatedListeningWithTheDocumentHidden) {
    TKelGraphicsDocument other;
    TKelGraphicsView view(other, nullptr);
    ASSERT_EQ(view.Objects.Count(), 1);
    EXPECT_EQ(&view.Objects.Items(0), view.DocumentView);
    EXPECT_FALSE(view.DocumentView->Visible());
    // The document view starts hidden with an opaque, paintable part, and the view is its
    // document's only listener.
    EXPECT_EQ(view.DocumentView->Flags, vfHasOpaquePart | vfPaintable);
    EXPECT_EQ(other.Listeners, (std::vector<IKelDocumentListener*>{&view}));
    EXPECT_EQ(view.focusPolicy(), Qt::StrongFocus);
}

TEST_F(KelGraphicsViewTest, ListenerIsRemovedWithTheView) {
    View.reset();
    EXPECT_TRUE(Document.Listeners.empty());
}

TEST_F(KelGraphicsViewTest, ShowsTheImageCentredAtTheZoom) {
    // (200 - 40) / 2 = 80 and (100 - 30) / 2 = 35 centre the 40 x 30 device image.
    EXPECT_EQ(Origin(), (TPoint{80, 35}));
    const QImage window = View->grab().toImage();
    EXPECT_EQ(window.pixel(80, 35), qRgb(0, 0, 50));
    EXPECT_EQ(window.pixel(95, 50), qRgb(10, 10, 50));
    // Device (119, 64) is image (3, 2); one device pixel left of the image or past it shows the 64
    // grey background.
    EXPECT_EQ(window.pixel(119, 64), qRgb(30, 20, 50));
    EXPECT_EQ(window.pixel(79, 35), qRgb(64, 64, 64));
    EXPECT_EQ(window.pixel(120, 64), qRgb(64, 64, 64));
}

TEST_F(KelGraphicsViewTest, OnlyTheCropRectangleIsShown) {
    Document.CropRect = Rect(1, 1, 3, 2);
    const QImage window = View->grab().toImage();
    // The crop keeps image pixels (1, 1) and (2, 1), while devices (85, 40) and (115, 50) are
    // images (0, 0) and (3, 1), both outside it.
    EXPECT_EQ(window.pixel(85, 40), qRgb(64, 64, 64));
    EXPECT_EQ(window.pixel(95, 50), qRgb(10, 10, 50));
    EXPECT_EQ(window.pixel(115, 50), qRgb(64, 64, 64));
}

TEST_F(KelGraphicsViewTest, TopmostControlThatHandlesStopsTheWalk) {
    TTestControl& lower = AddControl("lower");
    TTestControl& upper = AddControl("upper");
    upper.TakesMouse = true;
    Log.clear();
    QTest::mousePress(View.get(), Qt::LeftButton, {}, QPoint(95, 50));
    QTest::mouseRelease(View.get(), Qt::LeftButton, {}, QPoint(95, 50));
    // The walk stops at upper, which takes the event, so lower logs nothing.
    EXPECT_EQ(Log, (Lines{"upper down 95,50", "upper up 95,50"}));
    Log.clear();
    upper.TakesMouse = false;
    lower.TakesMouse = true;
    QTest::mousePress(View.get(), Qt::RightButton, {}, QPoint(96, 51));
    // Upper does not take the press, so the walk goes on to lower.
    EXPECT_EQ(Log, (Lines{"upper down 96,51", "lower down 96,51"}));
}

TEST_F(KelGraphicsViewTest, KeyNoControlTakesReachesNoOneAndChangesNothing) {
    AddControl("lower");
    TTestControl& upper = AddControl("upper");
    Log.clear();
    // Neither control takes Space, so it stays unaccepted and the view does not scroll.
    EXPECT_FALSE(Key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_EQ(Log, (Lines{"upper key down 32", "lower key down 32"}));
    EXPECT_EQ(Origin(), (TPoint{80, 35}));
    Log.clear();
    upper.TakesKeys = true;
    EXPECT_TRUE(Key(QEvent::KeyPress, Qt::Key_Escape));
    EXPECT_TRUE(Key(QEvent::KeyRelease, Qt::Key_Escape));
    // A held key repeats its press but never its release.
    Key(QEvent::KeyRelease, Qt::Key_Escape, true);
    // Once upper takes Escape, lower hears nothing, and the repeated release adds no line.
    EXPECT_EQ(Log, (Lines{"upper key down " + std::to_string(Qt::Key_Escape),
                          "upper key up " + std::to_string(Qt::Key_Escape)}));
}

TEST_F(KelGraphicsViewTest, WheelStepsGoToControlsFirst) {
    AddControl("lower").TakesWheel = true;
    AddControl("upper");
    Log.clear();
    Wheel(120);
    Wheel(-240);
    // A touchpad's fractions of a notch add up to whole steps.
    Wheel(60);
    Wheel(60);
    // Upper sees each step first and then lower takes it: -240 makes two -1 steps, and two 60s
    // make one +1 step.
    EXPECT_EQ(Log, (Lines{"upper wheel 1", "lower wheel 1", "upper wheel -1", "lower wheel -1",
                          "upper wheel -1", "lower wheel -1", "upper wheel 1", "lower wheel 1"}));
    Log.clear();
    // A delta of 0 counts as a step towards the user.
    EXPECT_TRUE(View->RouteMouseWheel(0, TKelShiftState{}, View->mapToGlobal(QPoint(95, 50))));
    EXPECT_EQ(Log, (Lines{"upper wheel -1", "lower wheel -1"}));
}

TEST_F(KelGraphicsViewTest, WheelNoControlTakesGoesToTheViewsOwnHandling) {
    AddControl("upper");
    int step = 0;
    TPoint point;
    View->OnMouseWheel = [&](int wheelStep, const TKelShiftState&, const TPoint& at) {
        step = wheelStep;
        point = at;
        return true;
    };
    Wheel(-120, QPoint(95, 50));
    EXPECT_EQ(step, -1);
    // The handler gets -1 for -120, with the point in device pixels.
    EXPECT_EQ(point, (TPoint{95, 50}));

    // Without a handler the wheel scrolls, as far as there is something to scroll.
    View->OnMouseWheel = nullptr;
    View->SetZoom(100, 1);
    const TPoint before = Origin();
    const int32_t lines = QApplication::wheelScrollLines();
    Wheel(-120);
    // At 100:1 the image outgrows the view. A notch down moves it up by the wheel lines times 10
    // device pixels, and with Shift it moves the same distance sideways.
    EXPECT_EQ(Origin(), (TPoint{before.X, before.Y - lines * 10}));
    EXPECT_EQ(View->VertScrollBar().value(), -Origin().Y);
    Wheel(-120, QPoint(100, 50), Qt::ShiftModifier);
    EXPECT_EQ(Origin().X, before.X - lines * 10);
    View->SetZoom(1, 1);
    // At 1:1 the image fits, so with no handler nothing handles the wheel.
    EXPECT_FALSE(View->RouteMouseWheel(120, TKelShiftState{}, View->mapToGlobal(QPoint(1, 1))));
}

TEST_F(KelGraphicsViewTest, EnterOnTheFirstMoveLeaveOnce) {
    AddControl("lower");
    AddControl("upper");
    Log.clear();
    EXPECT_FALSE(View->IsMouseInside);
    MoveTo(QPoint(10, 10));
    MoveTo(QPoint(11, 10));
    EXPECT_TRUE(View->IsMouseInside);
    // The first move brings enter to every control, topmost first, before any move.
    EXPECT_EQ(Log, (Lines{"upper enter", "lower enter", "upper move 10,10", "lower move 10,10",
                          "upper move 11,10", "lower move 11,10"}));
    Log.clear();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(View.get(), &leave);
    // The second Leave finds the pointer already out and reports nothing.
    QApplication::sendEvent(View.get(), &leave);
    EXPECT_FALSE(View->IsMouseInside);
    EXPECT_EQ(Log, (Lines{"upper leave", "lower leave"}));
}

TEST_F(KelGraphicsViewTest, PointerOnAScrollBarHasLeftTheImage) {
    AddControl("upper");
    View->SetZoom(100, 1);
    MoveTo(QPoint(10, 10));
    Log.clear();
    QEvent enter(QEvent::Enter);
    // Entering a scroll bar counts as leaving the image.
    QApplication::sendEvent(&View->VertScrollBar(), &enter);
    EXPECT_FALSE(View->IsMouseInside);
    EXPECT_EQ(Log, (Lines{"upper leave"}));
}

TEST_F(KelGraphicsViewTest, StatusShowsImagePointAndColour) {
    MoveTo(QPoint(95, 50));
    EXPECT_EQ(Host.Pointer, (TPoint{1, 1}));
    EXPECT_EQ(Host.Colour, (std::vector<int>{10, 10, 50}));
    MoveTo(QPoint(5, 5));
    // (5 - 80) / 10 = -7.5 rounds down to -8, and off the image the colour reads 0, 0, 0.
    EXPECT_EQ(Host.Pointer, (TPoint{-8, -3}));
    EXPECT_EQ(Host.Colour, (std::vector<int>{0, 0, 0}));
    MoveTo(QPoint(120, 64));
    // (120, 64) is image (4, 2), just past the 4-pixel-wide image.
    EXPECT_EQ(Host.Pointer, (TPoint{4, 2}));
    EXPECT_EQ(Host.Colour, (std::vector<int>{0, 0, 0}));
}

TEST_F(KelGraphicsViewTest, CursorComesFromTheControls) {
    ScreenCursors().Register(100, QCursor(Qt::OpenHandCursor));
    TTestControl& upper = AddControl("upper");
    upper.CursorNumber = 100;
    MoveTo(QPoint(95, 50));
    EXPECT_EQ(View->cursor().shape(), Qt::OpenHandCursor);
    upper.CursorNumber = -1;
    upper.UpdateCursor();
    EXPECT_EQ(View->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(KelGraphicsViewTest, RecordsADragOnTheImage) {
    Host.Recording = true;
    QTest::mousePress(View.get(), Qt::LeftButton, {}, QPoint(95, 50));
    QTest::mouseMove(View.get(), QPoint(105, 50));
    QTest::mouseMove(View.get(), QPoint(106, 51));
    QTest::mouseMove(View.get(), QPoint(115, 50));
    QTest::mouseRelease(View.get(), Qt::LeftButton, {}, QPoint(115, 50));
    // Device (106, 51) is still image (2, 1), so it writes no line. The press adds a curved move
    // and a click message, and the release adds a pause.
    EXPECT_EQ(Host.Lines, (Lines{"MouseCurvedMove Image, 1, 1", "Message \"Click\"",
                                 "MouseDown Image, 1, 1", "MouseTo Image, 2, 1",
                                 "MouseTo Image, 3, 1", "MouseUp Image, 3, 1", "Pause 0.5"}));
    EXPECT_FALSE(View->RecordingButtonDown);
}

TEST_F(KelGraphicsViewTest, RecordsOtherButtonsWithoutMessages) {
    Host.Recording = true;
    Host.Messages = false;
    QTest::mousePress(View.get(), Qt::RightButton, {}, QPoint(85, 40));
    QTest::mousePress(View.get(), Qt::MiddleButton, {}, QPoint(95, 40));
    QTest::mouseRelease(View.get(), Qt::MiddleButton, {}, QPoint(95, 40));
    QTest::mouseRelease(View.get(), Qt::RightButton, {}, QPoint(95, 40));
    // The middle button writes no line, and with messages off no Message line appears.
    EXPECT_EQ(Host.Lines, (Lines{"MouseCurvedMove Image, 0, 0", "MouseRightDown Image, 0, 0",
                                 "MouseMove Image, 1, 0", "Pause 0.5", "MouseRightUp Image, 1, 0",
                                 "Pause 0.5"}));
    Host.Lines.clear();
    Host.Recording = false;
    QTest::mouseClick(View.get(), Qt::LeftButton, {}, QPoint(95, 40));
    EXPECT_TRUE(Host.Lines.empty());
}

TEST_F(KelGraphicsViewTest, SetZoomKeepsTheImagePointInTheMiddle) {
    FillImage(400, 300);
    View->ImageSizeChanged(400, 300);
    View->SetZoom(1, 1);
    View->CenterOn(TPoint{250, 120});
    const auto middle = [&] {
        return View->MapMode().DeviceToLogical(
            TPoint{View->ClientDeviceWidth() / 2, View->ClientDeviceHeight() / 2});
    };
    ASSERT_EQ(middle(), (TPoint{250, 120}));
    View->SetZoom(3, 2);
    EXPECT_EQ(View->MapMode().DeviceExtentX, 3);
    EXPECT_EQ(View->MapMode().LogicalExtentY, 2);
    EXPECT_EQ(Host.Zoom, (TPoint{3, 2})) << "the status bar is told";
    EXPECT_EQ(middle(), (TPoint{250, 120}));
    View->SetZoom(4, 1);
    EXPECT_EQ(middle(), (TPoint{250, 120}));
    // Zoomed out the point is kept as far as the range allows.
    View->SetZoom(1, 2);
    const int32_t bar = View->GetScrollFrame().VerticalBarWidth;
    // At 1:2 the image is 200 x 150 device pixels, so both bars show. (250, 120) is device (125,
    // 60), so y centres at (100 - bar) / 2 - 60, while x stops at its limit -bar.
    EXPECT_EQ(Origin(), (TPoint{-bar, (100 - bar) / 2 - 60}));
    EXPECT_EQ(View->CompareZoom(1, 2), 0);
    EXPECT_EQ(View->CompareZoom(3, 4), 1);
    // CompareZoom gives the sign of the given zoom against the current one: 3:4 is more than 1:2,
    // and 1:3 is less.
    EXPECT_EQ(View->CompareZoom(1, 3), -1);
    // A zero or negative term leaves the zoom at 1:2.
    View->SetZoom(0, 1);
    View->SetZoom(1, -2);
    EXPECT_EQ(View->CompareZoom(1, 2), 0);
    EXPECT_EQ(Host.Zoom, (TPoint{1, 2}));
}

TEST_F(KelGraphicsViewTest, SetZoomCatchesUpWithThePointer) {
    AddControl("upper");
    MoveTo(QPoint(95, 50));
    Log.clear();
    View->SetZoom(20, 1);
    // The zoom change replays a move at the same device point, so the controls and the status
    // point follow the new mapping.
    EXPECT_EQ(Log, (Lines{"upper move 95,50"}));
    EXPECT_EQ(Host.Pointer, View->MapMode().DeviceToLogical(TPoint{95, 50}));
}

TEST_F(KelGraphicsViewTest, InvalidateImageRectRepaintsOneDevicePixelMore) {
    WatchPaints();
    View->InvalidateImageRect(Rect(1, 1, 2, 2));
    QApplication::processEvents();
    // Image (1, 1)..(2, 2) is device (90, 45)..(100, 55), and one more device pixel on each side
    // gives (89, 44), 12 x 12.
    EXPECT_EQ(Paints.Painted, QRegion(89, 44, 12, 12));
}

TEST_F(KelGraphicsViewTest, ImageSizeChangedResizesTheDocumentViewAndTellsTheEditor) {
    FillImage(8, 6);
    View->ImageSizeChanged(8, 6);
    EXPECT_EQ(View->DocumentView->Bounds, Rect(0, 0, 8, 6));
    EXPECT_EQ(Host.Size, (TPoint{8, 6}));
    // 8 x 6 at 10:1 is 80 x 60 device pixels, centred at (60, 20).
    EXPECT_EQ(Origin(), (TPoint{60, 20}));
    View->MoveOrigin(7, 7);
    View->DocumentChanged(Document);
    // DocumentChanged recentres the image after MoveOrigin moved it.
    EXPECT_EQ(Origin(), (TPoint{60, 20}));
}

} // namespace
