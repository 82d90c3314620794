/*
 * Reads whole regular files into memory, and replaces files by writing a temporary file beside the
 * target, flushing it and renaming it over the target. ReadFileBytes refuses anything that is not
 * a regular file or that is larger than MaxImageFileSize. WriteFileSafely follows a symbolic link
 * to its target and gives the new file either the old file's permissions or those a new file would
 * get. It removes the temporary file on any failure.
 */
#include "imaging/codec/KelSafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

std::string SystemError() {
    return std::strerror(errno);
}

// The process's file creation mask, read without changing it (umask() would,
// for a moment, for every thread).
mode_t CreationMask() {
    // The Umask line of this file holds the mask in octal, for example 0022; when the file or the
    // line is missing, 022 is assumed.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 022;
}

// The file a save replaces: the target of a symbolic link, not the link.
std::string ResolveTarget(const std::string& path) {
    struct stat link;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    // Only a link is resolved; when realpath fails, the link's own path is used.
    const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real != nullptr ? std::string(real.get()) : path;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        // An interrupted write is retried.
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as a failure, so the loop cannot spin forever.
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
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
        // A file that shrank keeps what was read; a file that grew is read only up to the size
        // fstat reported.
        bytes.resize(done);
    }
    close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool WriteFileSafely(const std::string& path, const uint8_t* data, size_t size, std::string& error) {
    const std::string target = ResolveTarget(path);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // Placed in the target's own folder so that the rename stays within one file system;
    // /data/a.png gives /data/.a.png.XXXXXX, whose X's mkostemp replaces in place.
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "The file cannot be written in " + folder + ": " + SystemError() + ".";
        return false;
    }

    struct stat old;
    // Uses the old file's permission bits, or 0666 less the creation mask (0644 with mask 022);
    // fchmod is needed because mkostemp creates the file as 0600.
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~CreationMask());
    bool ok = WriteAll(fd, data, size) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    if (!ok)
        error = "The file cannot be written: " + SystemError() + ".";
    // close can report a write error of its own; it is recorded only when nothing failed before,
    // so the first reason is kept.
    if (close(fd) != 0 && ok) {
        error = "The file cannot be written: " + SystemError() + ".";
        ok = false;
    }
    // The rename replaces the target in one step, so readers see either the old file or the new
    // one.
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        error = "The file cannot be replaced: " + SystemError() + ".";
        ok = false;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    // Makes the new name durable too; the data is already in place, so a
    // failure here changes nothing for the caller.
    const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        close(folderFd);
    }
    return true;
}
