#include "tools/KelResize2Tool.h"
#include "app/framework/KelToolPanel.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelResize2Frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QToolButton>

#include <utility>

namespace {

class Resize2ToolTest : public KelToolWindowFixture {
protected:
    void SetUp() override {
        Tool = ComponentOf<TKelResize2Tool>();
        ASSERT_NE(Tool, nullptr);
        Frame = Tool->Frame;
        ASSERT_NE(Frame, nullptr);
        ASSERT_TRUE(
            GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 400, 300))));
        Click(ToolPanel->Toolbar->widgetForAction(Tool->Button));
    }
    // Types value into edit over what it shows, key by key.
    void Type(QSpinBox* edit, int value) {
        Idle();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        Idle();
    }
    std::pair<int, int> Entered() const {
        return {Frame->WidthEdit->value(), Frame->HeightEdit->value()};
    }

    TKelResize2Tool* Tool = nullptr;
    TKelResize2Frame* Frame = nullptr;
};

TEST_F(Resize2ToolTest, TheButtonSelectsTheToolAndItsFrameComesToTheFront) {
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_TRUE(Tool->Button->isChecked());
    EXPECT_TRUE(Frame->isVisible());
    EXPECT_TRUE(Frame->GetControlsEnabled());
    EXPECT_EQ(Entered(), std::make_pair(400, 300));
    EXPECT_TRUE(Frame->ConstrainProportionsCheckBox->isChecked());
    EXPECT_EQ(Frame->TitleLabel->text(), QStringLiteral("Resize"));
    EXPECT_EQ(Frame->WidthLabel->text(), QStringLiteral("Width:"));
}

TEST_F(Resize2ToolTest, TypingOneSideWithTheLockGivesTheOtherRounded) {
    const struct {
        int Width;
        int Height;
    } cases[] = {{200, 150}, {201, 151}, {1, 1}, {1000, 750}};
    for (const auto& c : cases) {
        Type(Frame->WidthEdit, c.Width);
        EXPECT_EQ(Entered(), std::make_pair(c.Width, c.Height)) << c.Width;
        EXPECT_EQ(std::make_pair(Tool->NewWidth, Tool->NewHeight),
                  std::make_pair(c.Width, c.Height));
    }
    Type(Frame->HeightEdit, 100);
    EXPECT_EQ(Entered(), std::make_pair(133, 100));
}

TEST_F(Resize2ToolTest, FactorButtonsScaleTheImageSize) {
    const struct {
        QToolButton* Button;
        int Width;
        int Height;
    } cases[] = {
        {Frame->HalfTBXButton, 200, 150},   {Frame->ThirdTBXButton, 133, 100},
        {Frame->FourthTBXButton, 100, 75},  {Frame->FifthTBXButton, 80, 60},
        {Frame->DoubleTBXButton, 800, 600}, {Frame->QuintupleTBXButton, 2000, 1500},
    };
    for (const auto& c : cases) {
        Click(c.Button);
        EXPECT_EQ(Entered(), std::make_pair(c.Width, c.Height)) << c.Button->text().toStdString();
    }
}

TEST_F(Resize2ToolTest, SwitchingTheLockOnFitsTheEnteredSizeToTheProportions) {
    Click(Frame->ConstrainProportionsCheckBox);
    EXPECT_FALSE(Tool->ConstrainProportions);
    Type(Frame->WidthEdit, 500);
    Type(Frame->HeightEdit, 500);
    EXPECT_EQ(Entered(), std::make_pair(500, 500));
    Click(Frame->ConstrainProportionsCheckBox);
    EXPECT_TRUE(Tool->ConstrainProportions);
    EXPECT_EQ(Entered(), std::make_pair(500, 375));
}

TEST_F(Resize2ToolTest, ApplyIsEnabledOnlyForAnotherSize) {
    EXPECT_FALSE(Frame->ApplyButton->isEnabled());
    Type(Frame->WidthEdit, 200);
    EXPECT_TRUE(Frame->ApplyButton->isEnabled());
    Type(Frame->WidthEdit, 400);
    EXPECT_FALSE(Frame->ApplyButton->isEnabled()) << "back to the image's size";
}

TEST_F(Resize2ToolTest, ARefusedSizeIsSaidAndStaysInTheFields) {
    // 100000 x 75000 is above the largest picture a file may hold.
    Type(Frame->WidthEdit, 100000);
    ASSERT_EQ(Entered(), std::make_pair(100000, 75000));
    const TMessageAnswer answer(QMessageBox::Ok);
    Click(Frame->ApplyButton);
    EXPECT_EQ(answer.Text, QStringLiteral("The new size is above the largest a picture may have "
                                          "(500,000,000 pixels)."));
    EXPECT_EQ(Document()->Image.Width(), 400);
    EXPECT_EQ(Document()->History.Count(), 0);
    EXPECT_EQ(Entered(), std::make_pair(100000, 75000)) << "the typed size stays to be corrected";
    // The reasons as the window says them.
    EXPECT_FALSE(Tool->ReportRefusal(TKelResizeRefusal::None));
    const TMessageAnswer memory(QMessageBox::Ok);
    EXPECT_TRUE(Tool->ReportRefusal(TKelResizeRefusal::NoMemory));
    EXPECT_EQ(memory.Text, QStringLiteral("The new size does not fit in the memory available."));
}

TEST_F(Resize2ToolTest, ApplyResizesUndoRestoresRedoResizesAgain) {
    Type(Frame->WidthEdit, 200);
    Click(Frame->ApplyButton);
    EXPECT_EQ(Document()->Image.Width(), 200);
    EXPECT_EQ(Document()->Image.Height(), 150);
    EXPECT_EQ(Document()->OriginalImage.Width(), 200);
    EXPECT_EQ(Entered(), std::make_pair(200, 150)) << "the fields follow the new size";
    EXPECT_FALSE(Frame->ApplyButton->isEnabled());
    EXPECT_FALSE(Document()->Saved);

    Click(Frame->UndoTBXButton);
    EXPECT_EQ(Document()->Image.Width(), 400);
    EXPECT_EQ(Document()->OriginalImage.Height(), 300);
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool) << "the tool stays active over undo";
    Click(Frame->RedoTBXButton);
    EXPECT_EQ(Document()->Image.Width(), 200);
}

TEST_F(Resize2ToolTest, NonNumbersAndZeroLeaveTheEnteredSize) {
    Type(Frame->WidthEdit, 200);
    Frame->WidthEdit->selectAll();
    QTest::keyClicks(Frame->WidthEdit, QStringLiteral("x0"));
    Idle();
    EXPECT_EQ(Tool->NewWidth, 200);
    EXPECT_EQ(Tool->NewHeight, 150);
}

TEST_F(Resize2ToolTest, OpeningAnotherImageResetsTheFields) {
    Type(Frame->WidthEdit, 200);
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "b.png", 64, 48))));
    Idle();
    EXPECT_EQ(Entered(), std::make_pair(64, 48));
}

TEST_F(Resize2ToolTest, WithoutADocumentTheButtonAndFrameAreDisabled) {
    Trigger(GraphicsEditor->CloseMenuItem);
    Idle();
    EXPECT_FALSE(Tool->Button->isEnabled());
    EXPECT_FALSE(Frame->GetControlsEnabled());
    EXPECT_FALSE(Frame->ApplyButton->isEnabled());
}

} // namespace
