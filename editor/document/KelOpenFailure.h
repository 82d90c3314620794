// Why a file could not be opened as a document, in the few plain kinds a
// user can act on; the window says each in the user's language.
#pragma once

#include <string>

enum class TKelOpenFailure {
    None,
    NotFound,
    Folder,
    NoPermission,
    NotAnImage,
    Damaged,
    TooLarge,
    NameNotUtf8,
};

// What keeps fileName from being read before any of it is decoded: None for
// a readable regular file of a size the codecs take. Nothing is opened that
// could block (a FIFO or a device is NotAnImage). reason, when given,
// receives the technical text of a refusal.
TKelOpenFailure CheckOpenable(const std::string& fileName, std::string* reason = nullptr);

// The kind of a failed decode of the readable file fileName. headerWidth and
// headerHeight are the size its header claims (0 when it was not read);
// memoryRefused when the picture's memory was refused.
TKelOpenFailure ClassifyDecodeFailure(const std::string& fileName, int headerWidth,
                                      int headerHeight, bool memoryRefused);

// True when text is well-formed UTF-8. The window takes names as text, so it
// cannot open a file whose name is not (NameNotUtf8); the document layer and
// the command-line tool take any bytes.
bool IsValidUtf8(const std::string& text);
