// Where the program's read-only data lives (the Languages and Images
// folders, help pages).
#pragma once

#include <filesystem>

// exeFolder itself when it holds a "Languages" folder (a build or an unpacked
// archive), else exeFolder/../share/verlome (the installed layout).
std::filesystem::path ProgramFolderFor(const std::filesystem::path& exeFolder);

// ProgramFolderFor the folder of the running executable.
std::filesystem::path GetProgramFolder();
