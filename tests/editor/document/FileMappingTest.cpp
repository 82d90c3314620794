/*
 * Tests TFileMapping, which opens a file by path for reading or for reading and writing, reports
 * its size, maps views over byte ranges of it and changes its size. Opening for reading never
 * creates the file, while ReadWrite creates an empty one, and folders are refused in both modes.
 * Views must lie inside the file, and a length of 0 means up to the end. Writable views and
 * resizing need a file opened for writing. SetSize fails while a view is mapped, reserves real
 * blocks, and leaves the size unchanged when the process file size limit stops it.
 */
#include "editor/document/FileMapping.h"

#include "tests/core/KelTestFolder.h"
#include "tests/editor/document/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Copies size mapped bytes into a string, so a view compares against expected text with EXPECT_EQ.
std::string Text(const uint8_t* bytes, size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes), size);
}

TEST(FileMapping, ReadingAMissingFileCreatesNothing) {
    const TKelTestFolder folder;
    // The path does not exist yet. The read-only mapping must neither open nor create it, while
    // the ReadWrite mapping below creates it with size 0.
    const std::string path = (folder.Path() / "missing.pspf").string();
    const TFileMapping mapping(path, TFileAccess::Read);
    EXPECT_FALSE(mapping.IsOpen());
    EXPECT_FALSE(std::filesystem::exists(path));

    const TFileMapping created(path, TFileAccess::ReadWrite);
    EXPECT_TRUE(created.IsOpen());
    EXPECT_EQ(created.Size(), 0u);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(FileMapping, FoldersAreNoFiles) {
    const TKelTestFolder folder;
    EXPECT_FALSE(TFileMapping(folder.Path().string(), TFileAccess::Read).IsOpen());
    EXPECT_FALSE(TFileMapping(folder.Path().string(), TFileAccess::ReadWrite).IsOpen());
}

TEST(FileMapping, ViewsCoverOnlyTheFile) {
    const TKelTestFolder folder;
    std::string content(5000, '.');
    // The content is 5000 dots with "hello" at bytes 4097 to 4101, just past the first 4096 bytes.
    content.replace(4097, 5, "hello");
    const std::string path = folder.Write("data", content).string();
    TFileMapping mapping(path, TFileAccess::Read);
    ASSERT_TRUE(mapping.IsOpen());
    EXPECT_EQ(mapping.Size(), 5000u);

    // An offset off the page grid still maps the right bytes.
    const uint8_t* hello = mapping.MapView(4097, 5, TFileAccess::Read);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(Text(hello, 5), "hello");
    // A length of 0 maps from the offset to the end of the file: 5000 - 4097 = 903 bytes.
    const uint8_t* tail = mapping.MapView(4097, 0, TFileAccess::Read);
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(Text(tail, 903), content.substr(4097));
    mapping.UnmapView(hello);
    mapping.UnmapView(tail);

    // Each of these reaches past the 5000-byte file: 4999 + 2 = 5001, an offset at or beyond the
    // end, and a length of 2^64 - 1, which wraps when added to an offset.
    EXPECT_EQ(mapping.MapView(4999, 2, TFileAccess::Read), nullptr);
    EXPECT_EQ(mapping.MapView(5000, 0, TFileAccess::Read), nullptr);
    EXPECT_EQ(mapping.MapView(6000, 1, TFileAccess::Read), nullptr);
    EXPECT_EQ(mapping.MapView(0, ~uint64_t{0}, TFileAccess::Read), nullptr);
    EXPECT_EQ(mapping.MapView(0, 0, TFileAccess::ReadWrite), nullptr) << "opened for reading";
    EXPECT_FALSE(mapping.SetSize(10)) << "opened for reading";

    const std::string empty = folder.Write("empty", "").string();
    TFileMapping emptyMapping(empty, TFileAccess::Read);
    // An empty file has no byte to map, even at offset 0 with length 0.
    EXPECT_EQ(emptyMapping.MapView(0, 0, TFileAccess::Read), nullptr);
}

TEST(FileMapping, SetSizeReservesTheBlocksAndWritesReachTheFile) {
    const TKelTestFolder folder;
    const std::string path = (folder.Path() / "out").string();
    {
        TFileMapping mapping(path, TFileAccess::ReadWrite);
        ASSERT_TRUE(mapping.SetSize(100000));
        uint8_t* data = mapping.MapView(0, 0, TFileAccess::ReadWrite);
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(mapping.SetSize(10)) << "while a view is mapped";
        // Writes the last five of the 100000 bytes, 99995 to 99999, through the writable view.
        std::memcpy(data + 99995, "tail!", 5);
        EXPECT_TRUE(mapping.FlushView(data));
        mapping.UnmapView(data);
        // Not sparse: every block is there before anything is written.
        struct stat info;
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        // st_blocks counts 512-byte units, so the allocated space covers the whole 100000 bytes
        // although only five were written.
        EXPECT_GE(static_cast<uint64_t>(info.st_blocks) * 512, 100000u);

        // With the view unmapped, shrinking succeeds, and the size of 8 persists after the mapping
        // is destroyed at the closing brace.
        ASSERT_TRUE(mapping.SetSize(8));
        EXPECT_EQ(mapping.Size(), 8u);
    }
    EXPECT_EQ(std::filesystem::file_size(path), 8u);
    TFileMapping reread(path, TFileAccess::ReadWrite);
    // Growing the file again after the shrink must not bring back "tail!".
    ASSERT_TRUE(reread.SetSize(100000));
    const uint8_t* data = reread.MapView(99995, 5, TFileAccess::Read);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Text(data, 5), std::string(5, '\0')) << "bytes past a shrink come back as zeros";
}

TEST(FileMapping, AReservationBeyondTheDiskFails) {
    const TKelTestFolder folder;
    TFileMapping mapping((folder.Path() / "out").string(), TFileAccess::ReadWrite);
    bool resized = true;
    {
        // A file size limit of 4096 bytes makes the 1 MiB (1 << 20) reservation fail as it would
        // on a full disk. The limit is lifted at the closing brace, before the checks.
        const TFileSizeLimit limit(4096);
        resized = mapping.SetSize(1 << 20);
    }
    EXPECT_FALSE(resized);
    // The failed SetSize leaves the size at 0.
    EXPECT_EQ(mapping.Size(), 0u);
}

} // namespace
