// Whole-file reads and crash-safe replacement of files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest file read whole (bytes): far above any image within the pixel
// limit, far below what would exhaust memory.
constexpr uint64_t MaxImageFileSize = uint64_t{4} << 30;

// Reads the regular file at path; false with a reason when it cannot be read
// or exceeds MaxImageFileSize.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// Writes data to a temporary file in path's folder, flushes it to disk and
// only then renames it over path (through a symbolic link to the file it
// names). On failure the temporary file is removed, the old file is
// untouched and error says why. A replaced file keeps its permissions.
bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size, std::string& error);
