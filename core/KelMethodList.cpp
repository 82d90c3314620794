#include "core/KelMethodList.h"

int TKelMethodList::Remove(const TKelMethod& method) {
    for (size_t i = Methods.size(); i-- > 0;) {
        if (Methods[i] == method) {
            Methods.erase(Methods.begin() + static_cast<std::ptrdiff_t>(i));
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TKelMethodList::Call() const {
    // Walk a snapshot, but skip entries no longer present in the live list,
    // so a handler may add or remove handlers (itself included) safely.
    const std::vector<TKelMethod> snapshot = Methods;
    for (const TKelMethod& method : snapshot) {
        bool stillListed = false;
        for (const TKelMethod& live : Methods) {
            if (live == method) {
                stillListed = true;
                break;
            }
        }
        if (stillListed)
            method();
    }
}
