/*
 * Checks the window placement record: its fixed byte layout and the refusal of a record whose
 * length field is wrong, then applying and capturing a placement on a real window. The fixture
 * shows a window and puts it at 50, 60, 300 × 200, so a placement that is ignored must leave
 * exactly that geometry. Normal builds a placement from only a rectangle and a show command.
 */
#include "app/framework/KelWindowPlacement.h"

#include "tests/app/framework/KelAppFixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <climits>

namespace {

using TBytes = std::array<uint8_t, TKelWindowPlacement::RecordSize>;

TEST(KelWindowPlacement, RecordIsElevenLittleEndianFields) {
    TKelWindowPlacement placement;
    placement.ShowCmd = TKelWindowPlacement::ShowMaximized;
    // The rectangle is given as left, top, right and bottom.
    placement.NormalPosition = TRect{10, 20, 630, 400};
    const TBytes expected{0x2C, 0,    0,    0,    0,    0,    0,    0,    0x03, 0,    0,
                          0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0A, 0,    0,    0,    0x14,
                          0,    0,    0,    0x76, 0x02, 0,    0,    0x90, 0x01, 0,    0};
    // Eleven four-byte fields fill the 44 bytes. The minimized position, left at its default,
    // reads back as -1, -1.
    EXPECT_EQ(placement.ToBytes(), expected);

    const auto back = TKelWindowPlacement::FromBytes(expected);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->ShowCmd, TKelWindowPlacement::ShowMaximized);
    EXPECT_EQ(back->NormalPosition, placement.NormalPosition);
    EXPECT_EQ(back->MinPosition, (TPoint{-1, -1}));
}

TEST(KelWindowPlacement, RecordOfAnotherLengthIsRefused) {
    TBytes bytes = TKelWindowPlacement().ToBytes();
    // Byte 0 holds the record's length, so a record claiming 40 makes FromBytes return nothing.
    bytes[0] = 40;
    EXPECT_FALSE(TKelWindowPlacement::FromBytes(bytes).has_value());
}

class KelWindowPlacementTest : public KelAppFixture {
protected:
    KelWindowPlacementTest() {
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        // Set after exposure; the ignored cases expect exactly this rectangle back.
        Window.setGeometry(50, 60, 300, 200);
    }

    static TKelWindowPlacement Normal(const TRect& rect, int32_t showCmd) {
        TKelWindowPlacement placement;
        placement.ShowCmd = showCmd;
        placement.NormalPosition = rect;
        return placement;
    }

    QWidget Window;
};

TEST_F(KelWindowPlacementTest, NormalAndMaximizedWindowsRoundTrip) {
    for (const int32_t showCmd :
         {TKelWindowPlacement::ShowNormal, TKelWindowPlacement::ShowMaximized}) {
        Normal(TRect{100, 120, 600, 420}, showCmd).Apply(Window);
        // Gives the window system a moment to apply the state before it is read back.
        QTest::qWait(10);
        // A maximized window must still report its normal rectangle, not the maximized one.
        const TKelWindowPlacement captured = TKelWindowPlacement::Capture(Window);
        EXPECT_EQ(captured.ShowCmd, showCmd);
        EXPECT_EQ(captured.NormalPosition, (TRect{100, 120, 600, 420})) << showCmd;
        // Returns to the normal state, so the next show command starts from it.
        Window.setWindowState(Qt::WindowNoState);
    }
}

TEST_F(KelWindowPlacementTest, AWindowNoScreenShowsMovesOntoThePrimaryScreen) {
    Normal(TRect{50000, 50000, 50300, 50200}, TKelWindowPlacement::ShowNormal).Apply(Window);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the position changes: the 300 × 200 window (50300 − 50000 by 50200 − 50000) lands at
    // the top left of the primary screen's free area.
    EXPECT_EQ(Window.geometry(), QRect(area.topLeft(), QSize(300, 200)));
}

TEST_F(KelWindowPlacementTest, NonsenseRectanglesAreIgnored) {
    const TRect cases[] = {
        {100, 100, 50, 50},                           // negative size
        {0, 0, 0, 200},                               // empty
        {0, 0, 40000, 200},                           // wider than any window
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, // overflowing size
        {INT32_MAX - 10, 0, INT32_MAX, 200},          // corner beyond any desktop
    };
    for (const TRect& rect : cases) {
        // Each rectangle must leave the fixture's 50, 60, 300 × 200 geometry untouched.
        Normal(rect, TKelWindowPlacement::ShowNormal).Apply(Window);
        EXPECT_EQ(Window.geometry(), QRect(50, 60, 300, 200)) << rect.Left << ' ' << rect.Right;
    }
}

} // namespace
