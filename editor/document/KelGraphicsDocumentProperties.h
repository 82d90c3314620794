// The metadata records of an image file and its resolution.
#pragma once

#include "core/KelCustomProperties.h"

#include <cstdint>

class TKelGraphicsDocumentProperties : public TKelCustomProperties {
public:
    // Dots per inch, rounded; printing divides the image size by them, so
    // they start at the codec's default rather than at 0.
    int32_t ResolutionX = 96;
    int32_t ResolutionY = 96;
};
