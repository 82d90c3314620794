// Replacing a file so that a failure never damages the one that was there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Who may read a file that did not exist before; a replaced file always
// keeps its own permissions.
enum class TKelNewFileAccess {
    Shared,  // as the process's umask allows, like any file a program writes
    Private, // the owner only (settings)
};

// Writes bytes to a temporary file in fileName's folder, forces them to the
// disk and only then renames the temporary file over fileName (over the file
// a symbolic link names, keeping the link). On any failure the temporary file
// is removed, the old file stays as it was, and error holds the reason. The
// folder must exist.
bool SaveFileSafely(const std::filesystem::path& fileName, const void* bytes, size_t count,
                    std::string& error, TKelNewFileAccess access = TKelNewFileAccess::Shared);
