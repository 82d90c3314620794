// What the GUI benchmarks share: their main makes the QApplication, and
// what a benchmark sets up once may be taken down before it goes.
#pragma once

#include <functional>

// action runs at the end of main, while the QApplication still exists.
void AtGuiBenchEnd(std::function<void()> action);
