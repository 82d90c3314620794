/*
 * Ties a window's Localize and UpdateControls subscriptions to its Initialize call and its
 * destruction.
 */
#include "app/KelForm.h"

#include "app/KelSubscriptions.h"

TKelForm::~TKelForm() {
    UnsubscribeLocalizeAndIdle(LocalizeMethod(), UpdateControlsMethod());
}

void TKelForm::Initialize() {
    SubscribeLocalizeAndIdle(LocalizeMethod(), UpdateControlsMethod());
}
