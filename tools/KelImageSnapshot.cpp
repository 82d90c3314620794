#include "tools/KelImageSnapshot.h"

#include "imaging/KelLTBitmap.h"

bool TKelImageSnapshot::Capture(const TKelLTBitmap& image) {
    if (CopyToBuffer(image, Pixels))
        return true;
    Pixels.Clear();
    return false;
}

bool TKelImageSnapshot::RestoreTo(TKelLTBitmap& image) const {
    return Pixels.Bits != nullptr && image.AssignPixels(Pixels);
}
