/*
 * Checks how a failed open is classified. Each awkward input the editor may be handed is loaded
 * through TKelGraphicsFormats: a missing path, a folder, a FIFO, text, cut-off or oversized
 * images, or an unreadable file. The reported TKelOpenFailure is then compared with the expected
 * one. Test files are made in a temporary TKelTestFolder, either from the leading bytes of the
 * sample rocket.jpg or from a bare BMP header. The permission case runs CheckOpenable in a forked
 * child so that its result comes back as the exit code. IsValidUtf8 is checked on its own against
 * well-formed and broken names.
 */
#include "editor/document/KelOpenFailure.h"

#include "editor/document/KelGraphicsFormats.h"
#include "imaging/codec/KelFileBytes.h"
#include "imaging/codec/KelImageFile.h"
#include "tests/core/KelTestFolder.h"
#include "tests/editor/document/EditorTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// The sample every damaged or copied JPEG is cut from; the first test asserts it exists before
// relying on it.
const fs::path Rocket = fs::path(VERLOME_SOURCE_DIR) / "samples" / "rocket.jpg";

// Returns up to count leading bytes; gcount trims the string when the file is shorter, so asking
// for the whole size gives an exact copy.
std::string Head(const fs::path& path, size_t count) {
    std::ifstream file(path, std::ios::binary);
    std::string bytes(count, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

// A BMP header that claims width x height 24-bit pixels, and no pixels.
std::string BmpHeader(int32_t width, int32_t height) {
    std::string bytes(54, '\0');
    // Stores value little-endian, low byte first, as BMP fields are laid out.
    const auto put32 = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // File size and pixel-data offset are both 54, the 14-byte file header plus the 40-byte info
    // header, so the file ends where the pixels should begin.
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    // One plane, 24 bits per pixel.
    bytes[26] = 1;
    bytes[28] = 24;
    return bytes;
}

// Members are built in declaration order, so Formats exists before Host is constructed from it.
class KelOpenFailure : public testing::Test {
protected:
    // Loads path into a fresh document; the registry's failure kind.
    TKelOpenFailure Load(const fs::path& path) {
        // Each load gets a new document appended to Host, so no state carries over from an earlier
        // case.
        Host.Documents.push_back(std::make_unique<TKelGraphicsDocument>());
        int32_t formatId = 0;
        const bool loaded = Formats.LoadDocument(*Host.Documents.back(), path.string(), formatId);
        // Success and a None failure kind must agree both ways.
        EXPECT_EQ(loaded, Formats.LastOpenFailure() == TKelOpenFailure::None);
        return Formats.LastOpenFailure();
    }

    TKelTestFolder Folder;
    TKelGraphicsFormats Formats;
    TTestHost Host{Formats};
};

TEST_F(KelOpenFailure, EachFileThatCannotBeOpenedGetsItsPlainReason) {
    ASSERT_TRUE(fs::is_regular_file(Rocket));
    // Begins with the first four JPEG bytes so the content looks like a JPEG.
    const fs::path sparse = Folder.Path() / "huge.jpg";
    {
        std::ofstream file(sparse, std::ios::binary);
        file << Head(Rocket, 4);
    }
    // Beyond what the codecs read whole, without taking the disk space.
    fs::resize_file(sparse, MaxImageFileSize + 1);
    const fs::path fifo = Folder.Path() / "pipe.jpg";
    // Owner read and write only; the FIFO, the folder album.jpg and the missing paths all carry an
    // image extension, so the reason cannot come from the name.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(Folder.Path() / "album.jpg");

    struct TCase {
        fs::path File;
        TKelOpenFailure Expected;
    };
    // broken.jpg keeps 1000 bytes and half.jpg half the sample, both cut-off JPEGs. short.bmp
    // promises 64 x 48 pixels that are absent. giant.bmp is only 54 bytes but promises 40000 x
    // 40000 pixels and must count as TooLarge, not Damaged.
    const TCase cases[] = {
        {Rocket, TKelOpenFailure::None},
        {Folder.Path() / "missing.jpg", TKelOpenFailure::NotFound},
        {Folder.Path() / "missing" / "a.jpg", TKelOpenFailure::NotFound},
        {Folder.Path() / "album.jpg", TKelOpenFailure::Folder},
        {Folder.Write("notes.txt", "a text file, dropped on the window"),
         TKelOpenFailure::NotAnImage},
        {Folder.Write("empty.png", ""), TKelOpenFailure::NotAnImage},
        // Reading a FIFO would wait for a writer forever.
        {fifo, TKelOpenFailure::NotAnImage},
        {Folder.Write("broken.jpg", Head(Rocket, 1000)), TKelOpenFailure::Damaged},
        {Folder.Write("half.jpg", Head(Rocket, static_cast<size_t>(fs::file_size(Rocket) / 2))),
         TKelOpenFailure::Damaged},
        {Folder.Write("short.bmp", BmpHeader(64, 48)), TKelOpenFailure::Damaged},
        {Folder.Write("zero.bmp", BmpHeader(0, 48)), TKelOpenFailure::Damaged},
        {Folder.Write("giant.bmp", BmpHeader(40000, 40000)), TKelOpenFailure::TooLarge},
        {sparse, TKelOpenFailure::TooLarge},
        // The document layer takes any bytes as a name.
        {Folder.Write("caf\xE9.jpg", Head(Rocket, static_cast<size_t>(fs::file_size(Rocket)))),
         TKelOpenFailure::None},
    };
    for (const TCase& c : cases) {
        // Names the failing case by its file name.
        SCOPED_TRACE(c.File.filename().string());
        EXPECT_EQ(Load(c.File), c.Expected);
    }
}

TEST_F(KelOpenFailure, AFileWithoutReadPermissionIsSaidSoEvenWhenTheTestRunsAsRoot) {
    const fs::path file = Folder.Write("private.png", Head(Rocket, 64));
    // Only owner write remains, so nobody may read the file.
    fs::permissions(file, fs::perms::owner_write);
    // Others get execute on the folder so the unprivileged child can still reach the file by path,
    // leaving read permission as the only obstacle.
    fs::permissions(Folder.Path(), fs::perms::owner_all | fs::perms::others_exec);
    // Root reads anything: the check runs in a child that has dropped to an
    // unprivileged user first.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped before the user because an unprivileged process may no longer
        // change its group; exit code 100 marks a failed drop.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(100);
        // _exit skips atexit handlers and static destructors in the forked copy; the failure kind
        // itself becomes the exit status.
        _exit(static_cast<int>(CheckOpenable(file.string())));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WEXITSTATUS is meaningful only after WIFEXITED holds; a crashed child fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(TKelOpenFailure::NoPermission));
}

TEST(KelOpenFailureUtf8, TellsWellFormedNamesFromOthers) {
    struct TCase {
        const char* Text;
        bool Valid;
    };
    const TCase cases[] = {
        {"photo.jpg", true},
        {"\xD0\xA4\xD0\xBE\xD1\x82\xD0\xBE.jpg", true}, // Cyrillic
        {"\xF0\x9F\x93\xB7.png", true},                 // four bytes
        {"caf\xE9.jpg", false},                         // Latin-1
        {"\xC0\xAF", false},                            // overlong '/'
        {"\xED\xA0\x80", false},                        // a surrogate
        {"\xF4\x90\x80\x80", false},                    // beyond U+10FFFF
        {"\xE2\x82", false},                            // cut short
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsValidUtf8(c.Text), c.Valid) << c.Text;
}

} // namespace
