#include "app/framework/KelMainForm.h"

#include "app/framework/KelWindowPlacement.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "tests/app/framework/KelAppFixture.h"

#include <QDockWidget>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTest>
#include <QUrl>

namespace {

// Turns a list of actions into their texts, with "-" for each separator, so a whole menu compares
// as one list.
QStringList Texts(const QList<QAction*>& items) {
    QStringList texts;
    for (const QAction* item : items)
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return texts;
}

// Item handlers belong to QObjects, so items never call a receiver that is gone.
class TClickCounter : public QObject {
public:
    void Click() { ++Clicks; }
    int Clicks = 0;
};

// Creates the main form and then loads every stored setting; the tests read MainForm as it stands
// after both steps.
class KelMainFormTest : public KelAppFixture {
protected:
    KelMainFormTest() {
        Application->CreateForm(MainForm);
        Application->LoadAllSettings();
    }

    TClickCounter Counter;
};

TEST_F(KelMainFormTest, FrameLayoutWithEnglishTexts) {
    EXPECT_EQ(Texts(MainForm->menuBar()->actions()), (QStringList{"File", "View", "Help"}));
    EXPECT_EQ(Texts(MainForm->FileMenuItem->actions()), (QStringList{"-", "Exit"}));
    EXPECT_EQ(Texts(MainForm->ViewMenuItem->actions()), (QStringList{"Toolbars", "-", "Language"}));
    EXPECT_EQ(MainForm->menuBar()->windowTitle(), QStringLiteral("Menu"));
    EXPECT_TRUE(MainForm->HelpMenuItem->actions().isEmpty());
}

// A menu title or item of a thousand characters is shortened: the other
// menus stay on the menu bar, and a menu stays narrower than a screen.
TEST_F(KelMainFormTest, LongMenuTextsAreShortened) {
    MainForm->resize(800, 600);
    MainForm->show();
    // 4 + 996 characters make a title of 1000 characters, far wider than the 800-pixel window.
    MainForm->FileMenuItem->setTitle(QStringLiteral("File") + QString(996, u'x'));
    QAction* exit = MainForm->FileMenuItem->actions().back();
    exit->setText(QStringLiteral("Exit") + QString(996, u'x'));
    // Lets the pending layout and text changes run before anything is measured.
    ProcessEvents();
    const QString title = MainForm->FileMenuItem->menuAction()->text();
    EXPECT_TRUE(title.startsWith(QStringLiteral("File")));
    // A shortened title keeps its start and ends with the ellipsis character U+2026.
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
    EXPECT_TRUE(exit->text().endsWith(QChar(0x2026)));
    // The opened menu must stay at least 100 pixels narrower than the 800-pixel window.
    EXPECT_LE(MainForm->FileMenuItem->sizeHint().width(), 700);
    // Help, the last menu, must still have a place on the bar inside its right edge, so the long
    // File title has not pushed it off.
    const QRect help = MainForm->menuBar()->actionGeometry(MainForm->HelpMenuItem->menuAction());
    EXPECT_FALSE(help.isEmpty());
    EXPECT_LE(help.right(), MainForm->menuBar()->width());
}

TEST_F(KelMainFormTest, LanguageMenuListsEveryLanguageWithTheCurrentOneChecked) {
    const QList<QAction*> items = MainForm->LanguageMenuItem->actions();
    EXPECT_EQ(Texts(items), (QStringList{"Deutsch", "English", "Русский"}));
    QStringList checked;
    for (const QAction* item : items) {
        if (item->isChecked())
            checked << item->text();
    }
    EXPECT_EQ(checked, QStringList{"English"});
}

TEST_F(KelMainFormTest, CommandItemsLandWhereTheyAreAsked) {
    QAction* help = MainForm->HelpMenuItem->menuAction();
    // Arguments: text, keys, receiver, handler, glyph index (-1 for none), parent (null for the
    // menu bar) and the item to insert before. With no before item the item is appended, so "Bar"
    // ends up after Help.
    MainForm->CreateCommandItem(QStringLiteral("Bar"), {}, &Counter, &TClickCounter::Click, -1);
    MainForm->CreateCommandItem(QStringLiteral("Before Help"), {}, &Counter, &TClickCounter::Click,
                                -1, nullptr, help);
    // A "before" item of another parent: appended.
    MainForm->CreateCommandItem(QStringLiteral("Last"), {}, &Counter, &TClickCounter::Click, -1,
                                MainForm->FileMenuItem, help);
    MainForm->CreateSubmenuItem(QStringLiteral("Edit"), nullptr,
                                MainForm->ViewMenuItem->menuAction());
    // File already opens with a separator, so inserting another before Exit gives two in a row.
    MainForm->CreateSeparatorItem(MainForm->FileMenuItem, MainForm->ExitMenuItem);

    // Edit went before View and "Before Help" before Help, while Bar, appended, stays last.
    EXPECT_EQ(Texts(MainForm->menuBar()->actions()),
              (QStringList{"File", "Edit", "View", "Before Help", "Help", "Bar"}));
    EXPECT_EQ(Texts(MainForm->FileMenuItem->actions()), (QStringList{"-", "-", "Exit", "Last"}));
}

TEST_F(KelMainFormTest, CommandItemCallsItsHandlerAndShowsItsGlyphAndKeys) {
    // Glyph 1 gives the item an icon, while -1 in the next call leaves it without one.
    QAction* open =
        MainForm->CreateCommandItem(QStringLiteral("Open"), {QKeySequence(Qt::CTRL | Qt::Key_O)},
                                    &Counter, &TClickCounter::Click, 1, MainForm->FileMenuItem);
    QAction* plain = MainForm->CreateCommandItem(QStringLiteral("Plain"), {}, &Counter,
                                                 &TClickCounter::Click, -1, MainForm->FileMenuItem);
    open->trigger();
    EXPECT_EQ(Counter.Clicks, 1);
    EXPECT_FALSE(open->icon().isNull());
    EXPECT_TRUE(plain->icon().isNull());
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

TEST_F(KelMainFormTest, StandardShortcutsFollowTheProgramsOwn) {
    // The program's own Ctrl+Y comes first and the platform's Redo keys follow. Ctrl+Y appears
    // once even where the platform's Redo already holds it.
    const QList<QKeySequence> redo =
        TMainForm::ShortcutWithStandard(QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo);
    ASSERT_FALSE(redo.isEmpty());
    EXPECT_EQ(redo.first(), QKeySequence(Qt::CTRL | Qt::Key_Y));
    EXPECT_TRUE(redo.contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
    EXPECT_EQ(redo.count(QKeySequence(Qt::CTRL | Qt::Key_Y)), 1);
}

TEST_F(KelMainFormTest, ToolbarToggleFollowsItsToolbar) {
    MainForm->show();
    // The toolbar's visibility is only checked once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    // CreateToolbar also adds a checkable item, named after the toolbar, to the Toolbars submenu.
    QToolBar* toolbar = MainForm->CreateToolbar(QStringLiteral("Standard"));
    ProcessEvents();
    EXPECT_TRUE(toolbar->isVisible());
    ASSERT_EQ(MainForm->ToolbarsMenuItem->actions().size(), 1);
    QAction* toggle = MainForm->ToolbarsMenuItem->actions().first();
    EXPECT_EQ(toggle->text(), QStringLiteral("Standard"));
    EXPECT_EQ(MainForm->toolBarArea(toolbar), Qt::TopToolBarArea);
    EXPECT_TRUE(toggle->isChecked());

    // Hiding the toolbar unchecks its item at once, with no idle moment in between. Triggering the
    // item shows the toolbar again.
    toolbar->hide();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_TRUE(toggle->isChecked());
}

TEST_F(KelMainFormTest, ToolButtonsTakeCaptionTooltipGlyphAndPlace) {
    QToolBar* toolbar = MainForm->CreateToolbar(QStringLiteral("Standard"));
    QAction* second = nullptr;
    QAction* first = nullptr;
    // Arguments: toolbar, image list, button to insert before, caption, glyph index, receiver,
    // handler, and an out parameter that receives the new action. A null list still gives glyph 1
    // an icon.
    MainForm->CreateToolButton(toolbar, nullptr, nullptr, QStringLiteral("Save"), 2, &Counter,
                               &TClickCounter::Click, second);
    // Inserted before Save, so Open comes first although it was made second. The caption doubles
    // as the tooltip.
    MainForm->CreateToolButton(toolbar, nullptr, second, QStringLiteral("Open"), 1, &Counter,
                               &TClickCounter::Click, first);
    EXPECT_EQ(Texts(toolbar->actions()), (QStringList{"Open", "Save"}));
    EXPECT_EQ(first->toolTip(), QStringLiteral("Open"));
    EXPECT_FALSE(first->icon().isNull());
    first->trigger();
    EXPECT_EQ(Counter.Clicks, 1);

    // An empty list given in place of the default one leaves even glyph 1 without an icon.
    TKelImageList none;
    QAction* bare = nullptr;
    MainForm->CreateToolButton(toolbar, &none, nullptr, QStringLiteral("Bare"), 1, &Counter,
                               &TClickCounter::Click, bare);
    EXPECT_TRUE(bare->icon().isNull()) << "the given list has no glyph 1";
}

TEST_F(KelMainFormTest, NamedGlyphsAreAppendedAndUnknownOnesGiveMinusOne) {
    // Glyphs 1, 2, 3, 8 and 9 must be present from the start, and the list holds 10 before any
    // name is asked for.
    for (const int index : {1, 2, 3, 8, 9})
        EXPECT_FALSE(MainForm->GetImages().Icon(index).isNull()) << index;
    const int count = MainForm->GetImages().Count();
    EXPECT_EQ(count, 10);
    const char* names[] = {"PrevImage", "NextImage", "ZoomIn", "ZoomOut", "ActualSize",
                           "BestFit",   "Rotation",  "Resize", "Flip"};
    // Each known name, asked for once, is appended in turn: the first gets index 10, the second
    // 11, and the ninth 18.
    int expected = count;
    for (const char* name : names) {
        EXPECT_EQ(MainForm->GetImageIndex(QString::fromLatin1(name)), expected) << name;
        const QIcon icon = MainForm->GetImages().Icon(expected++);
        // Drawn from the vector source at any size, so sharp at any scale.
        EXPECT_EQ(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32)) << name;
    }
    // An unknown name gives -1 and adds nothing, so the count stays at 19: ten built in plus nine
    // named.
    EXPECT_EQ(MainForm->GetImageIndex(QStringLiteral("NoSuchGlyph")), -1);
    EXPECT_EQ(MainForm->GetImages().Count(), expected);
}

TEST_F(KelMainFormTest, SettingsSectionIsByteForByteTheKnownLayout) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    // Writes the form's section into memory so its bytes can be compared whole.
    MainForm->SaveSettings(writer);

    std::vector<uint8_t> expected{0xD5, 0x01, 0x0D, 0x10, 0xFF, 0xD7, 0xF6, 0x7A,
                                  0x8B, 0x61, 0xD9, 0x41, 0x88, 0x2E, 0x41, 0x9D,
                                  0x50, 0x0D, 0xF2, 0x8B, 0x55, 0x02, 0x0E, 0x2C};
    // The window-placement record depends on where the window stands, so it is captured at run
    // time and spliced between the fixed bytes before and after it.
    const auto placement = TKelWindowPlacement::Capture(*MainForm).ToBytes();
    expected.insert(expected.end(), placement.begin(), placement.end());
    expected.insert(expected.end(), {0x55, 0x01, 0x05, 0x04, 0x09, 0x04, 0x00, 0x00, 0x00});
    EXPECT_EQ(stream.Bytes(), expected);
}

TEST_F(KelMainFormTest, StoredLanguageIsAppliedWhenSettingsLoad) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    // Builds a section by hand: a GUID node holding the language integer, then the node's end.
    writer.WriteGuidNode(
        1, TGuid{0x7AF6D7FF, 0x618B, 0x41D9, {0x88, 0x2E, 0x41, 0x9D, 0x50, 0x0D, 0xF2, 0x8B}});
    // High bits beyond the 16-bit id are dropped.
    writer.WriteInteger(1, 0x10000 + 1031);
    writer.EndNode();
    // Rewinds, so the reader starts at the first byte written.
    stream.Seek(0);
    TKelSDFReader reader(stream);
    MainForm->LoadSettings(reader);
    // 0x10000 + 1031 leaves 1031 once the bits above 16 are dropped. The File menu is retitled in
    // that language at once.
    EXPECT_EQ(Localizer()->GetCurrentLanguageId(), 1031);
    EXPECT_EQ(MainForm->FileMenuItem->title(), QStringLiteral("Datei"));
}

TEST_F(KelMainFormTest, DroppedFilesPassOnlyAnExistingFirstFile) {
    const std::filesystem::path one = Folder.Write("one.jpg", "1");
    const std::filesystem::path two = Folder.Write("two.jpg", "2");
    // Turns a path into a local-file URL for the drag's data.
    const auto url = [](const std::filesystem::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    };
    // In these cases only the first URL is passed on, and only when it names an existing regular
    // file; a good later entry does not rescue a bad first one.
    const struct {
        const char* Name;
        QList<QUrl> Urls;
        QStringList Expected;
    } cases[] = {
        {"three files", {url(one), url(two), url(one)}, {QString::fromStdString(one.string())}},
        {"a folder", {url(Folder.Path()), url(one)}, {}},
        {"a missing file", {url(Folder.Path() / "gone.jpg"), url(one)}, {}},
        {"no local file", {QUrl(QStringLiteral("https://example.org/a.jpg"))}, {}},
    };
    for (const auto& c : cases) {
        QStringList passed;
        // Replaced for every case, so each case collects only its own drop.
        MainForm->OnDropFile = [&](const QString& fileName) { passed << fileName; };
        QMimeData data;
        data.setUrls(c.Urls);
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(MainForm, &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(MainForm, &drop);
        EXPECT_EQ(passed, c.Expected) << c.Name;
        // The drop is accepted even when nothing is passed on, as long as a handler is set.
        EXPECT_TRUE(drop.isAccepted()) << c.Name;
    }
}

// Nobody to take the file (a host's plug-in image is open): the pointer
// says no, and a drop goes nowhere.
TEST_F(KelMainFormTest, WithoutADropHandlerTheWindowRefusesDrops) {
    // With no handler, both the drag's entry and the drop are refused, even for an existing file.
    MainForm->OnDropFile = nullptr;
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(Folder.Write("a.jpg", "1").string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &drop);
    EXPECT_FALSE(drop.isAccepted());
}

TEST_F(KelMainFormTest, F10OpensTheFirstMenu) {
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    // F10 activates the menu bar on its first menu and opens it. The popup is closed afterwards so
    // it is not left open.
    QTest::keyClick(MainForm, Qt::Key_F10);
    EXPECT_EQ(MainForm->menuBar()->activeAction(), MainForm->FileMenuItem->menuAction());
    EXPECT_TRUE(MainForm->FileMenuItem->isVisible());
    MainForm->FileMenuItem->close();
}

TEST_F(KelMainFormTest, ExitClosesTheWindow) {
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    // Triggering the Exit item closes the window, leaving it hidden.
    MainForm->ExitMenuItem->trigger();
    EXPECT_FALSE(MainForm->isVisible());
}

} // namespace
