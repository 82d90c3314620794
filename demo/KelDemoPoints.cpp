/*
 * Converts the program's widgets and actions into global screen points for the pointer to travel
 * to. Each lookup goes through the widget that currently shows the element and returns the centre
 * of that element.
 */
#include "demo/KelDemoPoints.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QWidget>

namespace {

// (a + b) div 2 of each side, truncated toward zero, on the screen.
TKelDemoPoint Centre(const QWidget* widget, const QRect& rect) {
    // For a rectangle at left 10 with width 21, right is 30, and (10 + 30 + 1) / 2 gives 20, which
    // is left plus width div 2.
    const QPoint local((rect.left() + rect.right() + 1) / 2, (rect.top() + rect.bottom() + 1) / 2);
    const QPoint global = widget->mapToGlobal(local);
    return {global.x(), global.y()};
}

} // namespace

TKelDemoPoint GetDemoControlPoint(const QWidget* control) {
    // A 75 x 23 control gives the local point (37, 11) before mapping.
    const QPoint global = control->mapToGlobal(QPoint(control->width() / 2, control->height() / 2));
    return {global.x(), global.y()};
}

bool GetDemoMenuItemPoint(const QAction* item, TKelDemoPoint& point) {
    // Walk up from the item to the menu bar: the first open menu that shows
    // the chain's action gives the point.
    for (const QAction* action = item; action != nullptr;) {
        const QAction* parentAction = nullptr;
        for (QObject* object : action->associatedObjects()) {
            if (auto* bar = qobject_cast<QMenuBar*>(object); bar && bar->isVisible()) {
                const QRect rect = bar->actionGeometry(const_cast<QAction*>(action));
                if (rect.isValid()) {
                    point = Centre(bar, rect);
                    return true;
                }
            }
            if (auto* menu = qobject_cast<QMenu*>(object)) {
                if (menu->isVisible()) {
                    const QRect rect = menu->actionGeometry(const_cast<QAction*>(action));
                    if (rect.isValid()) {
                        point = Centre(menu, rect);
                        return true;
                    }
                }
                // Only the first menu found supplies the parent. For a Save item in a closed File
                // menu, the next round looks at the File menu's own action and finds it in the
                // visible menu bar.
                if (parentAction == nullptr)
                    parentAction = menu->menuAction();
            }
        }
        action = parentAction;
    }
    // The walk ends at an action that no menu holds, with no visible geometry found on the way.
    return false;
}

bool GetDemoToolbarItemPoint(const QAction* item, TKelDemoPoint& point) {
    for (QObject* object : item->associatedObjects()) {
        auto* bar = qobject_cast<QToolBar*>(object);
        if (bar == nullptr || !bar->isVisible())
            continue;
        // The button is a child of the toolbar, so its geometry is mapped from the toolbar's
        // coordinates.
        QWidget* button = bar->widgetForAction(const_cast<QAction*>(item));
        if (button != nullptr && button->isVisible()) {
            point = Centre(bar, button->geometry());
            return true;
        }
    }
    return false;
}
