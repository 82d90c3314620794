/*
 * Builds the program's components one step at a time, in a fixed order: the graphics editor first,
 * then the info, print, help, demonstration and about modules, the tool panel and the tools. Each
 * step is a closure over the application object. It may set fields of the component it has just
 * made, and it reads the globals that earlier steps filled in, so a step depends on the steps
 * before it. TModule runs the steps in order and hands the error of a failing step to the
 * application's report.
 */
#include "app/Model.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelMainForm.h"
#include "app/framework/KelToolPanel.h"
#include "core/KelProgramFolder.h"
#include "demo/KelDemoEditor.h"
#include "demo/KelDemonstration.h"
#include "demo/KelDemonstrationForm.h"
#include "editor/KelGraphicsEditor.h"
#include "info/KelAbout.h"
#include "info/KelHelp.h"
#include "info/KelSystemInfo.h"
#include "print/KelGraphicsPrint.h"
#include "tools/KelFlipTool.h"
#include "tools/KelOriginalImageTool.h"
#include "tools/KelResize2Tool.h"
#include "tools/KelRotationTool.h"

#include <QDockWidget>
#include <QToolBar>
#include <QWidget>

#include <exception>
#include <filesystem>
#include <optional>

namespace {

// A blank 8 pixels wide after the last button of the tool panel's toolbar.
void AppendBlankSeparator() {
    // With no tool panel yet, or when its step failed and the reference was cleared, there is no
    // toolbar to pad.
    if (ToolPanel == nullptr)
        return;
    // The toolbar is the blank's parent, so Qt deletes the blank with the toolbar.
    auto* blank = new QWidget(ToolPanel->Toolbar);
    blank->setFixedWidth(8);
    ToolPanel->Toolbar->addWidget(blank);
}

// The program's components in creation order, with what each needs set up
// before the next is made. Components of new features join in their place.
std::vector<TModule::TCreationStep> ProgramModules() {
    // The steps hold this reference. TModule runs them at once in its constructor, so they run
    // while the application object still lives.
    TKelApplication& application = *KelApplication();
    return {
        [&application] {
            // The editor makes the main window.
            application.CreateModule(GraphicsEditor);
            // The folder ends in a slash, as in <program folder>/Images/, and the demonstration
            // step copies it.
            GraphicsEditor->ImagesFolder = (GetProgramFolder() / "Images").string() + "/";
        },
        [&application] { application.CreateModule<TKelSystemInfoModule>(); },
        [&application] { application.CreateModule<TKelGraphicsPrintModule>(); },
        [&application] { application.CreateModule<TKelHelp>(); },
        [&application] {
            application.CreateModule(DemonstrationModule);
            // This reads GraphicsEditor, so this step must come after the editor's step.
            DemonstrationModule->DemoFolder = GraphicsEditor->ImagesFolder;
            // Settings may turn it off; a fresh start shows the list.
            DemonstrationModule->ShowAtStartup = true;
            DemonstrationModule->ChooseDemonstration =
                [](const std::filesystem::path& folder) -> std::optional<std::filesystem::path> {
                // The global is read when the list is shown, not when this step ran.
                TKelDemonstrationModule& module = *DemonstrationModule;
                std::optional<TKelDemonstrationChoice> choice = ShowDemonstrationList(
                    MainForm, folder, module.LastDemoIndex, module.ShowAtStartup);
                // When the list is closed without a choice, no file is played.
                if (!choice)
                    return std::nullopt;
                return choice->FileName;
            };
        },
        [&application] { application.CreateModule<TKelDemoEditorModule>(); },
        [&application] {
            application.CreateModule<TKelAbout>()->SetAboutInfo(
                {ProgramAboutInfo(), QStringLiteral("About")});
        },
        [&application] {
            application.CreateModule(ToolPanel);
            // Docked, the panel shows no title bar.
            ToolPanel->Panel->setTitleBarWidget(new QWidget(ToolPanel->Panel));
            GraphicsEditor->StandardToolbar->addSeparator();
        },
        [&application] { application.CreateModule<TKelOriginalImageTool>(); },
        [&application] {
            // The rotation tool becomes the editor's active tool as soon as it is created.
            GraphicsEditor->SetActiveTool(application.CreateModule<TKelRotationTool>());
            // Only the rotation and resize steps append a blank; the flip tool, which comes last,
            // gets none.
            AppendBlankSeparator();
        },
        [&application] {
            application.CreateModule<TKelResize2Tool>();
            AppendBlankSeparator();
        },
        [&application] { application.CreateModule<TKelFlipTool>(); },
    };
}

} // namespace

// Delegates to the step-running constructor with the program's own list.
TModule::TModule() : TModule(ProgramModules()) {}

TModule::TModule(const std::vector<TCreationStep>& steps) {
    DataModuleCreate(steps);
}

void TModule::DataModuleCreate(const std::vector<TCreationStep>& steps) {
    try {
        // The loop stops at the first step that throws, and no step is retried.
        for (const TCreationStep& step : steps)
            step();
    } catch (const std::exception& error) {
        // Only a std::exception is caught here; anything else passes on out of the constructor.
        KelApplication()->HandleException(error);
    }
}
