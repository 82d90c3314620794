#include "core/KelProgramFolder.h"

#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(KelProgramFolder, ExecutableFolderWithLanguagesElseInstalledShare) {
    const TKelTestFolder folder;
    const std::filesystem::path bin = folder.Path() / "bin";
    std::filesystem::create_directories(bin);
    EXPECT_EQ(ProgramFolderFor(bin), folder.Path() / "share" / "verlome");

    // A file named Languages is not the folder.
    folder.Write("bin/Languages", "");
    EXPECT_EQ(ProgramFolderFor(bin), folder.Path() / "share" / "verlome");

    std::filesystem::remove(bin / "Languages");
    std::filesystem::create_directory(bin / "Languages");
    EXPECT_EQ(ProgramFolderFor(bin), bin);
}

TEST(KelProgramFolder, TheTestProgramRunsFromTheBuildFolder) {
    // The build copies Languages beside the executables, tests included.
    EXPECT_EQ(GetProgramFolder(), std::filesystem::canonical(VERLOME_BIN_DIR));
}

} // namespace
