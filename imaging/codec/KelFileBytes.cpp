/*
 * Reads a whole regular file into memory with POSIX calls. It opens without blocking, uses fstat
 * to check that the path is a regular file no larger than MaxImageFileSize, then reads in a loop
 * until the fstat size is filled or the file ends early. On every failure, bytes ends up empty and
 * error holds a reason.
 */
#include "imaging/codec/KelFileBytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string SystemError() {
    return std::strerror(errno);
}

} // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    bytes.clear();
    // Non-blocking: opening a named pipe would otherwise wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = "The file cannot be opened: " + SystemError() + ".";
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    if (!ok)
        error = "The file cannot be read: " + SystemError() + ".";
    else if (!S_ISREG(info.st_mode)) {
        error = "This is not a file.";
        ok = false;
    } else if (static_cast<uint64_t>(info.st_size) > MaxImageFileSize) {
        error = "The file is too large (" + std::to_string(info.st_size) + " bytes).";
        ok = false;
    }
    if (ok) {
        // The buffer is sized once from fstat. A file that shrinks meanwhile ends the loop at a
        // read of 0 and is cut to what arrived; growth beyond that size is not read.
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t count = read(fd, bytes.data() + done, bytes.size() - done);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0) {
                error = "The file cannot be read: " + SystemError() + ".";
                ok = false;
                break;
            }
            if (count == 0)
                break; // shrank meanwhile
            done += static_cast<size_t>(count);
        }
        bytes.resize(done);
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}
