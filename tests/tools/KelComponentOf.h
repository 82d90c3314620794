// The program's single component of class T, as the tools find one another.
#pragma once

#include "app/framework/KelApplication.h"

template <class T> T* ComponentOf() {
    const TKelApplication& application = *KelApplication();
    for (int i = 0; i < application.GetComponentCount(); ++i) {
        if (auto* component = dynamic_cast<T*>(application.GetComponent(i)))
            return component;
    }
    return nullptr;
}
