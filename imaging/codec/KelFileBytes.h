// Whole-file reads of untrusted image files.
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
