// The whole open path: the input as a file loaded into an image document,
// exchange file or image, then what the open dialog reads of it.
#include "editor/document/KelGraphicsDocument.h"
#include "editor/document/KelGraphicsFileInfo.h"
#include "editor/document/KelGraphicsFormats.h"
#include "fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteFuzzFile(data, size);
    TKelGraphicsFormats formats;
    TKelGraphicsDocument document;
    int32_t formatId = 0;
    formats.LoadDocument(document, path, formatId);
    const TKelGraphicsFileInfo info(path);
    return 0;
}
