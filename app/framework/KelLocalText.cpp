/*
 * Bridges the core localizer to Qt strings and reports the current language id.
 */
#include "app/framework/KelLocalText.h"

#include "core/KelLocalizer.h"

QString LocalText(int number) {
    return QString::fromStdString(GetLocalString(number));
}

uint16_t CurrentLanguageId() {
    const TKelLocalizer* localizer = Localizer();
    return localizer != nullptr ? localizer->GetCurrentLanguageId() : 0;
}
