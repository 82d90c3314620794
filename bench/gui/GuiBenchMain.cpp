/*
 * Runs the registered benchmarks inside a QApplication, then calls the actions given to
 * AtGuiBenchEnd in reverse order of registration, so what was set up last is taken down first,
 * while Qt still exists.
 */
#include "bench/gui/GuiBench.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

std::vector<std::function<void()>>& EndActions() {
    static std::vector<std::function<void()>> actions;
    return actions;
}

} // namespace

void AtGuiBenchEnd(std::function<void()> action) {
    EndActions().push_back(std::move(action));
}

int main(int argc, char** argv) {
    // Headless unless the caller chose a platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto it = EndActions().rbegin(); it != EndActions().rend(); ++it)
        (*it)();
    return 0;
}
