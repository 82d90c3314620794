/*
 * Drives the demo player against a real window built for each test: a button and a mouse-logging
 * widget, which scripts reach by name through the playback's OnLocate handler. Each test loads a
 * short script with Play, runs the event loop until IsPlaying turns false, and then checks what
 * the widgets received, the counts kept by the error and finish handlers, and the player's state.
 * Clicks, drags, double and right clicks, popup menus, modal dialogs, Escape, deactivation, the
 * drawn pointer, balloons and shutdown each get their own test.
 */
#include "demo/KelDemoPlayer.h"

#include "demo/KelDemoPoints.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A widget that logs the mouse events it gets: type, button, held buttons
// and position in its own pixels.
class TMouseLog : public QWidget {
public:
    // One logged event: Button is the button that caused it, Buttons are those held at that
    // moment, and Pos is rounded to whole pixels.
    struct TEntry {
        QEvent::Type Type;
        Qt::MouseButton Button;
        Qt::MouseButtons Buttons;
        QPoint Pos;
    };
    // Kept in arrival order; the tests read the last entry as the final event.
    std::vector<TEntry> Entries;

    int Count(QEvent::Type type) const {
        return static_cast<int>(std::count_if(Entries.begin(), Entries.end(),
                                              [&](const TEntry& e) { return e.Type == type; }));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { Log(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { Log(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { Log(e); }
    void mouseMoveEvent(QMouseEvent* e) override { Log(e); }

private:
    void Log(QMouseEvent* e) {
        Entries.push_back({e->type(), e->button(), e->buttons(), e->position().toPoint()});
    }
};

// Counts the events of one type its watched objects get.
class TEventCounter : public QObject {
public:
    // count is held by reference and must outlive the filter; returning false lets every event go
    // on to its target.
    TEventCounter(QEvent::Type type, int& count) : Type(type), Count(count) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == Type)
            ++Count;
        return false;
    }

private:
    QEvent::Type Type;
    int& Count;
};

// A window with named widgets the player's scripts can point at.
class KelDemoPlayerTest : public ::testing::Test {
protected:
    KelDemoPlayerTest() {
        Window.setGeometry(100, 100, 400, 300);
        auto* layout = new QVBoxLayout(&Window);
        Button = new QPushButton("Press", &Window);
        Log = new TMouseLog;
        Log->setMinimumSize(300, 150);
        // Mouse tracking makes moves with no button held reach the log as well.
        Log->setMouseTracking(true);
        layout->addWidget(Button);
        layout->addWidget(Log);
        Window.show();
        // The window must be on screen before its widgets' points are mapped to screen positions.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        // Keys are upper case because OnLocate upper-cases the script's name first, so "Button"
        // and "Log" in scripts both match; each point is computed when it is asked for, from the
        // widget's current place.
        Named["BUTTON"] = [this] { return GetDemoControlPoint(Button); };
        Named["LOG"] = [this] { return GetDemoControlPoint(Log); };

        Playback().OnLocate = [this](TKelDemoPlayback&, const TKelDemoScriptParams& params,
                                     TKelDemoPoint& point, bool& found) {
            const TKelPropertyValue name = params.GetValue(0);
            // A first value that is not a string leaves found untouched, so only named targets are
            // looked up here.
            if (!std::holds_alternative<std::string>(name))
                return;
            std::string upper = std::get<std::string>(name);
            for (char& c : upper)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const auto it = Named.find(upper);
            if (it != Named.end()) {
                point = it->second();
                found = true;
            }
        };
        // Each error is kept as the message and the script line joined by " | ", the form checked
        // in ErrorsCarryTheLine.
        Playback().OnError = [this](TKelDemoPlayback&, const std::string& message,
                                    const std::string& line,
                                    bool&) { Errors.push_back(message + " | " + line); };
        // Counts normal ends only; a stopped play does not call it, as EscapeStopsPlayback shows.
        Playback().OnFinish = [this](TKelDemoPlayback&) { ++Finished; };
        Playback().SetMouseSpeed(100);
    }

    TKelDemoPlayback& Playback() { return Player->Playback(); }

    void Play(std::vector<std::string> lines) {
        // Scripts need the [Script] header, so each test lists only the section's lines.
        lines.insert(lines.begin(), "[Script]");
        TKelDemoScript script;
        script.LoadFromLines(lines);
        Playback().SetScript(script);
        ASSERT_TRUE(Playback().Play(0));
    }

    // Runs the event loop until the playback ends (at most 10 s).
    bool WaitForEnd() {
        return QTest::qWaitFor([this] { return !Playback().IsPlaying(); }, 10000);
    }

    QWidget Window;
    QPushButton* Button = nullptr;
    TMouseLog* Log = nullptr;
    // Declared after Window, so it is destroyed first; it is a unique_ptr so ShutdownWhilePlaying
    // can destroy it while a script is playing.
    std::unique_ptr<TKelDemoPlayer> Player = std::make_unique<TKelDemoPlayer>();
    std::map<std::string, std::function<TKelDemoPoint()>> Named;
    std::vector<std::string> Errors;
    int Finished = 0;
};

TEST_F(KelDemoPlayerTest, ClickReachesARealButton) {
    int clicks = 0;
    QObject::connect(Button, &QPushButton::clicked, [&] { ++clicks; });
    Play({"MouseClick Button"});
    ASSERT_TRUE(WaitForEnd());
    // A short wait lets events still queued when the play ended be handled before counting.
    QTest::qWait(20);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Finished, 1);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Playback().GetCursorPoint(), GetDemoControlPoint(Button));
}

TEST_F(KelDemoPlayerTest, ClickThatMissesItsTargetDoesNothing) {
    int clicks = 0;
    QObject::connect(Button, &QPushButton::clicked, [&] { ++clicks; });
    // The window starts at (100, 100), so screen point (5, 5) lies outside both it and the button.
    Play({"MouseClick 5, 5"});
    ASSERT_TRUE(WaitForEnd());
    QTest::qWait(20);
    EXPECT_EQ(clicks, 0);
}

TEST_F(KelDemoPlayerTest, DragHoldsTheButtonAndTheWidget) {
    const TKelDemoPoint start = GetDemoControlPoint(Log);
    Play({"MouseTo " + std::to_string(start.X) + ", " + std::to_string(start.Y),
          // Out of the widget and the window, on the screen: the pressed
          // widget keeps the mouse.
          "MouseDrag " + std::to_string(start.X + 300) + ", " + std::to_string(start.Y + 20)});
    ASSERT_TRUE(WaitForEnd());
    QTest::qWait(20);
    ASSERT_EQ(Log->Count(QEvent::MouseButtonPress), 1);
    ASSERT_EQ(Log->Count(QEvent::MouseButtonRelease), 1);
    std::vector<TMouseLog::TEntry> held;
    bool pressed = false;
    // Only moves after the press are kept, and each one must report the left button as held.
    for (const auto& e : Log->Entries) {
        if (e.Type == QEvent::MouseButtonPress)
            pressed = true;
        else if (pressed && e.Type == QEvent::MouseMove)
            held.push_back(e);
    }
    ASSERT_GE(held.size(), 2u);
    for (const auto& e : held)
        EXPECT_EQ(e.Buttons, Qt::LeftButton);
    const QPoint end = Log->mapFromGlobal(QPoint(start.X + 300, start.Y + 20));
    ASSERT_FALSE(Window.geometry().contains(Log->mapToGlobal(end)));
    EXPECT_EQ(Log->Entries.back().Type, QEvent::MouseButtonRelease);
    EXPECT_EQ(Log->Entries.back().Pos, end);
}

TEST_F(KelDemoPlayerTest, DoubleAndRightClicks) {
    // A double click gives press, release, double-click and release, and the right click adds a
    // press and a release at the same place: 2 presses, 1 double-click and 3 releases.
    Play({"MouseDblClick Log", "MouseRightClick"});
    ASSERT_TRUE(WaitForEnd());
    QTest::qWait(20);
    EXPECT_EQ(Log->Count(QEvent::MouseButtonPress), 2);
    EXPECT_EQ(Log->Count(QEvent::MouseButtonDblClick), 1);
    EXPECT_EQ(Log->Count(QEvent::MouseButtonRelease), 3);
    EXPECT_EQ(Log->Entries.back().Button, Qt::RightButton);
}

TEST_F(KelDemoPlayerTest, ClickInAPopupMenuTriggersItsItem) {
    QMenu menu;
    QAction* first = menu.addAction("First");
    QAction* second = menu.addAction("Second");
    int triggered = 0;
    QObject::connect(second, &QAction::triggered, [&] { ++triggered; });
    // Located when the line plays, while the menu is open, so the item has a point.
    Named["SECOND"] = [&] {
        TKelDemoPoint point;
        EXPECT_TRUE(GetDemoMenuItemPoint(second, point));
        return point;
    };
    menu.popup(Window.mapToGlobal(QPoint(50, 50)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    Play({"MouseClick Second"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_TRUE(QTest::qWaitFor([&] { return triggered == 1; }, 2000));
    EXPECT_FALSE(menu.isVisible());
    (void)first;
}

TEST_F(KelDemoPlayerTest, PlayGoesOnInsideADialogAClickOpened) {
    int result = -1;
    QPointer<QDialog> dialog;
    QObject::connect(Button, &QPushButton::clicked, [&] {
        // exec runs a nested event loop inside the click handler, and the play must carry on from
        // there to click OK.
        QDialog box(&Window);
        dialog = &box;
        auto* ok = new QPushButton("OK", &box);
        ok->setObjectName("ok");
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        box.resize(200, 100);
        result = box.exec();
    });
    // Looked up only when that line plays, by which time the dialog exists and dialog points at
    // it.
    Named["OK"] = [&] { return GetDemoControlPoint(dialog->findChild<QPushButton*>("ok")); };
    int clicksOnMain = 0;
    // Only the opening click presses the button; the later click on Log is blocked by the modal
    // dialog, so Log logs no press.
    QObject::connect(Button, &QPushButton::pressed, [&] { ++clicksOnMain; });
    // While the dialog is up, a click on the main window is blocked.
    Play({"MouseClick Button", "Pause 0.1", "MouseClick Log", "MouseClick OK"});
    ASSERT_TRUE(WaitForEnd());
    QTest::qWait(50);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(clicksOnMain, 1);
    EXPECT_EQ(Log->Count(QEvent::MouseButtonPress), 0);
    EXPECT_TRUE(Errors.empty());
    EXPECT_EQ(Finished, 1);
}

TEST_F(KelDemoPlayerTest, TickDoesNotReenterWhileACommandHoldsADialog) {
    std::vector<int> linesSeen;
    Playback().OnUserCommand = [&](TKelDemoPlayback& playback, const std::string& command,
                                   const TKelDemoScriptParams&, TKelDemoScriptUserAction&,
                                   bool& handled) {
        // Commands arrive upper-cased, so the script's "Ask" is matched as "ASK".
        if (command != "ASK")
            return;
        handled = true;
        QDialog box(&Window);
        QTimer watch;
        // The nested event loop runs the player's timer; nothing may move.
        QObject::connect(&watch, &QTimer::timeout,
                         [&] { linesSeen.push_back(playback.GetCurrentLine()); });
        watch.start(15);
        QTimer::singleShot(200, &box, &QDialog::accept);
        box.exec();
    };
    Play({"Ask", "MouseTo 7, 7"});
    ASSERT_TRUE(WaitForEnd());
    ASSERT_GE(linesSeen.size(), 2u);
    for (const int line : linesSeen)
        EXPECT_EQ(line, 0);
    EXPECT_EQ(Playback().GetCursorPoint(), (TKelDemoPoint{7, 7}));
    EXPECT_EQ(Finished, 1);
}

TEST_F(KelDemoPlayerTest, EscapeStopsPlayback) {
    int asked = 0;
    // The first Escape answers no stop and the second answers yes, so one Escape leaves the play
    // running and the next one ends it.
    Playback().OnStopQuery = [&](TKelDemoPlayback&, bool& stop) {
        ++asked;
        stop = asked > 1;
    };
    Play({"Pause 30"});
    QTest::qWait(30);
    QTest::keyClick(Button, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Playback().IsPlaying());
    QTest::keyClick(Button, Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Playback().GetState(), TKelDemoState::Stopped);
    EXPECT_EQ(Finished, 0);
    // After playback Escape is the application's again.
    QTest::keyClick(Button, Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
}

TEST_F(KelDemoPlayerTest, DeactivationAndMinimisingPause) {
    Play({"Pause 30"});
    QTest::qWait(20);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(Playback().GetState(), TKelDemoState::Paused);
    // A second inactive signal while paused does not pause again, so the count stays 1 and a
    // single active signal resumes play.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(Playback().GetPauseCount(), 1);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(Playback().GetState(), TKelDemoState::Playing);
    EXPECT_EQ(Playback().GetPauseCount(), 0);

    // The state change after minimising arrives later through the event loop, so it is waited for
    // rather than read at once.
    Window.showMinimized();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Playback().GetState() == TKelDemoState::Paused; }, 2000));
    Window.showNormal();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Playback().GetState() == TKelDemoState::Playing; }, 2000));
    EXPECT_EQ(Playback().GetPauseCount(), 0);
}

TEST_F(KelDemoPlayerTest, PointerIsDrawnWhereItCannotBeMoved) {
    ASSERT_FALSE(TKelDemoPlayer::CanMoveRealPointer()); // offscreen
    Play({"MouseTo 300, 200", "Pause 30"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return Player->PointerWindow() != nullptr; }, 2000));
    QWidget* pointer = Player->PointerWindow();
    // One pixel above and to the left of the cursor point (300, 200).
    EXPECT_EQ(pointer->pos(), QPoint(299, 199));
    // The window is transparent to input and never activated, so the drawn pointer cannot take the
    // clicks or the focus.
    EXPECT_TRUE(pointer->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_NE(QApplication::activeWindow(), pointer);
    // Not the widget clicks go to.
    EXPECT_NE(TKelDemoPlayer::WidgetAt(QPoint(300, 200)), pointer);
    Playback().Stop();
    // Gone at the tick after the stop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Player->PointerWindow() == nullptr; }, 2000));
}

TEST_F(KelDemoPlayerTest, BalloonHidesThePointerForItsTime) {
    Play({"MouseTo 300, 200", "Message \"Hello\", 0.2", "Pause 0.05"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::overrideCursor() != nullptr; }, 2000));
    // While the balloon shows, the real cursor is blanked by an override cursor and no drawn
    // pointer window exists; the override is removed once the play ends.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    EXPECT_EQ(Player->PointerWindow(), nullptr);
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(KelDemoPlayerTest, HintsStayAwayWhileABalloonShows) {
    int hints = 0;
    // Counts tool-tip events that reach Button's own filters: none while the balloon shows and one
    // afterwards.
    TEventCounter counter(QEvent::ToolTip, hints);
    Button->installEventFilter(&counter);
    const auto askForHint = [&] {
        // Carries the local point and the same point on the screen, as a hover hint request would.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), Button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(Button, &help);
    };
    Play({"Message \"Hello\", 0.2"});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QGuiApplication::overrideCursor() != nullptr; }, 2000));
    askForHint();
    EXPECT_EQ(hints, 0);
    ASSERT_TRUE(WaitForEnd());
    askForHint();
    EXPECT_EQ(hints, 1);
}

TEST_F(KelDemoPlayerTest, ShutdownWhilePlaying) {
    QPointer<QWidget> balloon;
    Play({"MouseTo 300, 200", "Message \"Hello\", 30"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The balloon is the visible tool-tip window that is not the drawn pointer.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() == Qt::ToolTip &&
                    w != Player->PointerWindow())
                    balloon = w;
            return !balloon.isNull();
        },
        2000));
    // Destroying the player during play must take down the balloon and the override cursor.
    Player.reset();
    EXPECT_TRUE(balloon.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Nothing of the player is left to run.
    QTest::qWait(50);
    // Escape after the reset must reach nothing left of the destroyed player.
    QTest::keyClick(Button, Qt::Key_Escape);
}

TEST_F(KelDemoPlayerTest, ErrorsCarryTheLine) {
    // Nowhere is not in Named, so the locate handler finds nothing, the line fails with an error,
    // and the play stops.
    Play({"MouseMove Nowhere"});
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(Errors, (std::vector<std::string>{"Invalid arguments. | MouseMove Nowhere"}));
    EXPECT_EQ(Playback().GetState(), TKelDemoState::Stopped);
}

} // namespace
