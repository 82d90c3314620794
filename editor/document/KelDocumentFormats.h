// A format registry that also reads and writes documents.
#pragma once

#include "core/KelFileFormats.h"
#include "editor/document/KelOpenFailure.h"

#include <cstdint>
#include <string>

class TKelDocument;

class TKelDocumentFormats : public TKelFileFormats {
public:
    // Fills document from fileName and reports the format found in the
    // content. False when the file cannot be read; LastError says why.
    virtual bool LoadDocument(TKelDocument& document, const std::string& fileName,
                              int32_t& formatId) = 0;
    // Writes document to fileName in formatId. False when nothing was written:
    // LastError says why, and is empty when the user cancelled.
    virtual bool SaveDocument(TKelDocument& document, const std::string& fileName,
                              int32_t formatId) = 0;

    // Why the last LoadDocument or SaveDocument failed; empty after a success.
    const std::string& LastError() const { return FLastError; }
    // The kind of the last LoadDocument's failure; None after a success.
    TKelOpenFailure LastOpenFailure() const { return FLastOpenFailure; }
    // Whether the last successful LoadDocument read a file that lacked its
    // end but held the whole picture (see TKelImageInfo::Incomplete).
    bool LastOpenIncomplete = false;

protected:
    std::string FLastError;
    TKelOpenFailure FLastOpenFailure = TKelOpenFailure::None;
};
