#include "cli/KelCliHost.h"

TKelCliHost::TKelCliHost(int jpegQuality) : JpegQuality(jpegQuality) {
    Editor = this;
    // An output of the command line is a file of its own: no host
    // application holds it open.
    Formats.ExchangeInPlace = false;
}

TKelCliHost::~TKelCliHost() {
    Editor = nullptr;
}

bool TKelCliHost::AskJpegQuality(int& quality, TKelJpegSaveChoice& choice) {
    quality = JpegQuality;
    LastChoice = choice;
    return true;
}
