// Where the parts of a message box go, from the measured size of its text
// and icon (pixels).
#pragma once

#include "core/KelTypes.h"

#include <vector>

struct TKelMessageBoxLayout {
    int ClientWidth = 0;
    int ClientHeight = 0;
    // The word-wrapped message.
    TRect Text;
    // The check box's top-left corner; its width is the text's.
    TPoint Check;
    // Buttons 100 x 24 with gaps of 8, centred along the bottom.
    std::vector<TRect> Buttons;
};

// textWidth x textHeight: the message wrapped at 400 pixels; iconWidth x
// iconHeight: 0 x 0 without an icon; checkHeight: 0 without a check box;
// buttonCount: 0 for none.
TKelMessageBoxLayout LayoutMessageBox(int textWidth, int textHeight, int iconWidth, int iconHeight,
                                      int checkHeight, int buttonCount);
