/*
 * Computes the settings path from the executable path and the two environment values it is handed,
 * without reading the environment itself.
 */
#include "app/framework/KelSettingsFileName.h"

#include <string>

std::filesystem::path SettingsFileNameFor(const std::filesystem::path& executable,
                                          const char* xdgConfigHome, const char* home) {
    // If XDG_CONFIG_HOME is relative and HOME is empty, the file sits beside the executable.
    std::filesystem::path configHome;
    // Relative values are to be ignored, says the XDG base directory rule.
    if (xdgConfigHome != nullptr && std::filesystem::path(xdgConfigHome).is_absolute())
        configHome = xdgConfigHome;
    else if (home != nullptr && *home != '\0')
        configHome = std::filesystem::path(home) / ".config";
    else
        return std::filesystem::path(executable).replace_extension(".cfg");
    // E.g. /opt/kel/viewer with home /home/u gives /home/u/.config/viewer/viewer.cfg.
    const std::string base = executable.stem().string();
    return configHome / base / (base + ".cfg");
}
