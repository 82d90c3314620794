// How many pixels of a widget, as it paints itself now, are a strong red:
// the mark of a number field that holds no value.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

inline int RedPixels(QWidget& widget) {
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            count += qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    return count;
}
