// Looks at a printed PDF with poppler's tools, as a person holding the sheet
// would: which images it embeds, where the picture lands on the page and how
// close its pixels are to the photo.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

// True when pdfimages and pdftoppm are installed.
bool HavePopplerTools();

// One row of "pdfimages -list": the embedded image's size in pixels and its
// encoding ("jpeg", "image", ...).
struct TPdfImage {
    int Width = 0;
    int Height = 0;
    QString Encoding;
};
std::vector<TPdfImage> ListPdfImages(const QString& pdf);

// The first page rendered by pdftoppm at dotsPerInch; null on failure.
QImage RenderPdfPage(const QString& pdf, int dotsPerInch);

// The smallest rectangle holding every pixel darker than near-white.
QRect InkBounds(const QImage& page);

// How the pixels inside box differ from photo scaled smoothly to the box's
// size: mean and largest absolute difference of the R, G, B channels, and the
// share of channel values more than 32 apart.
struct TPixelDifference {
    double Mean = 0;
    int Max = 0;
    double FarShare = 0;
};
TPixelDifference ComparePixels(const QImage& page, const QRect& box, const QImage& photo);

// Millimetres of a pixel count at dotsPerInch.
double Millimeters(int pixels, int dotsPerInch);

// Checks with gtest that pdf holds photo once, on its first page at rect
// (millimetres from the sheet's corner) within 0.5 mm, its pixels within the
// tolerance of the PDF's image compression.
void ExpectPhotoOnPage(const QString& pdf, const QImage& photo, const QRectF& rect);
