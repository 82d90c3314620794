#include "core/KelSafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path.
constexpr int MaxLinks = 40;

std::string Reason(const std::string& what, const std::filesystem::path& path, int errorNumber) {
    return what + " " + path.string() + ": " + std::strerror(errorNumber) + ".";
}

std::string SystemReason(int errorNumber) {
    return std::string(std::strerror(errorNumber)) + ".";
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

// What a save must not replace, or nullptr.
const char* RefusedKind(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device, not a file";
    if (S_ISFIFO(info.st_mode))
        return "a named pipe, not a file";
    if (S_ISSOCK(info.st_mode))
        return "a socket, not a file";
    if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        return "write-protected";
    return nullptr;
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

// A hidden name short enough for any folder: the target's own name may
// already be as long as a name can be.
std::string TemporaryName() {
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::string name = ".verlome-";
    for (int i = 0; i < 8; ++i)
        name += Letters[random() % (sizeof(Letters) - 1)];
    return name;
}

// Gives the nameless file a name in folder; false (errno set) when neither
// way works.
bool NameNamelessFile(int handle, int folder, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(handle);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TemporaryName();
        if (linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
            // Without /proc; allowed to privileged processes only.
            linkat(handle, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return false;
}

} // namespace

bool CheckSaveTarget(const std::filesystem::path& fileName, std::filesystem::path& target,
                     std::string& error) {
    target = fileName;
    for (int links = 0;; ++links) {
        struct stat info;
        if (lstat(target.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return true; // a new file; its folder is checked when it is created
            error = Reason("Cannot reach", target, errno);
            return false;
        }
        if (!S_ISLNK(info.st_mode)) {
            const char* refused = RefusedKind(info);
            if (refused == nullptr)
                return true;
            error = target == fileName ? "It is "
                                       : "The link leads to " + target.string() + ", which is ";
            error += refused;
            error += '.';
            return false;
        }
        if (links == MaxLinks) {
            error = Reason("Cannot follow", fileName, ELOOP);
            return false;
        }
        std::error_code readError;
        const std::filesystem::path next = std::filesystem::read_symlink(target, readError);
        if (readError) {
            error = "Cannot follow " + target.string() + ": " + readError.message() + ".";
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

TKelSafeFile::~TKelSafeFile() {
    Discard();
}

void TKelSafeFile::Discard() {
    if (Handle >= 0)
        close(Handle);
    if (!TemporaryName.empty())
        unlinkat(Folder, TemporaryName.c_str(), 0);
    if (Folder >= 0)
        close(Folder);
    Handle = Folder = -1;
    TemporaryName.clear();
}

bool TKelSafeFile::Open(const std::filesystem::path& fileName, std::string& error,
                        TKelNewFileAccess access) {
    Discard();
    WriteError = 0;
    FileName = fileName;
    if (!CheckSaveTarget(fileName, Target, error))
        return false;
    const std::filesystem::path folder =
        Target.has_parent_path() ? Target.parent_path() : std::filesystem::path(".");
    Folder = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Folder < 0) {
        error = Reason("Cannot create a file in", folder, errno);
        return false;
    }
    struct stat old;
    Mode = access == TKelNewFileAccess::Private ? 0600 : (0666 & ~CreationMask());
    const bool replaces = stat(Target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replaces)
        Mode = old.st_mode & 07777;
    // Only the owner may read it while it is being written.
    Handle = openat(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (Handle < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && Handle < 0; ++attempt) {
            TemporaryName = ::TemporaryName();
            Handle = openat(Folder, TemporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            0600);
            if (Handle < 0 && errno != EEXIST)
                break;
        }
        if (Handle < 0)
            TemporaryName.clear();
    }
    if (Handle < 0) {
        error = Reason("Cannot create a file in", folder, errno);
        Discard();
        return false;
    }
    if (replaces && (old.st_uid != geteuid() || old.st_gid != getegid()) &&
        fchown(Handle, old.st_uid, old.st_gid) != 0) {
        // Only root can give the file back to its owner; anyone else's save
        // becomes their own file, as any file a program writes.
    }
    return true;
}

bool TKelSafeFile::Write(const void* bytes, size_t count) {
    if (Handle < 0 || WriteError != 0)
        return false;
    if (!WriteAll(Handle, bytes, count))
        WriteError = errno;
    return WriteError == 0;
}

bool TKelSafeFile::Commit(std::string& error) {
    if (Handle < 0) {
        error = "There is no file to write.";
        return false;
    }
    int errorNumber = WriteError;
    if (errorNumber == 0 && (fchmod(Handle, Mode) != 0 || fsync(Handle) != 0))
        errorNumber = errno;
    if (errorNumber != 0) {
        error = SystemReason(errorNumber);
        Discard();
        return false;
    }
    // The target may have changed since Open.
    std::filesystem::path target;
    if (!CheckSaveTarget(FileName, target, error)) {
        Discard();
        return false;
    }
    if (TemporaryName.empty() && !NameNamelessFile(Handle, Folder, TemporaryName)) {
        error = "The new file cannot be given a name: " + SystemReason(errno);
        Discard();
        return false;
    }
    // close can report a deferred write error; the descriptor is gone either way.
    const int handle = Handle;
    Handle = -1;
    if (close(handle) != 0) {
        error = SystemReason(errno);
        Discard();
        return false;
    }
    if (renameat(Folder, TemporaryName.c_str(), AT_FDCWD, Target.c_str()) != 0) {
        error = "The old file cannot be replaced: " + SystemReason(errno);
        Discard();
        return false;
    }
    TemporaryName.clear();
    // So the rename itself survives a power cut; a failure here loses nothing.
    fsync(Folder);
    Discard();
    return true;
}

bool SaveFileSafely(const std::filesystem::path& fileName, const void* bytes, size_t count,
                    std::string& error, TKelNewFileAccess access) {
    TKelSafeFile file;
    if (!file.Open(fileName, error, access))
        return false;
    file.Write(bytes, count);
    return file.Commit(error);
}
