/*
 * Checks that the rotation, flip and resize panels and the editor's status panels keep nothing of
 * a picture while no document is open. Shown reads the three tools' frames and the W, H, X and R
 * status labels, and names each part that still holds a picture's data, so an empty list means all
 * are clear. The test fills them by opening a file and selecting the flip and rotation tools,
 * closes it, then opens a second picture to see them fill again.
 */
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelFlipFrame.h"
#include "tools/KelFlipTool.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelResize2Frame.h"
#include "tools/KelResize2Tool.h"
#include "tools/KelRotationTool.h"
#include "tools/KelRotationToolFrame.h"

#include <QLabel>

namespace {

class NoDocumentPanelsTest : public KelToolWindowFixture {
protected:
    NoDocumentPanelsTest() {
        Rotation = ComponentOf<TKelRotationTool>();
        Flip = ComponentOf<TKelFlipTool>();
        Resize = ComponentOf<TKelResize2Tool>();
        EXPECT_TRUE(Rotation != nullptr && Flip != nullptr && Resize != nullptr);
    }
    // What still shows of a picture, each part named.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        const TKelRotationToolFrame& rotation = *Rotation->Frame;
        // One entry is added per non-null preview, so two filled previews give two "rotation
        // preview" entries.
        for (const auto& preview : rotation.Previews)
            if (preview)
                shown.emplace_back("rotation preview");
        // The angle field is checked twice, for its text and for being enabled, so a cleared field
        // that is still enabled is caught.
        if (!rotation.AngleRxSpinEdit->text().isEmpty())
            shown.push_back("angle " + rotation.AngleRxSpinEdit->text().toStdString());
        if (rotation.AngleRxSpinEdit->isEnabled())
            shown.emplace_back("angle field enabled");
        if (Flip->Frame->HorizontalPreview || Flip->Frame->VerticalPreview)
            shown.emplace_back("flip preview");
        for (const QSpinBox* field : {Resize->Frame->WidthEdit, Resize->Frame->HeightEdit})
            if (!field->text().isEmpty())
                shown.push_back("resize field " + field->text().toStdString());
        // Each label is named by its text alone, so a 40 x 30 picture gives "status 40" and
        // "status 30".
        for (const QLabel* panel : {GraphicsEditor->WStatusPanel, GraphicsEditor->HStatusPanel,
                                    GraphicsEditor->XStatusPanel, GraphicsEditor->RStatusPanel})
            if (!panel->text().isEmpty())
                shown.push_back("status " + panel->text().toStdString());
        return shown;
    }

    TKelRotationTool* Rotation = nullptr;
    TKelFlipTool* Flip = nullptr;
    TKelResize2Tool* Resize = nullptr;
};

TEST_F(NoDocumentPanelsTest, NothingOfAPictureShowsBeforeOneOpensOrAfterTheLastCloses) {
    Idle();
    EXPECT_EQ(Shown(), std::vector<std::string>{}) << "at start";

    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 40, 30))));
    // Flip is selected before rotation so that the flip preview is filled as well, and rotation,
    // selected last, stays active.
    Flip->Select();
    Idle();
    Rotation->Select();
    Idle();
    // Everything a picture fills is filled, so the test below can see it go.
    const std::vector<std::string> open = Shown();
    // find is used rather than equality, so repeated or further entries do not fail this check;
    // the missing part is named in the message.
    for (const char* part : {"rotation preview", "angle 0.0", "angle field enabled", "flip preview",
                             "resize field 40", "resize field 30", "status 40", "status 30"})
        EXPECT_NE(std::find(open.begin(), open.end(), part), open.end()) << part;

    Trigger(GraphicsEditor->CloseMenuItem);
    Idle();
    EXPECT_EQ(Document(), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{}) << "after the last close";

    // The next picture fills them again.
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "b.png", 20, 10))));
    Idle();
    // The second picture is 20 x 10, so the width field shows 20, the height panel 10, and the
    // angle is back at 0.0.
    EXPECT_EQ(Rotation->Frame->AngleRxSpinEdit->text(), QStringLiteral("0.0"));
    EXPECT_EQ(Resize->Frame->WidthEdit->text(), QStringLiteral("20"));
    EXPECT_EQ(GraphicsEditor->HStatusPanel->text(), QStringLiteral("10"));
}

} // namespace
