// The dockable panel on the right of the main window that holds the tools:
// their buttons in a toolbar at the top and, below it, their option frames.
#pragma once

#include "app/framework/KelModuleWithControls.h"
#include "app/framework/KelToolFrame.h"

#include <memory>
#include <type_traits>
#include <vector>

class QAction;
class QDockWidget;
class QMainWindow;
class QScrollArea;
class QStackedLayout;
class QToolBar;

class TKelToolPanelModule : public TKelModuleWithControls {
public:
    // Docks the panel in the main window; throws when there is none.
    TKelToolPanelModule();
    ~TKelToolPanelModule() override;

    // Creates a frame of class T owned by the module, held by reference
    // before it is set up, in the panel below the tool frame, and initializes
    // it. When that fails, reference is cleared and the error passes on.
    template <class T> T* AddFrame(T*& reference) {
        static_assert(std::is_base_of_v<TKelFrame, T>, "the panel holds frames");
        reference = nullptr;
        auto frame = std::make_unique<T>();
        reference = frame.get();
        try {
            PlaceFrame(*frame);
            frame->Initialize();
        } catch (...) {
            reference = nullptr;
            throw;
        }
        Frames.push_back(std::move(frame));
        return reference;
    }

    // Shows frame in the panel in place of the other frames.
    void BringToFront(TKelFrame& frame);
    void ToggleVisible();
    bool IsPanelVisible() const;

    // The main window's height at which the tallest frame shows whole,
    // without scrolling; the window's own height when it does already.
    int WindowHeightForWholeFrames();

    // Without a stored placement the first window is tall enough for the
    // tallest frame.
    void AfterStartup() override;
    void UpdateControls() override;
    void Localize() override;
    void LoadSettings(TKelSDFReader& reader) override;
    void SaveSettings(TKelSDFWriter& writer) override;

    QDockWidget* Panel = nullptr;
    QToolBar* Toolbar = nullptr;
    QAction* VisibleMenuItem = nullptr;
    std::unique_ptr<TKelToolFrame> Frame;

private:
    void PlaceFrame(TKelFrame& frame);

    QMainWindow* Window = nullptr;
    QScrollArea* FrameArea = nullptr;
    // Where added frames go, inside a scroll area below the tool frame; one
    // shows at a time.
    QStackedLayout* FrameLayout = nullptr;
    std::vector<std::unique_ptr<TKelFrame>> Frames;
};

// The tool panel; nullptr until it is created and after it is gone.
extern TKelToolPanelModule* ToolPanel;
