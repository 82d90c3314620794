/*
 * Checks the assembled program that TModule builds: the order in which it creates its fifteen
 * components, the settings file written on exit and read on the next start, the captions the
 * language menu switches, how a failing creation step is reported, and the demonstration list a
 * fresh start shows. Each test starts from the fixture's fresh application and empty settings
 * folder, then calls CreateProgram, which builds the module and replaces the demonstration chooser
 * with a recorder so no dialog waits for a user. RunUntilClosed drives the real event loop.
 * Captions reads every menu, toolbar and panel title in a fixed order, so two languages can be
 * compared item by item.
 */
#include "app/Model.h"

#include "app/framework/KelMainForm.h"
#include "app/framework/KelToolPanel.h"
#include "core/KelFileStream.h"
#include "core/KelLanguageFile.h"
#include "core/KelSDFReader.h"
#include "demo/KelDemoEditor.h"
#include "demo/KelDemonstration.h"
#include "editor/KelGraphicsEditor.h"
#include "info/KelAbout.h"
#include "info/KelHelp.h"
#include "info/KelSystemInfo.h"
#include "print/KelGraphicsPrint.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/app/framework/KelLoggingModule.h"
#include "tools/KelFlipTool.h"
#include "tools/KelOriginalImageTool.h"
#include "tools/KelResize2Tool.h"
#include "tools/KelRotationTool.h"
#include "tools/KelScrollTool.h"
#include "view/KelScreenCursors.h"

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include <stdexcept>

namespace {

// {7AF6D7FF-618B-41D9-882E-419D500DF28B}, {9FC124C8-2014-4832-8878-3489538D623F}
constexpr TGuid MainWindowGuid{
    0x7AF6D7FF, 0x618B, 0x41D9, {0x88, 0x2E, 0x41, 0x9D, 0x50, 0x0D, 0xF2, 0x8B}};
// These are the node keys the settings file is searched for. The main window's node carries the
// language as integer 1, and the tool panel must have written a node of its own.
constexpr TGuid ToolPanelGuid{
    0x9FC124C8, 0x2014, 0x4832, {0x88, 0x78, 0x34, 0x89, 0x53, 0x8D, 0x62, 0x3F}};

// Makes a toolbar captioned with string 24 ("Edit"), re-captioned on every
// language change.
class TToolbarModule : public TKelModule {
public:
    // It is created through the application like the other modules, so MainForm must already
    // exist. Its toolbar is added to the main form, and its toggle then comes last in the Toolbars
    // menu.
    TToolbarModule() : Toolbar(MainForm->CreateToolbar(Caption())) {}
    // Called on each language change. Without it, the toolbar and its toggle would keep the
    // caption of the language they were created in.
    void Localize() override { Toolbar->setWindowTitle(Caption()); }
    static QString Caption() { return QString::fromStdString(GetLocalString(24)); }
    QToolBar* Toolbar;
};

// Adds to the fixture the helpers that start the full program and read its captions. The static
// helpers work on the globals MainForm, ToolPanel and DemonstrationModule, which the program sets
// while it is created.
class ModelTest : public KelAppFixture {
protected:
    // The list of demonstrations a fresh start shows is noted in ListShown
    // instead of waiting for a user.
    void CreateProgram() {
        // Builds the whole program; the asserts after it stop the test if any of those globals was
        // left unset.
        Application->CreateModule<TModule>();
        ASSERT_NE(MainForm, nullptr);
        ASSERT_NE(ToolPanel, nullptr);
        ASSERT_NE(DemonstrationModule, nullptr);
        // Records whether the program plugged in a chooser of its own before the recorder replaces
        // it; the component order test checks this flag.
        ListPlugged = static_cast<bool>(DemonstrationModule->ChooseDemonstration);
        ListShown.clear();
        // The recorder notes each folder it is asked about and returns an empty result, so nothing
        // is chosen and startup goes on.
        DemonstrationModule->ChooseDemonstration = [this](const std::filesystem::path& folder) {
            ListShown.push_back(folder);
            return std::optional<std::filesystem::path>();
        };
    }
    bool ListPlugged = false;
    std::vector<std::filesystem::path> ListShown;
    // Runs the program until its main window is closed from inside the loop.
    int RunUntilClosed(const std::function<void()>& whileRunning = {}) {
        // The single shot fires only once Run has started the loop, so whileRunning acts on a
        // fully started program; closing the main window is what ends Run.
        QTimer::singleShot(0, MainForm, [whileRunning] {
            if (whileRunning)
                whileRunning();
            MainForm->close();
        });
        // Run's result is the exit code; the first-run test expects 0.
        return Application->Run();
    }
    // Every caption the frame shows, in a fixed order.
    static const QAction* DemoEditorItem() {
        // Finds the demo editor module by its type among the components, so Captions can skip its
        // item; returns nullptr if there is none.
        for (int i = 0; i < KelApplication()->GetComponentCount(); ++i)
            if (auto* module =
                    dynamic_cast<TKelDemoEditorModule*>(KelApplication()->GetComponent(i)))
                return module->DemoEditorMenuItem;
        return nullptr;
    }
    static QStringList Captions() {
        // Order: the menu bar title, then each menu's title followed depth-first by its item texts
        // and submenus, then the tool panel title. Separators, the demo editor item and the plain
        // items of the menu titled with string 41 in the current language are left out.
        QStringList captions{MainForm->menuBar()->windowTitle()};
        const std::function<void(const QMenu&)> walk = [&](const QMenu& menu) {
            captions << menu.title();
            for (const QAction* item : menu.actions()) {
                if (item->menu() != nullptr)
                    walk(*item->menu());
                // The demo editor's hidden item keeps its English text.
                else if (!item->isSeparator() && item != DemoEditorItem() &&
                         menu.title() != Text(41))
                    captions << item->text();
            }
        };
        // Menu bar actions without a menu of their own count with their own text.
        for (const QAction* item : MainForm->menuBar()->actions()) {
            if (item->menu() != nullptr)
                walk(*item->menu());
            else
                captions << item->text();
        }
        captions << ToolPanel->Panel->windowTitle();
        return captions;
    }
    // The file is read once per process from the built Languages folder; a missing string fails
    // the language test's check that no expected caption is empty.
    static QString German(int number) {
        static const TKelLanguageFile file(std::filesystem::path(VERLOME_BIN_DIR) / "Languages" /
                                           "Deutsch.ini");
        return QString::fromStdString(file.ReadString("Strings", std::to_string(number)));
    }
};

// The positions are fixed: the data module at 0, then the editor, main form, scroll tool, info,
// print, help, demonstrations, demo editor, about, tool panel and three tools. A change to the
// creation order in TModule must move these indices with it.
TEST_F(ModelTest, ComponentsAreCreatedInTheirFixedOrder) {
    CreateProgram();
    ASSERT_EQ(Application->GetComponentCount(), 15);
    EXPECT_NE(dynamic_cast<TModule*>(Application->GetComponent(0)), nullptr);
    EXPECT_EQ(Application->GetComponent(1), GraphicsEditor);
    EXPECT_EQ(Application->GetComponent(2), MainForm) << "made by the editor";
    EXPECT_NE(dynamic_cast<TKelScrollTool*>(Application->GetComponent(3)), nullptr)
        << "made by the editor";
    EXPECT_NE(dynamic_cast<TKelSystemInfoModule*>(Application->GetComponent(4)), nullptr);
    EXPECT_NE(dynamic_cast<TKelGraphicsPrintModule*>(Application->GetComponent(5)), nullptr);
    EXPECT_NE(dynamic_cast<TKelHelp*>(Application->GetComponent(6)), nullptr);
    EXPECT_EQ(Application->GetComponent(7), DemonstrationModule);
    EXPECT_EQ(DemonstrationModule->DemoFolder, GraphicsEditor->ImagesFolder);
    // The command in the menu bar, the list behind it.
    ASSERT_NE(DemonstrationModule->DemoMenuItem, nullptr);
    EXPECT_TRUE(DemonstrationModule->DemoMenuItem->isVisible());
    // ListPlugged was read before CreateProgram swapped in the recorder, so it reflects the
    // program's own chooser.
    EXPECT_TRUE(ListPlugged);
    // The demo editor: a hidden item before the separator above Exit.
    auto* demoEditor = dynamic_cast<TKelDemoEditorModule*>(Application->GetComponent(8));
    ASSERT_NE(demoEditor, nullptr);
    ASSERT_NE(demoEditor->DemoEditorMenuItem, nullptr);
    EXPECT_FALSE(demoEditor->DemoEditorMenuItem->isVisible());
    const QList<QAction*> fileItems = MainForm->FileMenuItem->actions();
    const qsizetype demoAt = fileItems.indexOf(demoEditor->DemoEditorMenuItem);
    ASSERT_GE(demoAt, 0);
    // value() yields a null pointer past the end, so a demo item placed last fails this comparison
    // instead of crashing.
    EXPECT_EQ(fileItems.value(demoAt + 1), MainForm->FileMenuSeparator);
    auto* about = dynamic_cast<TKelAbout*>(Application->GetComponent(9));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->GetAboutInfo().PictureName, QStringLiteral("About"));
    EXPECT_EQ(about->GetAboutInfo().Rows.size(), ProgramAboutInfo().size());
    EXPECT_EQ(Application->GetComponent(10), ToolPanel);
    EXPECT_NE(dynamic_cast<TKelOriginalImageTool*>(Application->GetComponent(11)), nullptr);
    auto* rotation = dynamic_cast<TKelRotationTool*>(Application->GetComponent(12));
    ASSERT_NE(rotation, nullptr);
    // Rotation is the tool active at start.
    EXPECT_EQ(GraphicsEditor->ActiveTool, rotation);
    auto* resize = dynamic_cast<TKelResize2Tool*>(Application->GetComponent(13));
    ASSERT_NE(resize, nullptr);
    auto* flip = dynamic_cast<TKelFlipTool*>(Application->GetComponent(14));
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(Application->GetMainWindow(), MainForm);
    EXPECT_NE(ToolPanel->Panel->titleBarWidget(), nullptr) << "no caption while docked";
    const QList<QAction*> standard = GraphicsEditor->StandardToolbar->actions();
    // size() - 2: the original image button is the last action and the separator sits right before
    // it; fewer than two actions would make at() fail.
    EXPECT_TRUE(standard.at(standard.size() - 2)->isSeparator())
        << "before the original image button";
    // Rotation, a blank 8 pixels wide, resize, another blank, flip.
    const QList<QAction*> tools = ToolPanel->Toolbar->actions();
    ASSERT_EQ(tools.size(), 5);
    EXPECT_EQ(tools.at(0), rotation->Button);
    // The blanks are widget actions, so their widgets' width of 8 pixels is what gets checked.
    EXPECT_EQ(ToolPanel->Toolbar->widgetForAction(tools.at(1))->width(), 8);
    EXPECT_EQ(tools.at(2), resize->Button);
    EXPECT_EQ(ToolPanel->Toolbar->widgetForAction(tools.at(3))->width(), 8);
    EXPECT_EQ(tools.at(4), flip->Button);
    EXPECT_TRUE(GraphicsEditor->ImagesFolder.ends_with("/Images/"));
    EXPECT_EQ(ScreenCursors().Get(HandCursor).shape(), Qt::OpenHandCursor);
}

// The fixture's config folder starts empty, so the settings folder does not exist yet; the exit
// must create both the folder and the file.
TEST_F(ModelTest, FirstRunStartsFromDefaultsAndExitCreatesTheSettingsFile) {
    const std::filesystem::path fileName = Application->GetSettingsFileName();
    ASSERT_FALSE(std::filesystem::exists(fileName.parent_path()));
    CreateProgram();
    EXPECT_EQ(RunUntilClosed(), 0);

    ASSERT_TRUE(std::filesystem::is_regular_file(fileName));
    TKelSDFReader reader(
        std::make_unique<TKelFileStream>(fileName.string(), TKelFileMode::OpenRead));
    ASSERT_TRUE(reader.FindGuidNode(1, MainWindowGuid));
    int32_t language = 0;
    EXPECT_TRUE(reader.ReadInteger(1, language));
    // 1033 is the fixture's base language, so a first run saves it unchanged.
    EXPECT_EQ(language, 1033);
    reader.LeaveNode();
    // LeaveNode returns to the top level, where the tool panel's node is searched.
    EXPECT_TRUE(reader.FindGuidNode(1, ToolPanelGuid));
}

// The first run switches to Russian and docks the panel left while running, so the exit save
// records both. The second application is set back to 1033 and must return to 1049 and the left
// dock through LoadAllSettings alone.
TEST_F(ModelTest, TheNextRunStartsInTheLanguageAndDockOfTheLast) {
    CreateProgram();
    RunUntilClosed([] {
        SetLanguage(1049);
        MainForm->addDockWidget(Qt::LeftDockWidgetArea, ToolPanel->Panel);
    });
    const QStringList russian = Captions();

    // The old application goes before the new one is made, so its components unsubscribe from the
    // localizer first.
    Application.reset();
    Application = std::make_unique<TKelApplication>();
    // Resets the global language, so the check below proves that the settings restored it.
    SetLanguage(1033);
    CreateProgram();
    Application->LoadAllSettings();
    // Lets the calls posted while loading run before the checks.
    ProcessEvents();
    EXPECT_EQ(Localizer()->GetCurrentLanguageId(), 1049);
    EXPECT_EQ(Captions(), russian);
    EXPECT_EQ(MainForm->dockWidgetArea(ToolPanel->Panel), Qt::LeftDockWidgetArea);
}

TEST_F(ModelTest, TheLanguageMenuSwitchesEveryCaption) {
    CreateProgram();
    TToolbarModule* toolbarModule = nullptr;
    // Added after the program, so its toggle is the last item of the Toolbars menu and its caption
    // is among those Captions reads.
    Application->CreateModule(toolbarModule);
    Application->LoadAllSettings();
    ProcessEvents();
    const QStringList english = Captions();
    QAction* toggle = MainForm->ToolbarsMenuItem->actions().last();
    EXPECT_EQ(toggle->text(), QStringLiteral("Edit"));

    QAction* deutsch = nullptr;
    for (QAction* item : MainForm->LanguageMenuItem->actions()) {
        // Language items carry their language id as data; 1031 selects German.
        if (item->data().toUInt() == 1031)
            deutsch = item;
    }
    ASSERT_NE(deutsch, nullptr);
    // Triggered as a user click would be; ProcessEvents then runs what the switch deferred.
    deutsch->trigger();
    ProcessEvents();

    // String numbers in the order the captions show; -n: string n with "...".
    const std::vector<int> numbers{161, 10,  -12, 15,  -16, 13,  -21, 23,  24,  25,  168,
                                   26,  169, 34,  98,  99,  166, 178, 176, 163, 162, 24,
                                   41,  37,  46,  128, 165, 131, 47,  107, 176};
    QStringList expected;
    for (const int number : numbers)
        expected << (number < 0 ? German(-number) + QStringLiteral("...") : German(number));
    EXPECT_EQ(Captions(), expected);
    ASSERT_EQ(english.size(), expected.size());
    // Each German caption must differ from its English one, which catches a caption that Localize
    // leaves untranslated.
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_FALSE(expected[i].isEmpty()) << i;
        // "Standard" and "Info" are German words too.
        if (numbers[static_cast<size_t>(i)] != 162 && numbers[static_cast<size_t>(i)] != 107) {
            EXPECT_NE(expected[i], english[i]) << i;
        }
    }
    EXPECT_EQ(toggle->text(), German(24)) << "renamed after its toolbar";
    // Exactly one item may be checked, so the switch must uncheck the previous language.
    int checked = 0;
    for (const QAction* item : MainForm->LanguageMenuItem->actions())
        checked += item->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(deutsch->isChecked());
    // The fixture hooked SetFormattingLocale into the localizer, so switching to German also moves
    // the default QLocale.
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_DE"));
}

TEST_F(ModelTest, RussianTextsDifferFromTheEnglishOnes) {
    CreateProgram();
    Application->LoadAllSettings();
    const QStringList english = Captions();
    SetLanguage(1049);
    ProcessEvents();
    const QStringList russian = Captions();
    ASSERT_EQ(russian.size(), english.size());
    // Unlike the German test, there are no exceptions here: every Russian caption must differ from
    // its English one.
    for (int i = 0; i < english.size(); ++i) {
        EXPECT_FALSE(russian[i].isEmpty()) << i;
        EXPECT_NE(russian[i], english[i]) << i;
    }
    EXPECT_EQ(MainForm->FileMenuItem->title(), QStringLiteral("Файл"));
}

// Creates a component from its constructor, then fails.
class TFailingModule : public QObject {
public:
    // Set by CreateModule during construction, before the throw, so the test can find what the
    // failed module left behind.
    static inline QObject* Inner = nullptr;
    TFailingModule() {
        KelApplication()->CreateModule(Inner);
        throw std::runtime_error("probe failed");
    }
};

// The module's creation steps run in order. The second step throws from a constructor nested in
// CreateModule, the error reaches OnException instead of the test, and the remaining steps are
// skipped.
TEST_F(ModelTest, AFailingModuleStopsTheModuleSetAndIsReported) {
    std::string reported;
    Application->OnException = [&](const std::exception& error) { reported = error.what(); };
    bool laterStepRan = false;
    TCallLog log;
    TLoggingModule* made = nullptr;
    TFailingModule* failing = nullptr;
    TModule* module = nullptr;
    Application->CreateModule(module, std::vector<TModule::TCreationStep>{
                                          [&] { Application->CreateModule(made, log, "A"); },
                                          [&] { Application->CreateModule(failing); },
                                          [&] { laterStepRan = true; },
                                      });

    EXPECT_EQ(reported, "probe failed");
    EXPECT_FALSE(laterStepRan);
    // The failed creation leaves the caller's reference null.
    EXPECT_EQ(failing, nullptr);
    // The data module, the module made before, and what the failed one made.
    EXPECT_EQ(Application->GetComponentCount(), 3);
    EXPECT_EQ(Application->GetComponent(1), made);
    EXPECT_EQ(Application->GetComponent(2), TFailingModule::Inner);
}

// A fresh start shows the list of demonstrations once the window is up; a
// settings file can turn that off.
TEST_F(ModelTest, AFreshStartShowsTheDemonstrationList) {
    // Each pass rebuilds the application, so the recorder starts empty and ShowAtStartup starts
    // from its default.
    for (const bool fresh : {true, false}) {
        Application.reset();
        Application = std::make_unique<TKelApplication>();
        CreateProgram();
        if (!fresh)
            DemonstrationModule->ShowAtStartup = false;
        Application->LoadAllSettings();
        ProcessEvents();
        if (fresh) {
            // The list is shown exactly once, and for the demo folder.
            ASSERT_EQ(ListShown.size(), 1U);
            EXPECT_EQ(ListShown[0], DemonstrationModule->DemoFolder);
        } else {
            EXPECT_TRUE(ListShown.empty());
        }
    }
}

} // namespace
