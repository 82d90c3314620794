/*
 * Draws a speech balloon in tooltip colours as a shaped top-level window. ShowBalloon measures the
 * wrapped text and asks BalloonGeometry for the window position, size, text offset and tail.
 * BalloonShape turns that geometry into a region, and SetRegion applies it as the window mask and
 * keeps it. paintEvent then draws the region's one-pixel Outline and the text. The window takes
 * neither focus nor mouse input.
 */
#include "demo/KelBalloon.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QScreen>
#include <QToolTip>

namespace {

constexpr int TextFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

TKelBalloon::TKelBalloon()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::BlankCursor);
    // Font and colours follow the platform tooltips. Auto-fill paints the window in the tooltip
    // base colour before paintEvent draws over it.
    setFont(QToolTip::font());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QToolTip::palette().color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, QToolTip::palette().color(QPalette::ToolTipText));
    setPalette(colours);
    setAutoFillBackground(true);
}

TKelBalloon::~TKelBalloon() {
    hide();
    // Clears the mask and empties the stored region.
    SetRegion(QRegion());
}

QRegion TKelBalloon::BalloonShape(const TKelBalloonGeometry& g) {
    QPainterPath body;
    body.addRoundedRect(QRectF(0, g.BodyTop, g.Width, g.BodyHeight), 8, 8);
    QPolygon tail;
    for (const TKelDemoPoint& p : g.Tail)
        tail << QPoint(p.X, p.Y);
    // The rounded body is flattened to a polygon so that it can become a region. The tail is
    // filled with the winding rule and joined to it.
    return QRegion(body.toFillPolygon().toPolygon()).united(QRegion(tail, Qt::WindingFill));
}

QRegion TKelBalloon::Outline(const QRegion& region) {
    // Shrinks the region by one pixel: a pixel stays in inner only if its four neighbours are all
    // in region. For a 3 x 3 square only the centre pixel remains, so the outline is the other
    // eight.
    const QRegion inner = region.intersected(region.translated(1, 0))
                              .intersected(region.translated(-1, 0))
                              .intersected(region.translated(0, 1))
                              .intersected(region.translated(0, -1));
    return region.subtracted(inner);
}

void TKelBalloon::ShowBalloon(int x, int y, int placement, const std::string& text) {
    hide();
    Text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QRect measured =
        QFontMetrics(font()).boundingRect(QRect(0, 0, MaxTextWidth, 1 << 20), TextFlags, Text);
    const QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all, a 1024 x 768 area at the origin is assumed.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // Corners are chosen within the screen the point is on.
    Geometry = BalloonGeometry(measured.width(), measured.height(), x - area.left(), y - area.top(),
                               placement, area.width(), area.height());
    // The geometry was computed relative to the screen's top left, so the window position is moved
    // back into global coordinates.
    Geometry.WindowPos.X += area.left();
    Geometry.WindowPos.Y += area.top();
    // The text box is a little larger than the measured text: 6 pixels wider and 2 taller.
    TextRect = QRect(Geometry.TextOffset.X, Geometry.TextOffset.Y, measured.width() + 6,
                     measured.height() + 2);
    setGeometry(Geometry.WindowPos.X, Geometry.WindowPos.Y, Geometry.Width, Geometry.Height);
    SetRegion(BalloonShape(Geometry));
    show();
    raise();
    update();
}

void TKelBalloon::HideBalloon() {
    hide();
}

void TKelBalloon::SetRegion(const QRegion& region) {
    // The old mask is cleared before the new region is stored. An empty region leaves the window
    // unmasked.
    if (!Region.isEmpty())
        clearMask();
    Region = region;
    if (!Region.isEmpty())
        setMask(Region);
}

void TKelBalloon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    for (const QRect& r : Outline(Region))
        painter.fillRect(r, text);
    painter.setPen(text);
    painter.drawText(TextRect, TextFlags, Text);
}
