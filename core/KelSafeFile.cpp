#include "core/KelSafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string Reason(const std::string& what, const std::filesystem::path& path, int errorNumber) {
    return what + " " + path.string() + ": " + std::strerror(errorNumber);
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
                    std::string& error) {
    const std::filesystem::path folder =
        fileName.has_parent_path() ? fileName.parent_path() : std::filesystem::path(".");
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) {
        error = "cannot create the folder " + folder.string() + ": " + folderError.message();
        return false;
    }

    std::string temporary = (folder / (fileName.filename().string() + ".XXXXXX")).string();
    const int handle = mkostemp(temporary.data(), O_CLOEXEC);
    if (handle < 0) {
        error = Reason("cannot create a file in", folder, errno);
        return false;
    }
    // mkostemp makes the file private; a replaced file keeps its own mode.
    struct stat old;
    if (stat(fileName.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(handle, old.st_mode & 07777);

    bool written = WriteAll(handle, bytes, count) && fsync(handle) == 0;
    int errorNumber = errno;
    // close can report a deferred write error; the descriptor is gone either way.
    if (close(handle) != 0 && written) {
        written = false;
        errorNumber = errno;
    }
    if (!written) {
        unlink(temporary.c_str());
        error = Reason("cannot write", temporary, errorNumber);
        return false;
    }
    if (rename(temporary.c_str(), fileName.c_str()) != 0) {
        errorNumber = errno;
        unlink(temporary.c_str());
        error = Reason("cannot replace", fileName, errorNumber);
        return false;
    }
    SyncFolder(folder);
    return true;
}
