// The exchange-file reader: the header parser on the input's exact bytes (an
// over-read shows under AddressSanitizer), then the reader through the file
// mapping.
#include "editor/document/KelExchangeFile.h"
#include "fuzz/FuzzFile.h"
#include "imaging/KelLTBitmap.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TKelExchangeHeader header;
    ParseExchangeHeader(data, size, header);
    TKelLTBitmap image;
    std::string error;
    ReadExchangeFile(WriteFuzzFile(data, size), image, error);
    return 0;
}
