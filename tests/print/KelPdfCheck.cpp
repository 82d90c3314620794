/*
 * Helpers that check a printed PDF with the poppler tools pdfimages and pdftoppm, which must be on
 * the PATH (HavePopplerTools tells whether they are). ListPdfImages reads the images stored in the
 * file. RenderPdfPage draws page 1 as RGB pixels. InkBounds finds the printed area on that
 * rendering, and ComparePixels measures how far it is from the photo. ExpectPhotoOnPage combines
 * them: it expects exactly one stored image at the photo's full size, placed within 0.5 mm of the
 * given rectangle and close to the photo pixel by pixel.
 */
#include "tests/print/KelPdfCheck.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs a tool to its end (at most a minute); its standard output.
QByteArray Run(const QString& tool, const QStringList& arguments, bool& ok) {
    QProcess process;
    process.start(tool, arguments);
    // ok is set only when the tool ends within 60000 ms, exits normally and returns code 0. The
    // output is returned in every case, and callers ignore it when ok is false.
    ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
    return process.readAllStandardOutput();
}

} // namespace

bool HavePopplerTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

std::vector<TPdfImage> ListPdfImages(const QString& pdf) {
    bool ok = false;
    const QString listing =
        QString::fromUtf8(Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, ok));
    std::vector<TPdfImage> images;
    if (!ok)
        return images;
    // page num type width height color comp bpc enc interp object ID ...; two
    // header lines.
    const QStringList lines = listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at index 2 to skip the two header lines.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Only rows of type "image" are kept; other types, such as masks, are skipped.
        if (fields.size() < 9 || fields[2] != QStringLiteral("image"))
            continue;
        // Takes the width, the height and the enc column, which is field 8.
        images.push_back(TPdfImage{fields[3].toInt(), fields[4].toInt(), fields[8]});
    }
    return images;
}

QImage RenderPdfPage(const QString& pdf, int dotsPerInch) {
    const QTemporaryDir folder;
    const QString stem = folder.filePath(QStringLiteral("page"));
    bool ok = false;
    // Renders only page 1. With -singlefile the output is written to stem.png, with no page number
    // added.
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dotsPerInch), QStringLiteral("-f"),
         QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem},
        ok);
    if (!ok)
        return QImage();
    // The image is loaded while the temporary folder still exists. It is converted to RGB888
    // because InkBounds and ComparePixels read 3 bytes per pixel.
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB888);
}

QRect InkBounds(const QImage& page) {
    int left = page.width();
    int top = page.height();
    // The bounds start inverted. If no pixel is inked, right stays −1 and an empty QRect is
    // returned.
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            const uchar* pixel = row + 3 * x;
            // A pixel counts as ink when any of its channels is below 240.
            if (std::min({pixel[0], pixel[1], pixel[2]}) < 240) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A QRect built from two points includes both ends, so a single inked pixel gives width 1.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

TPixelDifference ComparePixels(const QImage& page, const QRect& box, const QImage& photo) {
    // The photo is scaled to exactly the inked box, ignoring its aspect ratio, so the comparison
    // runs byte for byte.
    const QImage expected =
        photo.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888);
    TPixelDifference difference;
    long long sum = 0;
    long long far = 0;
    long long count = 0;
    for (int y = 0; y < box.height(); ++y) {
        const uchar* printed = page.constScanLine(box.top() + y) + 3 * box.left();
        const uchar* wanted = expected.constScanLine(y);
        for (int i = 0; i < 3 * box.width(); ++i) {
            const int d = std::abs(int(printed[i]) - int(wanted[i]));
            sum += d;
            // Counts channel values that differ by more than 32, which gives FarShare.
            far += d > 32 ? 1 : 0;
            difference.Max = std::max(difference.Max, d);
            ++count;
        }
    }
    // An empty box leaves the defaults, because nothing was counted.
    if (count > 0) {
        difference.Mean = static_cast<double>(sum) / count;
        difference.FarShare = static_cast<double>(far) / count;
    }
    return difference;
}

double Millimeters(int pixels, int dotsPerInch) {
    // At 254 dpi, 10 pixels are 1 mm.
    return pixels * 25.4 / dotsPerInch;
}

void ExpectPhotoOnPage(const QString& pdf, const QImage& photo, const QRectF& rect) {
    ASSERT_FALSE(photo.isNull());
    const std::vector<TPdfImage> images = ListPdfImages(pdf);
    ASSERT_EQ(images.size(), 1u) << pdf.toStdString();
    // Every pixel of the photo travels: nothing is scaled down on the way.
    EXPECT_EQ(images[0].Width, photo.width());
    EXPECT_EQ(images[0].Height, photo.height());

    // 254 dpi: one page pixel is 0.1 mm.
    constexpr int Dpi = 254;
    const QImage page = RenderPdfPage(pdf, Dpi);
    ASSERT_FALSE(page.isNull());
    const QRect box = InkBounds(page);
    ASSERT_FALSE(box.isEmpty());
    const double left = Millimeters(box.left(), Dpi);
    const double top = Millimeters(box.top(), Dpi);
    const double width = Millimeters(box.width(), Dpi);
    const double height = Millimeters(box.height(), Dpi);
    // A tolerance of 0.5 mm is 5 page pixels at this resolution.
    EXPECT_NEAR(left, rect.left(), 0.5);
    EXPECT_NEAR(top, rect.top(), 0.5);
    EXPECT_NEAR(width, rect.width(), 0.5);
    EXPECT_NEAR(height, rect.height(), 0.5);

    // Rendered at its place and size, the picture differs from the photo
    // scaled by Qt only by the JPEG coding Qt's PDF writer gives photos and
    // by the two scalers' filters, which disagree most along hard edges
    // (measured: means of 1.2 to 2.0, at most 0.2 % of values over 32 apart).
    const TPixelDifference difference = ComparePixels(page, box, photo);
    EXPECT_LT(difference.Mean, 4.0);
    EXPECT_LT(difference.FarShare, 0.01);
    std::printf("photo on the page: %.2f, %.2f mm, %.2f x %.2f mm, stored as %s; pixels: mean "
                "difference %.2f, largest %d, %.3f %% more than 32 apart\n",
                left, top, width, height, qPrintable(images[0].Encoding), difference.Mean,
                difference.Max, 100 * difference.FarShare);
}
