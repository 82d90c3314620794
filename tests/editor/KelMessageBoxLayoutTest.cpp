/*
 * Checks the pure layout arithmetic of the message box, given text size, icon size, check box
 * height and button count. The cases show 16-pixel side margins, 66 pixels of height added to the
 * text, 100 x 24 buttons 8 apart and centred on the bottom, and text placed 16 to the right of an
 * icon.
 */
#include "editor/KelMessageBoxLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxLayout, TextOnly) {
    const TKelMessageBoxLayout layout = LayoutMessageBox(200, 30, 0, 0, 0, 0);
    // 200 + 16 + 16 = 232 wide and 30 + 66 = 96 high.
    EXPECT_EQ(layout.ClientWidth, 232);
    EXPECT_EQ(layout.ClientHeight, 96);
    EXPECT_EQ(layout.Text, Rect(16, 16, 216, 46));
    EXPECT_TRUE(layout.Buttons.empty());
}

TEST(MessageBoxLayout, ButtonsCentredAlongTheBottom) {
    // Three buttons are 316 wide, wider than the text.
    const TKelMessageBoxLayout layout = LayoutMessageBox(100, 14, 0, 0, 0, 3);
    // 3 x 100 + 2 x 8 = 316 for the buttons plus 32 of margins gives 348; the buttons sit 16 below
    // the text's bottom at 30.
    EXPECT_EQ(layout.ClientWidth, 348);
    EXPECT_EQ(layout.ClientHeight, 80);
    ASSERT_EQ(layout.Buttons.size(), 3u);
    EXPECT_EQ(layout.Buttons[0], Rect(16, 46, 116, 70));
    EXPECT_EQ(layout.Buttons[1], Rect(124, 46, 224, 70));
    EXPECT_EQ(layout.Buttons[2], Rect(232, 46, 332, 70));
}

TEST(MessageBoxLayout, IconTallerThanTheTextCentresTheText) {
    const TKelMessageBoxLayout layout = LayoutMessageBox(300, 14, 32, 32, 0, 1);
    EXPECT_EQ(layout.ClientWidth, 32 + 300 + 48);
    // The 32-pixel icon is taller than the 14-pixel text, so it sets the height, and the text is
    // centred on it at 16 + (32 - 14) / 2 = 25.
    EXPECT_EQ(layout.ClientHeight, 32 + 66);
    EXPECT_EQ(layout.Text, Rect(64, 25, 364, 39));
    EXPECT_EQ(layout.Buttons[0], Rect(140, 64, 240, 88));
}

TEST(MessageBoxLayout, CheckBoxBelowTheText) {
    const TKelMessageBoxLayout withIcon = LayoutMessageBox(300, 60, 32, 32, 20, 2);
    EXPECT_EQ(withIcon.ClientHeight, 60 + 66 + 20);
    // With an icon the check box sits 8 below the text's bottom at 76, without an icon 4 below it
    // at 80, both in the text's column.
    EXPECT_EQ(withIcon.Check, (TPoint{64, 84}));
    EXPECT_EQ(withIcon.Text, Rect(64, 16, 364, 76));

    const TKelMessageBoxLayout plain = LayoutMessageBox(300, 60, 0, 0, 20, 2);
    EXPECT_EQ(plain.ClientHeight, 60 + 66 + 20);
    EXPECT_EQ(plain.Check, (TPoint{16, 80}));
}

} // namespace
