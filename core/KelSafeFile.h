// Replacing a file so that a failure never damages the one that was there.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <sys/types.h>

// Who may read a file that did not exist before; a replaced file always
// keeps its own permissions.
enum class TKelNewFileAccess {
    Shared,  // as the process's umask allows, like any file a program writes
    Private, // the owner only (settings)
};

// Whether a save may write fileName, and the file it would write: the end of
// a chain of symbolic links, or fileName itself. Nothing there yet is fine;
// a folder, device, named pipe or socket is refused, and so is a regular
// file without its owner's write bit (for root too: a write-protected file
// is not replaced behind its owner's back). error says why.
bool CheckSaveTarget(const std::filesystem::path& fileName, std::filesystem::path& target,
                     std::string& error);

// A replacement of a file written in pieces. Open checks the target and
// starts a nameless file in the target's folder (O_TMPFILE; a short hidden
// name where the file system lacks it); Commit forces the bytes to the disk,
// names the file and renames it over the target. A process killed before
// Commit leaves nothing behind (with the nameless file), a failed or
// abandoned replacement leaves the old file as it was.
class TKelSafeFile {
public:
    TKelSafeFile() = default;
    TKelSafeFile(const TKelSafeFile&) = delete;
    TKelSafeFile& operator=(const TKelSafeFile&) = delete;
    // Discards what was written unless Commit succeeded.
    ~TKelSafeFile();

    bool Open(const std::filesystem::path& fileName, std::string& error,
              TKelNewFileAccess access = TKelNewFileAccess::Shared);
    // False, with the reason kept for Commit, once a write fails.
    bool Write(const void* bytes, size_t count);
    bool Commit(std::string& error);

private:
    void Discard();

    std::filesystem::path FileName; // as the caller named it
    std::filesystem::path Target;   // the file replaced
    int Folder = -1;                // the target's folder
    int Handle = -1;
    std::string TemporaryName; // in Folder; empty while the file has no name
    mode_t Mode = 0;
    int WriteError = 0;
};

// Writes bytes through a TKelSafeFile: the file a symbolic link names is
// replaced (the link stays), in its own folder. On any failure the old file
// stays as it was, nothing is left behind and error holds the reason. The
// folder must exist.
bool SaveFileSafely(const std::filesystem::path& fileName, const void* bytes, size_t count,
                    std::string& error, TKelNewFileAccess access = TKelNewFileAccess::Shared);
