/*
 * An application-wide event filter. When an action is added to or changed in a menu bar or a menu,
 * it cuts the action's text down to that widget's width limit and puts the ellipsis on the right.
 * For example, a 300-pixel title in the bar is cut to 240 pixels.
 */
#include "app/framework/KelElidedMenus.h"

#include <QAction>
#include <QActionEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>

bool TKelElidedMenus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) {
        const bool bar = qobject_cast<QMenuBar*>(watched) != nullptr;
        if (bar || qobject_cast<QMenu*>(watched) != nullptr) {
            QAction* action = static_cast<QActionEvent*>(event)->action();
            const QFontMetrics metrics(static_cast<QWidget*>(watched)->font());
            const int width = bar ? MenuBarTextWidth : MenuTextWidth;
            // The shortened text is narrower, so setting it ends the round
            // of change events it starts.
            if (metrics.horizontalAdvance(action->text()) > width)
                action->setText(metrics.elidedText(action->text(), Qt::ElideRight, width,
                                                   Qt::TextShowMnemonic));
        }
    }
    // The event is never swallowed, so the action is still added or changed as usual.
    return QObject::eventFilter(watched, event);
}
