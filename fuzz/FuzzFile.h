// A scratch file per fuzzing process that each input is written to, so the
// readers meet it through the file system as they would a user's file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// A plain array, not a std::string: the exit handler that removes the file
// runs after static objects are destroyed.
inline const char* FuzzFilePath() {
    static char path[512] = "";
    if (path[0] == 0) {
        const std::filesystem::path folder = std::filesystem::is_directory("/dev/shm")
                                                 ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path();
        std::snprintf(path, sizeof(path), "%s/verlome-fuzz-XXXXXX", folder.c_str());
        const int fd = mkstemp(path);
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { unlink(path); });
    }
    return path;
}

inline const char* WriteFuzzFile(const uint8_t* data, size_t size) {
    const char* path = FuzzFilePath();
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    return path;
}
