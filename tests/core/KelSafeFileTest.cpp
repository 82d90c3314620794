/*
 * Tests SaveFileSafely and TKelSafeFile on a real file system, each test in a folder of its own.
 * The tests check the new contents and the mode and owner carried over from a replaced file. They
 * also check that a refused or failed save leaves every existing entry exactly as it was.
 * EntryCount counts every directory entry, hidden ones included, so a temporary file left behind
 * raises the count. One test forks a child that is killed in the middle of a save, and another
 * needs root to check ownership.
 */
#include "core/KelSafeFile.h"

#include "tests/core/KelFileSizeLimit.h"
#include "tests/core/KelTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string Contents(const std::filesystem::path& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// directory_iterator skips . and .. but lists hidden names, so a leftover temporary file is
// counted.
size_t EntryCount(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// Leaves out the access argument, so SaveFileSafely uses its default for new files.
bool Save(const std::filesystem::path& fileName, const std::string& bytes, std::string& error) {
    return SaveFileSafely(fileName, bytes.data(), bytes.size(), error);
}

TEST(KelSafeFile, CreatesANewFileWithTheRequestedAccess) {
    const TKelTestFolder folder;
    const std::filesystem::path fileName = folder.Path() / "x.cfg";
    std::string error;
    // Private access must give mode 0600, and the new file must be the only entry in the folder.
    ASSERT_TRUE(SaveFileSafely(fileName, "new", 3, error, TKelNewFileAccess::Private)) << error;
    EXPECT_EQ(Contents(fileName), "new");
    struct stat info;
    ASSERT_EQ(stat(fileName.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(KelSafeFile, RefusesAMissingFolder) {
    const TKelTestFolder folder;
    std::string error;
    EXPECT_FALSE(Save(folder.Path() / "missing" / "x.cfg", "new", error));
    // The error has to name the missing folder.
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_EQ(EntryCount(folder.Path()), 0u);
}

TEST(KelSafeFile, ReplacesAnOldFileKeepingItsMode) {
    const TKelTestFolder folder;
    const std::filesystem::path fileName = folder.Write("x.cfg", "old and longer");
    // Mode 0640 is set before the save, and the replacement must carry it.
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
        // The limit holds only inside this block, around a 24-byte save that goes past it.
        const TFileSizeLimit limit(4);
        saved = Save(fileName, "far more than four bytes", error);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // The caller names the file; the reason does not repeat it.
    EXPECT_EQ(error.find("x.cfg"), std::string::npos) << error;
    // The old contents survive, and x.cfg is still the only entry.
    EXPECT_EQ(Contents(fileName), "old");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

TEST(KelSafeFile, RefusesWhatCannotBeReplaced) {
    const TKelTestFolder folder;
    // Two top-level entries: a folder that is not empty and a plain file. Both must survive
    // unchanged.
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

// A socket bound at path, as a server leaves one behind.
bool MakeSocket(const std::filesystem::path& path) {
    // bind runs only if the socket opened and the path fits in sun_path with room left for the
    // terminator. The bound path stays in the file system after close.
    const int handle = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool bound =
        handle >= 0 && path.string().size() < sizeof(address.sun_path) &&
        bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (handle >= 0)
        close(handle);
    return bound;
}

// Every kind of thing a save may meet at its name. Refused ones are left
// exactly as they were; a link is followed and its target replaced in the
// target's folder, the link itself staying a link.
TEST(KelSafeFile, FollowsLinksAndRefusesWhatIsNotARegularFile) {
    const struct {
        const char* Name;
        // Makes what is at "out" (and around it); false when this system
        // does not allow it.
        bool (*Make)(const std::filesystem::path& folder);
        const char* Refusal; // nullptr: the save succeeds
        const char* Written; // relative to the folder: where the new bytes go
    } cases[] = {
        {"nothing", [](const std::filesystem::path&) { return true; }, nullptr, "out"},
        {"a regular file",
         [](const std::filesystem::path& f) {
             return static_cast<bool>(std::ofstream(f / "out") << "old");
         },
         nullptr, "out"},
        {"a link to a file in another folder",
         [](const std::filesystem::path& f) {
             std::filesystem::create_directory(f / "real");
             std::ofstream(f / "real" / "file") << "old";
             // The relative target resolves against the link's folder, so the save must write
             // real/file.
             std::filesystem::create_symlink("real/file", f / "out");
             return true;
         },
         nullptr, "real/file"},
        {"a chain of two links",
         [](const std::filesystem::path& f) {
             std::ofstream(f / "file") << "old";
             // An absolute link in the middle and a relative one at out; the save follows both to
             // file.
             std::filesystem::create_symlink(f / "file", f / "middle");
             std::filesystem::create_symlink("middle", f / "out");
             return true;
         },
         nullptr, "file"},
        {"a link to nothing yet",
         [](const std::filesystem::path& f) {
             // The target does not exist yet, so the save creates new next to the link.
             std::filesystem::create_symlink("new", f / "out");
             return true;
         },
         nullptr, "new"},
        {"a folder",
         [](const std::filesystem::path& f) {
             return std::filesystem::create_directory(f / "out");
         },
         "It is a folder.", nullptr},
        {"a named pipe",
         [](const std::filesystem::path& f) { return mkfifo((f / "out").c_str(), 0644) == 0; },
         "It is a named pipe, not a file.", nullptr},
        {"a device like /dev/null",
         [](const std::filesystem::path& f) {
             // mknod for a character device usually needs privilege; false here skips the case.
             return mknod((f / "out").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         "It is a device, not a file.", nullptr},
        {"a socket", [](const std::filesystem::path& f) { return MakeSocket(f / "out"); },
         "It is a socket, not a file.", nullptr},
        {"a write-protected file",
         [](const std::filesystem::path& f) {
             std::ofstream(f / "out") << "old";
             // Mode 0444 removes all write permission, while the file keeps its contents.
             return chmod((f / "out").c_str(), 0444) == 0;
         },
         "It is write-protected.", nullptr},
        {"a link to a named pipe",
         [](const std::filesystem::path& f) {
             std::filesystem::create_symlink("pipe", f / "out");
             return mkfifo((f / "pipe").c_str(), 0644) == 0;
         },
         "/pipe, which is a named pipe, not a file.", nullptr},
        {"a link to a write-protected file",
         [](const std::filesystem::path& f) {
             std::filesystem::create_symlink("file", f / "out");
             std::ofstream(f / "file") << "old";
             return chmod((f / "file").c_str(), 0400) == 0;
         },
         "/file, which is write-protected.", nullptr},
        {"a link to itself",
         [](const std::filesystem::path& f) {
             // A link that names itself never resolves; the expected text is the system's message
             // for a loop of links.
             std::filesystem::create_symlink("out", f / "out");
             return true;
         },
         "Too many levels of symbolic links", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TKelTestFolder folder;
        if (!c.Make(folder.Path())) {
            // Making device nodes needs a privilege containers may withhold.
            std::cout << "not tried here: " << c.Name << '\n';
            continue;
        }
        // lstat describes links themselves. Mode, inode and the contents of regular files together
        // show any replacement, even one with the same bytes.
        const auto before = [&] {
            std::vector<std::pair<std::string, std::string>> entries;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
                struct stat info;
                lstat(entry.path().c_str(), &info);
                entries.emplace_back(entry.path().string(),
                                     std::to_string(info.st_mode) + " " +
                                         std::to_string(info.st_ino) + " " +
                                         (S_ISREG(info.st_mode) ? Contents(entry.path()) : ""));
            }
            std::sort(entries.begin(), entries.end());
            return entries;
        };
        const auto entriesBefore = before();
        std::string error;
        const bool saved = Save(folder.Path() / "out", "new", error);
        if (c.Refusal != nullptr) {
            EXPECT_FALSE(saved);
            EXPECT_NE(error.find(c.Refusal), std::string::npos) << error;
            // A refused save must leave the snapshot identical, down to inode numbers.
            EXPECT_EQ(before(), entriesBefore);
            continue;
        }
        ASSERT_TRUE(saved) << error;
        EXPECT_EQ(Contents(folder.Path() / c.Written), "new");
        // When the bytes went to a link's target, out must still be a link.
        if (std::string(c.Written) != "out") {
            EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "out"));
        }
        // Nothing else appeared anywhere.
        size_t entries = 0;
        // Counts names that start with a dot anywhere under the folder; none may remain after a
        // successful save.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path()))
            entries += entry.path().filename().string().starts_with(".");
        EXPECT_EQ(entries, 0u);
    }
}

// A process killed in the middle of a save leaves no temporary file, and
// the old file as it was.
TEST(KelSafeFile, AKilledSaveLeavesNothingBehind) {
    const TKelTestFolder folder;
    const std::filesystem::path fileName = folder.Write("x.jpg", "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TKelSafeFile file;
        std::string error;
        // One MiB of data is written before the kill.
        const std::string bytes(1 << 20, 'n');
        // SIGKILL cannot be caught, so the child dies with the save still open and no cleanup in
        // the process runs.
        if (file.Open(fileName, error) && file.Write(bytes.data(), bytes.size()))
            raise(SIGKILL);
        // Reached only if opening or writing failed; _exit skips the test framework's exit
        // handlers in the child.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFSIGNALED tells a killed child apart from one that exited with status 1.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child could not start the save";
    EXPECT_EQ(Contents(fileName), "old");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

// The temporary name does not grow with the target's: a name of the
// longest length a folder takes still saves.
TEST(KelSafeFile, SavesUnderTheLongestName) {
    const TKelTestFolder folder;
    // 251 characters plus ".jpg" make a 255-character name.
    const std::filesystem::path fileName = folder.Path() / (std::string(251, 'n') + ".jpg");
    std::string error;
    ASSERT_TRUE(Save(fileName, "new", error)) << error;
    EXPECT_EQ(Contents(fileName), "new");
    // The second save replaces the file the first one created.
    ASSERT_TRUE(Save(fileName, "newer", error)) << error;
    EXPECT_EQ(Contents(fileName), "newer");
    EXPECT_EQ(EntryCount(folder.Path()), 1u);
}

// Root saving over another user's file gives the new file to that user.
TEST(KelSafeFile, KeepsTheOwnerOfAReplacedFile) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to someone else";
    const TKelTestFolder folder;
    const std::filesystem::path fileName = folder.Write("x.jpg", "old");
    // Any user and group other than root's will do.
    ASSERT_EQ(chown(fileName.c_str(), 1234, 5678), 0);
    std::string error;
    ASSERT_TRUE(Save(fileName, "new", error)) << error;
    struct stat info;
    ASSERT_EQ(stat(fileName.c_str(), &info), 0);
    // The replacement file must carry the same user and group ids as the old one.
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
}

} // namespace
