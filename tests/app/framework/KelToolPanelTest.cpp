/*
 * Tests the tool panel module: the fixed-size record that stores its place, its first-run layout,
 * the View menu item that mirrors its visibility, the saving and loading of its settings section,
 * and frames added while the program runs. The fixture creates the main form and the panel module,
 * loads all settings and shows the window, so every test starts from the first-run state. Saved
 * and Load pass the panel's section through a memory stream. Section builds a section by hand
 * around any record, so bad records can be fed in.
 */
#include "app/framework/KelToolPanel.h"

#include "app/framework/KelMainForm.h"
#include "app/framework/KelPanelState.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "tests/app/framework/KelAppFixture.h"

#include <QDockWidget>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTest>
#include <QToolBar>

namespace {

// {9FC124C8-2014-4832-8878-3489538D623F}
constexpr TGuid SectionGuid{
    0x9FC124C8, 0x2014, 0x4832, {0x88, 0x78, 0x34, 0x89, 0x53, 0x8D, 0x62, 0x3F}};

using TBytes = std::array<uint8_t, TKelPanelState::RecordSize>;

// Byte 0 holds the record size, 47. A docked record keeps the floating left at zero although 99
// was set. A floating record zeroes every byte from 22 on, where the docked side and width lie.
TEST(KelPanelState, TheGroupThatDoesNotApplyIsWrittenAsZeros) {
    TKelPanelState docked;
    docked.DockSide = TKelPanelState::DockLeft;
    docked.DockedWidth = 200;
    docked.FloatingLeft = 99;
    const TBytes dockedBytes = docked.ToBytes();
    EXPECT_EQ(dockedBytes[0], 47);
    EXPECT_EQ(dockedBytes[4], 1) << "visible";
    EXPECT_EQ(dockedBytes[6], 0) << "floating left not written";
    EXPECT_EQ(dockedBytes[22], TKelPanelState::DockLeft);
    EXPECT_EQ(dockedBytes[31], 200);

    TKelPanelState floating = docked;
    floating.Floating = true;
    const TBytes floatingBytes = floating.ToBytes();
    EXPECT_EQ(floatingBytes[5], 1);
    EXPECT_EQ(floatingBytes[6], 99);
    EXPECT_TRUE(std::all_of(floatingBytes.begin() + 22, floatingBytes.end(),
                            [](uint8_t b) { return b == 0; }));
}

// Shows a numbered text in the current language.
class TTextFrame : public TKelFrame {
public:
    TTextFrame() : Label(new QLabel(this)) {}
    void Localize() override { Label->setText(QString::fromStdString(GetLocalString(176))); }
    QLabel* Label;
};

class KelToolPanelTest : public KelAppFixture {
protected:
    KelToolPanelTest() {
        Application->CreateForm(MainForm);
        Application->CreateModule(ToolPanel);
        Application->LoadAllSettings();
        MainForm->show();
        // EXPECT rather than ASSERT, since a fixture constructor cannot return early.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    }

    static std::vector<uint8_t> Saved() {
        TKelMemoryStream stream;
        TKelSDFWriter writer(stream);
        ToolPanel->SaveSettings(writer);
        return stream.Bytes();
    }
    static void Load(std::vector<uint8_t> bytes) {
        TKelMemoryStream stream(std::move(bytes));
        TKelSDFReader reader(stream);
        ToolPanel->LoadSettings(reader);
    }
    // Wraps any bytes in a section under the panel's GUID, so records of the wrong size or content
    // can be loaded.
    static std::vector<uint8_t> Section(const void* record, size_t size) {
        TKelMemoryStream stream;
        TKelSDFWriter writer(stream);
        writer.WriteGuidNode(1, SectionGuid);
        writer.WriteBuffer(1, record, size);
        writer.EndNode();
        return stream.Bytes();
    }
};

TEST_F(KelToolPanelTest, FirstStartShowsThePanelDockedRightWithItsViewItem) {
    // First start: docked right, shown, 200 pixels wide and unable to float.
    EXPECT_EQ(MainForm->dockWidgetArea(ToolPanel->Panel), Qt::RightDockWidgetArea);
    EXPECT_TRUE(ToolPanel->Panel->isVisible());
    EXPECT_EQ(ToolPanel->Panel->widget()->width(), 200);
    EXPECT_FALSE(ToolPanel->Panel->features().testFlag(QDockWidget::DockWidgetFloatable));
    EXPECT_EQ(ToolPanel->Panel->windowTitle(), QStringLiteral("Tool Panel"));
    const QList<QAction*> view = MainForm->ViewMenuItem->actions();
    ASSERT_GE(view.size(), 2);
    // The panel's item is put first in the View menu, ahead of the Toolbars submenu.
    EXPECT_EQ(view[0], ToolPanel->VisibleMenuItem);
    EXPECT_EQ(view[1], MainForm->ToolbarsMenuItem->menuAction());
    EXPECT_EQ(ToolPanel->VisibleMenuItem->text(), QStringLiteral("Tool Panel"));
    Application->Idle();
    EXPECT_TRUE(ToolPanel->VisibleMenuItem->isChecked());
}

TEST_F(KelToolPanelTest, ViewItemFollowsThePanelAtTheNextIdleMoment) {
    ToolPanel->Panel->hide();
    // The item's check mark is refreshed only at the idle moment, not when the panel hides.
    EXPECT_TRUE(ToolPanel->VisibleMenuItem->isChecked()) << "not before the idle moment";
    Application->Idle();
    EXPECT_FALSE(ToolPanel->VisibleMenuItem->isChecked());

    // Triggering the item shows the panel at once; the check mark still waits for the next idle
    // moment.
    ToolPanel->VisibleMenuItem->trigger();
    EXPECT_TRUE(ToolPanel->IsPanelVisible());
    Application->Idle();
    EXPECT_TRUE(ToolPanel->VisibleMenuItem->isChecked());
}

TEST_F(KelToolPanelTest, StateRoundTripsIncludingTheLeftDock) {
    // Saves a hidden, left-docked panel, moves it back right and shows it, then loads: the saved
    // place and visibility must return.
    MainForm->addDockWidget(Qt::LeftDockWidgetArea, ToolPanel->Panel);
    ToolPanel->Panel->hide();
    const std::vector<uint8_t> left = Saved();
    MainForm->addDockWidget(Qt::RightDockWidgetArea, ToolPanel->Panel);
    ToolPanel->Panel->show();

    Load(left);
    EXPECT_EQ(MainForm->dockWidgetArea(ToolPanel->Panel), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(ToolPanel->IsPanelVisible());

    ToolPanel->Panel->show();
    MainForm->addDockWidget(Qt::RightDockWidgetArea, ToolPanel->Panel);
    // Saving and then loading the current state must change nothing.
    Load(Saved());
    EXPECT_EQ(MainForm->dockWidgetArea(ToolPanel->Panel), Qt::RightDockWidgetArea);
    EXPECT_TRUE(ToolPanel->IsPanelVisible());
}

TEST_F(KelToolPanelTest, RecordsOfAnotherSizeAreIgnored) {
    TKelPanelState hiddenLeft;
    hiddenLeft.Visible = false;
    hiddenLeft.DockSide = TKelPanelState::DockLeft;
    TBytes wrongField = hiddenLeft.ToBytes();
    // The size field says 48 while the block is 47 bytes long.
    wrongField[0] = 48;
    const TBytes good = hiddenLeft.ToBytes();
    const struct {
        const char* Name;
        std::vector<uint8_t> Section;
    } cases[] = {
        {"size field 48", Section(wrongField.data(), wrongField.size())},
        {"46-byte block", Section(good.data(), good.size() - 1)},
        {"top side, where the panel may not dock",
         [&] {
             // Correct in size, so only the dock side can make this record refused.
             TKelPanelState top = hiddenLeft;
             top.Visible = true;
             top.DockSide = TKelPanelState::DockTop;
             const TBytes bytes = top.ToBytes();
             return Section(bytes.data(), bytes.size());
         }()},
    };
    for (const auto& c : cases) {
        Load(c.Section);
        // None of the refused records moves or hides the panel, though each asked for hidden or
        // for the top.
        EXPECT_EQ(MainForm->dockWidgetArea(ToolPanel->Panel), Qt::RightDockWidgetArea) << c.Name;
        EXPECT_TRUE(ToolPanel->IsPanelVisible()) << c.Name;
    }
}

TEST_F(KelToolPanelTest, FramesAddedAtRunTimeShowTheCurrentLanguageAtOnce) {
    // The language is set before the frame exists, so the frame must localize as it is added
    // rather than wait for the next change.
    SetLanguage(1031);
    TTextFrame* frame = nullptr;
    ToolPanel->AddFrame(frame);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(ToolPanel->Panel->isAncestorOf(frame));
    EXPECT_TRUE(frame->GetControlsEnabled()) << "initialized";
    // String 176 in language 1031 is the same text as the panel's title.
    EXPECT_EQ(frame->Label->text(), QStringLiteral("Werkzeugpalette"));
    EXPECT_EQ(ToolPanel->Panel->windowTitle(), QStringLiteral("Werkzeugpalette"));
}

TEST_F(KelToolPanelTest, ToolbarSitsInTheToolFrameAtTheTopOfThePanel) {
    EXPECT_TRUE(ToolPanel->Panel->isAncestorOf(ToolPanel->Toolbar));
    EXPECT_EQ(ToolPanel->Toolbar, ToolPanel->Frame->Toolbar);
    // The tool frame's top edge sits right at the layout's top margin, so nothing comes above it.
    EXPECT_EQ(ToolPanel->Frame->mapTo(ToolPanel->Panel->widget(), QPoint(0, 0)).y(),
              ToolPanel->Panel->widget()->layout()->contentsMargins().top());
}

} // namespace
