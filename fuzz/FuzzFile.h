// A scratch file per fuzzing process that each input is written to, so the
// readers meet it through the file system as they would a user's file.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

inline const std::string& FuzzFilePath() {
    static const std::string path = [] {
        const std::filesystem::path shm = "/dev/shm";
        std::string pattern =
            ((std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path()) /
             "verlome-fuzz-XXXXXX")
                .string();
        const int fd = mkstemp(pattern.data());
        if (fd < 0)
            std::abort();
        close(fd);
        std::atexit([] { std::filesystem::remove(FuzzFilePath()); });
        return pattern;
    }();
    return path;
}

inline const std::string& WriteFuzzFile(const uint8_t* data, size_t size) {
    const std::string& path = FuzzFilePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}
