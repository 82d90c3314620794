// An idle window on a real X server: with a photo open and no input, the
// idle handlers run a few times and the window's title is not written again.
// The offscreen platform cannot show this, as nothing there answers a title
// change with an event that wakes the loop; ctest runs this under xvfb-run.
#include "tests/editor/KelEditorFixture.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct TIdleCounter {
    int Count = 0;
    void Tick() { ++Count; }
};

// A second connection to the X server that watches one window's properties.
class TPropertySpy {
public:
    explicit TPropertySpy(WId window) : Connection(xcb_connect(nullptr, nullptr)) {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(Connection.get(), static_cast<xcb_window_t>(window),
                                     XCB_CW_EVENT_MASK, &mask);
        WmName = Atom("WM_NAME");
        NetWmName = Atom("_NET_WM_NAME");
        xcb_flush(Connection.get());
    }
    bool Connected() const { return xcb_connection_has_error(Connection.get()) == 0; }
    // Title writes seen since the last call.
    int TitleWrites() {
        Sync();
        int writes = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(Connection.get())) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const xcb_atom_t atom = reinterpret_cast<xcb_property_notify_event_t*>(event)->atom;
                writes += atom == WmName || atom == NetWmName;
            }
            std::free(event);
        }
        return writes;
    }

private:
    struct TDisconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };
    xcb_atom_t Atom(const char* name) {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(Connection.get(), 0, static_cast<uint16_t>(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(Connection.get(), cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    // A round trip: the server has sent every event it queued for us so far.
    void Sync() {
        std::free(xcb_get_input_focus_reply(Connection.get(), xcb_get_input_focus(Connection.get()),
                                            nullptr));
    }
    std::unique_ptr<xcb_connection_t, TDisconnect> Connection;
    xcb_atom_t WmName = 0;
    xcb_atom_t NetWmName = 0;
};

// Runs the real event loop, which blocks when there is nothing to do.
void RunLoopFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class KelIdleTest : public KelEditorFixture {};

TEST_F(KelIdleTest, AnOpenPhotoLeftAloneNeitherWakesTheLoopNorRewritesTheTitle) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const std::filesystem::path photo = WriteTestImage(Folder.Path() / "photo.png", 640, 480);
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(photo)));
    TPropertySpy spy(MainForm->winId());
    ASSERT_TRUE(spy.Connected());
    TIdleCounter counter;
    Application->AddIdleHandler(TKelMethod::Of<&TIdleCounter::Tick>(&counter));

    // Saved, then with unsaved changes: the mark is written once, then never.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "unsaved" : "saved");
        Document()->Saved = !changed;
        RunLoopFor(500);
        EXPECT_EQ(MainForm->isWindowModified(), changed);
        spy.TitleWrites();
        counter.Count = 0;
        RunLoopFor(2000);
        EXPECT_LE(counter.Count, 10);
        EXPECT_EQ(spy.TitleWrites(), 0);
    }
    Application->RemoveIdleHandler(TKelMethod::Of<&TIdleCounter::Tick>(&counter));
}

} // namespace
