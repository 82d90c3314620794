// A file's name on its way between the windows, which show and take paths
// as QString, and the documents, which keep them as the file system's bytes.
#pragma once

#include <QString>

#include <string>

// A path as the file system takes it, and back.
std::string FileNameOf(const QString& path);
QString DisplayNameOf(const std::string& fileName);
