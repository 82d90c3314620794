// The help commands: the manual's contents, Getting Started, Technical
// Support and Info, opened in the user's browser from the help pages shipped
// with the program, in the user's language.
#pragma once

#include "app/framework/KelModule.h"

#include <QAction>

#include <cstdint>
#include <filesystem>
#include <string>

// Help contexts: the pages the commands open.
inline constexpr int HelpContents = 0;
inline constexpr int HelpGettingStarted = 20;
inline constexpr int HelpTechnicalSupport = 30;
inline constexpr int HelpInfo = 50;

// The page file of a help context; the contents page for a context without
// a page of its own.
std::string HelpPageName(int context);
// The folder of a language's pages: the language part of its locale name
// ("de" for 1031), "en" for an id without a known locale.
std::string HelpLanguageFolder(uint16_t languageId);
// helpFolder/<language>/<page>; the English page when the language has no
// such page (also when neither exists).
std::filesystem::path HelpPagePath(const std::filesystem::path& helpFolder, uint16_t languageId,
                                   int context);
// The help folder the program ships: "help" in the program's data folder.
std::filesystem::path GetHelpFolder();

class TKelHelp : public TKelModule {
public:
    // The help folder beside the program, then the commands.
    TKelHelp();

    // The folder the pages are read from, one sub-folder per language.
    void SetHelpFile(const std::filesystem::path& path);
    const std::filesystem::path& GetHelpFile() const { return HelpFile; }
    // Opens the page of context in the current language with the desktop's
    // handler. A missing page, or a handler that refuses it, is reported in
    // a message box naming the page; false then.
    bool ShowHelp(int context);

    void ContentsMenuItemClick() { ShowHelp(HelpContents); }
    void GettingStartedMenuItemClick() { ShowHelp(HelpGettingStarted); }
    void TechnicalSupportMenuItemClick() { ShowHelp(HelpTechnicalSupport); }
    void InfoMenuItemClick() { ShowHelp(HelpInfo); }

    void Localize() override;
    // Opens Getting Started once, after start-up, when ShowGettingStarted is
    // set; then the inherited Initialize.
    void Initialize() override;
    void LoadSettings(TKelSDFReader& reader) override;
    void SaveSettings(TKelSDFWriter& writer) override;

    // Nothing sets it today: the page is never opened by itself, and the
    // stored value is read only while it is set.
    bool ShowGettingStarted = false;

    QAction* ContentsMenuItem = nullptr;
    QAction* ContentsMenuSeparator = nullptr;
    QAction* GettingStartedMenuItem = nullptr;
    QAction* TechnicalSupportMenuItem = nullptr;
    QAction* HelpMenuSeparator = nullptr;
    // On the menu bar itself, after the Help menu.
    QAction* InfoMenuItem = nullptr;

private:
    void CreateMenuItems();
    void ShowGettingStartedOnce();

    std::filesystem::path HelpFile;
};
