/*
 * Tests that saving an image with SaveImageFile replaces an existing file only when the save
 * succeeds. Each test writes a short old content into a TScratchFolder, then saves a noise image
 * over it and inspects the result. After a success the file keeps its permission bits, and a
 * symbolic link stays a link while its target gets the new bytes. After a missing folder, a folder
 * as target, a file size limit or an unwritable folder, the save returns false with a message, the
 * old bytes stay and the folder holds no extra names. ReadFileBytes is also checked for rejecting
 * a folder, an absent file and a FIFO.
 */
#include "imaging/codec/KelFileBytes.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>

namespace {

// Short and unlike any encoded image, so comparing bytes shows whether a save touched the file.
const std::vector<uint8_t> OldContent{'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};

// Sorted so a listing compares with a fixed vector whatever the directory order; a leftover
// temporary file would show up as an extra name.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Noise does not compress: the encoded file is about as large as the pixels.
void MakeNoise(TKelPixelBuffer& image, int width, int height) {
    ASSERT_TRUE(image.SetFormat(PF_BGR24, Rect(0, 0, width, height)));
    // A fixed seed writes the same pixels on every run.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            image.PixelAddress(0, y)[x] = static_cast<uint8_t>(random());
}

bool Save(const std::string& path, int formatId, std::string& error) {
    TKelPixelBuffer image;
    // 200 x 150 BGR24 is 90000 bytes of noise, so the PNG exceeds the 50000 bytes checked below
    // and the 4096-byte limit of the full-disk case.
    MakeNoise(image, 200, 150);
    return SaveImageFile(path, formatId, image, image.Bounds(), nullptr, TKelSaveOptions{}, error);
}

TEST(SafeFile, ReplacesTheFileAndKeepsItsPermissions) {
    TScratchFolder folder;
    const std::string path = folder.File("picture.png");
    WriteBytes(path, OldContent);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(Save(path, IF_PNG, error)) << error;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
    // type bits of st_mode.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_GT(info.st_size, 50000);
    // A save that went through a temporary file must have renamed or removed it, leaving this
    // single name.
    EXPECT_EQ(Names(folder.Path), std::vector<std::string>{"picture.png"});
}

TEST(SafeFile, WritesThroughASymbolicLink) {
    TScratchFolder folder;
    WriteBytes(folder.File("real.jpg"), OldContent);
    // The relative target resolves against the link's own folder.
    ASSERT_EQ(symlink("real.jpg", folder.File("link.jpg").c_str()), 0);
    std::string error;
    ASSERT_TRUE(Save(folder.File("link.jpg"), IF_JPEG, error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link.jpg")));
    EXPECT_NE(ReadBytes(folder.File("real.jpg")), OldContent);
}

// Each failure: false with a reason, the old file as it was, no temporary
// file left behind.
TEST(SafeFile, FailedSavesLeaveTheOldFileIntact) {
    TScratchFolder folder;
    const std::string path = folder.File("picture.png");
    WriteBytes(path, OldContent);
    std::string error;

    // The parent folder does not exist; the message is expected to name the missing part of the
    // path.
    EXPECT_FALSE(Save(folder.File("missing/picture.png"), IF_PNG, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;

    std::filesystem::create_directory(folder.File("a-folder"));
    error.clear();
    // The target path is a directory, which the save must refuse rather than replace.
    EXPECT_FALSE(Save(folder.File("a-folder"), IF_PNG, error)) << "renamed over a folder";
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("a-folder")));

    // A full disk, as far as this process can tell: writes beyond 4 KiB fail.
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit drops; writes past 4096 bytes then fail, and SIGXFSZ is ignored first so
    // exceeding the limit does not kill the test process.
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const bool saved = Save(path, IF_PNG, error);
    // Restored right after the save, so nothing else written by the test runs under the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;

    EXPECT_EQ(ReadBytes(path), OldContent);
    // a-folder remains from the earlier step; any other name would be a temporary file left
    // behind.
    EXPECT_EQ(Names(folder.Path), (std::vector<std::string>{"a-folder", "picture.png"}));
}

// A folder nobody may write into, root included: the immutable flag.
class ImmutableFolder {
public:
    // Sets the immutable attribute on a directory through the FS_IOC_GETFLAGS and FS_IOC_SETFLAGS
    // ioctls, so no entry can be created, renamed or removed in it, by root either. Set records
    // whether this worked; the destructor clears the flag only then, and closes Fd.
    explicit ImmutableFolder(const std::string& path)
        : Fd(open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
        int flags = 0;
        // The comma operator adds the flag only after the read succeeded, and Set is true only if
        // the write succeeds too; a failed open leaves Fd negative and skips both ioctls.
        Set = Fd >= 0 && ioctl(Fd, FS_IOC_GETFLAGS, &flags) == 0 &&
              (flags |= FS_IMMUTABLE_FL, ioctl(Fd, FS_IOC_SETFLAGS, &flags) == 0);
    }
    ~ImmutableFolder() {
        int flags = 0;
        // The flags are read again so that only the immutable bit is cleared.
        if (Set && ioctl(Fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(Fd, FS_IOC_SETFLAGS, &flags);
        }
        if (Fd >= 0)
            close(Fd);
    }
    int Fd;
    bool Set = false;
};

TEST(SafeFile, UnwritableFolderLeavesTheOldFileIntact) {
    TScratchFolder folder;
    const std::string path = folder.File("picture.tif");
    WriteBytes(path, OldContent);
    ImmutableFolder locked(folder.Path);
    if (!locked.Set) {
        // Without the flag (another file system, no privilege) permissions
        // do the same for anyone but root.
        ASSERT_NE(geteuid(), 0u) << "cannot make a folder unwritable here";
        ASSERT_EQ(chmod(folder.Path.c_str(), 0555), 0);
    }
    std::string error;
    EXPECT_FALSE(Save(path, IF_TIFF, error));
    EXPECT_NE(error.find(folder.Path), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), OldContent);
    // Undoes the chmod fallback; the immutable flag is cleared later by locked's destructor at the
    // end of the scope.
    chmod(folder.Path.c_str(), 0755);
}

TEST(SafeFile, ReadFileBytesRefusesWhatIsNoFile) {
    TScratchFolder folder;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadFileBytes(folder.Path, bytes, error));
    EXPECT_EQ(error, "This is not a file.");
    EXPECT_FALSE(ReadFileBytes(folder.File("absent"), bytes, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // A FIFO with no writer would block an ordinary open for reading; it must be refused at once
    // with the same message as a folder.
    ASSERT_EQ(mkfifo(folder.File("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(ReadFileBytes(folder.File("pipe"), bytes, error))
        << "without waiting for a writer";
    EXPECT_EQ(error, "This is not a file.");
    WriteBytes(folder.File("present"), OldContent);
    ASSERT_TRUE(ReadFileBytes(folder.File("present"), bytes, error));
    EXPECT_EQ(bytes, OldContent);
}

} // namespace
