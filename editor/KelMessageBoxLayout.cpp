/*
 * Computes the message box's client size and the places of its text, check box and buttons from
 * measured sizes alone, with margins of 16 pixels and buttons 100 pixels wide at a pitch of 108.
 */
#include "editor/KelMessageBoxLayout.h"

#include <algorithm>

namespace {

constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 24;
constexpr int ButtonPitch = 108;

} // namespace

TKelMessageBoxLayout LayoutMessageBox(int textWidth, int textHeight, int iconWidth, int iconHeight,
                                      int checkHeight, int buttonCount) {
    TKelMessageBoxLayout layout;
    // Two buttons, for example, span 108 + 100 = 208 pixels; no buttons span 0.
    const int buttonsWidth = buttonCount > 0 ? (buttonCount - 1) * ButtonPitch + ButtonWidth : 0;
    const bool hasIcon = iconWidth > 0 && iconHeight > 0;
    int textLeft = 16;
    int textTop = 16;
    if (hasIcon) {
        const int body = std::max(iconHeight, textHeight);
        layout.ClientWidth = iconWidth + std::max(buttonsWidth, textWidth) + 48;
        layout.ClientHeight = body + 66 + checkHeight;
        layout.Check = TPoint{iconWidth + 32, body + 24};
        textLeft = iconWidth + 32;
        if (iconHeight > textHeight)
            textTop += (iconHeight - textHeight) / 2;
    } else {
        layout.ClientWidth = std::max(buttonsWidth, textWidth) + 32;
        layout.ClientHeight = textHeight + 66 + checkHeight;
        layout.Check = TPoint{16, textHeight + 20};
    }
    layout.Text = Rect(textLeft, textTop, textLeft + textWidth, textTop + textHeight);
    // Example without icon or check box: text 300 x 40 and two buttons give a 332 x 106 client,
    // with the buttons starting at left (332 - 208) / 2 = 62 and top 106 - 34 = 72.
    const int buttonsLeft = (layout.ClientWidth - buttonsWidth) / 2;
    const int buttonsTop = layout.ClientHeight - 34;
    for (int i = 0; i < buttonCount; ++i) {
        const int left = buttonsLeft + ButtonPitch * i;
        layout.Buttons.push_back(
            Rect(left, buttonsTop, left + ButtonWidth, buttonsTop + ButtonHeight));
    }
    return layout;
}
