// Puts a localizer in place as the program-wide one for the length of a
// test, then restores the one before.
#pragma once

#include "core/KelLocalizer.h"

#include <memory>
#include <utility>

class TKelTestLocalizer {
public:
    explicit TKelTestLocalizer(std::unique_ptr<TKelLocalizer> localizer)
        : Previous(SetLocalizer(std::move(localizer))) {}
    ~TKelTestLocalizer() { SetLocalizer(std::move(Previous)); }
    TKelTestLocalizer(const TKelTestLocalizer&) = delete;
    TKelTestLocalizer& operator=(const TKelTestLocalizer&) = delete;

private:
    std::unique_ptr<TKelLocalizer> Previous;
};
