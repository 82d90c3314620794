#include "app/Model.h"
#include "app/framework/KelMainForm.h"
#include "app/framework/KelToolPanel.h"
#include "app/framework/KelWindowPlacement.h"
#include "demo/KelDemonstration.h"
#include "tests/app/framework/KelAppFixture.h"

#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(FirstWindowRect, TwoThirdsOfTheWorkAreaCentredAndNeverBelowTheMinimum) {
    struct TCase {
        QRect Work;
        QSize Minimum;
        QRect Expected;
    };
    const TCase cases[] = {
        // 1306 x 816 is two thirds of 1600 x 1000 (0.6661 of it).
        {QRect(0, 0, 1600, 1000), QSize(600, 500), QRect(147, 92, 1306, 816)},
        // A panel taller than two thirds: the window grows to it.
        {QRect(0, 0, 1600, 1000), QSize(600, 900), QRect(147, 50, 1306, 900)},
        // The work area is the limit; a panel at the screen's left is skipped.
        {QRect(64, 0, 800, 600), QSize(700, 800), QRect(114, 0, 700, 600)},
        {QRect(1920, 30, 1920, 1050), QSize(), QRect(2096, 126, 1567, 857)},
    };
    for (const TCase& c : cases) {
        const QRect placed = FirstWindowRect(c.Work, c.Minimum);
        EXPECT_EQ(placed, c.Expected) << c.Work.width() << "x" << c.Work.height();
        EXPECT_TRUE(c.Work.contains(placed));
    }
}

class FirstWindowTest : public KelAppFixture {
protected:
    void Start() {
        Application->CreateModule<TModule>();
        // As a settings file that asks for no demonstration list at start.
        DemonstrationModule->ShowAtStartup = false;
        Application->LoadAllSettings();
    }
};

TEST_F(FirstWindowTest, WithoutAStoredPlaceTheWindowFillsTwoThirdsAndShowsTheWholeToolFrame) {
    Start();
    const QRect work = MainForm->screen()->availableGeometry();
    const QRect window = MainForm->geometry();
    EXPECT_EQ(window, FirstWindowRect(work, window.size()));
    EXPECT_GE(int64_t{window.width()} * window.height() * 3,
              int64_t{work.width()} * work.height() * 2 * 99 / 100);
    // As tall as the tallest frame wants, as far as the screen has room.
    EXPECT_EQ(window.height(), std::min(work.height(), ToolPanel->WindowHeightForWholeFrames()));
}

TEST_F(FirstWindowTest, AStoredPlaceWins) {
    TKelWindowPlacement stored;
    stored.NormalPosition = TRect{40, 30, 40 + 500, 30 + 380};
    {
        Start();
        stored.Apply(*MainForm);
        std::string error;
        ASSERT_TRUE(Application->SaveAllSettings(error)) << error;
        Application.reset();
    }
    Application = std::make_unique<TKelApplication>();
    Start();
    EXPECT_EQ(MainForm->geometry(), QRect(40, 30, 500, 380));
}

} // namespace
