// The editor module: owns the open documents and the file and edit
// commands (Open, Save As, Close, Undo, Redo, Undo All, Redo All, the recent
// files of the File menu and the standard toolbar), asks the user the
// questions of opening, saving and closing, and keeps the window caption.
// The kind of document and its formats come from a subclass. In
// demonstrations it answers the words "Undo" and "Redo", points at their
// buttons, and records the user's undo and redo.
#pragma once

#include "app/framework/KelModuleWithControls.h"
#include "core/KelFileFormats.h"
#include "demo/script/KelDemoTarget.h"
#include "editor/document/KelDocument.h"
#include "editor/document/KelDocumentHost.h"
#include "editor/document/KelOpenFailure.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TKelCommandHistoryList;

class TKelEditor : public TKelModuleWithControls, public IKelDocumentHost, public IKelDemoTarget {
public:
    // Creates the main window, its File and Edit items and the standard
    // toolbar, and becomes the documents' Editor.
    TKelEditor();
    // Destroys the open documents while the editor still answers them.
    ~TKelEditor() override;

    // What documents ask.
    bool PromptToSave() const override { return FPromptToSave; }
    TKelSaveChangesAnswer AskSaveChanges(const std::string& title) override;
    // Asks for a name and format and saves; false when cancelled, when the
    // user will not overwrite, or when the save failed (the reason is shown).
    bool SaveAsWithDialog(TKelDocument& document) override;
    void RemoveDocument(TKelDocument& document) override;
    void UpdateCaption() override;

    // Makes document, when it is one of Documents, the current one.
    virtual void ActivateDocument(TKelDocument& document);
    // The current document's history while undo is enabled.
    virtual TKelCommandHistoryList* GetHistory() const;
    virtual std::unique_ptr<TKelDocument> CreateDocument() = 0;
    // Places the document's view in the main window, filling it; false when
    // the document has no view.
    virtual bool AttachDocumentView(TKelDocument& document, IKelDocumentView*& view);
    virtual bool OpenWithDialog();
    // Yes (true) or No to replacing the existing file fileName.
    virtual bool AskOverwrite(const QString& fileName);
    // Closes the documents, last first; canClose false when one refuses.
    virtual void MainFormCloseQuery(bool& canClose);
    virtual void AddToRecentFiles(TKelDocument& document);
    // Once: the file commands leave the toolbar and the process exit code
    // becomes -1 until the image is returned.
    virtual void EnterCompanionMode(bool flag);
    // Opens fileName in the current document's place: the unsaved-changes
    // question first, then the file is read, and only then is the current
    // document closed. A file that cannot be read is reported with its name
    // and why, and the current document stays.
    // document, when given, receives the opened one.
    virtual bool OpenFile(const QString& fileName, TKelDocument** document = nullptr);
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    // A step of the current document's history; the document counts as
    // saved exactly where the history is back at what its file holds.
    virtual void Undo();
    virtual void Redo();

    virtual void OpenClick();
    virtual void CloseClick();
    virtual void SaveClick();
    virtual void SaveAsClick();
    virtual void UndoClick();
    virtual void UndoAllClick();
    virtual void RedoClick();
    virtual void RedoAllClick();

    // "UNDO" and "REDO" press the Undo and Redo buttons.
    void ExecuteDemoCommand(TKelDemoPlayback& playback, const std::string& command,
                            const TKelDemoScriptParams& params, TKelDemoScriptUserAction& action,
                            bool& handled) override;
    // "UNDO" and "REDO": the Undo and Redo toolbar buttons.
    void LocateDemoTarget(TKelDemoPlayback& playback, const TKelDemoScriptParams& params,
                          TKelDemoPoint& point, bool& found) override;
    void StartDemoRecording(TKelDemoPlayback& playback) override { Recorder = &playback; }
    void StopDemoRecording(TKelDemoPlayback&) override { Recorder = nullptr; }

    // The last of Documents, or nullptr.
    TKelDocument* CurrentDocument() const;
    // The current document's view if it has been created.
    IKelDocumentView* GetCurrentView() const;
    // path to the top of RecentFiles, the list cut to RecentFilesLimit, and
    // the File menu's recent items following it.
    void AddRecentFile(const QString& path);
    // Opens the item's file; nothing in companion mode.
    void RecentFileClick(const QAction& item);

    void Localize() override;
    void UpdateControls() override;
    // Posts OpenCommandLineFile.
    void AfterStartup() override;
    // Opens the file named on the command line; one that cannot be read is
    // reported as a failed open is.
    void OpenCommandLineFile();
    void LoadSettings(TKelSDFReader& reader) override;
    void SaveSettings(TKelSDFWriter& writer) override;

    QAction* OpenMenuItem = nullptr;
    QAction* SaveMenuItem = nullptr;
    QAction* SaveAsMenuItem = nullptr;
    QAction* CloseMenuItem = nullptr;
    QMenu* EditMenuItem = nullptr;
    QAction* UndoMenuItem = nullptr;
    QAction* RedoMenuItem = nullptr;
    QAction* UndoAllMenuItem = nullptr;
    QAction* RedoAllMenuItem = nullptr;
    QToolBar* StandardToolbar = nullptr;
    QAction* OpenToolButton = nullptr;
    QAction* SaveToolButton = nullptr;
    QAction* UndoToolButton = nullptr;
    QAction* RedoToolButton = nullptr;
    QAction* RecentFilesMenuSeparator = nullptr;
    QAction* EditToolbarSeparator = nullptr;

    // The player recording the user's actions, or none.
    TKelDemoPlayback* Recorder = nullptr;
    bool CompanionMode = false;
    bool UndoEnabled = true;
    // Several documents may stay open.
    bool MultiDocument = false;
    // The last one is the current document.
    std::vector<std::unique_ptr<TKelDocument>> Documents;
    // The last OpenFile got past the question about unsaved changes, and its
    // file could not be read or shown.
    bool LastOpenUnreadable = false;
    // Most recent first, no duplicates.
    QStringList RecentFiles;
    int RecentFilesLimit = 5;

    // Says that fileName could not be opened, with the registry's reason.
    void ReportOpenFailure(const QString& fileName);
    // The same for a reason found before the registry was asked; detail is
    // the technical text shown under a damaged or too large picture's reason.
    void ReportOpenFailure(const QString& fileName, TKelOpenFailure failure,
                           const std::string& detail = {});

protected:
    // While recording: the move to the element name, a message with caption
    // when the player shows messages, and line.
    void RecordDemoClick(const std::string& name, const std::string& caption,
                         const std::string& line);

    // False while a demonstration opens its picture: the player reports a
    // failure itself, once.
    bool ReportOpenFailures = true;

    // Says that fileName could not be written, with the registry's reason;
    // nothing when the user declined the save.
    void ReportSaveFailure(const QString& fileName);

private:
    // The File menu's recent items, top first.
    std::vector<QAction*> RecentItems() const;

    bool FPromptToSave = true;
};

// The file the window opens at start: the first argument that is not an
// option (options start with '-'; every argument after "--" is a name).
std::optional<std::string> CommandLinePath(const std::vector<std::string>& arguments);
// The language text number that says failure in plain words; 0 for None.
int OpenFailureText(TKelOpenFailure failure);

// "text…" in the status bar from construction to destruction, for work that
// holds the event loop (opening and saving a large picture).
class TBusyMessage {
public:
    explicit TBusyMessage(const QString& text);
    ~TBusyMessage();
    TBusyMessage(const TBusyMessage&) = delete;
    TBusyMessage& operator=(const TBusyMessage&) = delete;
};

// The save row for fileName: the row whose extension the name ends in, so the
// content never contradicts the name; else chosen, with that row's extension
// appended to fileName.
int SaveFormatRow(const TKelFileFormatArray& rows, int chosen, QString& fileName);
// pattern (a language text) with its first "%s" replaced by value; any other
// '%' stays as it is.
QString FillPlaceholder(const std::string& pattern, const QString& value);
