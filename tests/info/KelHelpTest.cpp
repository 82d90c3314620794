/*
 * Tests the help module: the page name for each help context, the language folder for a language
 * id, and the opening of pages through a recording URL opener with English fallback. It also
 * covers the message boxes shown when a page is missing or the opener refuses, the menu layout and
 * captions, the settings node holding the getting-started flag, and the deferred one-time
 * getting-started page. The fixture creates the main form and the help module on a temporary help
 * folder and initializes both before writing the pages. Each test sees the opener's calls in
 * Opened and can make it refuse through Accepts.
 */
#include "info/KelHelp.h"

#include "app/framework/KelMainForm.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "info/KelUrlOpener.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelModalAnswer.h"

#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <vector>

namespace {

// {3F084D7D-FB21-44A5-BA4F-B6FF3AE0B41D}
constexpr TGuid HelpGuid{
    0x3F084D7D, 0xFB21, 0x44A5, {0xBA, 0x4F, 0xB6, 0xFF, 0x3A, 0xE0, 0xB4, 0x1D}};

// A context with no page of its own, 7 here, gets the contents page.
TEST(KelHelpPages, EachContextHasItsPage) {
    const struct {
        int Context;
        const char* Page;
    } cases[] = {{HelpContents, "index.html"},
                 {HelpGettingStarted, "getting-started.html"},
                 {HelpTechnicalSupport, "support.html"},
                 {HelpInfo, "info.html"},
                 {7, "index.html"}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpPageName(c.Context), c.Page) << c.Context;
}

// 2057 gets the same folder as 1033. Ids without a listed language, 0 and 0x7FFF, fall back to en.
TEST(KelHelpPages, TheLanguageFolderIsTheLanguagePartOfTheLocale) {
    const struct {
        uint16_t Id;
        const char* Folder;
    } cases[] = {{1033, "en"}, {2057, "en"}, {1031, "de"},  {1036, "fr"},
                 {1049, "ru"}, {0, "en"},    {0x7FFF, "en"}};
    for (const auto& c : cases)
        EXPECT_EQ(HelpLanguageFolder(c.Id), c.Folder) << c.Id;
}

class KelHelpTest : public KelAppFixture {
protected:
    // The pages are written after Initialize, so each command must look for its file when it runs,
    // not at start-up.
    KelHelpTest() {
        Application->CreateForm(MainForm);
        Application->CreateModule(Help);
        Help->SetHelpFile(Folder.Path() / "help");
        Help->Initialize();
        MainForm->Initialize();
        for (const char* page : {"en/index.html", "en/getting-started.html", "en/support.html",
                                 "en/info.html", "de/index.html", "de/getting-started.html",
                                 "de/support.html", "de/info.html", "ru/index.html"})
            Folder.Write(std::filesystem::path("help") / page, "<title>page</title>");
    }
    ~KelHelpTest() override { SetUrlOpener({}); }

    // The local-file URL the opener is expected to receive for a page under the help folder.
    QUrl Page(const char* relative) const {
        return QUrl::fromLocalFile(
            QString::fromStdString((Folder.Path() / "help" / relative).string()));
    }

    TKelHelp* Help = nullptr;
    std::vector<QUrl> Opened;
    // Sets what the recording opener returns. False makes it refuse the page while still recording
    // the address.
    bool Accepts = true;
    TKelUrlOpener Previous = SetUrlOpener([this](const QUrl& url) {
        Opened.push_back(url);
        return Accepts;
    });
};

// Item is a pointer to a TKelHelp member, so one loop can trigger each command on the fixture's
// module.
TEST_F(KelHelpTest, EachCommandOpensItsPageInTheCurrentLanguage) {
    const struct {
        uint16_t Language;
        QAction* TKelHelp::*Item;
        const char* Page;
    } cases[] = {
        {1033, &TKelHelp::ContentsMenuItem, "en/index.html"},
        {1033, &TKelHelp::GettingStartedMenuItem, "en/getting-started.html"},
        {1033, &TKelHelp::TechnicalSupportMenuItem, "en/support.html"},
        {1033, &TKelHelp::InfoMenuItem, "en/info.html"},
        {1031, &TKelHelp::ContentsMenuItem, "de/index.html"},
        {1031, &TKelHelp::GettingStartedMenuItem, "de/getting-started.html"},
        {1031, &TKelHelp::TechnicalSupportMenuItem, "de/support.html"},
        {1031, &TKelHelp::InfoMenuItem, "de/info.html"},
        // The Russian pages here lack all but the contents: English stands in.
        {1049, &TKelHelp::ContentsMenuItem, "ru/index.html"},
        {1049, &TKelHelp::GettingStartedMenuItem, "en/getting-started.html"},
        {1049, &TKelHelp::InfoMenuItem, "en/info.html"},
    };
    for (const auto& c : cases) {
        SetLanguage(c.Language);
        Opened.clear();
        (Help->*c.Item)->trigger();
        EXPECT_EQ(Opened, std::vector<QUrl>{Page(c.Page)}) << c.Page;
    }
}

// The window must be active before F1 is sent, because the key is the contents command's shortcut
// and is delivered to the main form.
TEST_F(KelHelpTest, F1OpensTheContents) {
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    QTest::keyClick(MainForm, Qt::Key_F1);
    EXPECT_EQ(Opened, std::vector<QUrl>{Page("en/index.html")});
}

// With the English folder gone, the info page cannot be found in the current English language.
// ShowHelp returns false and reports the full missing path in place of %s, and the opener is never
// called.
TEST_F(KelHelpTest, AMissingPageIsReportedWithItsPath) {
    std::filesystem::remove_all(Folder.Path() / "help" / "en");
    QString message;
    TModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
        message = box.text();
        box.accept();
    });
    EXPECT_FALSE(Help->ShowHelp(HelpInfo));
    EXPECT_TRUE(answer.WasAnswered());
    EXPECT_TRUE(Opened.empty()) << "nothing to open";
    const QString path =
        QString::fromStdString((Folder.Path() / "help" / "en" / "info.html").string());
    EXPECT_EQ(message, Text(3090).replace(QStringLiteral("%s"), path));
    EXPECT_TRUE(message.contains(path));
}

// Here the page exists, so the opener is called once. Its false result makes ShowHelp fail and
// report the page's local path.
TEST_F(KelHelpTest, AHandlerThatRefusesThePageIsReported) {
    Accepts = false;
    QString message;
    TModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
        message = box.text();
        box.accept();
    });
    EXPECT_FALSE(Help->ShowHelp(HelpContents));
    EXPECT_TRUE(answer.WasAnswered());
    EXPECT_EQ(Opened, std::vector<QUrl>{Page("en/index.html")});
    EXPECT_EQ(message,
              Text(3096).replace(QStringLiteral("%s"), Page("en/index.html").toLocalFile()));
}

// Info sits on the menu bar itself, just after the help menu, as a plain command with no submenu.
TEST_F(KelHelpTest, TheHelpMenuHoldsThreeCommandsAndInfoIsOnTheMenuBar) {
    const QList<QAction*> help = MainForm->HelpMenuItem->actions();
    ASSERT_EQ(help.size(), 5);
    EXPECT_EQ(help.at(0), Help->ContentsMenuItem);
    EXPECT_EQ(help.at(1), Help->ContentsMenuSeparator);
    EXPECT_TRUE(help.at(1)->isSeparator());
    EXPECT_EQ(help.at(2), Help->GettingStartedMenuItem);
    EXPECT_EQ(help.at(3), Help->TechnicalSupportMenuItem);
    EXPECT_EQ(help.at(4), Help->HelpMenuSeparator);
    EXPECT_TRUE(help.at(4)->isSeparator());
    const QList<QAction*> bar = MainForm->menuBar()->actions();
    EXPECT_EQ(bar.last(), Help->InfoMenuItem);
    EXPECT_EQ(bar.at(bar.size() - 2), MainForm->HelpMenuItem->menuAction());
    EXPECT_EQ(Help->InfoMenuItem->menu(), nullptr) << "a command, not a menu";
    EXPECT_EQ(Help->ContentsMenuItem->shortcut(), QKeySequence(Qt::Key_F1));
}

// Captions are re-read after each language change, and a German literal confirms they are really
// translated.
TEST_F(KelHelpTest, CaptionsFollowTheLanguage) {
    for (uint16_t language : {1031, 1049, 1033}) {
        SetLanguage(language);
        EXPECT_EQ(Help->ContentsMenuItem->text(), Text(128)) << language;
        EXPECT_EQ(Help->GettingStartedMenuItem->text(), Text(165)) << language;
        EXPECT_EQ(Help->TechnicalSupportMenuItem->text(), Text(131)) << language;
        EXPECT_EQ(Help->InfoMenuItem->text(), Text(107)) << language;
    }
    SetLanguage(1031);
    EXPECT_EQ(Help->ContentsMenuItem->text(), QStringLiteral("Inhalt"));
}

// The expected bytes are compared as a prefix only, because the stream holds more after them. The
// read-back then checks the same node and value.
TEST_F(KelHelpTest, SettingsKeepTheFlagInItsSection) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    Help->SaveSettings(writer);
    // A GUID node with id 1 holding a Boolean false as element 1.
    const std::vector<uint8_t> expected{0xD5, 0x01, 0x0D, 0x10, 0x7D, 0x4D, 0x08, 0x3F, 0x21, 0xFB,
                                        0xA5, 0x44, 0xBA, 0x4F, 0xB6, 0xFF, 0x3A, 0xE0, 0xB4, 0x1D};
    ASSERT_GT(stream.Bytes().size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.Bytes().begin()));
    stream.Seek(0);
    TKelSDFReader written(stream);
    ASSERT_TRUE(written.FindGuidNode(1, HelpGuid));
    bool flag = true;
    EXPECT_TRUE(written.ReadBoolean(1, flag));
    EXPECT_FALSE(flag);

    // The stored value is read only while the flag is set.
    TKelMemoryStream stored;
    TKelSDFWriter storedWriter(stored);
    storedWriter.WriteGuidNode(1, HelpGuid);
    storedWriter.WriteBoolean(1, true);
    storedWriter.EndNode();
    // With a stored true, the flag keeps whatever it had before loading. With a stored false, a
    // set flag is cleared. Loading can therefore turn the flag off but never on.
    for (const bool before : {false, true}) {
        stored.Seek(0);
        TKelSDFReader reader(stored);
        Help->ShowGettingStarted = before;
        Help->LoadSettings(reader);
        EXPECT_EQ(Help->ShowGettingStarted, before);
    }
    TKelMemoryStream cleared;
    TKelSDFWriter clearedWriter(cleared);
    clearedWriter.WriteGuidNode(1, HelpGuid);
    clearedWriter.WriteBoolean(1, false);
    clearedWriter.EndNode();
    cleared.Seek(0);
    TKelSDFReader reader(cleared);
    Help->ShowGettingStarted = true;
    Help->LoadSettings(reader);
    EXPECT_FALSE(Help->ShowGettingStarted);
}

// The fixture's module starts with the flag false, so running events opens nothing. A module whose
// flag is set opens the page only once events run, clears its flag, and does not open it again on
// later events.
TEST_F(KelHelpTest, GettingStartedOpensOnceAfterStartUpOnlyWhenAsked) {
    ProcessEvents();
    EXPECT_TRUE(Opened.empty()) << "the flag starts false";

    TKelHelp* asked = nullptr;
    Application->CreateModule(asked);
    asked->SetHelpFile(Folder.Path() / "help");
    asked->ShowGettingStarted = true;
    asked->Initialize();
    EXPECT_TRUE(Opened.empty()) << "deferred";
    ProcessEvents();
    EXPECT_EQ(Opened, std::vector<QUrl>{Page("en/getting-started.html")});
    EXPECT_FALSE(asked->ShowGettingStarted);
    ProcessEvents();
    EXPECT_EQ(Opened.size(), 1u);
}

// A module that was never given a help file reports the program's help folder, whose last part is
// named help.
TEST_F(KelHelpTest, TheProgramsHelpFolderIsBesideItsLanguages) {
    TKelHelp* fresh = nullptr;
    Application->CreateModule(fresh);
    EXPECT_EQ(fresh->GetHelpFile(), GetHelpFolder());
    EXPECT_EQ(GetHelpFolder().filename(), "help");
}

} // namespace
