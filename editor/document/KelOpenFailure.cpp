/*
 * Sorts the reasons a file cannot be opened into TKelOpenFailure kinds, both before decoding
 * (CheckOpenable) and after a decode fails (ClassifyDecodeFailure, which repeats CheckOpenable
 * first), and checks names for well-formed UTF-8.
 */
#include "editor/document/KelOpenFailure.h"

#include "imaging/codec/KelFileBytes.h"
#include "imaging/codec/KelImageFormats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

TKelOpenFailure FromErrno(int error, std::string* reason) {
    if (reason != nullptr)
        *reason = std::string("The file cannot be opened: ") + std::strerror(error) + ".";
    // Every error other than the two permission errors counts as NotFound.
    return error == EACCES || error == EPERM ? TKelOpenFailure::NoPermission
                                             : TKelOpenFailure::NotFound;
}

TKelOpenFailure Refused(TKelOpenFailure failure, std::string* reason, std::string text) {
    if (reason != nullptr)
        *reason = std::move(text);
    return failure;
}

} // namespace

bool IsValidUtf8(const std::string& text) {
    size_t i = 0;
    const size_t size = text.size();
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes 0xC0, 0xC1 and 0xF5 and above are refused here, as are stray continuation
        // bytes 0x80 to 0xBF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07u;
        } else {
            return false;
        }
        if (size - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values beyond Unicode.
        constexpr std::array<uint32_t, 5> Smallest{0, 0, 0x80, 0x800, 0x10000};
        if (code < Smallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

TKelOpenFailure CheckOpenable(const std::string& fileName, std::string* reason) {
    struct stat info {};
    // An empty name reads as a missing file.
    if (fileName.empty())
        return FromErrno(ENOENT, reason);
    if (stat(fileName.c_str(), &info) != 0)
        return FromErrno(errno, reason);
    if (S_ISDIR(info.st_mode))
        return Refused(TKelOpenFailure::Folder, reason, "This is not a file.");
    // Sockets, FIFOs and devices are refused here, before anything is opened.
    if (!S_ISREG(info.st_mode))
        return Refused(TKelOpenFailure::NotAnImage, reason, "This is not a file.");
    // The size is checked before the open, so an oversized file is never opened.
    if (static_cast<uint64_t>(info.st_size) > MaxImageFileSize)
        return Refused(TKelOpenFailure::TooLarge, reason,
                       "The file is too large (" + std::to_string(info.st_size) + " bytes).");
    // Opening, then closing at once, proves read permission that stat alone does not show.
    const int file = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0)
        return FromErrno(errno, reason);
    close(file);
    return TKelOpenFailure::None;
}

TKelOpenFailure ClassifyDecodeFailure(const std::string& fileName, int headerWidth,
                                      int headerHeight, bool memoryRefused) {
    // The file may have vanished or changed since the decode; those reasons come first.
    if (const TKelOpenFailure before = CheckOpenable(fileName); before != TKelOpenFailure::None)
        return before;
    if (memoryRefused)
        return TKelOpenFailure::TooLarge;
    if (headerWidth != 0 || headerHeight != 0) {
        // A size without pixels is a damaged header; a real size beyond the
        // limit is too large.
        std::string refusal;
        // A zero, negative or partial size means a damaged header; only a positive size that
        // CheckImageSize refuses is TooLarge.
        return headerWidth > 0 && headerHeight > 0 &&
                       !CheckImageSize(headerWidth, headerHeight, refusal)
                   ? TKelOpenFailure::TooLarge
                   : TKelOpenFailure::Damaged;
    }
    // No header could be read: a known format's signature makes it a damaged
    // picture, anything else is not one we read.
    std::array<uint8_t, 16> head{};
    ssize_t got = 0;
    const int file = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file >= 0) {
        // At most 16 bytes, fewer for a short file; an empty or unreadable file is NotAnImage.
        got = read(file, head.data(), head.size());
        close(file);
    }
    if (got <= 0)
        return TKelOpenFailure::NotAnImage;
    return DetectImageFormat(head.data(), static_cast<size_t>(got)) != IF_OTHER
               ? TKelOpenFailure::Damaged
               : TKelOpenFailure::NotAnImage;
}
