// Screen points of the program's own elements, for demonstrations that move
// the pointer to them: a control's centre, a menu item's, a toolbar item's.
#pragma once

#include "demo/script/KelDemoPlatform.h"

class QAction;
class QWidget;

// The centre (width div 2, height div 2) of the widget, on the screen.
TKelDemoPoint GetDemoControlPoint(const QWidget* control);
// The centre of the item in its open pop-up menu; while that menu is closed,
// the centre of the menu bar entry it is reached from. False, with point
// unchanged, when the item is in neither.
bool GetDemoMenuItemPoint(const QAction* item, TKelDemoPoint& point);
// The centre of the item's button in a visible toolbar. False, with point
// unchanged, when no toolbar shows it.
bool GetDemoToolbarItemPoint(const QAction* item, TKelDemoPoint& point);
