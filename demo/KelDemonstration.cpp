/*
 * Connects the demonstration playback engine to the application. The constructor creates the
 * desktop player and routes each playback event to this module's Do methods. These resolve user
 * commands and named targets first from the components and commands registered here, then from
 * every application component that implements IKelDemoTarget. Before playing, open images are
 * closed (in companion mode they are saved and later reopened through ReopenFile), and the window
 * title gains the script's title, which RestoreTitle undoes on stop, finish or error. With
 * PlayOnly set by PlayAtStartup, no questions are asked: messages go to standard error, and the
 * program exits with 0 only after the demonstration finishes, 1 otherwise.
 */
#include "demo/KelDemonstration.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "core/KelAsciiCase.h"
#include "core/KelLocalizer.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "demo/KelDemoPlayer.h"
#include "demo/KelDemoPoints.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptAction.h"
#include "demo/script/KelDemoTarget.h"
#include "editor/KelGraphicsEditor.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>

// The destructor clears this only while it points at this module.
TKelDemonstrationModule* DemonstrationModule = nullptr;

namespace {

// {2032DB53-FE8E-4FB8-8457-43C5430C9D6B}
constexpr TGuid SectionGuid{
    0x2032DB53, 0xFE8E, 0x4FB8, {0x84, 0x57, 0x43, 0xC5, 0x43, 0x0C, 0x9D, 0x6B}};

constexpr int DemonstrationsString = 37;
constexpr int StopQuestionString = 172;
constexpr int CloseImageQuestionString = 173;
constexpr int FinishedString = 725;
constexpr int CannotReadDemonstrationString = 3160;
constexpr int StoppedString = 3161;

// Every component of the application taking part in demonstrations, in
// creation order, until visit returns true.
template <class TVisit> void ForEachDemoTarget(TVisit visit) {
    // The component count is read on each pass, so components added after this module was built
    // take part too.
    TKelApplication* application = KelApplication();
    if (application == nullptr)
        return;
    for (int i = 0; i < application->GetComponentCount(); ++i)
        if (auto* target = dynamic_cast<IKelDemoTarget*>(application->GetComponent(i)))
            if (visit(*target))
                return;
}

// Without an application no box is shown and NoButton comes back. Every caller here treats that as
// no: stop stays false, and a play that would close images is cancelled.
QMessageBox::StandardButton Ask(const QString& text, QMessageBox::Icon icon,
                                QMessageBox::StandardButtons buttons) {
    TKelApplication* application = KelApplication();
    if (application == nullptr)
        return QMessageBox::NoButton;
    return application->MessageBox(text, LocalText(DemonstrationsString), icon, buttons);
}

// Serves as the fallback language for the script's title; without a localizer a fixed id is used.
uint16_t BaseLanguageId() {
    const TKelLocalizer* localizer = Localizer();
    return localizer != nullptr ? localizer->GetBaseLanguageId() : uint16_t{1033};
}

// --play-demo's messages: no box, one line each, out before the program ends.
void ToStandardError(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

} // namespace

// The handlers capture this, which is why the destructor clears each of them. The recording
// handlers return false from every visit, so each target is reached.
TKelDemonstrationModule::TKelDemonstrationModule() : FPlayer(std::make_unique<TKelDemoPlayer>()) {
    TKelDemoPlayback& playback = Playback();
    playback.Localizer = Localizer();
    playback.OnUserCommand = [this](TKelDemoPlayback& sender, const std::string& command,
                                    const TKelDemoScriptParams& params,
                                    TKelDemoScriptUserAction& action, bool& handled) {
        DoUserCommand(sender, command, params, action, handled);
    };
    playback.OnLocate = [this](TKelDemoPlayback& sender, const TKelDemoScriptParams& params,
                               TKelDemoPoint& point,
                               bool& found) { DoLocate(sender, params, point, found); };
    playback.OnBeforePlay = [this](TKelDemoPlayback& sender, bool& cancel) {
        DoBeforePlay(sender, cancel);
    };
    playback.OnStopQuery = [this](TKelDemoPlayback& sender, bool& stop) {
        DoStopQuery(sender, stop);
    };
    playback.OnFinish = [this](TKelDemoPlayback& sender) { DoFinish(sender); };
    playback.OnError = [this](TKelDemoPlayback& sender, const std::string& message,
                              const std::string& line,
                              bool& stop) { DoError(sender, message, line, stop); };
    // Every component that takes part records while the player does.
    playback.OnStartRecording = [](TKelDemoPlayback& sender) {
        ForEachDemoTarget([&sender](IKelDemoTarget& target) {
            target.StartDemoRecording(sender);
            return false;
        });
    };
    playback.OnStopRecording = [](TKelDemoPlayback& sender) {
        ForEachDemoTarget([&sender](IKelDemoTarget& target) {
            target.StopDemoRecording(sender);
            return false;
        });
    };
    if (MainForm != nullptr)
        DemoMenuItem = MainForm->CreateCommandItem(
            LocalText(DemonstrationsString), {}, this, &TKelDemonstrationModule::ShowDemonstrations,
            -1, nullptr,
            MainForm->HelpMenuItem != nullptr ? MainForm->HelpMenuItem->menuAction() : nullptr);
}

TKelDemonstrationModule::~TKelDemonstrationModule() {
    // The player's handlers reach this module: none may run from here on.
    TKelDemoPlayback& playback = Playback();
    playback.OnUserCommand = nullptr;
    playback.OnLocate = nullptr;
    playback.OnBeforePlay = nullptr;
    playback.OnStopQuery = nullptr;
    playback.OnFinish = nullptr;
    playback.OnError = nullptr;
    playback.OnStartRecording = nullptr;
    playback.OnStopRecording = nullptr;
    // Only PlayAtStartup installs the unattended message handler, so it is removed only in
    // play-only mode.
    if (PlayOnly)
        if (TKelApplication* application = KelApplication())
            application->OnUnattendedMessage = nullptr;
    if (DemonstrationModule == this)
        DemonstrationModule = nullptr;
}

TKelDemoPlayback& TKelDemonstrationModule::Playback() {
    return FPlayer->Playback();
}

// Names are stored upper-case, so DoLocate, which upper-cases the script's argument, matches them
// without regard to ASCII case. A null component is ignored and duplicates are kept.
void TKelDemonstrationModule::AddDemoComponent(const std::string& name, QObject* component) {
    if (component != nullptr)
        DemoComponents.push_back({AsciiUpper(name), component});
}

// Each kind of command fills exactly one handler; DoUserCommand tries them in the order plain,
// bool, int, float.
void TKelDemonstrationModule::AddDemoCommand(const std::string& name,
                                             std::function<void()> handler) {
    TKelDemoCommandInfo info;
    info.Name = AsciiUpper(name);
    info.Handler = std::move(handler);
    DemoCommands.push_back(std::move(info));
}

void TKelDemonstrationModule::AddDemoBoolCommand(const std::string& name, bool def,
                                                 std::function<void(bool)> handler) {
    TKelDemoCommandInfo info;
    info.Name = AsciiUpper(name);
    info.BoolHandler = std::move(handler);
    info.BoolDefault = def;
    DemoCommands.push_back(std::move(info));
}

void TKelDemonstrationModule::AddDemoIntCommand(const std::string& name, int32_t def,
                                                std::function<void(int32_t)> handler) {
    TKelDemoCommandInfo info;
    info.Name = AsciiUpper(name);
    info.IntHandler = std::move(handler);
    info.IntDefault = def;
    DemoCommands.push_back(std::move(info));
}

void TKelDemonstrationModule::AddDemoFloatCommand(const std::string& name, double def,
                                                  std::function<void(double)> handler) {
    TKelDemoCommandInfo info;
    info.Name = AsciiUpper(name);
    info.FloatHandler = std::move(handler);
    info.FloatDefault = def;
    DemoCommands.push_back(std::move(info));
}

void TKelDemonstrationModule::RecordDemoLine(const std::string& line) {
    if (Playback().IsRecording())
        Playback().RecordLine(line);
}

void TKelDemonstrationModule::RecordDemoMove(const std::string& name) {
    RecordDemoLine("MouseCurvedMove " + name);
}

// A recorded command is preceded by a curved move to the same name, so playback moves the pointer
// there first. Name Zoom with args 2 records MouseCurvedMove Zoom, then Zoom 2.
void TKelDemonstrationModule::RecordDemoCommand(const std::string& name,
                                                const std::optional<std::string>& args) {
    if (!Playback().IsRecording())
        return;
    RecordDemoMove(name);
    RecordDemoLine(args ? name + " " + *args : name);
}

// Gives up when the file is missing, the player is busy or LoadFromFile reports an error. It
// returns true only if playing has actually begun. A loaded script replaces the one the player
// held.
bool TKelDemonstrationModule::PlayDemoFile(const std::string& name) {
    const std::filesystem::path file = DemoFolder / (name + ".dsc");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    TKelDemoPlayback& playback = Playback();
    if (playback.IsPlaying() || playback.IsRecording() || playback.Script.LoadFromFile(file))
        return false;
    return playback.Play(0) && playback.IsPlaying();
}

// When there is no chooser, or it returns nothing, nothing plays and only the closed image is
// reopened. The same happens when the player is busy or the chosen script fails to load.
// StartedFromList records whether the play began, so the list opens again after it ends.
void TKelDemonstrationModule::ShowDemonstrations() {
    std::optional<std::filesystem::path> chosen;
    if (ChooseDemonstration)
        chosen = ChooseDemonstration(DemoFolder);
    TKelDemoPlayback& playback = Playback();
    if (chosen && !playback.IsPlaying() && !playback.IsRecording() &&
        !playback.Script.LoadFromFile(*chosen)) {
        // Counts each script started from the list; SaveSettings keeps the count.
        ++LastDemoIndex;
        playback.Play(0);
        StartedFromList = playback.IsPlaying();
        return;
    }
    ReopenClosedFile();
}

// Acts only in companion mode and only with a remembered file. The name is taken with
// std::exchange, so it is opened at most once; while a document stays open, the name is kept for a
// later call.
void TKelDemonstrationModule::ReopenClosedFile() {
    if (GraphicsEditor == nullptr || !GraphicsEditor->CompanionMode || ReopenFile.isEmpty())
        return;
    // The demonstration's own picture goes without a question.
    TKelDocument* document = GraphicsEditor->CurrentDocument();
    if (document != nullptr && document->SkipSavePrompt)
        document->CloseQuery();
    if (GraphicsEditor->CurrentDocument() == nullptr)
        GraphicsEditor->OpenFile(std::exchange(ReopenFile, QString()));
}

// Only loads the script and prepares unattended play; StartPlayOnly plays it once startup is over.
// On failure, %s in the localised text is replaced by the path and the reason is added on a second
// line.
bool TKelDemonstrationModule::PlayAtStartup(const std::filesystem::path& file) {
    TKelDemoScript& script = Playback().Script;
    const std::error_code error = script.LoadFromFile(file);
    // Junk reads as a script of no lines.
    if (error || script.ScriptLines == nullptr || script.ScriptLines->empty()) {
        const std::string reason = error ? error.message() : "no script lines to play";
        const QString text =
            LocalText(CannotReadDemonstrationString)
                .replace(QStringLiteral("%s"), QString::fromStdString(file.string())) +
            QStringLiteral("\n") + QString::fromStdString(reason);
        ToStandardError(text);
        return false;
    }
    PlayOnly = true;
    if (TKelApplication* application = KelApplication()) {
        // Until it plays to the end, the program ends as stopped early.
        application->ExitCode = 1;
        application->OnUnattendedMessage = [this](const QString& text) { UnattendedMessage(text); };
    }
    return true;
}

// Once play-only mode has ended, messages are only printed. While playing, the message goes to the
// playback as a script error, so DoError ends the program with status 1; otherwise the program
// ends here with status 1.
void TKelDemonstrationModule::UnattendedMessage(const QString& text) {
    if (PlayOnlyEnded) {
        ToStandardError(text);
        return;
    }
    // Stopped as by a script error, so the end is not reported as finished.
    TKelDemoPlayback& playback = Playback();
    if (playback.IsPlaying()) {
        playback.ReportError(text.toStdString());
        return;
    }
    ReopenClosedFile();
    EndPlayOnly(text, 1);
}

void TKelDemonstrationModule::StartPlayOnly() {
    TKelDemoPlayback& playback = Playback();
    if (!playback.Play(0) || !playback.IsPlaying())
        EndPlayOnly(LocalText(StoppedString), 1);
}

// PlayOnlyEnded is set first, so any message raised while the program winds down is only printed.
void TKelDemonstrationModule::EndPlayOnly(const QString& text, int status) {
    PlayOnlyEnded = true;
    ToStandardError(text);
    if (TKelApplication* application = KelApplication())
        application->ExitCode = status;
    // Leaves every event loop, a dialog's too; closing the window instead
    // would ask about the changed picture.
    QCoreApplication::exit(status);
}

void TKelDemonstrationModule::DoUserCommand(TKelDemoPlayback& sender, const std::string& command,
                                            const TKelDemoScriptParams& params,
                                            TKelDemoScriptUserAction& action, bool& handled) {
    const TKelPropertyValue argument = params.GetValue(0);
    const bool given = params.Count() > 0;
    const bool numeric = IsDemoNumber(argument);
    // Registered names are upper-case, so only an upper-case command matches one. The first entry
    // with a handler runs.
    for (const TKelDemoCommandInfo& info : DemoCommands) {
        if (info.Name != command)
            continue;
        // A bool command without an argument gets its default. With an argument, it is true only
        // when IsDemoNumber accepts it and its value is nonzero, so 0 gives false. Int and float
        // commands fall back to their defaults when the argument is not a number.
        if (info.Handler)
            info.Handler();
        else if (info.BoolHandler)
            info.BoolHandler(!given ? info.BoolDefault : numeric && DemoNumber(argument) != 0);
        else if (info.IntHandler)
            info.IntHandler(numeric ? RoundDemoNumber(DemoNumber(argument)) : info.IntDefault);
        else if (info.FloatHandler)
            info.FloatHandler(numeric ? DemoNumber(argument) : info.FloatDefault);
        else
            continue;
        handled = true;
        return;
    }
    // Unregistered commands go to the targets in order, and the first one that sets handled ends
    // the walk.
    ForEachDemoTarget([&](IKelDemoTarget& target) {
        target.ExecuteDemoCommand(sender, command, params, action, handled);
        return handled;
    });
}

void TKelDemonstrationModule::DoLocate(TKelDemoPlayback& sender, const TKelDemoScriptParams& params,
                                       TKelDemoPoint& point, bool& found) {
    const std::string name = AsciiUpper(DemoArgumentText(params.GetValue(0)));
    for (const TKelDemoComponentInfo& info : DemoComponents) {
        // Destroyed components are skipped, so a later live entry of the same name can still
        // answer.
        if (info.Name != name || info.Component.isNull())
            continue;
        if (const auto* control = qobject_cast<const QWidget*>(info.Component.data())) {
            point = GetDemoControlPoint(control);
            found = true;
            return;
        }
        if (const auto* item = qobject_cast<const QAction*>(info.Component.data())) {
            const QList<QObject*> owners = item->associatedObjects();
            const bool onToolbar = std::any_of(owners.begin(), owners.end(), [](QObject* owner) {
                return qobject_cast<QToolBar*>(owner) != nullptr;
            });
            // An item shown nowhere still counts as found, at (0, 0).
            point = {};
            // An action on any toolbar is looked up there only; all other actions are looked up in
            // the menus.
            if (onToolbar)
                GetDemoToolbarItemPoint(item, point);
            else
                GetDemoMenuItemPoint(item, point);
            found = true;
            return;
        }
    }
    ForEachDemoTarget([&](IKelDemoTarget& target) {
        target.LocateDemoTarget(sender, params, point, found);
        return found;
    });
}

// Runs before each play; setting cancel keeps the demonstration from starting.
void TKelDemonstrationModule::DoBeforePlay(TKelDemoPlayback& sender, bool& cancel) {
    // The formatting locale follows the program's language.
    sender.DecimalSeparator = QLocale().decimalPoint().toStdString();
    if (GraphicsEditor != nullptr) {
        TKelDocument* document = GraphicsEditor->CurrentDocument();
        if (document != nullptr && document->SkipSavePrompt)
            document->CloseQuery();
        // An image still open after the demonstration's own picture was closed needs the user's
        // consent before it goes.
        if (GraphicsEditor->CurrentDocument() != nullptr) {
            // Played alone, nobody is there to answer.
            cancel = !PlayOnly && Ask(LocalText(CloseImageQuestionString), QMessageBox::Question,
                                      QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes;
            // Closes documents one by one until none is left or one refuses. In companion mode
            // each is saved first and its name kept in ReopenFile, so the last one closed is the
            // one reopened afterwards.
            while (!cancel && (document = GraphicsEditor->CurrentDocument()) != nullptr) {
                if (GraphicsEditor->CompanionMode) {
                    ReopenFile = QString::fromStdString(document->FileName);
                    document->Save();
                    // A document that will not close holds the demonstration.
                    cancel = !document->CloseQuery();
                } else {
                    cancel = !document->CloseQuery();
                }
            }
        }
    }
    if (cancel)
        return;
    TKelApplication* application = KelApplication();
    if (application == nullptr)
        return;
    // TitleShown lets RestoreTitle put the old title back only once, whichever of stop, finish or
    // error comes first. The script's title is taken in the current language, with the base
    // language as fallback.
    SavedTitle = application->GetTitle();
    TitleShown = true;
    application->SetTitle(
        SavedTitle + QStringLiteral(" - ") +
        QString::fromStdString(sender.Script.GetTitle(CurrentLanguageId(), BaseLanguageId())));
}

// In play-only mode stopping is never asked about: the program ends with status 1. Otherwise only
// Yes stops, and then the title, the closed image and the list come back.
void TKelDemonstrationModule::DoStopQuery(TKelDemoPlayback&, bool& stop) {
    if (PlayOnly) {
        stop = true;
        RestoreTitle();
        ReopenClosedFile();
        EndPlayOnly(LocalText(StoppedString), 1);
        return;
    }
    stop = Ask(LocalText(StopQuestionString), QMessageBox::Question,
               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!stop)
        return;
    RestoreTitle();
    ReopenClosedFile();
    ListAgainLater();
}

// This is the only path that ends play-only mode with status 0.
void TKelDemonstrationModule::DoFinish(TKelDemoPlayback&) {
    RestoreTitle();
    ReopenClosedFile();
    if (PlayOnly) {
        EndPlayOnly(LocalText(FinishedString), 0);
        return;
    }
    Ask(LocalText(FinishedString), QMessageBox::Information, QMessageBox::Ok);
    ListAgainLater();
}

// Outside play-only mode, stop is not changed here; the closed image is reopened only when it is
// true.
void TKelDemonstrationModule::DoError(TKelDemoPlayback&, const std::string& message,
                                      const std::string& line, bool& stop) {
    // The demonstration ends here: its title goes too.
    RestoreTitle();
    const QString text = QString::fromStdString(message + "\n" + line);
    if (PlayOnly) {
        stop = true;
        ReopenClosedFile();
        EndPlayOnly(text, 1);
        return;
    }
    Ask(text, QMessageBox::Critical, QMessageBox::Ok);
    if (stop)
        ReopenClosedFile();
}

void TKelDemonstrationModule::RestoreTitle() {
    if (!TitleShown)
        return;
    TitleShown = false;
    if (TKelApplication* application = KelApplication())
        application->SetTitle(SavedTitle);
}

// Reopens the list only for a play that started from it, and only once. The deferred call runs
// after the current playback handler has returned.
void TKelDemonstrationModule::ListAgainLater() {
    if (!StartedFromList)
        return;
    StartedFromList = false;
    if (TKelApplication* application = KelApplication())
        application->PostDeferredCall(
            TKelMethod::Of<&TKelDemonstrationModule::ShowDemonstrations>(this));
}

// Keeps the menu command's text in the program's language.
void TKelDemonstrationModule::Localize() {
    if (DemoMenuItem != nullptr)
        DemoMenuItem->setText(LocalText(DemonstrationsString));
}

// The list shown at startup is deferred until the event loop runs, and it is skipped when playing
// alone.
void TKelDemonstrationModule::Initialize() {
    if (ShowAtStartup && !PlayOnly)
        if (TKelApplication* application = KelApplication())
            application->PostDeferredCall(
                TKelMethod::Of<&TKelDemonstrationModule::ShowDemonstrations>(this));
    TKelModuleWithControls::Initialize();
}

void TKelDemonstrationModule::AfterStartup() {
    TKelModuleWithControls::AfterStartup();
    // After the editor's own call, which opens an image of the command line:
    // the demonstration then closes it like any open image.
    if (PlayOnly)
        if (TKelApplication* application = KelApplication())
            application->PostDeferredCall(
                TKelMethod::Of<&TKelDemonstrationModule::StartPlayOnly>(this));
}

// The menu command is off while a demonstration plays, so the list cannot start another.
void TKelDemonstrationModule::UpdateControls() {
    if (DemoMenuItem != nullptr)
        DemoMenuItem->setEnabled(!Playback().IsPlaying());
}

// Settings live in a node found by SectionGuid; without that node, ShowAtStartup and LastDemoIndex
// keep their values. The field numbers match those in SaveSettings.
void TKelDemonstrationModule::LoadSettings(TKelSDFReader& reader) {
    TKelModuleWithControls::LoadSettings(reader);
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    reader.ReadBoolean(1, ShowAtStartup);
    reader.ReadInteger(2, LastDemoIndex);
    reader.LeaveNode();
}

void TKelDemonstrationModule::SaveSettings(TKelSDFWriter& writer) {
    TKelModuleWithControls::SaveSettings(writer);
    writer.WriteGuidNode(1, SectionGuid);
    writer.WriteBoolean(1, ShowAtStartup);
    writer.WriteInteger(2, LastDemoIndex);
    writer.EndNode();
}
