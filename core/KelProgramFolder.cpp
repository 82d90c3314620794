/*
 * Picks the folder of the program's read-only data, either beside the running executable or above
 * it.
 */
#include "core/KelProgramFolder.h"

#include <system_error>

std::filesystem::path ProgramFolderFor(const std::filesystem::path& exeFolder) {
    std::error_code error;
    if (std::filesystem::is_directory(exeFolder / "Languages", error))
        return exeFolder;
    // For example, /usr/bin becomes /usr/share/verlome once lexically_normal removes the "..".
    return (exeFolder / ".." / "share" / "verlome").lexically_normal();
}

std::filesystem::path GetProgramFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without /proc (a restricted sandbox) fall back to the working folder.
    return ProgramFolderFor(error ? std::filesystem::path(".") : exe.parent_path());
}
