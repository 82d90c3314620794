// A language file can hold a caption of a thousand characters. In the menu
// bar one such title pushes every other menu behind the overflow button, and
// in a menu it makes the popup wider than the screen. This filter shortens
// every menu bar and menu text that is wider than a menu's text should be,
// with "…" at the end, whenever an action is added or changed.
#pragma once

#include <QObject>

class TKelElidedMenus : public QObject {
public:
    using QObject::QObject;

    // Widest text (device-independent pixels) in the menu bar and in a menu.
    static constexpr int MenuBarTextWidth = 240;
    static constexpr int MenuTextWidth = 480;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
