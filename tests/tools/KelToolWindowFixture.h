// The program in its window, driven through the tools' buttons and frames.
#pragma once

#include "tests/editor/KelEditorFixture.h"

class KelToolWindowFixture : public KelEditorFixture {
protected:
    // A user's click after the idle moment that enabled the controls, and the
    // idle moment after it.
    void Click(QWidget* widget) {
        Idle();
        QTest::mouseClick(widget, Qt::LeftButton);
        Idle();
    }
};
