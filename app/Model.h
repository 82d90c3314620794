// The data module: creating it builds the program's module set in its fixed
// order, which is also the order of the settings passes.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

class TModule : public QObject {
public:
    using TCreationStep = std::function<void()>;

    // Builds the program's module set.
    TModule();
    // Runs steps instead; tests give their own.
    explicit TModule(const std::vector<TCreationStep>& steps);

private:
    // Runs the steps in order. The error of a failing step goes to the
    // application's error report and no further step runs, so the program
    // starts with the components made so far.
    void DataModuleCreate(const std::vector<TCreationStep>& steps);
};
