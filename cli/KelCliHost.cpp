#include "cli/KelCliHost.h"

TKelCliHost::TKelCliHost(int jpegQuality) : JpegQuality(jpegQuality) {
    Editor = this;
}

TKelCliHost::~TKelCliHost() {
    Editor = nullptr;
}

bool TKelCliHost::AskJpegQuality(int& quality) {
    quality = JpegQuality;
    return true;
}
