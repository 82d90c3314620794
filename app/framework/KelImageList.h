// The glyphs of menu items and tool buttons, addressed by index.
#pragma once

#include <QIcon>

#include <vector>

class TKelImageList {
public:
    int Count() const { return static_cast<int>(Icons.size()); }
    // Appends icon; its index.
    int Add(const QIcon& icon);
    // The glyph at index; a null icon (no glyph) for -1 or any other index
    // outside the list.
    QIcon Icon(int index) const;

private:
    std::vector<QIcon> Icons;
};
