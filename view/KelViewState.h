// One entry of a view canvas's clip stack: the clip as it was before an
// object's opaque part was painted, kept for that object's overlay.
#pragma once

#include <QRegion>

class TKelViewObject;

struct TKelViewState {
    TKelViewObject* View = nullptr;
    // Device pixels of the canvas.
    QRegion SavedClip;
};
