// The interface through which modules, windows and frames take part in
// start-up, the settings passes and localization.
#pragma once

class TKelSDFReader;
class TKelSDFWriter;

class IKelComponent {
public:
    // Subscribes Localize to language changes (which runs it once) and,
    // where the component has controls, UpdateControls to idle time.
    virtual void Initialize() = 0;
    // Reads the component's own sections; called only when a settings file exists.
    virtual void LoadSettings(TKelSDFReader& reader) = 0;
    virtual void SaveSettings(TKelSDFWriter& writer) = 0;
    // Work that needs every other component loaded and initialized.
    virtual void AfterStartup() = 0;

protected:
    ~IKelComponent() = default;
};
