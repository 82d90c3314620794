/*
 * Reads and writes the plug-in exchange file, which is a 36-byte header (signature, header size,
 * version, width, height and stride as 32-bit little-endian fields) followed by Height rows of
 * Stride bytes in red-green-blue order. ParseExchangeHeader checks a header against the file's
 * size. TKelExchangeFileReader opens the file, checks its header in the constructor and later
 * reads the rows with pread in blocks of about a megabyte, turning them into blue-green-red.
 * ReadExchangeFile turns the reader's flags into a TKelExchangeResult. WriteExchangeFile
 * overwrites the file in place through a memory mapping, while SaveExchangeFile streams the same
 * bytes through TKelSafeFile; both build them with CheckPixels, FillHeader and FillRow.
 */
#include "editor/document/KelExchangeFile.h"

#include "core/KelLittleEndian.h"
#include "core/KelSafeFile.h"
#include "editor/document/FileMapping.h"
#include "imaging/KelLTBitmap.h"
#include "imaging/codec/KelImageFormats.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

namespace {

constexpr uint8_t Signature[4] = {'P', 'S', 'P', 'F'};
// Offsets of the header's 32-bit little-endian fields (bytes).
constexpr size_t HeaderSizeOffset = 4;
constexpr size_t VersionOffset = 8;
// Bytes 12 to 19 and 32 to 35 hold no field: FillHeader leaves them zero and ParseExchangeHeader
// never reads them.
constexpr size_t WidthOffset = 20;
constexpr size_t HeightOffset = 24;
constexpr size_t StrideOffset = 28;
// What the header-size field holds: the bytes after the signature.
constexpr uint32_t HeaderFieldsSize = 32;

// Reads errno at the moment of the call, so each caller builds its message straight after the call
// that failed, before anything else can change errno.
std::string SystemError() {
    return std::strerror(errno);
}

// Width * 3 is computed in 64 bits, so a large width cannot overflow before the stride comparison.
// For example, Width 1000 needs a Stride of at least 3000. Every rejection gives the same message.
bool CheckPixels(const TKelPixels& pixels, std::string& error) {
    if (pixels.Bits == nullptr || pixels.PixelFormat != PF_BGR24 || pixels.Width <= 0 ||
        pixels.Height <= 0 || pixels.Stride < int64_t{pixels.Width} * 3) {
        error = "There is no image to save.";
        return false;
    }
    return true;
}

void FillHeader(uint8_t* data, const TKelPixels& pixels) {
    // The whole header is zeroed first, so the unused bytes are 0, including over an old file's
    // header in WriteExchangeFile.
    std::memset(data, 0, ExchangeHeaderSize);
    std::memcpy(data, Signature, sizeof(Signature));
    PutUint32LE(data + HeaderSizeOffset, HeaderFieldsSize);
    PutUint32LE(data + VersionOffset, ExchangeVersion);
    PutUint32LE(data + WidthOffset, static_cast<uint32_t>(pixels.Width));
    PutUint32LE(data + HeightOffset, static_cast<uint32_t>(pixels.Height));
    PutUint32LE(data + StrideOffset, static_cast<uint32_t>(pixels.Stride));
}

// Row y of pixels in red, green, blue order, its padding zeroed: an old
// file's bytes must not show through it.
void FillRow(uint8_t* target, const TKelPixels& pixels, int32_t y) {
    // CheckPixels has ensured Stride >= rowBytes, so the padding length at the end, Stride -
    // rowBytes, cannot wrap.
    const size_t rowBytes = static_cast<size_t>(pixels.Width) * 3;
    // Rows start at Left, Top + y, so a TKelPixels whose bounds do not begin at the origin is
    // written from its own corner.
    const uint8_t* source = pixels.PixelAddress(pixels.Left, pixels.Top + y);
    for (size_t i = 0; i < rowBytes; i += 3) {
        target[i] = source[i + 2];
        target[i + 1] = source[i + 1];
        target[i + 2] = source[i];
    }
    std::memset(target + rowBytes, 0, static_cast<size_t>(pixels.Stride) - rowBytes);
}

} // namespace

// ParseExchangeHeader does not check the header-size field. Example: width 100 needs a stride of
// at least 300, and with height 50 and stride 300 the size must be at least 36 + 15000.
bool ParseExchangeHeader(const uint8_t* data, uint64_t size, TKelExchangeHeader& header) {
    if (size < ExchangeHeaderSize || std::memcmp(data, Signature, sizeof(Signature)) != 0 ||
        GetUint32LE(data + VersionOffset) != ExchangeVersion)
        return false;
    const uint32_t width = GetUint32LE(data + WidthOffset);
    const uint32_t height = GetUint32LE(data + HeightOffset);
    const uint32_t stride = GetUint32LE(data + StrideOffset);
    constexpr uint32_t limit = std::numeric_limits<int32_t>::max();
    // The limit keeps the later casts to int32_t exact. Because width is at least 1, width * 3 <=
    // stride forces stride >= 3, so the division below never divides by zero.
    if (width == 0 || height == 0 || width > limit || height > limit || stride > limit ||
        uint64_t{width} * 3 > stride)
        return false;
    // Every row inside the file, without multiplying height by stride.
    if ((size - ExchangeHeaderSize) / stride < height)
        return false;
    header = TKelExchangeHeader{static_cast<int32_t>(width), static_cast<int32_t>(height),
                                static_cast<int32_t>(stride)};
    return true;
}

// When open fails, Handle stays negative and the destructor skips close. A file that opens but is
// not regular returns with Handle still open, and the destructor closes it.
TKelExchangeFileReader::TKelExchangeFileReader(const std::string& path) {
    // Non-blocking, so that a named pipe cannot hang the open; it is no
    // regular file and refused below.
    Handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {};
    if (Handle < 0 || fstat(Handle, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    uint8_t bytes[ExchangeHeaderSize];
    // The header size passed on is st_size from fstat, so the row check covers the file as it was
    // at open.
    IsExchangeFile =
        pread(Handle, bytes, sizeof(bytes), 0) == static_cast<ssize_t>(sizeof(bytes)) &&
        ParseExchangeHeader(bytes, static_cast<uint64_t>(info.st_size), Header);
}

TKelExchangeFileReader::~TKelExchangeFileReader() {
    if (Handle >= 0)
        close(Handle);
}

// Without a valid header, this returns false with error untouched. Example of block size: a stride
// of 3000 gives 1048576 / 3000 = 349 rows per read, and a stride above one megabyte still reads
// one row at a time.
bool TKelExchangeFileReader::ReadPixels(TKelLTBitmap& image, std::string& error) {
    if (!IsExchangeFile)
        return false;
    if (!CheckImageSize(Header.Width, Header.Height, error))
        return false;
    if (!image.Allocate(Header.Width, Header.Height, PF_BGR24)) {
        error = "There is not enough memory for an image of " + std::to_string(Header.Width) +
                " x " + std::to_string(Header.Height) + " pixels.";
        return false;
    }
    // Read, not mapped: a file that another process shrinks meanwhile ends
    // in a short read here, where a mapping would kill the process.
    const size_t stride = static_cast<size_t>(Header.Stride);
    const size_t rowsPerBlock = std::max<size_t>(1, (size_t{1} << 20) / stride);
    std::vector<uint8_t> block;
    const TKelPixels& pixels = *image.Pixels();
    for (int32_t y = 0; y < Header.Height;) {
        // Header.Height - y is positive inside the loop, so the cast to size_t cannot wrap.
        const size_t rows = std::min<size_t>(rowsPerBlock, static_cast<size_t>(Header.Height - y));
        block.resize(rows * stride);
        const off_t offset = static_cast<off_t>(ExchangeHeaderSize + uint64_t(y) * stride);
        size_t done = 0;
        // A short read just moves on by what it got. EINTR retries, and 0 (end of file) or any
        // other error stops the read, empties image and sets CutShort.
        while (done < block.size()) {
            const ssize_t got = pread(Handle, block.data() + done, block.size() - done,
                                      offset + static_cast<off_t>(done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                error = got < 0 ? "The file cannot be read: " + SystemError() + "."
                                : std::string("The file became shorter while it was read.");
                image.Release();
                CutShort = true;
                return false;
            }
            done += static_cast<size_t>(got);
        }
        // y advances here, not in the outer loop. Stride bytes beyond Width * 3 are skipped and
        // never copied.
        for (size_t i = 0; i < rows; ++i, ++y) {
            const uint8_t* source = block.data() + i * stride;
            uint8_t* target = pixels.PixelAddress(0, y);
            for (int32_t x = 0; x < Header.Width; ++x, source += 3, target += 3) {
                target[0] = source[2];
                target[1] = source[1];
                target[2] = source[0];
            }
        }
    }
    return true;
}

// header is assigned only on success, and the reader closes its file when it goes out of scope.
bool ReadExchangeFileHeader(const std::string& path, TKelExchangeHeader& header) {
    const TKelExchangeFileReader reader(path);
    if (reader.IsExchangeFile)
        header = reader.Header;
    return reader.IsExchangeFile;
}

// A path that cannot be opened or is not a regular file also gives NotExchangeFile. A ReadPixels
// failure gives CutShort or Failed, depending on the reader's flag.
TKelExchangeResult ReadExchangeFile(const std::string& path, TKelLTBitmap& image,
                                    std::string& error) {
    TKelExchangeFileReader reader(path);
    if (!reader.IsExchangeFile)
        return TKelExchangeResult::NotExchangeFile;
    if (reader.ReadPixels(image, error))
        return TKelExchangeResult::Loaded;
    return reader.CutShort ? TKelExchangeResult::CutShort : TKelExchangeResult::Failed;
}

bool WriteExchangeFile(const std::string& path, const TKelPixels& pixels, std::string& error) {
    std::filesystem::path target;
    if (!CheckPixels(pixels, error) || !CheckSaveTarget(path, target, error))
        return false;
    const uint64_t stride = static_cast<uint64_t>(pixels.Stride);
    // Example: 640 x 480 with stride 1920 gives 36 + 921600 = 921636 bytes.
    const uint64_t size = ExchangeHeaderSize + uint64_t(pixels.Height) * stride;
    TFileMapping mapping(path, TFileAccess::ReadWrite);
    if (!mapping.IsOpen()) {
        error = "The file cannot be created: " + SystemError() + ".";
        return false;
    }
    if (!mapping.SetSize(size)) {
        error = "The file cannot be written: " + SystemError() + ".";
        return false;
    }
    uint8_t* data = mapping.MapView(0, 0, TFileAccess::ReadWrite);
    if (data == nullptr) {
        error = "The file cannot be mapped into memory: " + SystemError() + ".";
        return false;
    }
    FillHeader(data, pixels);
    for (int32_t y = 0; y < pixels.Height; ++y)
        FillRow(data + ExchangeHeaderSize + uint64_t(y) * stride, pixels, y);
    // The result depends on FlushView, so true means the view's flush succeeded, not only that
    // memory was written.
    if (!mapping.FlushView(data)) {
        error = "The file cannot be written: " + SystemError() + ".";
        return false;
    }
    return true;
}

// A failed Write ends the row loop early, and the return value then comes from Commit alone.
bool SaveExchangeFile(const std::string& path, const TKelPixels& pixels, std::string& error) {
    TKelSafeFile file;
    if (!CheckPixels(pixels, error) || !file.Open(path, error))
        return false;
    // Rows gathered into blocks of about a megabyte: few writes, little memory.
    const size_t stride = static_cast<size_t>(pixels.Stride);
    const size_t rowsPerBlock = std::max<size_t>(1, (size_t{1} << 20) / stride);
    // One vector first holds the header, then is resized and reused for each block of rows.
    std::vector<uint8_t> block(ExchangeHeaderSize);
    FillHeader(block.data(), pixels);
    file.Write(block.data(), block.size());
    for (int32_t y = 0; y < pixels.Height;) {
        const size_t rows = std::min<size_t>(rowsPerBlock, static_cast<size_t>(pixels.Height - y));
        block.resize(rows * stride);
        for (size_t i = 0; i < rows; ++i, ++y)
            FillRow(block.data() + i * stride, pixels, y);
        if (!file.Write(block.data(), block.size()))
            break;
    }
    return file.Commit(error);
}
