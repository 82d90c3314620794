// The demonstrations module: owns the program's one player, offers the
// Demonstrations command of the menu bar, prepares the program before a
// demonstration plays and reports its end, and answers the player's two
// questions (who carries out this word, where is this element) from the
// words and elements the modules registered, then from every component
// that takes part as an IKelDemoTarget.
#pragma once

#include "app/framework/KelModuleWithControls.h"
#include "demo/script/KelDemoPlatform.h"

#include <QPointer>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class TKelDemoPlayback;
class TKelDemoPlayer;
class TKelDemoScriptParams;
class TKelDemoScriptUserAction;

struct TKelDemoComponentInfo {
    // Upper case.
    std::string Name;
    // A control (QWidget) or a menu or toolbar item (QAction); not owned.
    QPointer<QObject> Component;
};

// Exactly one handler is set.
struct TKelDemoCommandInfo {
    // Upper case.
    std::string Name;
    std::function<void()> Handler;
    std::function<void(bool)> BoolHandler;
    bool BoolDefault = false;
    std::function<void(int32_t)> IntHandler;
    int32_t IntDefault = 0;
    std::function<void(double)> FloatHandler;
    double FloatDefault = 0;
};

class TKelDemonstrationModule : public TKelModuleWithControls {
public:
    // The player with the module's handlers, and the menu bar's command
    // just before the Help menu.
    TKelDemonstrationModule();
    ~TKelDemonstrationModule() override;

    TKelDemoPlayback& Playback();
    TKelDemoPlayer& Player() { return *FPlayer; }

    // Registration: names are stored upper-cased (ASCII); the first usable
    // record of a name wins.
    void AddDemoComponent(const std::string& name, QObject* component);
    void AddDemoCommand(const std::string& name, std::function<void()> handler);
    void AddDemoBoolCommand(const std::string& name, bool def, std::function<void(bool)> handler);
    void AddDemoIntCommand(const std::string& name, int32_t def,
                           std::function<void(int32_t)> handler);
    void AddDemoFloatCommand(const std::string& name, double def,
                             std::function<void(double)> handler);
    const std::vector<TKelDemoComponentInfo>& GetDemoComponents() const { return DemoComponents; }
    const std::vector<TKelDemoCommandInfo>& GetDemoCommands() const { return DemoCommands; }

    // Recording: each does nothing unless the player is recording.
    void RecordDemoLine(const std::string& line);
    // "MouseCurvedMove name".
    void RecordDemoMove(const std::string& name);
    // "MouseCurvedMove name", then name with args after a blank when given.
    void RecordDemoCommand(const std::string& name,
                           const std::optional<std::string>& args = std::nullopt);

    // Plays DemoFolder/name.dsc when that file exists; whether it started.
    bool PlayDemoFile(const std::string& name);
    // Opens the list; a demonstration chosen there plays, and the list
    // comes back when it ends.
    void ShowDemonstrations();

    // The program plays file once, right after start-up, instead of showing
    // the list, and ends when the demonstration ends: status 0 when it played
    // to the end, 1 when it stopped early (a script error, Esc, or a window
    // closed while it plays). No message box appears, the program's own
    // included: what would be shown goes to standard error, and one before
    // the end ends the program with status 1. Loads the file now; false,
    // with the reason on standard error, when it cannot be read or holds no
    // script lines.
    bool PlayAtStartup(const std::filesystem::path& file);
    bool PlayOnly = false;

    // The list of demonstrations: given DemoFolder, the file the user chose
    // to play, or nothing when the list was closed without a choice. Until
    // it is set, ShowDemonstrations shows nothing.
    std::function<std::optional<std::filesystem::path>(const std::filesystem::path& demoFolder)>
        ChooseDemonstration;

    // The player's handlers.
    void DoUserCommand(TKelDemoPlayback& sender, const std::string& command,
                       const TKelDemoScriptParams& params, TKelDemoScriptUserAction& action,
                       bool& handled);
    void DoLocate(TKelDemoPlayback& sender, const TKelDemoScriptParams& params,
                  TKelDemoPoint& point, bool& found);
    void DoBeforePlay(TKelDemoPlayback& sender, bool& cancel);
    void DoStopQuery(TKelDemoPlayback& sender, bool& stop);
    void DoFinish(TKelDemoPlayback& sender);
    void DoError(TKelDemoPlayback& sender, const std::string& message, const std::string& line,
                 bool& stop);

    void Localize() override;
    // Posts ShowDemonstrations when ShowAtStartup is set; then the inherited
    // Initialize.
    void Initialize() override;
    // Posts the play of PlayAtStartup's file.
    void AfterStartup() override;
    void UpdateControls() override;
    void LoadSettings(TKelSDFReader& reader) override;
    void SaveSettings(TKelSDFWriter& writer) override;

    QAction* DemoMenuItem = nullptr;
    // The start-up sets it true before the settings are read.
    bool ShowAtStartup = false;
    bool StartedFromList = false;
    // The list position to preselect next time.
    int32_t LastDemoIndex = 0;
    QString SavedTitle;
    // The folder of the demonstration files and their pictures.
    std::filesystem::path DemoFolder;
    // The message recorded after clicks on the image.
    std::string ClickMessage = "Click";
    // An image closed for a demonstration in companion mode; empty once it
    // is open again.
    QString ReopenFile;

private:
    void ListAgainLater();
    void RestoreTitle();
    // Companion mode: the host's image closed for a demonstration comes back
    // when it ends, in place of the demonstration's picture.
    void ReopenClosedFile();
    // PlayOnly: the program's end with status, after text on standard error.
    void EndPlayOnly(const QString& text, int status);
    void StartPlayOnly();
    // PlayOnly: a message box's text, on standard error. Until the end it
    // ends the program with status 1, as a script error while playing.
    void UnattendedMessage(const QString& text);

    std::vector<TKelDemoComponentInfo> DemoComponents;
    std::vector<TKelDemoCommandInfo> DemoCommands;
    std::unique_ptr<TKelDemoPlayer> FPlayer;
    // SavedTitle holds the title to put back.
    bool TitleShown = false;
    // PlayOnly: EndPlayOnly has set the exit status.
    bool PlayOnlyEnded = false;
};

extern TKelDemonstrationModule* DemonstrationModule;
