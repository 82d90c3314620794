#include "core/KelSafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path, int errorNumber) {
    return what + " " + path.string() + ": " + std::strerror(errorNumber) + ".";
}

// The process's file creation mask, read without changing it (umask() would,
// for a moment, for every thread).
mode_t CreationMask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

// The file a save replaces: the target of a symbolic link, not the link.
std::filesystem::path ResolveTarget(const std::filesystem::path& fileName) {
    std::error_code error;
    if (!std::filesystem::is_symlink(fileName, error))
        return fileName;
    const std::filesystem::path target = std::filesystem::canonical(fileName, error);
    return error ? fileName : target;
}

bool WriteAll(int handle, const void* bytes, size_t count) {
    const char* data = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = write(handle, data, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero-byte write would loop for ever; report it as a full disk.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// So the rename itself survives a power cut; a failure here loses nothing.
void SyncFolder(const std::filesystem::path& folder) {
    const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        fsync(handle);
        close(handle);
    }
}

} // namespace

bool SaveFileSafely(const std::filesystem::path& fileName, const void* bytes, size_t count,
                    std::string& error, TKelNewFileAccess access) {
    const std::filesystem::path target = ResolveTarget(fileName);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // Built step by step: g++ 12 warns falsely about one concatenated expression.
    std::string hidden(".");
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string temporary = (folder / hidden).string();
    const int handle = mkostemp(temporary.data(), O_CLOEXEC);
    if (handle < 0) {
        error = Reason("Cannot create a file in", folder, errno);
        return false;
    }

    struct stat old;
    mode_t mode = access == TKelNewFileAccess::Private ? 0600 : (0666 & ~CreationMask());
    if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    bool written = WriteAll(handle, bytes, count) && fchmod(handle, mode) == 0 && fsync(handle) == 0;
    int errorNumber = errno;
    // close can report a deferred write error; the descriptor is gone either way.
    if (close(handle) != 0 && written) {
        written = false;
        errorNumber = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        error = Reason("Cannot write", target, errorNumber);
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        errorNumber = errno;
        unlink(temporary.c_str());
        error = Reason("Cannot replace", target, errorNumber);
        return false;
    }
    SyncFolder(folder);
    return true;
}
