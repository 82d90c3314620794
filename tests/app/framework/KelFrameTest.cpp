/*
 * Tests TKelFrame through a frame with nested child widgets. SetControlsEnabled must reach every
 * descendant but not the frame itself, and must act only when the state changes. UpdateControls
 * must run from the application's idle dispatch only after Initialize.
 */
#include "app/framework/KelFrame.h"

#include "tests/app/framework/KelAppFixture.h"

#include <QCheckBox>
#include <QPushButton>

namespace {

// A button beside a panel that holds a check box inside another panel.
class TNestedFrame : public TKelFrame {
public:
    TNestedFrame()
        : Button(new QPushButton(this)), Outer(new QWidget(this)), Inner(new QWidget(Outer)),
          Check(new QCheckBox(Inner)) {}
    void UpdateControls() override { ++Updates; }

    QPushButton* Button;
    QWidget* Outer;
    QWidget* Inner;
    QCheckBox* Check;
    int Updates = 0;
};

using KelFrameTest = KelAppFixture;

TEST_F(KelFrameTest, SetControlsEnabledReachesNestedChildren) {
    TNestedFrame frame;
    frame.Initialize();
    EXPECT_TRUE(frame.GetControlsEnabled());

    frame.SetControlsEnabled(false);
    for (const QWidget* child : {static_cast<QWidget*>(frame.Button), frame.Outer, frame.Inner,
                                 static_cast<QWidget*>(frame.Check)})
        EXPECT_FALSE(child->isEnabled());
    EXPECT_TRUE(frame.isEnabled()) << "the frame itself stays enabled";

    // A child enabled by hand meanwhile: the repeated call touches nothing.
    frame.Button->setEnabled(true);
    // The state is already false, so this call changes nothing and the button enabled by hand
    // stays enabled.
    frame.SetControlsEnabled(false);
    EXPECT_TRUE(frame.Button->isEnabled());

    frame.SetControlsEnabled(true);
    EXPECT_TRUE(frame.Check->isEnabled());
    EXPECT_TRUE(frame.Inner->isEnabled());
    EXPECT_TRUE(frame.GetControlsEnabled());
}

TEST_F(KelFrameTest, UpdateControlsRunsOnIdleOnceInitialized) {
    TNestedFrame frame;
    // Before Initialize, idle dispatch does not reach the frame.
    Application->Idle();
    EXPECT_EQ(frame.Updates, 0);
    frame.Initialize();
    Application->Idle();
    EXPECT_EQ(frame.Updates, 1);
}

} // namespace
