// The window that shows one image document: a scrollable, zoomable view with
// the document at the bottom of its objects and the tools' on-image controls
// above it. Mouse, wheel, key and cursor events go to those controls from the
// top down; the pointer's image position and colour go to the editor's
// status panels; while a demonstration is recorded, mouse actions on the
// image become script lines.
#pragma once

#include "editor/document/KelDocumentListener.h"
#include "editor/document/KelDocumentView.h"
#include "view/KelGraphicsToolControl.h"
#include "view/KelScrollViewControl.h"

#include <functional>
#include <string>

class IKelGraphicsViewHost;
class IKelScriptRecorder;
class TKelGraphicDocumentView;
class TKelGraphicsDocument;

class TKelGraphicsView : public TKelScrollViewControl,
                         public IKelDocumentView,
                         public IKelDocumentListener {
public:
    // Listens to document and shows it through a hidden DocumentView. host
    // (may be nullptr) gets the status and is asked for the recorder.
    TKelGraphicsView(TKelGraphicsDocument& document, IKelGraphicsViewHost* host,
                     QWidget* parent = nullptr);
    ~TKelGraphicsView() override;

    // rect in image pixels; repaints it grown by one device pixel.
    void InvalidateImageRect(const TRect& rect) override;
    void ImageSizeChanged(int width, int height) override;
    void DocumentChanged(TKelDocument& document) override;
    void DocumentClosed(TKelDocument&) override {}

    // One wheel step at screenPoint (global window coordinates): +1 for a
    // delta of at least 1, else -1. The tool controls first, then the view's
    // own wheel handling; true when someone took it.
    bool RouteMouseWheel(int delta, const TKelShiftState& shift, const QPoint& screenPoint);
    // numerator device pixels show denominator image pixels; the image point
    // in the middle stays there as far as the scroll range allows, and the
    // host is told. Ignored unless both are positive.
    void SetZoom(int32_t numerator, int32_t denominator);
    // Sign of numerator : denominator against the current zoom.
    int CompareZoom(int32_t numerator, int32_t denominator) const;
    // Asks the tool controls for the cursor at the pointer and shows it.
    void UpdateCursor();
    // The W, H panels: the size a save writes, the crop's when there is one.
    void ShowSavedSize();
    // The W, H panels: width x height image pixels, for a picture shown in
    // the document's place.
    void ShowImageSize(int width, int height);
    void MouseEntered();
    void MouseLeft();

    // The view's own handling of a wheel step no tool control took (e.g. the
    // editor's zoom); when unset or declining, the wheel scrolls the view
    // (with Shift sideways).
    std::function<bool(int step, const TKelShiftState& shift, const TPoint& point)> OnMouseWheel;

    // In the object list, which owns it.
    TKelGraphicDocumentView* DocumentView = nullptr;
    // While recording: a left or right button went down and has not come up.
    bool RecordingButtonDown = false;
    // While recording: the last pointer position, image pixels.
    TPoint LastImagePoint;
    bool IsMouseInside = false;
    TKelGraphicsDocument& Document;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Offers an event to the tool controls from the top down until one
    // handles it.
    bool RouteToControls(const std::function<bool(TKelGraphicsToolControl&)>& handler);
    // Every tool control from the top down.
    void ForEachControl(const std::function<void(TKelGraphicsToolControl&)>& action);
    // A button went down or came up.
    void ButtonChanged(QMouseEvent& event, bool down);
    // A key went down or came up; the event is accepted when a control took it.
    void KeyChanged(QKeyEvent& event, bool down);
    void PointerMoved(const TPoint& point, const TKelShiftState& shift);
    void ShowPointerStatus(const TPoint& point);
    bool ScrollByWheel(int step, bool sideways);
    void RecordPoint(IKelScriptRecorder& recorder, const char* prefix, const TPoint& imagePoint);
    void RecordButtonDown(Qt::MouseButton button, const TPoint& point);
    void RecordMove(const TPoint& point);
    void RecordButtonUp(Qt::MouseButton button, const TPoint& point);
    // The recorder of a demonstration being recorded, else nullptr.
    IKelScriptRecorder* Recorder() const;
    TKelShiftState CurrentShiftState() const;

    IKelGraphicsViewHost* Host;
    // Where the last mouse event found the pointer, device pixels.
    TPoint LastMousePoint;
    // Wheel angle not yet a whole step (eighths of a degree).
    int WheelRemainder = 0;
};
