#include "app/Model.h"

#include "app/KelApplication.h"
#include "app/KelMainForm.h"
#include "app/KelToolPanel.h"
#include "info/KelSystemInfo.h"

#include <QDockWidget>
#include <QWidget>

#include <exception>

namespace {

// The program's components in creation order, with what each needs set up
// before the next is made. Components of new features join in their place.
std::vector<TModule::TCreationStep> ProgramModules() {
    TKelApplication& application = *KelApplication();
    return {
        [&application] { application.CreateForm(MainForm); },
        [&application] { application.CreateModule<TKelSystemInfoModule>(); },
        [&application] {
            application.CreateModule(ToolPanel);
            // Docked, the panel shows no title bar.
            ToolPanel->Panel->setTitleBarWidget(new QWidget(ToolPanel->Panel));
        },
    };
}

} // namespace

TModule::TModule() : TModule(ProgramModules()) {}

TModule::TModule(const std::vector<TCreationStep>& steps) {
    DataModuleCreate(steps);
}

void TModule::DataModuleCreate(const std::vector<TCreationStep>& steps) {
    try {
        for (const TCreationStep& step : steps)
            step();
    } catch (const std::exception& error) {
        KelApplication()->HandleException(error);
    }
}
