// Qt's own texts (standard buttons such as Yes, No and Cancel, and the file
// dialog) in the program's language, where Qt's translations are installed.
#pragma once

#include <cstdint>

// Replaces the Qt translation in use with the one for languageId's locale;
// without one (not installed, or an unknown id) Qt speaks English. False
// when no translation was loaded.
bool LoadQtTranslations(uint16_t languageId);
