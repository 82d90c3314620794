/*
 * Stores glyphs in adding order; Add returns the new glyph's position and Icon bounds-checks it.
 */
#include "app/framework/KelImageList.h"

int TKelImageList::Add(const QIcon& icon) {
    Icons.push_back(icon);
    return Count() - 1;
}

QIcon TKelImageList::Icon(int index) const {
    if (index < 0 || index >= Count())
        return QIcon();
    return Icons[static_cast<size_t>(index)];
}
