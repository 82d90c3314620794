// The on-image control of an image tool: one per tool in every image view,
// above the document. The view offers it mouse, wheel, key and cursor
// events from the top-most control down until one handles them; it may
// paint an overlay over the image.
#pragma once

#include "view/KelViewObject.h"

#include <QtCore/qnamespace.h>

#include <memory>
#include <utility>

class IKelToolControlList;
class TKelGraphicsView;

// Keys and mouse buttons held during an event.
struct TKelShiftState {
    Qt::KeyboardModifiers Keys;
    Qt::MouseButtons Buttons;
};

class TKelGraphicsToolControl : public TKelViewObject {
public:
    // Makes a control of class T (constructed from args, the tool and the
    // view first): the tool lists it, the view's object list takes it on top,
    // then its Setup runs.
    template <class T, class... Args> static T& Create(Args&&... args) {
        auto control = std::make_unique<T>(std::forward<Args>(args)...);
        T& created = *control;
        Insert(std::move(control));
        return created;
    }

    TKelGraphicsToolControl(IKelToolControlList& tool, TKelGraphicsView& view);
    // The tool forgets the control.
    ~TKelGraphicsToolControl() override;

    // A change repaints the control's area.
    void SetVisible(bool value) override;
    // Overlay only, not in the scroll extent, hidden.
    void InitFlags() override { Flags = vfHasOverlayPart | vfNotInExtent; }

    virtual void Setup() {}
    virtual void Activate();
    virtual void Deactivate();
    // Points are the view's client coordinates in device pixels. A true
    // result means the event was handled and goes to no control below.
    // cursor: a number of ScreenCursors(), 0 the arrow.
    virtual bool GetCursor(const TKelShiftState&, const TPoint&, int&) { return false; }
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual bool MouseDown(Qt::MouseButton, const TKelShiftState&, const TPoint&) { return false; }
    virtual bool MouseMove(const TKelShiftState&, const TPoint&) { return false; }
    virtual bool MouseUp(Qt::MouseButton, const TKelShiftState&, const TPoint&) { return false; }
    // direction: +1 away from the user, -1 towards.
    virtual bool MouseWheel(const TKelShiftState&, int, const TPoint&) { return false; }
    // key: a Qt::Key code.
    virtual bool KeyDown(int, const TKelShiftState&) { return false; }
    virtual bool KeyUp(int, const TKelShiftState&) { return false; }

    // Repaints the view's area under the control, without erasing.
    void InvalidateSelf();
    // Asks the view to choose its cursor again.
    void UpdateCursor();

    bool Active = false;
    TKelGraphicsView& View;
    IKelToolControlList& Tool;

private:
    // Puts a new control on top of its view's objects and sets it up.
    static void Insert(std::unique_ptr<TKelGraphicsToolControl> control);
};
