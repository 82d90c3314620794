// The progress bar in the main window's status bar, as the rotation tool
// drives it: a count of steps and one step at a time.
#pragma once

class QProgressBar;

class TProgressMeter {
public:
    // bar: not owned; it belongs to the main window.
    explicit TProgressMeter(QProgressBar& bar) : Bar(bar) {}

    // The bar counts max steps (0: DefaultMax) from position 0. A count of
    // 0 shows an empty bar, not Qt's busy animation.
    void Reset(int max);
    // One step further.
    void Step();

    int DefaultMax = 0;

private:
    QProgressBar& Bar;
};
