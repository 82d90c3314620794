/*
 * Reads small files whole with POSIX calls and a size limit, converts text between Windows code
 * pages and UTF-8 through iconv, and trims and compares INI-style text. Convert names the code
 * page as "CP" followed by its number and owns the converter through a unique_ptr with
 * TIconvCloser. TFileDescriptor closes the opened file on every return from ReadSmallFile.
 */
#include "core/KelSmallFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TIconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

struct TFileDescriptor {
    explicit TFileDescriptor(int fd) : Fd(fd) {}
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    ~TFileDescriptor() {
        if (Fd >= 0)
            close(Fd);
    }
    const int Fd;
};

std::optional<std::string> Convert(std::string_view text, const std::string& to,
                                   const std::string& from) {
    const iconv_t opened = iconv_open(to.c_str(), from.c_str());
    // iconv_open reports an unknown conversion pair with the value -1 cast to iconv_t.
    if (opened == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    const std::unique_ptr<void, TIconvCloser> cd(opened);

    // First guess at the output size: for 10 input bytes it is 36, and it doubles whenever iconv
    // reports that the output is full.
    std::string result(text.size() * 2 + 16, '\0');
    size_t done = 0;
    // Converts what in points to (nullptr: flush what the converter still
    // holds; the CP1255 and CP1258 converters keep back a base letter),
    // growing result as needed.
    const auto convert = [&](char** in, size_t* inLeft) {
        for (;;) {
            char* out = result.data() + done;
            size_t outLeft = result.size() - done;
            const size_t status = iconv(opened, in, inLeft, &out, &outLeft);
            // The position is kept even on failure, so output converted before an E2BIG survives
            // the resize.
            done = static_cast<size_t>(out - result.data());
            if (status != static_cast<size_t>(-1))
                return true;
            // Any error other than a full buffer, such as invalid or truncated input, fails the
            // whole conversion.
            if (errno != E2BIG)
                return false;
            // The write pointer is rebuilt from done on the next pass because resizing may move
            // the buffer.
            result.resize(result.size() * 2);
        }
    };
    char* in = const_cast<char*>(text.data()); // iconv does not write through it
    size_t inLeft = text.size();
    if (!convert(&in, &inLeft) || !convert(nullptr, nullptr))
        return std::nullopt;
    result.resize(done);
    return result;
}

} // namespace

std::optional<std::string> FromCodePage(std::string_view text, int codePage) {
    return Convert(text, "UTF-8", "CP" + std::to_string(codePage));
}

std::optional<std::string> ToCodePage(std::string_view text, int codePage) {
    return Convert(text, "CP" + std::to_string(codePage), "UTF-8");
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& fileName, size_t maxSize,
                                         std::error_code* error) {
    const auto fail = [error](std::errc code) -> std::optional<std::string> {
        if (error != nullptr)
            *error = std::make_error_code(code);
        return std::nullopt;
    };
    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal.
    const TFileDescriptor file{
        open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    const int fd = file.Fd;
    // The system's errno becomes the reported error code.
    if (fd < 0)
        return fail(static_cast<std::errc>(errno));
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return fail(static_cast<std::errc>(errno));
    // Rejected before any read, so folders, devices and pipes report invalid_argument.
    if (!S_ISREG(info.st_mode))
        return fail(std::errc::invalid_argument);
    if (static_cast<uint64_t>(info.st_size) > maxSize)
        return fail(std::errc::file_too_large);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    // Read to the real end: the file may have changed since fstat.
    std::vector<char> chunk(size_t{64} << 10);
    for (;;) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(static_cast<std::errc>(errno));
        // Checked before appending, so a file that grew after fstat still fails. Example: with
        // maxSize 100, 80 bytes read and 30 more arriving, 110 is over the limit.
        if (bytes.size() + static_cast<size_t>(n) > maxSize)
            return fail(std::errc::file_too_large);
        if (n == 0) {
            // On success error is cleared, so a caller's stale code does not survive.
            if (error != nullptr)
                error->clear();
            return bytes;
        }
        bytes.append(chunk.data(), static_cast<size_t>(n));
    }
}

std::string_view TrimBlanks(std::string_view s) {
    // Every byte up to and including space counts as blank, so tabs, carriage returns and NUL
    // bytes are trimmed too.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool SameText(std::string_view a, std::string_view b) {
    const auto lower = [](char c) {
        // Only ASCII letters are folded; bytes of 0x80 and above must match exactly.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    // The four-iterator form of std::equal returns false when the lengths differ.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](char x, char y) { return lower(x) == lower(y); });
}
