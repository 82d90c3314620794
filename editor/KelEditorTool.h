// What the image editor asks of a tool: to put its on-image control into
// every new view, and to become active or inactive. A tool is an application
// component that implements this; the editor finds the tools among the
// components.
#pragma once

class TKelGraphicsView;

class IKelEditorTool {
public:
    // The tool's controls take the views' input from now on.
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    // Adds the tool's on-image control to view, if the tool has one.
    virtual void CreateControl(TKelGraphicsView& view) = 0;
    // The last document has closed: nothing of its picture stays shown.
    virtual void NoDocument() {}

protected:
    ~IKelEditorTool() = default;
};
