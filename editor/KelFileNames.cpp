/*
 * Converts paths both ways between QString and the file system's bytes through QFile's name
 * encoding.
 */
#include "editor/KelFileNames.h"

#include <QByteArray>
#include <QFile>

std::string FileNameOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString DisplayNameOf(const std::string& fileName) {
    return QFile::decodeName(QByteArray::fromStdString(fileName));
}
