// The base of modules whose menu and toolbar items follow the program's
// state: UpdateControls runs on every idle moment once initialized.
#pragma once

#include "app/framework/KelModule.h"

class TKelModuleWithControls : public TKelModule {
public:
    TKelModuleWithControls() = default;
    // Stops receiving idle calls.
    ~TKelModuleWithControls() override;

    // Sets the enabled and checked state of the module's items.
    virtual void UpdateControls() {}
    // The inherited Initialize, then UpdateControls joins the idle handlers.
    void Initialize() override;

private:
    TKelMethod UpdateControlsMethod() {
        return TKelMethod::Of<&TKelModuleWithControls::UpdateControls>(this);
    }
};
