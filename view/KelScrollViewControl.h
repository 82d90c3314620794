// A view control that scrolls: the scroll position is the negated device
// origin of the map mode, the range follows the device extent of the visible
// objects, content smaller than the window is centred, and the bars,
// resizing and programmatic scrolling keep the origin in range.
#pragma once

#include "view/KelViewControl.h"
#include "view/geometry/KelViewGeometry.h"

class QScrollBar;

class TKelScrollViewControl : public TKelViewControl {
public:
    explicit TKelScrollViewControl(QWidget* parent = nullptr);
    ~TKelScrollViewControl() override;

    // Device extent of the visible objects that count for scrolling.
    virtual TRect GetContentRect() const;
    // How far the origin must move to be in range, and the excess of the
    // content over the window on each axis.
    virtual TKelScrollCorrection GetScrollCorrection() const;
    // Range, page and position of both bars; a bar with nothing to scroll
    // disappears.
    virtual void SetScrollBars(int32_t excessX, int32_t excessY);
    // Origin corrected, bars set, the whole control invalidated.
    virtual void UpdateScrollState();
    // UpdateScrollState, then paints at once.
    void UpdateNow();

    // Moves the origin by device pixels; nothing is repainted.
    void MoveOrigin(int32_t dx, int32_t dy);
    // Moves the origin and shifts what the window shows, so only the
    // uncovered strip needs painting.
    void ScrollContent(int32_t dx, int32_t dy);
    // ScrollContent and the bars set; callers limit dx, dy with
    // ClampScrollDelta first.
    void ScrollBy(int32_t dx, int32_t dy);
    // Limits a wanted origin shift to what can still be scrolled.
    void ClampScrollDelta(int32_t& dx, int32_t& dy) const;
    // Brings the logical point to the middle of the client area, in range.
    void CenterOn(const TPoint& logicalPoint);

    // Outer size and bar thickness, device pixels.
    TKelScrollFrame GetScrollFrame() const;
    // The window pixels left to the content by the bars shown.
    QRect ClientRect() const;
    int32_t ClientDeviceWidth() const;
    int32_t ClientDeviceHeight() const;

    QScrollBar& HorzScrollBar() const { return *HorzBar; }
    QScrollBar& VertScrollBar() const { return *VertBar; }

    // Device pixels moved by one line step of a bar.
    int32_t LineStep = 10;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The bars are no part of the client area: the pointer entering one has
    // left it, and the control gets a leave event.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int BarThickness() const;
    void LayoutScrollBars();
    void ScrollBarAction(QScrollBar& bar, int action);

    QScrollBar* HorzBar;
    QScrollBar* VertBar;
    // Fills the square between two bars.
    QWidget* Corner;
};
