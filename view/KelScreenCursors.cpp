/*
 * Looks up registered cursors by number, falls back to the arrow, and keeps one table for the
 * whole program.
 */
#include "view/KelScreenCursors.h"

QCursor TKelScreenCursors::Get(int number) const {
    const auto found = Cursors.find(number);
    return found != Cursors.end() ? found->second : QCursor(Qt::ArrowCursor);
}

TKelScreenCursors& ScreenCursors() {
    static TKelScreenCursors cursors;
    return cursors;
}
