#pragma once

#include <QString>

#include <cstdint>

// The text of number in the chosen language, for a window. Every window
// fetches its texts through this one function, so the language files test
// sees each number a window asks for.
QString LocalText(int number);

// The id of the chosen language; 0 before a localizer is installed.
uint16_t CurrentLanguageId();
