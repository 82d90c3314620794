/*
 * Computes the window layout of a speech balloon: the text rectangle gets padding, the body is 16
 * pixels larger each way, and a 16-pixel triangular tail sits at one of four corners. The window's
 * screen position is then chosen so that the tail's tip lands exactly on (x, y).
 */
#include "demo/script/KelBalloonGeometry.h"

TKelBalloonGeometry BalloonGeometry(int textWidth, int textHeight, int x, int y, int placement,
                                    int screenWidth, int screenHeight) {
    TKelBalloonGeometry g;
    // The text rectangle R: 3 pixels of air left and right, 1 above and below.
    const int rWidth = textWidth + 6;
    const int rHeight = textHeight + 2;
    const int w = rWidth + 16;
    const int hb = rHeight + 16;
    if (placement < 1 || placement > 4)
        placement = 1 + (x > screenWidth / 2 ? 1 : 0) + (y > screenHeight / 2 ? 2 : 0);
    g.Corner = placement;
    g.Width = w;
    // The window is the body plus 16 pixels of tail, whichever side the tail is on.
    g.Height = hb + 16;
    g.BodyHeight = hb;
    switch (placement) {
    case 1:
        g.Tail = {TKelDemoPoint{16, 0}, {16, -16}, {32, 0}};
        g.TextOffset = {12, 24};
        break;
    case 2:
        g.Tail = {TKelDemoPoint{w - 16, 0}, {w - 16, -16}, {w - 32, 0}};
        g.TextOffset = {12, 24};
        break;
    case 3:
        g.Tail = {TKelDemoPoint{15, hb - 1}, {31, hb - 1}, {15, hb + 15}};
        g.TextOffset = {12, 8};
        break;
    default:
        g.Tail = {TKelDemoPoint{w - 17, hb - 1}, {w - 33, hb - 1}, {w - 17, hb + 15}};
        g.TextOffset = {12, 8};
        break;
    }
    // For corners 1 and 2 the tip is the vertex at -16 above the body; for 3 and 4 it is the one
    // at hb + 15 below it.
    g.Tip = placement <= 2 ? g.Tail[1] : g.Tail[2];
    // A tail above the body: everything moves down so the tip is at 0.
    if (g.Tip.Y < 0) {
        const int shift = -g.Tip.Y;
        for (TKelDemoPoint& p : g.Tail)
            p.Y += shift;
        g.BodyTop = shift;
        g.Tip.Y = 0;
    }
    // For corner 1 the tip ends at (16, 0) after the shift, so pointing at (100, 50) places the
    // window at (84, 50).
    g.WindowPos = {x - g.Tip.X, y - g.Tip.Y};
    return g;
}
