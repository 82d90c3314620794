/*
 * Tests the file stream inside a temporary folder made in SetUp and removed in TearDown. It covers
 * writes with seeks, truncation on Create, open failures reported as errno values, and writes to a
 * full device.
 */
#include "core/KelFileStream.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class KelFileStreamTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time apart.
        Folder = std::filesystem::temp_directory_path() /
                 ("verlome-filestream-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override { std::filesystem::remove_all(Folder); }

    std::string PathOf(const char* name) const { return (Folder / name).string(); }

    std::filesystem::path Folder;
};

TEST_F(KelFileStreamTest, WritesAndReadsBackWithSeeks) {
    const std::string path = PathOf("data.bin");
    {
        TKelFileStream out(path, TKelFileMode::Create);
        ASSERT_TRUE(out.IsOpen());
        const std::array<uint8_t, 3> head{1, 2, 3};
        EXPECT_EQ(out.Write(head.data(), head.size()), 3u);
        // Seeking past the end and then writing leaves a gap that reads back as zeros: bytes 3 and
        // 4 are 0 and the size is 6.
        ASSERT_TRUE(out.Seek(5));
        EXPECT_EQ(out.Write(head.data(), 1), 1u);
        EXPECT_EQ(out.Position(), 6u);
        EXPECT_EQ(out.Size(), 6u);
        EXPECT_TRUE(out.Flush());
        EXPECT_TRUE(out.Close());
        EXPECT_FALSE(out.IsOpen());
        EXPECT_EQ(out.Error(), 0);
    }
    TKelFileStream in(path, TKelFileMode::OpenRead);
    ASSERT_TRUE(in.IsOpen());
    EXPECT_EQ(in.Size(), 6u);
    std::array<uint8_t, 8> buffer{};
    // Asking for 8 bytes returns the 6 that exist.
    EXPECT_EQ(in.Read(buffer.data(), buffer.size()), 6u);
    EXPECT_EQ(buffer, (std::array<uint8_t, 8>{1, 2, 3, 0, 0, 1, 0, 0}));
    ASSERT_TRUE(in.Seek(4));
    EXPECT_EQ(in.Read(buffer.data(), 1), 1u);
    EXPECT_EQ(buffer[0], 0);
    // Seeking beyond the end succeeds; a read there returns 0 bytes.
    ASSERT_TRUE(in.Seek(100));
    EXPECT_EQ(in.Read(buffer.data(), 1), 0u);
    EXPECT_EQ(in.Write(buffer.data(), 1), 0u) << "opened read only";
}

TEST_F(KelFileStreamTest, CreateTruncatesAnExistingFile) {
    const std::string path = PathOf("data.bin");
    const uint8_t byte = 42;
    {
        TKelFileStream out(path, TKelFileMode::Create);
        ASSERT_EQ(out.Write(&byte, 1), 1u);
    }
    TKelFileStream again(path, TKelFileMode::Create);
    ASSERT_TRUE(again.IsOpen());
    EXPECT_EQ(again.Size(), 0u);
}

TEST_F(KelFileStreamTest, OpenFailuresAreReported) {
    TKelFileStream missing(PathOf("missing.bin"), TKelFileMode::OpenRead);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.Error(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.bin"))) << "reading never creates";

    // Opening a directory for reading fails with EISDIR.
    TKelFileStream folder(Folder.string(), TKelFileMode::OpenRead);
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_EQ(folder.Error(), EISDIR);

    // A missing parent folder makes Create fail; after that, Read, Write and Size all return 0.
    TKelFileStream noParent(PathOf("no/such/folder.bin"), TKelFileMode::Create);
    EXPECT_FALSE(noParent.IsOpen());
    uint8_t byte = 0;
    EXPECT_EQ(noParent.Read(&byte, 1), 0u);
    EXPECT_EQ(noParent.Write(&byte, 1), 0u);
    EXPECT_EQ(noParent.Size(), 0u);
}

TEST_F(KelFileStreamTest, FullDiskShowsAsShortWrite) {
    // /dev/full opens, but every write fails with ENOSPC, so a full disk can be tested without
    // filling one.
    TKelFileStream full("/dev/full", TKelFileMode::Create);
    if (!full.IsOpen())
        GTEST_SKIP() << "no /dev/full on this system";
    const std::array<uint8_t, 16> bytes{};
    EXPECT_EQ(full.Write(bytes.data(), bytes.size()), 0u);
    EXPECT_EQ(full.Error(), ENOSPC);
}

} // namespace
