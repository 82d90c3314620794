// The base of every panel ("frame") that a tool or module places in the tool
// panel. Takes part in localization and idle updates like a window.
#pragma once

#include "core/KelComponent.h"
#include "core/KelMethodList.h"

#include <QWidget>

class TKelFrame : public QWidget, public IKelComponent {
public:
    explicit TKelFrame(QWidget* parent = nullptr);
    // Unsubscribes Localize and UpdateControls.
    ~TKelFrame() override;

    virtual void Localize() {}
    virtual void UpdateControls() {}
    void LoadSettings(TKelSDFReader&) override {}
    void SaveSettings(TKelSDFWriter&) override {}
    void AfterStartup() override {}
    // Sets ControlsEnabled, then subscribes Localize (which runs it at once)
    // and UpdateControls. Whoever creates a frame calls it right after
    // construction.
    void Initialize() override;

    // Enables or disables every child control at any depth; nothing when
    // value is the state last applied.
    void SetControlsEnabled(bool value);
    bool GetControlsEnabled() const { return ControlsEnabled; }

private:
    TKelMethod LocalizeMethod() { return TKelMethod::Of<&TKelFrame::Localize>(this); }
    TKelMethod UpdateControlsMethod() { return TKelMethod::Of<&TKelFrame::UpdateControls>(this); }

    bool ControlsEnabled = false;
};
