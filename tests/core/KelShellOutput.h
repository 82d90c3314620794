// Standard output of a shell command, for tests that ask a tool of the
// system (exiftool, jpegtran) about what the program wrote.
#pragma once

#include <cstdio>
#include <string>

inline std::string ShellOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, count);
    pclose(pipe);
    return output;
}
