#include "core/KelLocalizer.h"

#include "core/KelBuiltInLanguage.h"
#include "core/KelLanguageFile.h"
#include "core/KelLanguageId.h"
#include "core/KelProgramFolder.h"
#include "core/KelUnicode.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include <strings.h>

namespace {

constexpr uint16_t EnglishUnitedStates = 1033;

// Any case: files copied from Windows may be named "ENGLISH.INI".
bool HasIniExtension(const std::filesystem::path& fileName) {
    return strcasecmp(fileName.extension().c_str(), ".ini") == 0;
}

// No caption, menu or message needs more; a longer text can only push the
// menus off the window.
constexpr size_t MaxTextCharacters = 1000;

// text cut after MaxTextCharacters characters (not bytes: UTF-8 sequences
// stay whole).
std::string Cut(std::string_view text) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Every byte but a continuation byte starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 &&
            ++characters > MaxTextCharacters)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// The [Strings] of file.
void LoadStrings(const TKelLanguageFile& file, TKelLocalStringList& strings) {
    std::vector<TKelLocalString> loaded;
    file.ReadSectionValues("Strings", [&](std::string_view name, std::string_view value) {
        if (const std::optional<int> number = ParseIniInteger(name))
            loaded.push_back(TKelLocalString{*number, Cut(value)});
    });
    strings.Assign(std::move(loaded));
}

// A file that vanished gives none.
void LoadStrings(const std::filesystem::path& fileName, TKelLocalStringList& strings) {
    LoadStrings(TKelLanguageFile(fileName), strings);
}

// The English texts the program was built with.
const TKelLocalStringList& BuiltInStrings() {
    static const TKelLocalStringList strings = [] {
        TKelLanguageFile file;
        file.SetText(BuiltInEnglish());
        TKelLocalStringList list;
        LoadStrings(file, list);
        return list;
    }();
    return strings;
}

// A text that shows nothing counts as missing: it would blank a menu.
bool FindText(const TKelLocalStringList& strings, int number, std::string& text) {
    return strings.GetString(number, text) && !ShowsNothing(text);
}

std::unique_ptr<TKelLocalizer>& ProgramLocalizer() {
    static std::unique_ptr<TKelLocalizer> localizer;
    return localizer;
}

} // namespace

TKelLocalizer::TKelLocalizer(const std::filesystem::path& folder, uint16_t systemLanguageId) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (HasIniExtension(it->path()) && it->is_regular_file(typeError))
            files.push_back(it->path());
    }
    // A directory listing has no stable order; the Language menu should.
    std::sort(files.begin(), files.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });

    for (const std::filesystem::path& fileName : files) {
        const TKelLanguageFile file(fileName);
        const int id = file.ReadInteger("Language", "LangId", 0);
        // Language ids are 16-bit; anything else is as unusable as 0. The
        // first file of an id has it: a second could never be chosen.
        if (id <= 0 || id > UINT16_MAX || FindLanguage(static_cast<uint16_t>(id)) != nullptr)
            continue;
        // A nameless language would be a blank menu entry.
        std::string name = Cut(file.ReadString("Language", "Language"));
        if (ShowsNothing(name))
            name = fileName.stem().string();
        Languages.push_back(TKelLanguage{std::move(name), static_cast<uint16_t>(id), fileName});
    }

    const TKelLanguage* base = FindLanguage(systemLanguageId);
    if (base == nullptr)
        base = FindLanguage(EnglishUnitedStates);
    if (base == nullptr && !Languages.empty())
        base = &Languages.front();
    if (base != nullptr) {
        LoadStrings(base->FileName, BaseStrings);
        BaseLanguageId = base->Id;
    }
    CurrentLanguageId = BaseLanguageId;
}

const TKelLanguage* TKelLocalizer::FindLanguage(uint16_t id) const {
    const auto it = std::find_if(Languages.begin(), Languages.end(),
                                 [id](const TKelLanguage& language) { return language.Id == id; });
    return it != Languages.end() ? &*it : nullptr;
}

std::string TKelLocalizer::GetLocalString(int number, std::string_view def) const {
    std::string text;
    if (FindText(CurrentStrings, number, text) || FindText(BaseStrings, number, text))
        return text;
    if (!def.empty())
        return std::string(def);
    BuiltInStrings().GetString(number, text);
    return text;
}

void TKelLocalizer::SetLanguage(uint16_t id) {
    if (LocaleHook)
        LocaleHook(id);
    const TKelLanguage* language = FindLanguage(id);
    if (language == nullptr)
        return;
    CurrentLanguageId = id;
    if (id == BaseLanguageId)
        CurrentStrings.Clear();
    else
        LoadStrings(language->FileName, CurrentStrings);
    Handlers.Call();
}

void TKelLocalizer::GetLanguages(std::vector<TKelLanguage>& list) const {
    list = Languages;
}

void TKelLocalizer::GetLanguageName(uint16_t id, std::string& name) const {
    if (const TKelLanguage* language = FindLanguage(id))
        name = language->Name;
}

void TKelLocalizer::AddLocalizeHandler(const TKelMethod& method) {
    method();
    Handlers.Add(method);
}

void TKelLocalizer::RemoveLocalizeHandler(const TKelMethod& method) {
    Handlers.Remove(method);
}

TKelLocalizer* Localizer() {
    return ProgramLocalizer().get();
}

std::unique_ptr<TKelLocalizer> SetLocalizer(std::unique_ptr<TKelLocalizer> localizer) {
    ProgramLocalizer().swap(localizer);
    return localizer;
}

void CreateProgramLocalizer() {
    SetLocalizer(std::make_unique<TKelLocalizer>(GetProgramFolder() / "Languages",
                                                 GetSystemDefaultLanguageId()));
}

std::string GetLocalString(int number, std::string_view def) {
    const TKelLocalizer* localizer = Localizer();
    return localizer != nullptr ? localizer->GetLocalString(number, def) : std::string(def);
}

void SetLanguage(uint16_t id) {
    if (TKelLocalizer* localizer = Localizer())
        localizer->SetLanguage(id);
}
