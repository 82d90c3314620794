#include "core/KelSDFItems.h"

#include <utility>

TKelSDFItems::~TKelSDFItems() {
    // A damaged file can nest nodes a million deep; freeing them recursively
    // would overflow the stack, so take the subtrees apart with a work list.
    std::vector<std::unique_ptr<TKelSDFNode>> pending = std::move(Nodes);
    while (!pending.empty()) {
        std::unique_ptr<TKelSDFNode> node = std::move(pending.back());
        pending.pop_back();
        for (std::unique_ptr<TKelSDFNode>& child : node->Items.Nodes)
            pending.push_back(std::move(child));
        node->Items.Nodes.clear();
    }
}
