// The plug-in exchange file: "PSPF", a 32-byte header and red-green-blue
// rows. A host application writes it, the program reads it at start and
// writes the corrected pixels back in place.
#pragma once

#include <cstdint>
#include <string>

class TKelLTBitmap;
class TKelPixels;

// Signature and header: the pixels start here (bytes).
constexpr uint64_t ExchangeHeaderSize = 36;
constexpr uint32_t ExchangeVersion = 3;

struct TKelExchangeHeader {
    int32_t Width = 0;  // pixels per row
    int32_t Height = 0; // rows
    int32_t Stride = 0; // bytes from one row to the next
};

// True when the size bytes at data are an exchange file: the signature,
// version 3, positive width and height, rows of at least width * 3 bytes
// and all height rows inside the data.
bool ParseExchangeHeader(const uint8_t* data, uint64_t size, TKelExchangeHeader& header);

enum class TKelExchangeResult {
    NotExchangeFile, // no exchange file (or no file): try the image codecs
    Loaded,
    Failed,   // an exchange file that cannot be taken; error says why
    CutShort, // the file became shorter while it was read; error says so
};

// An exchange file opened for reading: the header at once, the pixels on
// request. Everything is read with pread, so a file that another process
// cuts short meanwhile is an error, not a signal.
class TKelExchangeFileReader {
public:
    explicit TKelExchangeFileReader(const std::string& path);
    ~TKelExchangeFileReader();
    TKelExchangeFileReader(const TKelExchangeFileReader&) = delete;
    TKelExchangeFileReader& operator=(const TKelExchangeFileReader&) = delete;

    // Reads the pixels into image (24-bit, B,G,R). False with a reason when
    // the picture is beyond the limit or memory, or the file cannot be read
    // to the end of its rows; image is then empty.
    bool ReadPixels(TKelLTBitmap& image, std::string& error);

    bool IsExchangeFile = false; // a regular file with a valid header
    TKelExchangeHeader Header;
    bool CutShort = false; // ReadPixels met the file's end before the last row

private:
    int Handle = -1;
};

// True when path is an exchange file, with its header; nothing of the
// pixels is read.
bool ReadExchangeFileHeader(const std::string& path, TKelExchangeHeader& header);
// Reads the exchange file at path into image (24-bit, B,G,R). Never creates
// a file.
TKelExchangeResult ReadExchangeFile(const std::string& path, TKelLTBitmap& image,
                                    std::string& error);
// Writes the whole of pixels (24-bit, B,G,R) as an exchange file with their
// row stride, in place at path (created when missing): the host application
// owns that file and keeps it open. False with a reason when path is no
// regular file or is write-protected, when the file cannot be created, its
// disk blocks cannot be reserved or the write does not reach the disk.
bool WriteExchangeFile(const std::string& path, const TKelPixels& pixels, std::string& error);
// The same file as a new one that replaces path only once it is complete and
// on the disk (SaveFileSafely's rules): for an exchange file that is an
// output of its own, not the host's.
bool SaveExchangeFile(const std::string& path, const TKelPixels& pixels, std::string& error);
