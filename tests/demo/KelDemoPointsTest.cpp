/*
 * Checks the screen points the demonstration code computes for widgets, menu items and toolbar
 * buttons against positions worked out separately from Qt geometry. The fixture builds a shown
 * main window with a File menu of two actions, a toolbar with one action, and an action that is on
 * no menu or bar. It then waits until the window is exposed. Each test compares a GetDemo call's
 * result with the centre of the matching rectangle. The last test also covers the calls that
 * return false.
 */
#include "demo/KelDemoPoints.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class KelDemoPointsTest : public ::testing::Test {
protected:
    KelDemoPointsTest() {
        Window.setGeometry(200, 150, 500, 400);
        File = Window.menuBar()->addMenu("File");
        Open = File->addAction("Open");
        Save = File->addAction("Save");
        Bar = Window.addToolBar("Tools");
        ZoomIn = Bar->addAction("Zoom in");
        // Parented to the window so Qt deletes it with the window, but added to no menu or
        // toolbar, so no point can be found for it.
        Hidden = new QAction("Not shown", &Window);
        Window.show();
        // mapToGlobal and the menu bar's action geometry only give final screen positions once the
        // window is placed, and every expected point below depends on them.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    QMainWindow Window;
    QMenu* File = nullptr;
    QAction* Open = nullptr;
    QAction* Save = nullptr;
    QToolBar* Bar = nullptr;
    QAction* ZoomIn = nullptr;
    QAction* Hidden = nullptr;
};

TEST_F(KelDemoPointsTest, ControlPointIsTheCentreOnTheScreen) {
    QPushButton button(&Window);
    button.setGeometry(10, 100, 81, 30);
    button.show();
    // The centre uses integer halves: 81 / 2 is 40 and 30 / 2 is 15, so the expected point is the
    // window's (50, 115) mapped to the screen.
    const QPoint expected = Window.mapToGlobal(QPoint(10 + 40, 100 + 15));
    EXPECT_EQ(GetDemoControlPoint(&button), (TKelDemoPoint{expected.x(), expected.y()}));
}

TEST_F(KelDemoPointsTest, ClosedMenuGivesItsEntryInTheMenuBar) {
    const QRect entry = Window.menuBar()->actionGeometry(File->menuAction());
    const QPoint expected = Window.menuBar()->mapToGlobal(
        entry.topLeft() + QPoint(entry.width() / 2, entry.height() / 2));
    TKelDemoPoint point{-1, -1};
    // With the menu closed, Save has no rectangle of its own, so the point falls back to the File
    // entry in the menu bar. The -1 start values show that the call wrote the point.
    ASSERT_TRUE(GetDemoMenuItemPoint(Save, point));
    EXPECT_EQ(point, (TKelDemoPoint{expected.x(), expected.y()}));
}

TEST_F(KelDemoPointsTest, OpenMenuGivesTheItemsCentre) {
    // Opening the popup gives its actions real geometry, so the point is now the item itself
    // rather than the menu bar entry.
    File->popup(Window.mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(File));
    TKelDemoPoint open;
    TKelDemoPoint save;
    ASSERT_TRUE(GetDemoMenuItemPoint(Open, open));
    ASSERT_TRUE(GetDemoMenuItemPoint(Save, save));
    const QRect rect = File->actionGeometry(Save);
    const QPoint global = File->mapToGlobal(rect.topLeft());
    EXPECT_EQ(save.X, global.x() + rect.width() / 2);
    EXPECT_EQ(save.Y, global.y() + rect.height() / 2);
    // Save was added after Open, so it lies lower in the popup.
    EXPECT_GT(save.Y, open.Y);
    File->hide();
}

TEST_F(KelDemoPointsTest, ToolbarItemPointOrUnchanged) {
    TKelDemoPoint point{-1, -1};
    ASSERT_TRUE(GetDemoToolbarItemPoint(ZoomIn, point));
    QWidget* button = Bar->widgetForAction(ZoomIn);
    const QPoint global = button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2));
    EXPECT_EQ(point, (TKelDemoPoint{global.x(), global.y()}));

    point = {-1, -1};
    // Hidden is on no toolbar and Open lives only in a menu, so both calls fail. The check below
    // shows that failing calls leave point untouched.
    EXPECT_FALSE(GetDemoToolbarItemPoint(Hidden, point));
    EXPECT_FALSE(GetDemoToolbarItemPoint(Open, point));
    EXPECT_FALSE(GetDemoMenuItemPoint(Hidden, point));
    EXPECT_EQ(point, (TKelDemoPoint{-1, -1}));
    Bar->hide();
    // Once the toolbar is hidden, even ZoomIn gives no point.
    EXPECT_FALSE(GetDemoToolbarItemPoint(ZoomIn, point));
}

} // namespace
