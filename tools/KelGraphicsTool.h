// The window's side of an image tool: a feature module the editor makes
// active or inactive, with one on-image control in every image view. Its
// logic without a window (what documents tell of their events, attaching to
// a document for one operation) is the tool's core, which every tool owns.
#pragma once

#include "app/framework/KelModuleWithControls.h"
#include "demo/script/KelDemoTarget.h"
#include "editor/KelEditorTool.h"
#include "view/KelToolControlList.h"

#include <functional>
#include <string>
#include <vector>

class TKelGraphicsDocument;
class TKelGraphicsToolControl;
class TKelGraphicsToolCore;
class TKelGraphicsView;

class TKelGraphicsTool : public TKelModuleWithControls,
                         public IKelEditorTool,
                         public IKelToolControlList,
                         public IKelDemoTarget {
public:
    TKelGraphicsTool() = default;
    // Removes the tool's controls from views that outlive it.
    ~TKelGraphicsTool() override;

    virtual TKelGraphicsToolCore& Core() = 0;

    // Makes this tool the editor's active tool; while a demonstration is
    // recorded: the move to the tool's button, a message naming the tool and
    // the tool's word.
    virtual void Select();
    // Publishes the tool's demonstration words and elements; once, when
    // the tool is initialized.
    virtual void RegisterDemoCommands() {}
    // Then RegisterDemoCommands the first time.
    void Initialize() override;

    // The tool's word selects it.
    void ExecuteDemoCommand(TKelDemoPlayback& playback, const std::string& command,
                            const TKelDemoScriptParams& params, TKelDemoScriptUserAction& action,
                            bool& handled) override;
    void LocateDemoTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params,
                          TKelDemoPoint& point, bool& found) override;
    void StartDemoRecording(TKelDemoPlayback& playback) override { Recorder = &playback; }
    void StopDemoRecording(TKelDemoPlayback&) override { Recorder = nullptr; }
    // Every control's Activate (Deactivate), then Active.
    void Activate() override;
    void Deactivate() override;
    // A control from ControlClass, if the tool has one.
    void CreateControl(TKelGraphicsView& view) override;
    void AddControl(TKelGraphicsToolControl& control) override;
    void RemoveControl(TKelGraphicsToolControl& control) override;

    // Opens an edit of view's document for this tool.
    void Attach(TKelGraphicsView& view);
    // Commits and lets the document and view go.
    void Detach();
    // The document attached to; nullptr while detached.
    TKelGraphicsDocument* Document();

    int ControlCount() const { return static_cast<int>(Controls.size()); }
    TKelGraphicsToolControl& Control(int index) const {
        return *Controls.at(static_cast<size_t>(index));
    }

    // Through the demonstrations module, which writes only while it records.
    // "MouseCurvedMove name".
    static void RecordDemoMove(const std::string& name);
    static void RecordDemoLine(const std::string& line);
    // "MouseCurvedMove name", then name.
    static void RecordDemoCommand(const std::string& name);

    // The view attached to; nullptr while detached.
    TKelGraphicsView* View = nullptr;
    // The tool's word in demonstration scripts; empty: not scriptable.
    std::string CommandWord;
    // Makes the tool's control in a view; empty: the tool has none.
    std::function<void(TKelGraphicsView&)> ControlClass;
    // One per view, owned by the views.
    std::vector<TKelGraphicsToolControl*> Controls;
    // The tool is the editor's active tool.
    bool Active = false;
    // The player recording the user's actions, or none.
    TKelDemoPlayback* Recorder = nullptr;

private:
    bool DemoCommandsRegistered = false;
};
