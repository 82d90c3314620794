// The main window's placement as kept in the settings file: a 44-byte record
// of eleven 32-bit little-endian fields.
#pragma once

#include "core/KelTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class QWidget;

struct TKelWindowPlacement {
    static constexpr size_t RecordSize = 44;
    // Show states.
    static constexpr int32_t ShowNormal = 1;
    static constexpr int32_t ShowMinimized = 2;
    static constexpr int32_t ShowMaximized = 3;

    int32_t Flags = 0;
    int32_t ShowCmd = ShowNormal;
    // Kept for the record's layout; windows here have no icon or maximized
    // position of their own, so both are written as (-1, -1).
    TPoint MinPosition{-1, -1};
    TPoint MaxPosition{-1, -1};
    // The window's client area in its normal state, in screen pixels.
    TRect NormalPosition;

    std::array<uint8_t, RecordSize> ToBytes() const;
    // None unless the record's own length field says 44.
    static std::optional<TKelWindowPlacement>
    FromBytes(const std::array<uint8_t, RecordSize>& bytes);

    static TKelWindowPlacement Capture(const QWidget& window);
    // Sets the normal geometry, kept on a screen, and the window state. A
    // normal rectangle that is empty or absurdly large is ignored; true when
    // the geometry was taken.
    bool Apply(QWidget& window) const;
};
