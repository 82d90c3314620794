// A file mapped into memory through POSIX open and mmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TFileAccess { Read, ReadWrite };

class TFileMapping {
public:
    // Opens the regular file at path. Read never creates a file; ReadWrite
    // creates a missing one (permissions 0666 less the umask). IsOpen tells
    // whether it worked; errno says why not.
    TFileMapping(const std::string& path, TFileAccess access);
    TFileMapping(const TFileMapping&) = delete;
    TFileMapping& operator=(const TFileMapping&) = delete;
    // Releases every view, then closes the file.
    ~TFileMapping();

    bool IsOpen() const { return Handle >= 0; }
    // Length of the file in bytes as opened or last set.
    uint64_t Size() const { return FileSize; }

    // Maps length bytes from offset, 0 meaning to the end of the file.
    // nullptr when the range is empty or reaches past the end, when asking
    // ReadWrite of a file opened for reading, or when the system refuses.
    uint8_t* MapView(uint64_t offset, uint64_t length, TFileAccess access);
    // Writes the changes of a view to the disk and waits for it; false (errno
    // set) when that fails.
    bool FlushView(const uint8_t* address);
    void UnmapView(const uint8_t* address);

    // Sets the file's length. The disk blocks of the whole length are
    // reserved first, so writing through a view can never meet a full disk
    // (which would kill the process with SIGBUS). False (errno set) when the
    // file cannot be resized or the blocks are refused, and while views are
    // mapped.
    bool SetSize(uint64_t size);

private:
    struct TView {
        uint8_t* Base;    // page-aligned start given to munmap
        size_t Length;    // bytes mapped from Base
        uint8_t* Address; // what MapView returned
    };
    const TView* FindView(const uint8_t* address) const;

    int Handle = -1;
    TFileAccess Access;
    uint64_t FileSize = 0;
    std::vector<TView> Views;
};
