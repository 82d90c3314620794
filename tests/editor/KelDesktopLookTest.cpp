/*
 * Checks how the editor's main window looks on the desktop: the unsaved-changes mark in the title,
 * the hint over an empty workspace and its translation, the frame of the status values, and
 * command icons taken from the desktop's icon theme. DesktopLookTest runs on the editor fixture.
 * ThemeIconsTest builds its own application only after pointing Qt at a small icon theme in the
 * test folder, so the window's icons are looked up in that theme while the window is made.
 */
#include "core/KelLocalizer.h"
#include "demo/KelDemonstration.h"
#include "tests/editor/KelEditorFixture.h"
#include "view/KelGraphicsView.h"

#include <QIcon>
#include <QImage>
#include <QLabel>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class DesktopLookTest : public KelEditorFixture {
protected:
    // Being visible is not enough: the hint must also overlap the central widget's area, so a hint
    // placed off the workspace counts as not shown.
    static bool HintShows() {
        return GraphicsEditor->EmptyHint->isVisible() &&
               GraphicsEditor->EmptyHint->geometry().intersects(MainForm->centralWidget()->rect());
    }
};

TEST_F(DesktopLookTest, TheWindowMarksUnsavedChangesAndTheProgramTitleStaysPlain) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 40, 30))));
    // Each check follows Idle(), where the window's modified mark is expected to catch up with
    // Document()->Saved.
    Idle();
    EXPECT_FALSE(MainForm->isWindowModified());
    Document()->FlipHorizontal();
    Document()->Saved = false;
    Idle();
    EXPECT_TRUE(MainForm->isWindowModified());
    // "[*]" is Qt's placeholder for the modified mark, so the window title carries the file name
    // and the mark, while the application's own title never names a file.
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("a.png[*] - Verlome"));
    EXPECT_EQ(Application->GetTitle(), QStringLiteral("Verlome"));
    Document()->Saved = true;
    Idle();
    EXPECT_FALSE(MainForm->isWindowModified());
}

TEST_F(DesktopLookTest, TheEmptyWorkspaceSaysHowToStartInTheUsersLanguage) {
    ASSERT_NE(GraphicsEditor->EmptyHint, nullptr);
    EXPECT_TRUE(HintShows());
    EXPECT_EQ(GraphicsEditor->EmptyHint->text(),
              QStringLiteral("Open a photo with Ctrl+O, or drop one here"));
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 40, 30))));
    EXPECT_FALSE(GraphicsEditor->EmptyHint->isVisible());
    // With a photo open the hint takes no room: the view is as tall as the whole central widget.
    EXPECT_EQ(View()->height(), MainForm->centralWidget()->height()) << "the view has it all";
    Trigger(GraphicsEditor->CloseMenuItem);
    EXPECT_TRUE(HintShows());
    // The hint follows a language switch at once, without reopening anything; the later call
    // switches back before the test ends.
    SetLanguage(1031);
    EXPECT_EQ(GraphicsEditor->EmptyHint->text(),
              QString::fromUtf8("Öffnen Sie ein Foto mit Strg+O, oder ziehen Sie eines hierher"));
    SetLanguage(1033);
}

TEST_F(DesktopLookTest, EveryStatusValueHasTheSameFrame) {
    for (const QLabel* value :
         {GraphicsEditor->XStatusPanel, GraphicsEditor->YStatusPanel, GraphicsEditor->WStatusPanel,
          GraphicsEditor->HStatusPanel, GraphicsEditor->RStatusPanel, GraphicsEditor->GStatusPanel,
          GraphicsEditor->BStatusPanel})
        EXPECT_EQ(value->frameStyle(), QFrame::Panel | QFrame::Sunken) << value->width();
}

// An icon theme with only "document-open", in the test's folder, in use
// while the window is made.
class ThemeIconsTest : public KelAppFixture {
protected:
    // ThemeName and SearchPaths are default member initializers, so they capture Qt's theme
    // settings before this body changes them.
    ThemeIconsTest() {
        const fs::path theme = Folder.Path() / "icons" / "plain";
        fs::create_directories(theme / "16x16" / "actions");
        // A one-directory theme index for the 16x16 actions folder, which gets a single green
        // "document-open" icon below.
        std::ofstream(theme / "index.theme")
            << "[Icon Theme]\nName=plain\nDirectories=16x16/actions\n\n"
               "[16x16/actions]\nSize=16\nType=Fixed\n";
        QImage glyph(16, 16, QImage::Format_ARGB32);
        glyph.fill(Qt::green);
        glyph.save(
            QString::fromStdString((theme / "16x16" / "actions" / "document-open.png").string()));
        // The search path and theme name are set before the module is created, so the window's
        // commands find their icons in this theme.
        QIcon::setThemeSearchPaths({QString::fromStdString((Folder.Path() / "icons").string())});
        QIcon::setThemeName(QStringLiteral("plain"));
        Application->CreateModule<TModule>();
        // As a settings file that asks for no demonstration list at start.
        DemonstrationModule->ShowAtStartup = false;
        Application->LoadAllSettings();
    }
    ~ThemeIconsTest() override {
        // The application is destroyed first, so no window outlives the theme settings being put
        // back.
        Application.reset();
        QIcon::setThemeName(ThemeName);
        QIcon::setThemeSearchPaths(SearchPaths);
    }

    QString ThemeName = QIcon::themeName();
    QStringList SearchPaths = QIcon::themeSearchPaths();
};

TEST_F(ThemeIconsTest, CommandsTakeTheDesktopsIconsWhereItHasThemAndKeepOursElsewhere) {
    EXPECT_EQ(GraphicsEditor->OpenToolButton->icon().name(), QStringLiteral("document-open"));
    EXPECT_EQ(GraphicsEditor->OpenMenuItem->icon().name(), QStringLiteral("document-open"));
    // No undo icon in this theme: ours stands.
    EXPECT_FALSE(GraphicsEditor->UndoToolButton->icon().isNull());
    // A non-null icon with an empty name means the command kept an icon that did not come from the
    // theme.
    EXPECT_TRUE(GraphicsEditor->UndoToolButton->icon().name().isEmpty());
    EXPECT_FALSE(GraphicsEditor->ZoomInButton->icon().isNull());
}

} // namespace
