// A plain area of a tool frame that its owner paints, and that reports a
// click (button pressed and released over it).
#pragma once

#include <QWidget>

#include <functional>

class QPainter;

class TKelPaintBox : public QWidget {
public:
    explicit TKelPaintBox(QWidget* parent = nullptr);

    std::function<void(QPainter&)> OnPaint;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool Pressed = false;
};
