/*
 * Converts a dock panel's state between the live QDockWidget and the fixed 47-byte settings
 * record. Capture reads the panel and its main window, and ToBytes packs the result at fixed
 * offsets. FromBytes unpacks a record after checking its leading size field. Apply restores only
 * visibility and dock side.
 */
#include "app/framework/KelPanelState.h"

#include "core/KelLittleEndian.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {

// By dock side code.
constexpr Qt::DockWidgetArea Areas[] = {Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea,
                                        Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea};

// Maps a Qt dock area to its index in Areas, which is the stored side code; an area not in the
// table, such as NoDockWidgetArea, counts as the right side.
uint8_t SideOf(Qt::DockWidgetArea area) {
    for (uint8_t side = 0; side < std::size(Areas); ++side) {
        if (Areas[side] == area)
            return side;
    }
    return TKelPanelState::DockRight;
}

} // namespace

std::array<uint8_t, TKelPanelState::RecordSize> TKelPanelState::ToBytes() const {
    std::array<uint8_t, RecordSize> bytes{};
    // The record begins with its own length, 47, which FromBytes requires.
    PutInt32LE(&bytes[0], static_cast<int32_t>(RecordSize));
    bytes[4] = Visible ? 1 : 0;
    bytes[5] = Floating ? 1 : 0;
    if (Floating) {
        PutInt32LE(&bytes[6], FloatingLeft);
        PutInt32LE(&bytes[10], FloatingTop);
        PutInt32LE(&bytes[14], FloatingWidth);
        PutInt32LE(&bytes[18], FloatingHeight);
    } else {
        bytes[22] = DockSide;
        PutInt32LE(&bytes[23], DockPos);
        PutInt32LE(&bytes[27], DockRow);
        PutInt32LE(&bytes[31], DockedWidth);
        PutInt32LE(&bytes[35], DockedHeight);
        PutInt32LE(&bytes[39], SplitWidth);
        PutInt32LE(&bytes[43], SplitHeight);
    }
    return bytes;
}

std::optional<TKelPanelState>
TKelPanelState::FromBytes(const std::array<uint8_t, RecordSize>& bytes) {
    if (GetInt32LE(&bytes[0]) != static_cast<int32_t>(RecordSize))
        return std::nullopt;
    TKelPanelState state;
    state.Visible = bytes[4] != 0;
    state.Floating = bytes[5] != 0;
    // Both groups are read whatever Floating says; the group that was not written holds zeros.
    state.FloatingLeft = GetInt32LE(&bytes[6]);
    state.FloatingTop = GetInt32LE(&bytes[10]);
    state.FloatingWidth = GetInt32LE(&bytes[14]);
    state.FloatingHeight = GetInt32LE(&bytes[18]);
    state.DockSide = bytes[22];
    state.DockPos = GetInt32LE(&bytes[23]);
    state.DockRow = GetInt32LE(&bytes[27]);
    state.DockedWidth = GetInt32LE(&bytes[31]);
    state.DockedHeight = GetInt32LE(&bytes[35]);
    state.SplitWidth = GetInt32LE(&bytes[39]);
    state.SplitHeight = GetInt32LE(&bytes[43]);
    return state;
}

TKelPanelState TKelPanelState::Capture(const QDockWidget& panel, const QMainWindow& window) {
    TKelPanelState state;
    state.Visible = !panel.isHidden();
    state.Floating = panel.isFloating();
    if (state.Floating) {
        const QRect rect = panel.geometry();
        state.FloatingLeft = rect.x();
        state.FloatingTop = rect.y();
        state.FloatingWidth = rect.width();
        state.FloatingHeight = rect.height();
    } else {
        state.DockSide = SideOf(window.dockWidgetArea(const_cast<QDockWidget*>(&panel)));
        // Width and height are each stored twice, as the docked size and as the split size.
        state.DockedWidth = state.SplitWidth = panel.width();
        state.DockedHeight = state.SplitHeight = panel.height();
    }
    return state;
}

void TKelPanelState::Apply(QDockWidget& panel, QMainWindow& window) const {
    panel.setVisible(Visible);
    // A side code above 3, or a side the panel may not use, leaves the panel docked where it is.
    if (!Floating && DockSide < std::size(Areas) && panel.isAreaAllowed(Areas[DockSide]))
        window.addDockWidget(Areas[DockSide], &panel);
}
