// The base of every window of the program, mixed into the Qt window class
// it stands on: class TMainForm : public QMainWindow, public TKelForm.
#pragma once

#include "app/framework/KelVisualComponent.h"

class TKelForm : public TKelVisualComponent {
protected:
    TKelForm() = default;
};
