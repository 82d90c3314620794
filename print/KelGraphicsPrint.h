// The print command: File > Print (Ctrl+P) and its toolbar button open the
// print dialog for the current image, or, when the system has no printer,
// offer to print to a PDF file or to open the desktop's printer settings.
#pragma once

#include "app/framework/KelModuleWithControls.h"

#include <functional>

class QAction;

class TKelGraphicsPrintModule : public TKelModuleWithControls {
public:
    // Adds the File menu item with its separator above Exit and the button
    // before the standard toolbar's edit separator.
    TKelGraphicsPrintModule();

    void Localize() override;
    // Enabled while an image is open, outside companion mode; the button is
    // hidden in companion mode.
    void UpdateControls() override;

    // The print dialog for the current image; without printers, the choice
    // between a PDF file, named in the save dialog and laid out in the same
    // print dialog, and adding a printer.
    virtual void CmPrint();

    QAction* PrintMenuItem = nullptr;
    QAction* PrintMenuSeparator = nullptr;
    QAction* PrintToolButton = nullptr;

    // AddPrinter; tests replace it.
    std::function<void()> OnAddPrinter;
};

// Starts the desktop's printer settings: system-config-printer when
// installed, else the local CUPS administration page in the browser (through
// OpenUrl); false when neither could be started.
bool OpenPrinterSettings();
// OpenPrinterSettings, and a message saying what is missing when it fails.
void AddPrinter();
