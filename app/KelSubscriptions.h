// How windows and frames take part once initialized: their Localize follows
// the language, their UpdateControls runs on every idle moment.
#pragma once

#include "core/KelMethodList.h"

// localize runs once at once, then on every language change; updateControls
// joins the idle handlers. Either service may be absent (tests, shutdown).
void SubscribeLocalizeAndIdle(const TKelMethod& localize, const TKelMethod& updateControls);
void UnsubscribeLocalizeAndIdle(const TKelMethod& localize, const TKelMethod& updateControls);
