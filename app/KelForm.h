// The base of every window of the program, mixed into the Qt window class
// it stands on: class TMainForm : public QMainWindow, public TKelForm.
#pragma once

#include "core/KelComponent.h"
#include "core/KelMethodList.h"

class TKelForm : public IKelComponent {
public:
    TKelForm(const TKelForm&) = delete;
    TKelForm& operator=(const TKelForm&) = delete;

    // Sets every caption, hint and label of the window.
    virtual void Localize() {}
    // Enables, disables and checks the window's controls.
    virtual void UpdateControls() {}
    void LoadSettings(TKelSDFReader&) override {}
    void SaveSettings(TKelSDFWriter&) override {}
    void AfterStartup() override {}
    // Subscribes Localize to language changes (which runs it at once) and
    // UpdateControls to idle time. The start-up pass calls it for windows the
    // application owns; whoever creates any other window calls it right after
    // construction.
    void Initialize() override;

protected:
    TKelForm() = default;
    // Unsubscribes both before the Qt window goes.
    virtual ~TKelForm();

private:
    TKelMethod LocalizeMethod() { return TKelMethod::Of<&TKelForm::Localize>(this); }
    TKelMethod UpdateControlsMethod() { return TKelMethod::Of<&TKelForm::UpdateControls>(this); }
};
