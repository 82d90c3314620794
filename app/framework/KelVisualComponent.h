// What windows and frames share: their texts follow the language and their
// controls follow the program's state on every idle moment.
#pragma once

#include "core/KelComponent.h"
#include "core/KelMethodList.h"

class TKelVisualComponent : public IKelComponent {
public:
    TKelVisualComponent(const TKelVisualComponent&) = delete;
    TKelVisualComponent& operator=(const TKelVisualComponent&) = delete;

    // Sets every caption, hint and label.
    virtual void Localize() {}
    // Enables, disables and checks the controls.
    virtual void UpdateControls() {}
    void LoadSettings(TKelSDFReader&) override {}
    void SaveSettings(TKelSDFWriter&) override {}
    void AfterStartup() override {}
    // Subscribes Localize to language changes (which runs it at once) and
    // UpdateControls to idle time. The start-up pass calls it for components
    // the application owns; whoever creates any other one calls it right
    // after construction.
    void Initialize() override;

protected:
    TKelVisualComponent() = default;
    // Unsubscribes both before the Qt widget goes.
    virtual ~TKelVisualComponent();

private:
    TKelMethod LocalizeMethod() { return TKelMethod::Of<&TKelVisualComponent::Localize>(this); }
    TKelMethod UpdateControlsMethod() {
        return TKelMethod::Of<&TKelVisualComponent::UpdateControls>(this);
    }
};
