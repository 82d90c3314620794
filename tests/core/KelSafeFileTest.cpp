#include "core/KelSafeFile.h"

#include "tests/core/KelFileSizeLimit.h"
#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

std::string Contents(const std::filesystem::path& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

size_t EntryCount(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

bool Save(const std::filesystem::path& fileName, const std::string& bytes, std::string& error) {
    return SaveFileSafely(fileName, bytes.data(), bytes.size(), error);
}

TEST(KelSafeFile, CreatesMissingFoldersAndTheFile) {
    const TKelTestFolder folder;
    const std::filesystem::path fileName = folder.Path() / "a" / "b" / "x.cfg";
    std::string error;
    ASSERT_TRUE(Save(fileName, "new", error)) << error;
    EXPECT_EQ(Contents(fileName), "new");
    EXPECT_EQ(EntryCount(fileName.parent_path()), 1u);
}

TEST(KelSafeFile, ReplacesAnOldFileKeepingItsMode) {
    const TKelTestFolder folder;
    const std::filesystem::path fileName = folder.Write("x.cfg", "old and longer");
    chmod(fileName.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(Save(fileName, "new", error)) << error;
    EXPECT_EQ(Contents(fileName), "new");
    struct stat info;
    ASSERT_EQ(stat(fileName.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(KelSafeFile, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const TKelTestFolder folder;
    const std::filesystem::path fileName = folder.Write("x.cfg", "old");
    std::string error;
    bool saved = true;
    {
        const TFileSizeLimit limit(4);
        saved = Save(fileName, "far more than four bytes", error);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(Contents(fileName), "old");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(KelSafeFile, RefusesWhatCannotBeReplaced) {
    const TKelTestFolder folder;
    std::filesystem::create_directories(folder.Path() / "folder" / "inside");
    folder.Write("file", "plain");
    const struct {
        const char* Name;
        std::filesystem::path Target;
    } cases[] = {
        {"a folder in the way", folder.Path() / "folder"},
        {"a file where a folder should be", folder.Path() / "file" / "x.cfg"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Save(c.Target, "new", error)) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "folder" / "inside"));
    EXPECT_EQ(Contents(folder.Path() / "file"), "plain");
    EXPECT_EQ(EntryCount(folder.Path()), 2u);
}

} // namespace
