/*
 * Ties a module's Localize to the localizer: it subscribes in Initialize and unsubscribes on
 * destruction.
 */
#include "app/framework/KelModule.h"

#include "core/KelLocalizer.h"

TKelModule::~TKelModule() {
    if (TKelLocalizer* localizer = Localizer())
        localizer->RemoveLocalizeHandler(LocalizeMethod());
}

void TKelModule::Initialize() {
    if (TKelLocalizer* localizer = Localizer())
        localizer->AddLocalizeHandler(LocalizeMethod());
}
