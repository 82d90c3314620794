// Replacing a file so that a failure never damages the one that was there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Writes bytes to a temporary file in fileName's folder (creating missing
// folders), forces them to the disk and only then renames the temporary file
// over fileName. On any failure the temporary file is removed, the old file
// stays as it was, and error holds the reason.
bool SaveFileSafely(const std::filesystem::path& fileName, const void* bytes, size_t count,
                    std::string& error);
