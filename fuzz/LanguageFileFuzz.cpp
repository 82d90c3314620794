// The language-file reader: the input decoded and parsed as a language file,
// then loaded by a localizer as the only language, whose texts are read and
// switched to.
#include "core/KelLanguageFile.h"
#include "core/KelLocalizer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <unistd.h>

namespace {

// A folder of this process that holds the input as its one language file.
const std::filesystem::path& LanguagesFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "verlome-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void RemoveFolder() {
    std::error_code error;
    std::filesystem::remove_all(LanguagesFolder(), error);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TKelLanguageFile file;
    file.SetText(bytes);
    file.ReadSectionValues("Strings", [](std::string_view, std::string_view) {});
    file.ReadInteger("Language", "LangId", 0);

    static const bool cleanUp = std::atexit(RemoveFolder) == 0;
    (void)cleanUp;
    const std::filesystem::path fileName = LanguagesFolder() / "Language.ini";
    std::FILE* out = std::fopen(fileName.c_str(), "wb");
    if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
        std::abort();
    TKelLocalizer localizer(LanguagesFolder(), 1033);
    for (const int number : {1, 10, 1030, 1031})
        localizer.GetLocalString(number);
    std::string name;
    localizer.GetLanguageName(localizer.GetBaseLanguageId(), name);
    localizer.SetLanguage(localizer.GetBaseLanguageId());
    return 0;
}
