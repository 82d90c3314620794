// The image tools in creation order, as documents tell them of events. Tools
// are not owned here: whoever creates a tool adds it and removes it before
// destroying it.
#pragma once

#include <cstddef>
#include <vector>

class IKelDocumentTool;

class TKelToolRegistry {
public:
    // Appends tool unless it is listed already.
    void Add(IKelDocumentTool& tool);
    void Remove(IKelDocumentTool& tool);
    int Count() const { return static_cast<int>(Tools.size()); }
    IKelDocumentTool& Items(int index) const { return *Tools.at(static_cast<size_t>(index)); }

    // Calls action for every tool in creation order, over the list as it was
    // when the call began.
    template <class Action> void ForEach(Action action) const {
        const std::vector<IKelDocumentTool*> snapshot = Tools;
        for (IKelDocumentTool* tool : snapshot)
            action(*tool);
    }

private:
    std::vector<IKelDocumentTool*> Tools;
};

// The program's tools.
TKelToolRegistry& ToolRegistry();
