/*
 * Finds the browsable image files in a folder and orders them for stepping to the previous or next
 * one. An entry counts by its upper-cased extension alone, so anything whose name ends like an
 * image is listed, folders included. Names are sorted before the folder is put in front, so only
 * the names are compared.
 */
#include "editor/KelFolderImages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

unsigned char UpperAscii(unsigned char c) {
    return static_cast<unsigned char>(std::toupper(c));
}

// Orders case-insensitively first and breaks ties byte-wise, so names that differ only in case
// still get a fixed order: "A.jpg" comes before "a.jpg" because 'A' is below 'a'.
bool NameBefore(const std::string& a, const std::string& b) {
    const auto lessFolded = [](unsigned char x, unsigned char y) {
        return UpperAscii(x) < UpperAscii(y);
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lessFolded))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lessFolded))
        return false;
    return a < b;
}

} // namespace

std::string UpperExtension(std::string_view name) {
    // Only the last dot counts: "photo.tar.jpg" gives ".JPG".
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    std::string extension(name.substr(dot));
    std::transform(extension.begin(), extension.end(), extension.begin(), [](char c) {
        return static_cast<char>(UpperAscii(static_cast<unsigned char>(c)));
    });
    return extension;
}

bool IsBrowseImage(std::string_view name) {
    const std::string extension = UpperExtension(name);
    // The length test keeps "." and ".J" out, though both occur in the list; ".JP" passes.
    return extension.size() > 2 && BrowseExtensions.find(extension) != std::string_view::npos;
}

std::vector<std::string> ListFolderImages(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A read error ends the loop, and the names already read are kept.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (IsBrowseImage(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), NameBefore);
    std::vector<std::string> images;
    images.reserve(names.size());
    for (const std::string& name : names)
        images.push_back(folder + name);
    return images;
}

std::string FolderOf(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    // "/pics/a.jpg" gives "/pics/"; a bare "a.jpg" gives an empty string.
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}
