// Sets an environment variable (nullptr: unsets it) for the length of a test
// and restores it afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TScopedEnv {
public:
    TScopedEnv(const char* name, const char* value) : Name(name) {
        if (const char* old = std::getenv(name))
            Old = old;
        Set(value);
    }
    ~TScopedEnv() { Set(Old ? Old->c_str() : nullptr); }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    void Set(const char* value) const {
        if (value != nullptr)
            setenv(Name, value, 1);
        else
            unsetenv(Name);
    }
    const char* Name;
    std::optional<std::string> Old;
};
