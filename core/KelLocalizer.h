// User-interface texts by number from the language files, and the switch
// between languages while the program runs.
#pragma once

#include "core/KelLocalStringList.h"
#include "core/KelMethodList.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct TKelLanguage {
    std::string Name; // UTF-8, shown in the Language menu
    uint16_t Id = 0;  // Windows language id, e.g. 1033
    std::filesystem::path FileName;
};

class TKelLocalizer {
public:
    // Finds the "*.ini" language files in folder (a missing folder gives no
    // languages) and loads the base language: the one whose id is
    // systemLanguageId, else 1033, else the first found.
    TKelLocalizer(const std::filesystem::path& folder, uint16_t systemLanguageId);

    // The current language's text of number, else the base language's, else
    // def, else the English text built into the program (empty texts count
    // as missing). Texts are cut after 1000 characters when they are loaded.
    std::string GetLocalString(int number, std::string_view def = {}) const;
    // Sets the formatting locale through the locale hook, then, when a
    // language has this id, makes it current and calls every localize handler.
    void SetLanguage(uint16_t id);
    uint16_t GetCurrentLanguageId() const { return CurrentLanguageId; }
    uint16_t GetBaseLanguageId() const { return BaseLanguageId; }
    // Clears list and adds every language, sorted by file name; of files
    // with the same id only the first is a language.
    void GetLanguages(std::vector<TKelLanguage>& list) const;
    // The name of the first language with id; name is left alone when none has it.
    void GetLanguageName(uint16_t id, std::string& name) const;
    // Calls method once at once, then on every language change.
    void AddLocalizeHandler(const TKelMethod& method);
    // Removes the last entry equal to method.
    void RemoveLocalizeHandler(const TKelMethod& method);
    // The GUI sets its formatting locale here; empty by default.
    void SetLocaleHook(std::function<void(uint16_t id)> hook) { LocaleHook = std::move(hook); }

private:
    const TKelLanguage* FindLanguage(uint16_t id) const;

    uint16_t BaseLanguageId = 0;
    uint16_t CurrentLanguageId = 0;
    std::vector<TKelLanguage> Languages;
    TKelLocalStringList BaseStrings;
    TKelLocalStringList CurrentStrings; // empty while the base language is current
    TKelMethodList Handlers;
    std::function<void(uint16_t)> LocaleHook;
};

// The program-wide localizer; nullptr until one is installed.
TKelLocalizer* Localizer();
// Makes localizer the program-wide one (nullptr: none) and hands back the
// one it replaces, so tests can put their own in place and restore it.
std::unique_ptr<TKelLocalizer> SetLocalizer(std::unique_ptr<TKelLocalizer> localizer);
// Installs the localizer over the program folder's "Languages" with the
// user's default language. The program calls it once at start, before any
// window.
void CreateProgramLocalizer();

// The program-wide localizer's text of number; def when none is installed.
std::string GetLocalString(int number, std::string_view def = {});
// SetLanguage of the program-wide localizer; nothing when none is installed.
void SetLanguage(uint16_t id);
