// The window's resize and flip give the same pixels as verlome-cli with the
// same operations on the same photo.
#include "app/framework/KelToolPanel.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelToolWindowFixture.h"
#include "tools/KelFlipFrame.h"
#include "tools/KelFlipTool.h"
#include "tools/KelPaintBox.h"
#include "tools/KelResize2Frame.h"
#include "tools/KelResize2Tool.h"

#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

using ToolsLikeCliTest = KelToolWindowFixture;

// Opens the sample photo and clicks through the window as a user would: the resize tool's button,
// its third preset button and Apply, then the flip tool and its horizontal-flip box. It saves
// through the Save As dialog, runs the command-line program with the same operations and compares
// the two files pixel for pixel.
TEST_F(ToolsLikeCliTest, ResizeAndFlipSavedAsPNGMatchTheCommandLineTool) {
    const fs::path photo = fs::path(VERLOME_SOURCE_DIR) / "samples" / "rocket.jpg";
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(photo)));
    auto* resize = ComponentOf<TKelResize2Tool>();
    auto* flip = ComponentOf<TKelFlipTool>();
    ASSERT_NE(resize, nullptr);
    ASSERT_NE(flip, nullptr);

    Click(ToolPanel->Toolbar->widgetForAction(resize->Button));
    Click(resize->Frame->ThirdTBXButton);
    Click(resize->Frame->ApplyButton);
    // The size is read back from the document after Apply rather than written into the test. The
    // command line then gets exactly the "WxH" the window produced, whatever size the third preset
    // picks.
    const int width = Document()->Image.Width();
    const int height = Document()->Image.Height();
    Click(ToolPanel->Toolbar->widgetForAction(flip->Button));
    Click(flip->Frame->FlipHorizontalPaintBox);

    const fs::path gui = Folder.Path() / "gui.png";
    // The answer is installed before SaveAsClick opens the modal dialog, so the lambda fills the
    // dialog in when it appears. WasAnswered afterwards proves the dialog was actually shown.
    const TModalAnswer<TKelSaveDialog> dialog([&gui](TKelSaveDialog& d) {
        d.SetFilterIndex(3);
        TypeFileName(d, Path(gui));
    });
    GraphicsEditor->SaveAsClick();
    ASSERT_TRUE(dialog.WasAnswered());
    ASSERT_TRUE(fs::is_regular_file(gui));

    const fs::path cli = Folder.Path() / "cli.png";
    QProcess program;
    program.start(QStringLiteral(VERLOME_BIN_DIR "/verlome-cli"),
                  {Path(photo), QStringLiteral("--resize"),
                   QStringLiteral("%1x%2").arg(width).arg(height), QStringLiteral("--flip-h"),
                   QStringLiteral("-o"), Path(cli)});
    // A run longer than 60 seconds fails the test instead of hanging it.
    ASSERT_TRUE(program.waitForFinished(60000));
    // On a nonzero exit the program's standard error is printed with the failure.
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    const QImage fromWindow(Path(gui));
    const QImage fromCli(Path(cli));
    ASSERT_EQ(fromWindow.size(), QSize(width, height));
    // Both images are converted to RGB888 first, so only pixel values are compared and not the
    // formats the two saved files happen to load in.
    EXPECT_EQ(fromWindow.convertToFormat(QImage::Format_RGB888),
              fromCli.convertToFormat(QImage::Format_RGB888));
}

} // namespace
