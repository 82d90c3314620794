#include "tools/KelProgressMeter.h"

#include <QProgressBar>

void TProgressMeter::Reset(int max) {
    const int count = max != 0 ? max : DefaultMax;
    // A range of 0 to 0 would make Qt animate the bar as busy.
    Bar.setRange(0, count > 0 ? count : 1);
    Bar.setValue(0);
}

void TProgressMeter::Step() {
    if (Bar.value() < Bar.maximum())
        Bar.setValue(Bar.value() + 1);
}
