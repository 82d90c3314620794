// The objects a view shows, bottom first; the list owns them.
#pragma once

#include "view/KelViewObject.h"

#include <memory>
#include <vector>

class TKelViewObjectList {
public:
    // Puts object on top and gives it back.
    template <class T> T& Add(std::unique_ptr<T> object) {
        T& added = *object;
        Objects.push_back(std::move(object));
        return added;
    }
    // Destroys object if the list holds it.
    void Remove(const TKelViewObject& object) {
        std::erase_if(Objects, [&object](const auto& held) { return held.get() == &object; });
    }
    int Count() const { return static_cast<int>(Objects.size()); }
    // Index 0 is the bottom-most object.
    TKelViewObject& Items(int index) const { return *Objects.at(static_cast<size_t>(index)); }

private:
    std::vector<std::unique_ptr<TKelViewObject>> Objects;
};
