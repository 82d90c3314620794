// A window that shows a list of view objects: opaque parts are painted top
// down with clipping, so every pixel is painted once, what no object covers
// gets the background colour, and overlays are painted bottom up under the
// clips saved for them. Device pixels (the map mode's) are physical pixels:
// on a high-density screen one window pixel spans several of them.
#pragma once

#include "core/KelTypes.h"
#include "view/KelViewCanvas.h"
#include "view/KelViewObjectList.h"

#include <QWidget>

class TKelViewControl : public QWidget {
public:
    explicit TKelViewControl(QWidget* parent = nullptr);
    ~TKelViewControl() override;

    // The view's coordinate mapping; the canvas's own.
    TKelMapMode& MapMode() { return ViewCanvas.MapMode; }
    const TKelMapMode& MapMode() const { return ViewCanvas.MapMode; }

    // Physical pixels per window pixel.
    double DeviceScale() const { return devicePixelRatioF(); }
    // A point of the window (window pixels) in device pixels.
    TPoint ToDevicePoint(const QPointF& point) const;
    int32_t ToDeviceLength(int length) const;
    // The window pixels touching a device rectangle, or a device region
    // touching window pixels.
    QRect ToWindowRect(const TRect& deviceRect) const;
    QRegion ToDeviceRegion(const QRegion& region) const;
    // Marks a device rectangle for repaint; nothing is erased.
    void InvalidateDeviceRect(const TRect& deviceRect);

    TKelViewObjectList Objects;
    TKelViewCanvas ViewCanvas;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Paints Objects on the begun canvas.
    void PaintObjects();
};
