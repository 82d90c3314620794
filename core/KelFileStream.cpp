/*
 * Wraps one POSIX descriptor and keeps its own byte position: reads and writes go through pread
 * and pwrite at that position, and Seek only moves it. Each failing call stores errno in LastError
 * for Error to report. The descriptor is -1 whenever the stream is not open, and every call checks
 * that first.
 */
#include "core/KelFileStream.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The largest position that still fits in off_t, the offset type that pread and pwrite take.
constexpr uint64_t MaxOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
}

TKelFileStream::TKelFileStream(const std::string& path, TKelFileMode mode) {
    const int flags = mode == TKelFileMode::OpenRead ? O_RDONLY | O_CLOEXEC
                                                     : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    // Retries while a signal interrupts the open; the 0666 mode of a created file is narrowed by
    // the process umask.
    do {
        Handle = open(path.c_str(), flags, 0666);
    } while (Handle < 0 && errno == EINTR);
    if (Handle < 0) {
        LastError = errno;
        return;
    }
    // A folder opens read-only without complaint but is no file to read.
    struct stat info;
    if (fstat(Handle, &info) != 0)
        LastError = errno;
    else if (S_ISDIR(info.st_mode))
        LastError = EISDIR;
    if (LastError != 0) {
        close(Handle);
        Handle = -1;
    }
}

TKelFileStream::~TKelFileStream() {
    if (IsOpen())
        close(Handle);
}

size_t TKelFileStream::Read(void* buffer, size_t count) {
    size_t done = 0;
    // pread leaves the descriptor's own offset alone, so Pos is the only position and Seek needs
    // no system call. A return of 0 is end of file and stops the loop without an error, so a short
    // count means end of file or a failure.
    while (IsOpen() && done < count && Pos <= MaxOffset) {
        const ssize_t n =
            pread(Handle, static_cast<char*>(buffer) + done, count - done, static_cast<off_t>(Pos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            LastError = errno;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
        Pos += static_cast<uint64_t>(n);
    }
    return done;
}

size_t TKelFileStream::Write(const void* buffer, size_t count) {
    size_t done = 0;
    // Loops because pwrite may write fewer bytes than asked; done counts the bytes that reached
    // the file even when a later part fails.
    while (IsOpen() && done < count && Pos <= MaxOffset) {
        const ssize_t n = pwrite(Handle, static_cast<const char*>(buffer) + done, count - done,
                                 static_cast<off_t>(Pos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero-byte write would loop for ever; report it as a full disk.
            LastError = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
        Pos += static_cast<uint64_t>(n);
    }
    return done;
}

bool TKelFileStream::Seek(uint64_t position) {
    // Positions past the end of the file are accepted; only the off_t range is checked.
    if (position > MaxOffset)
        return false;
    Pos = position;
    return true;
}

uint64_t TKelFileStream::Size() const {
    struct stat info;
    // fstat reports the current size, so bytes just written count; a closed stream reports 0.
    if (!IsOpen() || fstat(Handle, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool TKelFileStream::Flush() {
    if (!IsOpen())
        return false;
    if (fsync(Handle) == 0)
        return true;
    LastError = errno;
    return false;
}

bool TKelFileStream::Close() {
    if (!IsOpen())
        return false;
    // The descriptor is gone even when close reports an error; never retry.
    const int result = close(Handle);
    Handle = -1;
    if (result == 0)
        return true;
    LastError = errno;
    return false;
}
