/*
 * Builds the drawn pointer window: the constructor sizes and masks it from Arrow, paintEvent fills
 * it, and MoveTip places it on the screen.
 */
#include "demo/KelDemoPointer.h"

#include <QPainter>
#include <QRegion>

// The mask is the arrow plus four copies shifted one pixel left, right, up and down, clipped to
// the bounds. That is the arrow grown by one pixel, so the white fill around the black arrow shows
// as a one-pixel outline.
TKelDemoPointer::TKelDemoPointer()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                           Qt::BypassWindowManagerHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The arrow spans (1, 1) to (12, 19). Grown by one pixel on each side this becomes (0, 0) to
    // (13, 20), so the window is 14 x 21.
    const QRect bounds = Arrow().boundingRect().adjusted(-1, -1, 1, 1);
    resize(bounds.right() + 1, bounds.bottom() + 1);
    // Without a compositor the window is only its shape.
    setMask(QRegion(Arrow().boundingRect().adjusted(-1, -1, 1, 1))
                .intersected(QRegion(Arrow(), Qt::WindingFill)
                                 .united(QRegion(Arrow().translated(1, 0), Qt::WindingFill))
                                 .united(QRegion(Arrow().translated(0, 1), Qt::WindingFill))
                                 .united(QRegion(Arrow().translated(-1, 0), Qt::WindingFill))
                                 .united(QRegion(Arrow().translated(0, -1), Qt::WindingFill))));
}

QPolygon TKelDemoPointer::Arrow() {
    // The classic arrow, 12 x 19 pixels.
    return QPolygon({QPoint(1, 1), QPoint(1, 17), QPoint(5, 13), QPoint(8, 19), QPoint(10, 18),
                     QPoint(7, 12), QPoint(12, 12)});
}

// The tip lies at (1, 1) inside the window, so the window's corner goes one pixel up and left of
// the point.
void TKelDemoPointer::MoveTip(QPoint point) {
    move(point - QPoint(1, 1));
}

void TKelDemoPointer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(Arrow());
}
