// The base of every feature module: a component without a window of its own
// that takes part in start-up, the settings passes and localization.
#pragma once

#include "core/KelComponent.h"
#include "core/KelMethodList.h"

#include <QObject>

class TKelModule : public QObject, public IKelComponent {
public:
    TKelModule() = default;
    // Stops receiving language changes.
    ~TKelModule() override;

    // Sets every text of the module's items.
    virtual void Localize() {}
    void LoadSettings(TKelSDFReader&) override {}
    void SaveSettings(TKelSDFWriter&) override {}
    // Subscribes Localize to language changes, which runs it once at once.
    void Initialize() override;
    void AfterStartup() override {}

private:
    TKelMethod LocalizeMethod() { return TKelMethod::Of<&TKelModule::Localize>(this); }
};
