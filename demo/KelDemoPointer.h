// The demonstration's pointer drawn by the program where the real one cannot
// be moved (Wayland, the offscreen platform): a small arrow window, top-most
// and transparent for input, whose tip is the simulated pointer position.
#pragma once

#include <QPoint>
#include <QPolygon>
#include <QWidget>

class TKelDemoPointer : public QWidget {
public:
    TKelDemoPointer();
    // Puts the arrow's tip at the screen point.
    void MoveTip(QPoint point);
    // The arrow in window pixels, tip at (1, 1) inside a one-pixel outline.
    static QPolygon Arrow();

protected:
    void paintEvent(QPaintEvent* event) override;
};
