/*
 * Tests the resize tool's panel on a 400 x 300 picture: the width and height fields, the
 * proportion lock, the factor buttons, Apply with undo and redo, refused sizes, and the
 * demonstration words it records and replays. SetUp opens the picture and clicks the tool's
 * toolbar button, so each test starts with the tool active and the fields at 400 and 300. Type and
 * TypeText replace a field's text one key at a time, as a user would, so every keystroke passes
 * through the field's handlers and, while recording, writes its own line. Marked tells a field
 * drawn with strong red.
 */
#include "tools/KelResize2Tool.h"
#include "app/framework/KelToolPanel.h"
#include "demo/KelDemoPoints.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelDemoWords.h"
#include "tests/tools/KelRedPixels.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelFlipTool.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelResize2Frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>

#include <string>
#include <utility>
#include <vector>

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
        // Idle first lets earlier changes reach the field; selectAll makes the keys replace the
        // whole text instead of inserting into it.
        Idle();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(value));
        Idle();
    }
    // Types text into edit over what it shows, key by key.
    void TypeText(QSpinBox* edit, const QString& text) {
        Idle();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        Idle();
    }
    // The field is drawn with red in it.
    static bool Marked(QSpinBox* edit) { return RedPixels(*edit) > 0; }
    QWidget* ButtonWidget() const { return ToolPanel->Toolbar->widgetForAction(Tool->Button); }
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

// A caption of a thousand characters (from a language file) is shortened to
// the frame: the panel keeps its width and the controls stay in view.
TEST_F(Resize2ToolTest, ALongTitleIsShortenedToTheFrame) {
    // The panel width and Apply's right edge are taken first, so the test can tell that neither
    // moved under the long title.
    const int panelWidth = Frame->window()->width();
    const int applyRight = Frame->ApplyButton->geometry().right();
    // Six letters plus 994 make a 1000-character title; the label must end in the ellipsis
    // character and its drawn width fit the frame.
    Frame->SetTitle(QStringLiteral("Resize") + QString(994, u'y'));
    ProcessEvents();
    EXPECT_TRUE(Frame->TitleLabel->text().endsWith(QChar(0x2026)));
    EXPECT_LE(Frame->TitleLabel->fontMetrics().horizontalAdvance(Frame->TitleLabel->text()),
              Frame->width());
    EXPECT_EQ(Frame->window()->width(), panelWidth);
    EXPECT_EQ(Frame->ApplyButton->geometry().right(), applyRight);
    Frame->SetTitle(QStringLiteral("Resize"));
    EXPECT_EQ(Frame->TitleLabel->text(), QStringLiteral("Resize"));
}

TEST_F(Resize2ToolTest, TypingOneSideWithTheLockGivesTheOtherRounded) {
    // With the lock on, the height is width x 300 / 400 rounded: 201 gives 150.75 and so 151, 1
    // gives 0.75 and so 1; a height of 100 gives 133.33 and so 133 wide.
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
    // Each factor works from the picture's 400 x 300, not the previous entry: a third is 133.33 x
    // 100, so 133 x 100, and the fourth after it is 100 x 75.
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
    // The first click turns the lock off so 500 x 500 can be entered; turning it on again keeps
    // the width and fits the height to 500 x 300 / 400 = 375.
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
    // Apply starts disabled because the fields hold the picture's own size.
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
    // The answer is set up before the click; its Text holds the message the click shows.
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
    // 200 wide with the lock gives 200 x 150; Apply resizes both the working and the original
    // picture and marks the document unsaved.
    Type(Frame->WidthEdit, 200);
    Click(Frame->ApplyButton);
    EXPECT_EQ(Document()->Image.Width(), 200);
    EXPECT_EQ(Document()->Image.Height(), 150);
    EXPECT_EQ(Document()->OriginalImage.Width(), 200);
    EXPECT_EQ(Entered(), std::make_pair(200, 150)) << "the fields follow the new size";
    EXPECT_FALSE(Frame->ApplyButton->isEnabled());
    EXPECT_FALSE(Document()->Saved);

    // Undo and redo are the frame's own buttons; undo brings back 400 x 300 in both pictures
    // without deselecting the tool.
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
    // After selectAll, "x" and then "0" are typed; neither a letter nor zero may move NewWidth or
    // the locked NewHeight from 200 and 150.
    QTest::keyClicks(Frame->WidthEdit, QStringLiteral("x0"));
    Idle();
    EXPECT_EQ(Tool->NewWidth, 200);
    EXPECT_EQ(Tool->NewHeight, 150);
}

TEST_F(Resize2ToolTest, TextThatIsNoWholeSizeStaysMarkedAndResizesNothing) {
    const struct {
        uint16_t Language;
        const char* Typed;
    } cases[] = {
        // Never 15, 1500 or 150: the point and the language's separator are
        // decimal separators, and a size has no decimals.
        {1033, "1.5"}, {1033, "1,5"},   {1033, "1,500"},     {1031, "1.500"},
        {1031, "1,5"}, {1049, "1,5,0"}, {1033, "abc"},       {1033, "2x"},
        {1033, "0"},   {1033, "-3"},    {1033, "600000000"},
    };
    // Each case starts from 200 x 150 in its language, then types text that the field must keep
    // exactly as typed, drawn marked while the height field stays unmarked.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Language) + " " + c.Typed);
        SetLanguage(c.Language);
        Type(Frame->WidthEdit, 200);
        ASSERT_EQ(Entered(), std::make_pair(200, 150));
        TypeText(Frame->WidthEdit, QString::fromLatin1(c.Typed));
        EXPECT_EQ(Frame->WidthEdit->text(), QLatin1String(c.Typed)) << "as typed, no key refused";
        EXPECT_TRUE(Marked(Frame->WidthEdit));
        EXPECT_FALSE(Marked(Frame->HeightEdit));
        QTest::keyClick(Frame->WidthEdit, Qt::Key_Return);
        EXPECT_EQ(Frame->WidthEdit->text(), QLatin1String(c.Typed)) << "Enter keeps it";

        // Apply on marked text shows Text(3201) with its %s replaced by 500000000 in the current
        // locale's format, and resizes nothing.
        const TMessageAnswer answer(QMessageBox::Ok);
        Click(Frame->ApplyButton);
        EXPECT_EQ(answer.Text, Text(3201).replace(QStringLiteral("%s"),
                                                  QLocale().toString(qlonglong{500000000})));
        EXPECT_EQ(Document()->Image.Width(), 400);
        EXPECT_EQ(Document()->History.Count(), 0);
        EXPECT_EQ(Frame->WidthEdit->text(), QLatin1String(c.Typed)) << "leaving the field keeps it";
        EXPECT_TRUE(Marked(Frame->WidthEdit));
    }
    SetLanguage(1033);
    // A whole size again clears the mark and resizes.
    Type(Frame->WidthEdit, 100);
    EXPECT_FALSE(Marked(Frame->WidthEdit));
    Click(Frame->ApplyButton);
    EXPECT_EQ(Document()->Image.Width(), 100);
}

TEST_F(Resize2ToolTest, OpeningAnotherImageResetsTheFields) {
    Type(Frame->WidthEdit, 200);
    // Opening b.png while 200 is typed replaces the entry with the new picture's 64 x 48.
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

TEST_F(Resize2ToolTest, EachWordChangesTheToolAsItsControlsDo) {
    // The lines run through DemoCommand in order and each row builds on the one before: with the
    // lock, width 100 gives height 75 and height 100 gives width 133; unlocked, height 90 keeps
    // width 100, and ResizeProportional refits it to 75 from the width. Only the two ResizePerform
    // lines change the picture, hence a History.Count of 2.
    const struct {
        const char* Line;
        int Width;
        int Height;
        bool Constrained;
        int ImageWidth;
        int ImageHeight;
    } cases[] = {
        {"ResizeWidth 200", 200, 150, true, 400, 300},
        {"ResizeHeight 100", 133, 100, true, 400, 300},
        // The default.
        {"ResizeWidth", 100, 75, true, 400, 300},
        {"ResizeDisproportional", 100, 75, false, 400, 300},
        {"ResizeHeight 90", 100, 90, false, 400, 300},
        {"ResizeProportional", 100, 75, true, 400, 300},
        // Any letter case; sizes below 1 become 1.
        {"resizewidth 0", 1, 1, true, 400, 300},
        {"ResizeHeight -5", 1, 1, true, 400, 300},
        {"ResizeWidth 240", 240, 180, true, 400, 300},
        {"ResizePerform", 240, 180, true, 240, 180},
        {"RESIZEDISPROPORTIONAL", 240, 180, false, 240, 180},
        {"ResizeHeight 20", 240, 20, false, 240, 180},
        {"ResizePerform", 240, 20, false, 240, 20},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(DemoCommand(c.Line)) << c.Line;
        EXPECT_EQ(std::make_pair(Tool->NewWidth, Tool->NewHeight),
                  std::make_pair(c.Width, c.Height))
            << c.Line;
        EXPECT_EQ(Entered(), std::make_pair(c.Width, c.Height)) << c.Line;
        EXPECT_EQ(Tool->ConstrainProportions, c.Constrained) << c.Line;
        EXPECT_EQ(Frame->ConstrainProportionsCheckBox->isChecked(), c.Constrained) << c.Line;
        EXPECT_EQ(Document()->Image.Width(), c.ImageWidth) << c.Line;
        EXPECT_EQ(Document()->Image.Height(), c.ImageHeight) << c.Line;
    }
    EXPECT_EQ(Document()->History.Count(), 2);

    // The options words set ShowOptions and switch the link's text between showing and hiding.
    const struct {
        const char* Line;
        bool Shown;
        const char* Link;
    } options[] = {{"ResizeShowOptions", true, "Hide Options"},
                   {"ResizeHideOptions", false, "Show More Options"}};
    for (const auto& o : options) {
        ASSERT_TRUE(DemoCommand(o.Line)) << o.Line;
        EXPECT_EQ(Tool->ShowOptions, o.Shown) << o.Line;
        EXPECT_TRUE(Frame->ShowOptions->text().contains(QLatin1String(o.Link))) << o.Line;
    }

    // With another tool active, the bare word Resize selects the resize tool again.
    ComponentOf<TKelFlipTool>()->Select();
    ASSERT_NE(GraphicsEditor->ActiveTool, Tool);
    ASSERT_TRUE(DemoCommand("Resize"));
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
}

TEST_F(Resize2ToolTest, TheToolsElementsAreFoundAtTheirWidgetsCentres) {
    Idle();
    ExpectElementsAtTheirCentres({{"Resize", ButtonWidget()},
                                  {"ResizeWidth", Frame->WidthEdit},
                                  {"resizeheight", Frame->HeightEdit},
                                  {"ResizeProportions", Frame->ConstrainProportionsCheckBox},
                                  {"ResizePerform", Frame->ApplyButton},
                                  {"ResizeOptions", Frame->ShowOptions}});
}

// The fields following the picture are not the user's doing: choosing the
// tool after the picture's size changed, or opening a photo of another size,
// records no size.
TEST_F(Resize2ToolTest, FieldsFollowingThePictureRecordNothing) {
    // The words resize to 200 x 150, so the undo inside the recording has something to take back.
    ASSERT_TRUE(ReplayWords({"Resize", "ResizeWidth 200", "ResizePerform"}));
    ASSERT_EQ(Document()->Image.Width(), 200);
    ComponentOf<TKelFlipTool>()->Select();
    // Undo brings the picture back to 400 wide and clicking the button makes the fields follow it;
    // opening c.png makes them follow 120 x 90.
    const std::vector<std::string> lines = RecordedLines([this] {
        GraphicsEditor->Undo();
        Click(ButtonWidget());
        EXPECT_EQ(Frame->WidthEdit->value(), 400);
        Document()->Saved = true;
        ASSERT_TRUE(
            GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "c.png", 120, 90))));
        EXPECT_EQ(Frame->WidthEdit->value(), 120);
    });
    // The first three lines are the move to the button, its message and the word Resize; no line
    // may then set a size or the lock.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{"MouseCurvedMove Resize", "Message \"Resize\"", "Resize"}));
    for (const std::string& line : lines)
        EXPECT_FALSE(line.starts_with("ResizeWidth") || line.starts_with("ResizeHeight") ||
                     line.starts_with("ResizeProp"))
            << line;
}

TEST_F(Resize2ToolTest, RecordingWritesTheLinesOfTheButtonFieldsBoxAndApplyAndTheyReplay) {
    // Another tool is active first, so clicking the button records the selection.
    ComponentOf<TKelFlipTool>()->Select();
    const std::vector<std::string> lines = RecordedLines([this] {
        Click(ButtonWidget());
        // A factor writes both fields: the replay gets the two sizes.
        Click(Frame->HalfTBXButton);
        Click(Frame->ApplyButton);
        Click(Frame->ConstrainProportionsCheckBox);
        // Every key typed.
        Type(Frame->WidthEdit, 50);
        Type(Frame->HeightEdit, 80);
        // The lock fits the entered size into the picture's proportions.
        Click(Frame->ConstrainProportionsCheckBox);
        // The link is never shown; its handler is what a click would run.
        Frame->ShowOptionsButtonClick();
        Click(Frame->ApplyButton);
    });
    // Half writes the height before the width. With the lock off, typing 50 and 80 writes one line
    // per digit, so 5, 50, 8 and 80; turning the lock on refits 50 x 80 to 50 x 300 / 400 = 37.5,
    // written as ResizeHeight 38. Apply, the lock and the options link write a move first; the
    // factor button and the typing do not.
    EXPECT_EQ(lines, (std::vector<std::string>{"MouseCurvedMove Resize",
                                               "Message \"Resize\"",
                                               "Resize",
                                               "ResizeHeight 150",
                                               "ResizeWidth 200",
                                               "MouseCurvedMove ResizePerform",
                                               "ResizePerform",
                                               "MouseCurvedMove ResizeProportions",
                                               "ResizeDisproportional",
                                               "ResizeWidth 5",
                                               "ResizeWidth 50",
                                               "ResizeHeight 8",
                                               "ResizeHeight 80",
                                               "ResizeHeight 38",
                                               "MouseCurvedMove ResizeProportions",
                                               "ResizeProportional",
                                               "MouseCurvedMove ResizeOptions",
                                               "ResizeShowOptions",
                                               "MouseCurvedMove ResizePerform",
                                               "ResizePerform"}));
    ASSERT_EQ(Document()->Image.Width(), 50);
    ASSERT_EQ(Document()->Image.Height(), 38);

    // Not recording: nothing more.
    Click(Frame->DoubleTBXButton);
    // Outside recording, the Double button adds no line to the player's script.
    EXPECT_EQ(DemonstrationModule->Playback().Script.ScriptLines->size(), lines.size());

    // The same picture again, the tool as it was: the words do it all again.
    Document()->Saved = true;
    // The picture is reopened at 400 x 300 with another tool active and options hidden, so the
    // replay starts from the same state as the recording.
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "b.png", 400, 300))));
    ComponentOf<TKelFlipTool>()->Select();
    Tool->SetShowOptions(false);
    Idle();
    // Replaying the lines must reproduce both resizes, the final 50 x 38 fields, the lock and the
    // shown options.
    ASSERT_TRUE(ReplayWords(lines));
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_EQ(Document()->Image.Width(), 50);
    EXPECT_EQ(Document()->Image.Height(), 38);
    EXPECT_EQ(Document()->History.Count(), 2);
    EXPECT_EQ(Entered(), std::make_pair(50, 38));
    EXPECT_TRUE(Tool->ConstrainProportions);
    EXPECT_TRUE(Tool->ShowOptions);
}

} // namespace
