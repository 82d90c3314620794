#include "imaging/codec/KelQtCodec.h"

#include "core/KelLittleEndian.h"
#include "core/KelSafeFile.h"
#include "imaging/codec/KelImageFormats.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr double MetresPerInch = 0.0254;

// Qt's reader refuses images above its own allocation limit (256 MB by
// default); ours is the pixel limit, at 4 bytes per pixel while decoding.
constexpr int AllocationLimitMegabytes = static_cast<int>(MaxImagePixels * 4 / (1024 * 1024)) + 1;

} // namespace

struct TKelQtDecoder::TReader {
    TReader(const uint8_t* data, size_t size, const char* format)
        : Bytes(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                        static_cast<qsizetype>(size))),
          Buffer(&Bytes) {
        Buffer.open(QIODevice::ReadOnly);
        Reader.setDevice(&Buffer);
        if (format != nullptr)
            Reader.setFormat(format);
        Reader.setAutoTransform(false);
        Reader.setAllocationLimit(AllocationLimitMegabytes);
    }

    QByteArray Bytes;
    QBuffer Buffer;
    QImageReader Reader;
    // Read early when the reader cannot tell the size without the pixels.
    QImage Image;
};

TKelQtDecoder::TKelQtDecoder(const uint8_t* data, size_t size, const char* format)
    : TKelImageDecoder(data, size), Reader(std::make_unique<TReader>(data, size, format)) {}

TKelQtDecoder::~TKelQtDecoder() = default;

bool TKelQtDecoder::ReadHeader(std::string& error) {
    QImageReader& reader = Reader->Reader;
    if (!reader.canRead()) {
        error = "The file is not an image this program can read.";
        return false;
    }
    if (reader.format() == "bmp" && !CheckBmp(error))
        return false;
    // A BMP's info header (40 bytes or more, behind the 14-byte file header)
    // gives the size, which Qt's reader tells only with the pixels, and
    // pixels per metre.
    const bool bmpInfo = Size >= 54 && reader.format() == "bmp" && GetInt32LE(Data + 14) >= 40;
    QSize size = reader.size();
    if (!size.isValid() && bmpInfo) {
        const int64_t height = GetInt32LE(Data + 22); // negative: rows top-down
        size = QSize(GetInt32LE(Data + 18), static_cast<int>(height < 0 ? -height : height));
    }
    if (!size.isValid()) {
        if (!reader.read(&Reader->Image)) {
            error = "The image cannot be read: " + reader.errorString().toStdString();
            return false;
        }
        size = Reader->Image.size();
    }
    Width = DecodeWidth = size.width();
    Height = DecodeHeight = size.height();
    if (bmpInfo) {
        const int32_t x = GetInt32LE(Data + 38);
        const int32_t y = GetInt32LE(Data + 42);
        if (x > 0 && y > 0) {
            ResolutionX = x * MetresPerInch;
            ResolutionY = y * MetresPerInch;
        }
    }
    return true;
}

bool TKelQtDecoder::CheckBmp(std::string& error) const {
    // Qt reads a header cut short as zeros and fills missing rows with
    // black, and calls either a success.
    const uint32_t infoSize = Size >= 18 ? static_cast<uint32_t>(GetInt32LE(Data + 14)) : 0;
    const bool core = infoSize == 12; // the old header with 16-bit fields
    if (!core && (infoSize < 40 || infoSize > 124)) {
        error = "The BMP header is damaged.";
        return false;
    }
    if (Size < 14 + (core ? 12u : 40u)) {
        error = "The BMP header is cut short.";
        return false;
    }
    // Only uncompressed rows (BI_RGB, BI_BITFIELDS) have a known length;
    // run-length and embedded JPEG/PNG data do not. Beyond the pixel limit
    // the caller's size check gives the reason.
    const auto field16 = [this](size_t at) { return int64_t{GetUint16LE(Data + at)}; };
    const int64_t width = core ? field16(18) : GetInt32LE(Data + 18);
    const int64_t height = core ? field16(20) : std::abs(int64_t{GetInt32LE(Data + 22)});
    const int32_t compression = core ? 0 : GetInt32LE(Data + 30);
    std::string tooLarge;
    if ((compression != 0 && compression != 3) || !CheckImageSize(width, height, tooLarge))
        return true;
    const int64_t rowBytes = (width * field16(core ? 24 : 28) + 31) / 32 * 4;
    const int64_t pixelsAt = static_cast<uint32_t>(GetInt32LE(Data + 10));
    const int64_t available = static_cast<int64_t>(Size) - pixelsAt;
    if (available < 0 || (rowBytes > 0 && height > available / rowBytes)) {
        error = "The file is shorter than its image.";
        return false;
    }
    return true;
}

bool TKelQtDecoder::Decode(const TKelDecodeTarget& target, std::string& error) {
    QImage& image = Reader->Image;
    if (image.isNull() && !Reader->Reader.read(&image)) {
        error = "The image cannot be read: " + Reader->Reader.errorString().toStdString();
        return false;
    }
    if (image.width() != DecodeWidth || image.height() != DecodeHeight) {
        error = "The image data does not match its header.";
        return false;
    }
    const QImage probe(1, 1, QImage::Format_RGB32);
    if (ResolutionX == 0 && image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0 &&
        (image.dotsPerMeterX() != probe.dotsPerMeterX() ||
         image.dotsPerMeterY() != probe.dotsPerMeterY())) {
        ResolutionX = image.dotsPerMeterX() * MetresPerInch;
        ResolutionY = image.dotsPerMeterY() * MetresPerInch;
    }

    const size_t rowBytes = static_cast<size_t>(DecodeWidth) * 3;
    if (!image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_BGR888);
        for (int y = 0; y < DecodeHeight; ++y)
            std::memcpy(target.Row(y), image.constScanLine(y), rowBytes);
        return true;
    }
    // Transparent parts over white.
    image.convertTo(QImage::Format_ARGB32);
    for (int y = 0; y < DecodeHeight; ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uint8_t* to = target.Row(y);
        for (int x = 0; x < DecodeWidth; ++x, to += 3) {
            const int alpha = qAlpha(from[x]);
            const int white = 255 * (255 - alpha) + 127;
            to[0] = static_cast<uint8_t>((qBlue(from[x]) * alpha + white) / 255);
            to[1] = static_cast<uint8_t>((qGreen(from[x]) * alpha + white) / 255);
            to[2] = static_cast<uint8_t>((qRed(from[x]) * alpha + white) / 255);
        }
    }
    return true;
}

bool SaveBmpFile(const std::string& path, const TKelPixels& pixels, const TRect& rect,
                 int resolutionX, int resolutionY, std::string& error) {
    // Uncompressed 24-bit BMP rows are our B,G,R rows stored bottom-up and
    // padded to 4 bytes: they go to the file in batches, never as a copy of
    // the picture. Without a resolution the header holds 0, which readers
    // take as none.
    const int64_t width = rect.Width();
    const int64_t height = rect.Height();
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const size_t paddedBytes = (rowBytes + 3) / 4 * 4;
    const uint64_t imageBytes = uint64_t{paddedBytes} * static_cast<uint64_t>(height);
    if (imageBytes > std::numeric_limits<uint32_t>::max() - 54) {
        error = "The image is too large for a BMP file.";
        return false;
    }
    const bool resolution = resolutionX > 0 && resolutionY > 0;
    const auto dotsPerMetre = [resolution](int dotsPerInch) {
        return resolution ? static_cast<int32_t>(std::lround(dotsPerInch / MetresPerInch)) : 0;
    };
    uint8_t header[54] = {'B', 'M'};
    PutUint32LE(header + 2, static_cast<uint32_t>(54 + imageBytes));
    PutUint32LE(header + 10, 54);
    PutUint32LE(header + 14, 40);
    PutInt32LE(header + 18, static_cast<int32_t>(width));
    PutInt32LE(header + 22, static_cast<int32_t>(height));
    header[26] = 1;  // planes
    header[28] = 24; // bits per pixel
    PutUint32LE(header + 34, static_cast<uint32_t>(imageBytes));
    PutInt32LE(header + 38, dotsPerMetre(resolutionX));
    PutInt32LE(header + 42, dotsPerMetre(resolutionY));

    TKelSafeFile file;
    if (!file.Open(path, error))
        return false;
    file.Write(header, sizeof header);
    constexpr size_t BatchBytes = size_t{1} << 20;
    std::vector<uint8_t> batch;
    batch.reserve(std::max(BatchBytes, paddedBytes));
    for (int64_t y = height - 1; y >= 0; --y) {
        if (batch.size() + paddedBytes > batch.capacity()) {
            file.Write(batch.data(), batch.size());
            batch.clear();
        }
        const uint8_t* row = pixels.PixelAddress(rect.Left, rect.Top + static_cast<int>(y));
        batch.insert(batch.end(), row, row + rowBytes);
        batch.resize(batch.size() + paddedBytes - rowBytes, 0);
    }
    file.Write(batch.data(), batch.size());
    return file.Commit(error);
}
