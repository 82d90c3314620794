/*
 * Lists tools without owning them.
 */
#include "editor/document/KelToolRegistry.h"

#include <algorithm>

void TKelToolRegistry::Add(IKelDocumentTool& tool) {
    // Adding a listed tool again changes nothing.
    if (std::find(Tools.begin(), Tools.end(), &tool) == Tools.end())
        Tools.push_back(&tool);
}

void TKelToolRegistry::Remove(IKelDocumentTool& tool) {
    std::erase(Tools, &tool);
}

TKelToolRegistry& ToolRegistry() {
    static TKelToolRegistry registry;
    return registry;
}
