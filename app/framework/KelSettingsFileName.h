// Where the settings file lives.
#pragma once

#include <filesystem>

// configHome/Base/Base.cfg, where Base is the executable's file name without
// its extension and configHome is xdgConfigHome when that is an absolute
// path, else home/.config. With neither, the executable's own path with the
// extension ".cfg". Either variable may be nullptr (unset).
std::filesystem::path SettingsFileNameFor(const std::filesystem::path& executable,
                                          const char* xdgConfigHome, const char* home);
