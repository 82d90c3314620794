// Small one-colour image files for the editor's tests, written with Qt.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

// Writes a width x height image of colour to path in the format its
// extension names; the path.
inline std::filesystem::path WriteTestImage(const std::filesystem::path& path, int width,
                                            int height, const QColor& colour = Qt::red) {
    std::filesystem::create_directories(path.parent_path());
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()))) << path;
    return path;
}
