/*
 * Ties a visual component's Localize and UpdateControls to the localizer and the application's
 * idle handlers: Initialize adds both, and the destructor removes both, each only when that
 * service exists.
 */
#include "app/framework/KelVisualComponent.h"

#include "app/framework/KelApplication.h"
#include "core/KelLocalizer.h"

TKelVisualComponent::~TKelVisualComponent() {
    if (TKelLocalizer* localizer = Localizer())
        localizer->RemoveLocalizeHandler(LocalizeMethod());
    if (TKelApplication* application = KelApplication())
        application->RemoveIdleHandler(UpdateControlsMethod());
}

void TKelVisualComponent::Initialize() {
    if (TKelLocalizer* localizer = Localizer())
        localizer->AddLocalizeHandler(LocalizeMethod());
    if (TKelApplication* application = KelApplication())
        application->AddIdleHandler(UpdateControlsMethod());
}
