/*
 * Converts the main window's placement to and from a 44-byte little-endian record and moves it
 * between that record and a live widget. ToBytes and FromBytes keep the eleven fields in a fixed
 * order, with the record size first as a check. Capture reads the show state and normal geometry
 * from a widget. Apply validates the stored rectangle, keeps it on a connected screen and then
 * sets the window state.
 */
#include "app/framework/KelWindowPlacement.h"

#include "core/KelLittleEndian.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

// The largest window X11 can describe, in pixels; corners beyond the
// coordinate limit cannot come from a real desktop.
constexpr int32_t MaxExtent = 32767;
// 1 << 20 is 1048576, so corners are accepted from -1048576 to 1048576.
constexpr int32_t MaxCoordinate = 1 << 20;

bool InRange(int32_t coordinate) {
    return coordinate >= -MaxCoordinate && coordinate <= MaxCoordinate;
}

// A rectangle no screen shows any part of goes to the top-left corner of the
// primary screen's free area, so a removed monitor cannot hide the window.
QRect OnAScreen(const QRect& rect) {
    // Any overlap with a screen's available area, even one pixel, keeps the rectangle unchanged.
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect))
            return rect;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen there is nowhere to move the window, so the rectangle is kept.
    if (primary == nullptr)
        return rect;
    const QRect area = primary->availableGeometry();
    // The size is kept but shrunk to fit. A 3000 x 2000 window on a 1920 x 1040 free area becomes
    // 1920 x 1040, placed at that area's top-left corner.
    return QRect(area.topLeft(), rect.size().boundedTo(area.size()));
}

} // namespace

std::array<uint8_t, TKelWindowPlacement::RecordSize> TKelWindowPlacement::ToBytes() const {
    const int32_t fields[11] = {static_cast<int32_t>(RecordSize),
                                Flags,
                                ShowCmd,
                                MinPosition.X,
                                MinPosition.Y,
                                MaxPosition.X,
                                MaxPosition.Y,
                                NormalPosition.Left,
                                NormalPosition.Top,
                                NormalPosition.Right,
                                NormalPosition.Bottom};
    std::array<uint8_t, RecordSize> bytes{};
    // Field i takes bytes 4i to 4i+3. Eleven fields of 4 bytes fill the 44 bytes exactly.
    for (size_t i = 0; i < 11; ++i)
        PutInt32LE(&bytes[4 * i], fields[i]);
    return bytes;
}

std::optional<TKelWindowPlacement>
TKelWindowPlacement::FromBytes(const std::array<uint8_t, RecordSize>& bytes) {
    int32_t fields[11];
    for (size_t i = 0; i < 11; ++i)
        fields[i] = GetInt32LE(&bytes[4 * i]);
    // The first field must read 44. Otherwise the record is refused before any field is used.
    if (fields[0] != static_cast<int32_t>(RecordSize))
        return std::nullopt;
    TKelWindowPlacement placement;
    placement.Flags = fields[1];
    placement.ShowCmd = fields[2];
    placement.MinPosition = TPoint{fields[3], fields[4]};
    placement.MaxPosition = TPoint{fields[5], fields[6]};
    placement.NormalPosition = TRect{fields[7], fields[8], fields[9], fields[10]};
    return placement;
}

TKelWindowPlacement TKelWindowPlacement::Capture(const QWidget& window) {
    TKelWindowPlacement placement;
    // Flags and both points keep their defaults. Only the show state and the normal rectangle come
    // from the window.
    if (window.isMinimized())
        placement.ShowCmd = ShowMinimized;
    else if (window.isMaximized())
        placement.ShowCmd = ShowMaximized;
    // A window never shown has no normal geometry of its own yet.
    QRect normal = window.normalGeometry();
    if (normal.isEmpty())
        normal = window.geometry();
    placement.NormalPosition =
        TRect{normal.x(), normal.y(), normal.x() + normal.width(), normal.y() + normal.height()};
    return placement;
}

bool TKelWindowPlacement::Apply(QWidget& window) const {
    const TRect& r = NormalPosition;
    // 64-bit, so hostile corners cannot overflow the subtraction.
    const int64_t width = int64_t{r.Right} - r.Left;
    const int64_t height = int64_t{r.Bottom} - r.Top;
    // Left 100 and Right 900 give width 800. A Right at or below Left gives width 0 or less, and
    // that record is rejected. Sizes above 32767 or corners beyond the coordinate limit are
    // rejected too.
    const bool sane = width > 0 && height > 0 && width <= MaxExtent && height <= MaxExtent &&
                      InRange(r.Left) && InRange(r.Top);
    if (sane)
        window.setGeometry(
            OnAScreen(QRect(r.Left, r.Top, static_cast<int>(width), static_cast<int>(height))));
    // The state is set after the geometry, so the normal rectangle is already in place when the
    // window is minimized or maximized.
    switch (ShowCmd) {
    case ShowMinimized:
        window.setWindowState(Qt::WindowMinimized);
        break;
    case ShowMaximized:
        window.setWindowState(Qt::WindowMaximized);
        break;
    // ShowNormal and any unknown value restore the normal state.
    default:
        window.setWindowState(Qt::WindowNoState);
        break;
    }
    return sane;
}
