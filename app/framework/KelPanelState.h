// A dockable panel's visibility and docking as kept in the settings file: a
// packed 47-byte record, integers little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

class QDockWidget;
class QMainWindow;

struct TKelPanelState {
    static constexpr size_t RecordSize = 47;
    // Dock sides.
    static constexpr uint8_t DockTop = 0;
    static constexpr uint8_t DockBottom = 1;
    static constexpr uint8_t DockLeft = 2;
    static constexpr uint8_t DockRight = 3;

    bool Visible = true;
    bool Floating = false;
    // While floating, in screen pixels.
    int32_t FloatingLeft = 0;
    int32_t FloatingTop = 0;
    int32_t FloatingWidth = 0;
    int32_t FloatingHeight = 0;
    // While docked: the side, the place along the dock and the row (this
    // program keeps one panel per dock, so both are 0), and the sizes in
    // pixels.
    uint8_t DockSide = DockRight;
    int32_t DockPos = 0;
    int32_t DockRow = 0;
    int32_t DockedWidth = 0;
    int32_t DockedHeight = 0;
    int32_t SplitWidth = 0;
    int32_t SplitHeight = 0;

    // The group that does not apply (docked or floating) is written as zeros.
    std::array<uint8_t, RecordSize> ToBytes() const;
    // None unless the record's own size field says 47.
    static std::optional<TKelPanelState> FromBytes(const std::array<uint8_t, RecordSize>& bytes);

    static TKelPanelState Capture(const QDockWidget& panel, const QMainWindow& window);
    // Shows or hides the panel and docks it on the stored side when the panel
    // may dock there. The program's panels never float, their docked width is
    // fixed and their height fills the dock, so neither the floating group nor
    // the sizes are applied.
    void Apply(QDockWidget& panel, QMainWindow& window) const;
};
