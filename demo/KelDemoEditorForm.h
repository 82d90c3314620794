// The window that writes demonstration scripts: one tab per section of the
// script (Info, Script, one per language) over one text box, and the file
// commands. Its texts are fixed English texts; only the question about edits
// not saved is in the program's language, as its buttons are.
#pragma once

#include "app/framework/KelForm.h"
#include "demo/script/KelDemoScript.h"

#include <QMainWindow>
#include <QString>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QTabBar;
class TKelDemoPlayback;

class TKelDemoEditorForm : public QMainWindow, public TKelForm {
public:
    explicit TKelDemoEditorForm(QWidget* parent = nullptr);
    ~TKelDemoEditorForm() override;

    // The script being edited. Its sections hold the file's bytes: UTF-8
    // when IsUTF8, else each section in its code page (see SectionCodePage).
    TKelDemoScript Script;

    void CmNew();
    void CmOpen();
    // Asks for the file every time.
    void CmSave();
    void CmExit() { close(); }
    // Asks for a language id: its section's tab is selected, made first
    // when the script has none of that name.
    void CmAddLanguage();
    // Info and Script stay.
    void CmDeleteLanguage();
    // Plays the script with the demonstration module's player, the window
    // hidden until the demonstration ends.
    void CmPlay();
    // Recording appends the lines the program's modules write for the
    // user's actions to the Script section.
    void CmRecord();
    // Stops playing (the player asks first) or recording.
    void CmStop();
    void MessageToolButtonClick(bool checked);
    void MessageComboBoxChange(const QString& text);
    void UpdateControls() override;

    // The script of fileName, or the reason it cannot be read shown with the
    // script left as it was; whether it was read.
    bool OpenFile(const std::filesystem::path& fileName);
    // Writes the script to fileName; the reason shown when it cannot be.
    bool SaveFile(const std::filesystem::path& fileName);

    // The text box back into the selected section; false, with the reason
    // shown and nothing changed, when its text has no place in the section's
    // code page.
    bool StoreMemo();
    // The tabs become the sections, with "Script" selected.
    void RefreshTabs();
    // The text box shows the selected section with its remembered selection.
    void SectionsTabControlChange();
    // Edits since the script was made, read or saved.
    bool IsModified() const { return Modified; }
    // Whether the script may be left: with unsaved edits the author is asked
    // to save them first (Save As), to drop them (then nothing is asked about
    // them again), or to stay.
    bool CloseQuery();

    // The code page a section is kept in when the script is not UTF-8: its
    // language's for a language section, else the program's language's (as
    // the player reads the script's lines).
    int SectionCodePage(int section) const;

    QAction* NewMenuItem = nullptr;
    QAction* OpenToolButton = nullptr;
    QAction* SaveToolButton = nullptr;
    QAction* ExitMenuItem = nullptr;
    QAction* AddLanguageMenuItem = nullptr;
    QAction* DeleteLanguageMenuItem = nullptr;
    QAction* PlayToolButton = nullptr;
    QAction* RecordToolButton = nullptr;
    QAction* StopToolButton = nullptr;
    QAction* MessageToolButton = nullptr;
    QAction* PlayMenuItem = nullptr;
    QAction* RecordMenuItem = nullptr;
    QAction* StopMenuItem = nullptr;
    QComboBox* MessageComboBox = nullptr;
    QTabBar* SectionsTabControl = nullptr;
    QPlainTextEdit* ScriptMemo = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    using TFinishHandler = std::function<void(TKelDemoPlayback&)>;
    using TStopQueryHandler = std::function<void(TKelDemoPlayback&, bool&)>;
    using TErrorHandler =
        std::function<void(TKelDemoPlayback&, const std::string&, const std::string&, bool&)>;

    // The window's own play handlers, in the player only between CmPlay and
    // the end of that demonstration (or a play that did not start).
    void PlayFinished(TKelDemoPlayback& sender);
    void PlayStopQuery(TKelDemoPlayback& sender, bool& stop);
    void PlayError(TKelDemoPlayback& sender, const std::string& message, const std::string& line,
                   bool& stop);
    void RestorePlayHandlers();
    void RecordingStarted(TKelDemoPlayback& sender);
    void RecordingStopped(TKelDemoPlayback& sender);
    void RestoreRecordingHandlers();

    QString SectionText(int section) const;
    void ShowError(const QString& text);
    void SectionsTabControlChanging(int index);

    // Selection start and length per section.
    std::vector<std::pair<int, int>> SectionSelections;
    // The tab whose section the text box shows; -1 when none.
    int ShownTab = -1;
    bool Modified = false;
    // The handlers the player had before CmPlay, while the window's are in.
    bool PlayHandlersInstalled = false;
    TFinishHandler SavedFinish;
    TStopQueryHandler SavedStopQuery;
    TErrorHandler SavedError;
    // The same for CmRecord.
    bool RecordingHandlersInstalled = false;
    TFinishHandler SavedStartRecording;
    TFinishHandler SavedStopRecording;
    // The text box is being filled, not edited.
    bool Filling = false;
};
