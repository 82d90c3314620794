/*
 * Registers UpdateControls as an idle handler once the base has subscribed Localize, and removes
 * it again when the module is destroyed.
 */
#include "app/framework/KelModuleWithControls.h"

#include "app/framework/KelApplication.h"

TKelModuleWithControls::~TKelModuleWithControls() {
    if (TKelApplication* application = KelApplication())
        application->RemoveIdleHandler(UpdateControlsMethod());
}

void TKelModuleWithControls::Initialize() {
    TKelModule::Initialize();
    if (TKelApplication* application = KelApplication())
        application->AddIdleHandler(UpdateControlsMethod());
}
