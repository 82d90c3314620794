// A stream over a POSIX file.
#pragma once

#include "core/KelStream.h"

#include <string>

enum class TKelFileMode {
    OpenRead, // an existing file, read only; never created
    Create,   // created or truncated, write only
};

class TKelFileStream : public TKelStream {
public:
    // path is UTF-8 (file names are bytes on Linux). Check IsOpen afterwards.
    TKelFileStream(const std::string& path, TKelFileMode mode);
    ~TKelFileStream() override;

    bool IsOpen() const { return Handle >= 0; }
    // errno of the last failure (open, read, write, flush, close); 0 when
    // nothing failed.
    int Error() const { return LastError; }

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    bool Seek(uint64_t position) override;
    uint64_t Position() const override { return Pos; }
    uint64_t Size() const override;

    // Forces written data to the disk, so a rename over an old file cannot
    // leave an empty one after a power cut.
    bool Flush();
    // Closes the file; false when the system reports a deferred write error.
    bool Close();

private:
    int Handle = -1;
    int LastError = 0;
    uint64_t Pos = 0;
};
