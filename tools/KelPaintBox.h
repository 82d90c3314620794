// A plain area its owner paints, which reports a click of the primary
// button released over it.
#pragma once

#include <QWidget>

#include <functional>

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
