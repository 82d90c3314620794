// A fresh folder under the system's temporary folder for a test's files,
// removed with everything in it at the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class TKelTestFolder {
public:
    TKelTestFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "verlome-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
        Folder = pattern;
    }
    ~TKelTestFolder() {
        std::error_code error;
        std::filesystem::remove_all(Folder, error);
    }
    TKelTestFolder(const TKelTestFolder&) = delete;
    TKelTestFolder& operator=(const TKelTestFolder&) = delete;

    const std::filesystem::path& Path() const { return Folder; }

    // Writes bytes to name (a path relative to the folder, whose parent
    // folders are created) and returns the full path.
    std::filesystem::path Write(const std::filesystem::path& name, std::string_view bytes) const {
        const std::filesystem::path fileName = Folder / name;
        std::filesystem::create_directories(fileName.parent_path());
        std::ofstream(fileName, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return fileName;
    }

private:
    std::filesystem::path Folder;
};
