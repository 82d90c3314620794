// One opened file: its path, format, saved state, undo history, the views
// that listen to it and the view that shows it. Loading and saving go
// through the editor's format registry, questions to the user through the
// editor (the global Editor).
#pragma once

#include "core/KelCommandHistory.h"
#include "editor/document/KelDocumentListener.h"
#include "editor/document/KelDocumentView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKelDocument {
public:
    TKelDocument() = default;
    TKelDocument(const TKelDocument&) = delete;
    TKelDocument& operator=(const TKelDocument&) = delete;
    // Destroys the view first, then the listener list and the history.
    virtual ~TKelDocument();

    // The document's view; nullptr where nothing is shown.
    virtual std::unique_ptr<IKelDocumentView> CreateView() = 0;
    // The view, created on first request.
    virtual IKelDocumentView* GetView();
    virtual void NotifyClosing() {}
    virtual void NotifySaving() {}
    virtual void NotifyOpened() {}
    // Adds listener unless it is listed already.
    virtual void AddListener(IKelDocumentListener* listener);
    virtual void RemoveListener(IKelDocumentListener* listener);
    // Fills the document through the editor's registry; the history's
    // position is then the file's. On failure FileName, Title, FormatId and
    // Saved stay as they were.
    virtual bool LoadFromFile(const std::string& fileName);
    // Writes the document through the editor's registry; the history's
    // position is then the file's. On failure no field changes.
    virtual bool SaveToFile(const std::string& fileName, int32_t formatId);
    // SaveToFile(FileName, FormatId); false without a file name.
    virtual bool Save();
    // Asks whether the document may close and, when it may, closes it: the
    // editor destroys it before this returns true. False keeps it open and
    // unchanged; so does a missing editor.
    virtual bool CloseQuery();
    // The question part of CloseQuery: true when the document may close (the
    // user answered, or nothing needs asking); it stays open either way.
    bool AskToClose();
    // The closing part: the editor destroys the document before this
    // returns. Nothing is asked.
    void Close();

    // DocumentChanged to every listener, last added first; then Saved = false.
    void NotifyChanged();
    // DocumentClosed to every listener, last added first.
    void NotifyClosed();
    // Adds state to the history, which owns it and drops the redo states.
    void AddCommandState(std::unique_ptr<TKelCommandState> state);
    // After an undo or redo step: Saved when the history is back where the
    // file was opened or last saved.
    void HistoryMoved() { Saved = History.AtSavedPosition(); }

    // Close without asking to save.
    bool SkipSavePrompt = false;
    // No changes since the file was loaded or written.
    bool Saved = true;
    // FileName without its folder.
    std::string Title;
    // The file loaded from or last saved to (UTF-8).
    std::string FileName;
    // Id of the file format in the registry; -1 for the plug-in exchange file.
    int32_t FormatId = 0;
    std::vector<IKelDocumentListener*> Listeners;
    TKelCommandHistoryList History;

protected:
    // The view if it has been created.
    IKelDocumentView* ExistingView() const { return View.get(); }

private:
    std::unique_ptr<IKelDocumentView> View;
};

// The text after the last '/' of fileName.
std::string FileTitle(const std::string& fileName);
