/*
 * Wraps one open regular file and the mmap views made of it. Each view's page-aligned base and
 * length are recorded, so the pointer MapView hands out is all that FlushView and UnmapView need.
 * The constructor must succeed (IsOpen) before anything maps. SetSize works only while no view is
 * mapped, and the destructor unmaps the views left before closing.
 */
#include "editor/document/FileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

TFileMapping::TFileMapping(const std::string& path, TFileAccess access) : Access(access) {
    // Non-blocking, so that opening a named pipe cannot hang; a pipe is
    // refused below anyway.
    const int flags = access == TFileAccess::Read ? O_RDONLY | O_NONBLOCK | O_CLOEXEC
                                                  : O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    const int fd = open(path.c_str(), flags, 0666);
    if (fd < 0)
        return;
    struct stat info {};
    // Anything but a regular file, such as a pipe or a device, is refused with EINVAL.
    const int reason = fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (reason != 0) {
        close(fd);
        // errno is set after close so that close cannot overwrite the reason.
        errno = reason;
        return;
    }
    Handle = fd;
    FileSize = static_cast<uint64_t>(info.st_size);
}

TFileMapping::~TFileMapping() {
    for (const TView& view : Views)
        munmap(view.Base, view.Length);
    if (Handle >= 0)
        close(Handle);
}

uint8_t* TFileMapping::MapView(uint64_t offset, uint64_t length, TFileAccess access) {
    if (Handle < 0 || offset > FileSize ||
        (access == TFileAccess::ReadWrite && Access == TFileAccess::Read))
        return nullptr;
    // An offset equal to the size with length 0 leaves nothing to map and is refused below.
    if (length == 0)
        length = FileSize - offset;
    if (length == 0 || length > FileSize - offset)
        return nullptr;
    // mmap wants a page-aligned offset: map from the page start, hand out
    // the address of offset.
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, offset 5000 maps from 4096 with a lead of 904 bytes, and the caller
    // gets base + 904.
    const uint64_t lead = offset % page;
    // lead + length must fit size_t, the length type mmap takes.
    if (length > std::numeric_limits<size_t>::max() - lead)
        return nullptr;
    const size_t mapped = static_cast<size_t>(lead + length);
    const int protection = access == TFileAccess::Read ? PROT_READ : PROT_READ | PROT_WRITE;
    void* base =
        mmap(nullptr, mapped, protection, MAP_SHARED, Handle, static_cast<off_t>(offset - lead));
    if (base == MAP_FAILED)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(base);
    Views.push_back(TView{bytes, mapped, bytes + lead});
    return bytes + lead;
}

const TFileMapping::TView* TFileMapping::FindView(const uint8_t* address) const {
    const auto it = std::find_if(Views.begin(), Views.end(),
                                 [address](const TView& view) { return view.Address == address; });
    return it != Views.end() ? &*it : nullptr;
}

bool TFileMapping::FlushView(const uint8_t* address) {
    const TView* view = FindView(address);
    if (view == nullptr) {
        errno = EINVAL;
        return false;
    }
    return msync(view->Base, view->Length, MS_SYNC) == 0;
}

void TFileMapping::UnmapView(const uint8_t* address) {
    const TView* view = FindView(address);
    if (view == nullptr)
        return;
    munmap(view->Base, view->Length);
    // The view's index is recovered from its address within the vector before erasing.
    Views.erase(Views.begin() + (view - Views.data()));
}

bool TFileMapping::SetSize(uint64_t size) {
    if (Handle < 0 || Access == TFileAccess::Read || !Views.empty() ||
        size > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        errno = EINVAL;
        return false;
    }
    const off_t length = static_cast<off_t>(size);
    // Shrink first; then reserve every block of the new length, holes of an
    // old sparse file included. ftruncate alone would leave a sparse file.
    if (size < FileSize) {
        if (ftruncate(Handle, length) != 0)
            return false;
        // FileSize follows the shrink at once, so it stays true if the reservation below fails.
        FileSize = size;
    }
    if (size > 0) {
        // posix_fallocate returns its error instead of setting errno, and it also lengthens the
        // file when size exceeds it.
        const int result = posix_fallocate(Handle, 0, length);
        if (result != 0) {
            errno = result;
            return false;
        }
    }
    FileSize = size;
    return true;
}
