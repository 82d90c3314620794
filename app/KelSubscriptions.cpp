/*
 * Adds or removes the two handlers of a window or frame with the localizer and the application
 * object, skipping whichever of the two is not there.
 */
#include "app/KelSubscriptions.h"

#include "app/KelApplication.h"
#include "core/KelLocalizer.h"

void SubscribeLocalizeAndIdle(const TKelMethod& localize, const TKelMethod& updateControls) {
    if (TKelLocalizer* localizer = Localizer())
        localizer->AddLocalizeHandler(localize);
    if (TKelApplication* application = KelApplication())
        application->AddIdleHandler(updateControls);
}

// Takes the same two methods that were subscribed, so each list finds an equal entry to drop.
void UnsubscribeLocalizeAndIdle(const TKelMethod& localize, const TKelMethod& updateControls) {
    if (TKelLocalizer* localizer = Localizer())
        localizer->RemoveLocalizeHandler(localize);
    if (TKelApplication* application = KelApplication())
        application->RemoveIdleHandler(updateControls);
}
