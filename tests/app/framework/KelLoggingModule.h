// Modules and windows for tests that write every call they get into a
// shared log, as "Name.Operation".
#pragma once

#include "app/framework/KelForm.h"
#include "app/framework/KelModuleWithControls.h"

#include <QWidget>

#include <string>
#include <vector>

using TCallLog = std::vector<std::string>;

// Writes "Name.Operation" into the shared log for each overridden call. The log is held by
// reference, so it must outlive the module.
class TLoggingModule : public TKelModuleWithControls {
public:
    TLoggingModule(TCallLog& log, std::string name) : Log(log), Name(std::move(name)) {}

    void Localize() override { Note("Localize"); }
    void UpdateControls() override { Note("UpdateControls"); }
    void LoadSettings(TKelSDFReader&) override { Note("LoadSettings"); }
    void SaveSettings(TKelSDFWriter&) override { Note("SaveSettings"); }
    // The note is made before the base Initialize runs, so it comes ahead of any calls the base
    // initialization sets off.
    void Initialize() override {
        Note("Initialize");
        TKelModuleWithControls::Initialize();
    }
    void AfterStartup() override { Note("AfterStartup"); }

private:
    void Note(const char* operation) { Log.push_back(Name + "." + operation); }

    TCallLog& Log;
    std::string Name;
};

// Notes only Localize and UpdateControls, under the fixed name "Form". Its other calls go to
// TKelForm unlogged.
class TLoggingForm : public QWidget, public TKelForm {
public:
    explicit TLoggingForm(TCallLog& log) : Log(log) {}

    void Localize() override { Log.emplace_back("Form.Localize"); }
    void UpdateControls() override { Log.emplace_back("Form.UpdateControls"); }

private:
    TCallLog& Log;
};
