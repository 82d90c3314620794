// The shape of a speech balloon around its text: a rounded body and a tail
// whose tip touches a screen point, opening towards the screen's centre.
#pragma once

#include "demo/script/KelDemoPlatform.h"

#include <array>
#include <cstdint>

struct TKelBalloonGeometry {
    int Corner = 1;                      // 1 top-left ... 4 bottom-right: where the tail is
    int Width = 0;                       // window pixels
    int Height = 0;                      // body and tail
    int BodyTop = 0;                     // the body's top in the window (16 when the tail is above)
    int BodyHeight = 0;                  // the body's height
    std::array<TKelDemoPoint, 3> Tail{}; // triangle, window coordinates
    TKelDemoPoint Tip;                   // the tail's tip, window coordinates
    TKelDemoPoint TextOffset;            // where the measured text goes
    TKelDemoPoint WindowPos;             // top-left on the screen
};

// Text of textWidth x textHeight pixels (as measured wrapped within 350),
// pointing at (x, y) on a screen of screenWidth x screenHeight; placement 0
// chooses the corner, 1 to 4 fix it.
TKelBalloonGeometry BalloonGeometry(int textWidth, int textHeight, int x, int y, int placement,
                                    int screenWidth, int screenHeight);
