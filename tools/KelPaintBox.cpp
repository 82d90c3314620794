#include "tools/KelPaintBox.h"

#include <QMouseEvent>
#include <QPainter>

TKelPaintBox::TKelPaintBox(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void TKelPaintBox::paintEvent(QPaintEvent*) {
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(painter);
}

void TKelPaintBox::mousePressEvent(QMouseEvent* event) {
    Pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TKelPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    // As a button: the release must come over the box that took the press.
    const bool click = Pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    Pressed = false;
    event->accept();
    if (click && OnClick)
        OnClick();
}
