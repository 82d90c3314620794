// The speech balloon of a demonstration's messages: a rounded box with a tail
// whose tip touches a screen point, in the tooltip colours, top-most, never
// active, never focused, and transparent for the mouse.
#pragma once

#include "demo/script/KelBalloonGeometry.h"
#include "demo/script/KelDemoPlatform.h"

#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

class TKelBalloon : public QWidget, public IKelDemoBalloon {
public:
    // Text is wrapped within this many pixels; a longer word widens the box.
    static constexpr int MaxTextWidth = 350;

    TKelBalloon();
    ~TKelBalloon() override;

    // text is UTF-8.
    void ShowBalloon(int x, int y, int placement, const std::string& text) override;
    void HideBalloon() override;
    // Applies region as the window's shape (an empty one: none).
    void SetRegion(const QRegion& region);

    const QRegion& GetRegion() const { return Region; }
    const QRect& GetTextRect() const { return TextRect; }
    const TKelBalloonGeometry& GetGeometry() const { return Geometry; }
    const QString& GetText() const { return Text; }

    // The shape of geometry: the body with 16 x 16 corner ellipses united
    // with the tail.
    static QRegion BalloonShape(const TKelBalloonGeometry& geometry);
    // The pixels of region with a neighbour (up, down, left or right) outside it.
    static QRegion Outline(const QRegion& region);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRegion Region;
    QRect TextRect;
    QString Text;
    TKelBalloonGeometry Geometry;
};
