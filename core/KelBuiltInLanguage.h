// The English language file as it was when the program was built: the texts
// every language falls back to, so that no caption is ever empty.
#pragma once

#include <string_view>

// The file's bytes (UTF-8 with its byte-order mark), compiled in.
std::string_view BuiltInEnglish();
