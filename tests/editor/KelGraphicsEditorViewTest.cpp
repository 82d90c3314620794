/*
 * Drives the graphics editor through its window to check how an opened picture is zoomed, how the
 * zoom, size, pointer and colour panels of the status bar follow, how browsing steps between the
 * image files of a folder, and in which order a registered tool hears of views, documents, undo
 * and redo. The fixture writes generated images into the test folder, opens them, then feeds key
 * presses, wheel events, button presses and mouse moves to the editor's view. Zoom is checked as a
 * ratio through the view's CompareZoom, so an unreduced fraction such as width:3000 can be
 * compared directly.
 */
#include "app/framework/KelModule.h"
#include "core/KelLocalizer.h"
#include "editor/KelEditorTool.h"
#include "editor/document/KelDocumentTool.h"
#include "editor/document/KelToolRegistry.h"
#include "tests/editor/KelEditorFixture.h"
#include "view/KelGraphicsView.h"

#include <QLabel>
#include <QWheelEvent>

namespace {

namespace fs = std::filesystem;

// Adds helpers that open a test picture and probe or drive the view the opened document gets.
class GraphicsEditorViewTest : public KelEditorFixture {
protected:
    // The ASSERTs here end only this helper, not the calling test, so a test that needs the view
    // afterwards relies on gtest having recorded the fatal failure.
    void Open(int width, int height) {
        ASSERT_TRUE(GraphicsEditor->OpenFile(
            Path(WriteTestImage(Folder.Path() / "image.png", width, height))));
        ASSERT_NE(View(), nullptr);
    }
    // CompareZoom returns 0 on equal ratios, so ZoomIs(2, 4) and ZoomIs(1, 2) agree.
    static bool ZoomIs(int numerator, int denominator) {
        return View()->CompareZoom(numerator, denominator) == 0;
    }
    // Sends a synchronous wheel event at the view's centre with angleDelta (0, delta) and no pixel
    // delta; 120 is one notch of a standard mouse wheel in Qt's units of eighths of a degree.
    static void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        TKelGraphicsView& view = *View();
        const QPointF local(view.width() / 2.0, view.height() / 2.0);
        QWheelEvent event(local, view.mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }
};

TEST_F(GraphicsEditorViewTest, ASmallImageOpensAtActualSize) {
    Open(100, 80);
    EXPECT_TRUE(ZoomIs(1, 1));
    // The size panels show the picture's pixel size as plain integers.
    EXPECT_EQ(GraphicsEditor->WStatusPanel->text(), QStringLiteral("100"));
    EXPECT_EQ(GraphicsEditor->HStatusPanel->text(), QStringLiteral("80"));
}

TEST_F(GraphicsEditorViewTest, ALargeImageOpensWhole) {
    Open(3000, 500);
    // The widths decide for a wide image: the view's width shows 3000 pixels.
    EXPECT_TRUE(ZoomIs(View()->width(), 3000));
    // With the view narrower than 800, a 3000-wide picture cannot show at 1:1, so the expected
    // ratio is a real shrink.
    EXPECT_LT(View()->width(), 800);
}

TEST_F(GraphicsEditorViewTest, ZoomKeysStepThroughTheTable) {
    Open(100, 80);
    // Plus and minus come with the keypad modifier, as from the number pad; from 1:1 one step in
    // is 3:2 and two steps out pass 1:1 to reach 3:4.
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(ZoomIs(3, 2));
    Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(ZoomIs(3, 4));
    // Ctrl+Alt+0 returns to actual size from any zoom.
    Key(Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(ZoomIs(1, 1));

    // A best-fit ratio between 1:3 and 1:2.
    View()->SetZoom(37, 100);
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(ZoomIs(1, 2));
    // SetZoom replaces the zoom before each key so both directions start from the same off-table
    // ratio.
    View()->SetZoom(37, 100);
    Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(ZoomIs(1, 3));

    // At the ends of the table, 16:1 and 1:16, a further step in the same direction keeps the zoom
    // where it is.
    View()->SetZoom(16, 1);
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(ZoomIs(16, 1));
    View()->SetZoom(1, 16);
    Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_TRUE(ZoomIs(1, 16));
}

TEST_F(GraphicsEditorViewTest, TheStatusBarShowsTheZoomInPercent) {
    const auto shown = [] { return GraphicsEditor->ZoomStatusPanel->text(); };
    EXPECT_EQ(GraphicsEditor->ZoomStatusLabel->text(), QStringLiteral("Zoom:"));
    // Before any picture is opened the zoom panel is empty while its caption is already set.
    EXPECT_TRUE(shown().isEmpty());
    Open(100, 80);
    EXPECT_EQ(shown(), QStringLiteral("100%"));
    Key(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(shown(), QStringLiteral("150%"));
    // Three steps out from 3:2 go 1:1, 3:4, 1:2, which shows as 50%.
    for (int i = 0; i < 3; ++i)
        Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(shown(), QStringLiteral("50%"));
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    // The eight further steps out end at 1:16, 6.25%, which is below 10% and so shows one decimal,
    // rounded half up to 6.3.
    EXPECT_EQ(shown(), QStringLiteral("6.3%"));
    SetLanguage(1031);
    // Changing the language re-formats the shown zoom at once, here with a comma as the decimal
    // separator, without any zoom change.
    EXPECT_EQ(shown(), QStringLiteral("6,3%"));
    SetLanguage(1049);
    EXPECT_EQ(GraphicsEditor->ZoomStatusLabel->text(), QString::fromUtf8("Масштаб:"));
    // The language is set back before the remaining checks so their expected strings use the
    // starting format.
    SetLanguage(1033);
    Key(Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(shown(), QStringLiteral("100%"));
    View()->SetZoom(16, 1);
    // Zooms of 10% and above show whole percent with no thousands separator.
    EXPECT_EQ(shown(), QStringLiteral("1600%"));
    Trigger(GraphicsEditor->CloseMenuItem);
    EXPECT_TRUE(shown().isEmpty()) << "no picture, no zoom";
}

TEST_F(GraphicsEditorViewTest, ControlWheelZoomsAndThePlainWheelDoesNot) {
    Open(100, 80);
    // Control with +120 is one step in and -120 one step out, the same steps the keys take.
    Wheel(120, Qt::ControlModifier);
    EXPECT_TRUE(ZoomIs(3, 2));
    Wheel(-120, Qt::ControlModifier);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_TRUE(ZoomIs(3, 4));
    // Without Control the wheel leaves the zoom unchanged, still 3:4.
    Wheel(120, Qt::NoModifier);
    EXPECT_TRUE(ZoomIs(3, 4));
}

TEST_F(GraphicsEditorViewTest, TheToolbarButtonsZoomAndFit) {
    // A 1600 x 1200 picture is large enough that the toolbar's actual-size and zoom buttons change
    // the zoom visibly.
    Open(1600, 1200);
    Press(GraphicsEditor->ActualSizeButton);
    EXPECT_TRUE(ZoomIs(1, 1));
    Press(GraphicsEditor->ZoomOutButton);
    EXPECT_TRUE(ZoomIs(3, 4));
    Press(GraphicsEditor->ZoomInButton);
    EXPECT_TRUE(ZoomIs(1, 1));
    Press(GraphicsEditor->ScaleToBestFitButton);
    // The whole image shows, touching the view on one side.
    const int width = View()->width();
    const int height = View()->height();
    // The zoom must equal exactly one side's ratio of view to picture, the side that limits the
    // fit.
    EXPECT_TRUE(ZoomIs(width, 1600) || ZoomIs(height, 1200)) << width << "x" << height;
    EXPECT_GE(View()->CompareZoom(width, 1600), 0);
    EXPECT_GE(View()->CompareZoom(height, 1200), 0);
}

TEST_F(GraphicsEditorViewTest, ThePointerShowsItsImagePointAndColour) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(
        Path(WriteTestImage(Folder.Path() / "blue.png", 50, 40, QColor(10, 20, 200)))));
    ASSERT_NE(View(), nullptr);
    // At 1:1 the image is centred in the view.
    const QPoint origin((View()->width() - 50) / 2, (View()->height() - 40) / 2);
    QTest::mouseMove(View(), origin + QPoint(7, 5));
    EXPECT_EQ(GraphicsEditor->XStatusPanel->text(), QStringLiteral("7"));
    EXPECT_EQ(GraphicsEditor->YStatusPanel->text(), QStringLiteral("5"));
    EXPECT_EQ(GraphicsEditor->RStatusPanel->text(), QStringLiteral("10"));
    EXPECT_EQ(GraphicsEditor->GStatusPanel->text(), QStringLiteral("20"));
    EXPECT_EQ(GraphicsEditor->BStatusPanel->text(), QStringLiteral("200"));
    // A point left of the picture still reports its negative image coordinate, while the colour
    // panels fall back to 0 for a point with no pixel.
    QTest::mouseMove(View(), origin + QPoint(-3, 2));
    EXPECT_EQ(GraphicsEditor->XStatusPanel->text(), QStringLiteral("-3"));
    EXPECT_EQ(GraphicsEditor->RStatusPanel->text(), QStringLiteral("0"));
    EXPECT_EQ(GraphicsEditor->BStatusPanel->text(), QStringLiteral("0"));
}

TEST_F(GraphicsEditorViewTest, BrowsingTheFolderFollowsTheImageFiles) {
    // b.PNG has an upper-case extension and c.txt is no image; only a, b and d end up in the
    // browsing list, in name order.
    const fs::path a = WriteTestImage(Folder.Path() / "a.jpg", 20, 10);
    const fs::path b = WriteTestImage(Folder.Path() / "b.PNG", 20, 10);
    Folder.Write("c.txt", "text");
    // A JPEG under a name that browsing takes too.
    const fs::path d = Folder.Path() / "d.jp";
    fs::copy_file(a, d);

    // Opening a picture fills FolderImages from the file's folder and sets FolderIndex to its
    // position in that list.
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(a)));
    EXPECT_EQ(GraphicsEditor->FolderImages,
              (std::vector<std::string>{a.string(), b.string(), d.string()}));
    EXPECT_EQ(GraphicsEditor->FolderIndex, 0);
    // The previous and next buttons are checked only after Idle, when their enabled state has been
    // brought up to date.
    Idle();
    EXPECT_FALSE(GraphicsEditor->PrevImageButton->isEnabled());
    EXPECT_TRUE(GraphicsEditor->NextImageButton->isEnabled());

    // Each press on next opens the following list entry as the document.
    Press(GraphicsEditor->NextImageButton);
    EXPECT_EQ(Document()->FileName, b.string());
    Idle();
    EXPECT_TRUE(GraphicsEditor->PrevImageButton->isEnabled());
    Press(GraphicsEditor->NextImageButton);
    EXPECT_EQ(Document()->FileName, d.string());
    EXPECT_EQ(GraphicsEditor->FolderIndex, 2);
    Idle();
    // At the last index, 2, the next button is disabled just as previous is at index 0.
    EXPECT_FALSE(GraphicsEditor->NextImageButton->isEnabled());
    Press(GraphicsEditor->PrevImageButton);
    EXPECT_EQ(Document()->FileName, b.string());
}

// A tool as the editor sees it: every call written down.
class TLoggingTool : public TKelModule, public IKelEditorTool, public IKelDocumentTool {
public:
    TLoggingTool() { ToolRegistry().Add(*this); }
    ~TLoggingTool() override { ToolRegistry().Remove(*this); }
    void Activate() override { Log.emplace_back("activate"); }
    void Deactivate() override { Log.emplace_back("deactivate"); }
    void CreateControl(TKelGraphicsView&) override { Log.emplace_back("control"); }
    void Detach() override {}
    void DocumentOpened(TKelGraphicsDocument&) override { Log.emplace_back("opened"); }
    void DocumentClosing(TKelGraphicsDocument&) override { Log.emplace_back("closing"); }
    void DocumentSaving(TKelGraphicsDocument&) override {}
    void BeforeUndo(TKelCommandState*) override { Log.emplace_back("before undo"); }
    void AfterUndo(TKelCommandState*) override { Log.emplace_back("after undo"); }
    void BeforeRedo(TKelCommandState*) override { Log.emplace_back("before redo"); }
    void AfterRedo(TKelCommandState*) override { Log.emplace_back("after redo"); }
    std::vector<std::string> Log;
};

// A command state whose undo and redo do nothing, so that pressing Z and Y produces only the tool
// notifications around them.
class TNoState : public TKelCommandState {
public:
    void Undo() override {}
    void Redo() override {}
};

TEST_F(GraphicsEditorViewTest, ToolsHearOfViewsAndStepsWithNoToolActiveMeanwhile) {
    TLoggingTool* tool = nullptr;
    // CreateModule fills in tool, which the test then keeps using through this pointer.
    Application->CreateModule(tool);
    GraphicsEditor->SetActiveTool(tool);
    // Opening the picture creates the view and the document, giving the log "control", a repeated
    // "activate" and "opened" after the first "activate" from SetActiveTool.
    Open(30, 20);
    Document()->AddCommandState(std::make_unique<TNoState>());
    // Plain Z undoes and plain Y redoes the state just added; the tool is deactivated around each
    // of them and activated again afterwards, as the expected log shows.
    Key(Qt::Key_Z);
    Key(Qt::Key_Y);
    EXPECT_EQ(tool->Log,
              (std::vector<std::string>{"activate", "control", "activate", "opened", "deactivate",
                                        "before undo", "after undo", "activate", "deactivate",
                                        "before redo", "after redo", "activate"}));
    GraphicsEditor->SetActiveTool(nullptr);
    // Clearing the active tool deactivates the one that was active.
    EXPECT_EQ(tool->Log.back(), "deactivate");
}

} // namespace
