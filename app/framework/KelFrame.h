// The base of every panel ("frame") that a tool or module places in the tool
// panel. Takes part in localization and idle updates like a window.
#pragma once

#include "app/framework/KelVisualComponent.h"

#include <QWidget>

class TKelFrame : public QWidget, public TKelVisualComponent {
public:
    explicit TKelFrame(QWidget* parent = nullptr);

    // Sets ControlsEnabled, then the inherited Initialize.
    void Initialize() override;

    // Enables or disables every child control at any depth; nothing when
    // value is the state last applied.
    void SetControlsEnabled(bool value);
    bool GetControlsEnabled() const { return ControlsEnabled; }

private:
    bool ControlsEnabled = false;
};
