/*
 * Ties a document's file state to the editor behind the global Editor. Loading and saving go
 * through the editor's format registry; closing asks the editor and then has it destroy the
 * document. Listeners are notified from a copy of the list, last added first.
 */
#include "editor/document/KelDocument.h"

#include "editor/document/KelDocumentFormats.h"
#include "editor/document/KelDocumentHost.h"

#include <algorithm>

TKelDocument::~TKelDocument() {
    View.reset();
}

// When CreateView returns nullptr, View stays empty and the next call tries again.
IKelDocumentView* TKelDocument::GetView() {
    if (!View)
        View = CreateView();
    return View.get();
}

void TKelDocument::AddListener(IKelDocumentListener* listener) {
    if (std::find(Listeners.begin(), Listeners.end(), listener) == Listeners.end())
        Listeners.push_back(listener);
}

void TKelDocument::RemoveListener(IKelDocumentListener* listener) {
    const auto it = std::find(Listeners.begin(), Listeners.end(), listener);
    if (it != Listeners.end())
        Listeners.erase(it);
}

bool TKelDocument::LoadFromFile(const std::string& fileName) {
    if (Editor == nullptr)
        return false;
    // A local copy, so a failed load leaves FormatId untouched.
    int32_t formatId = FormatId;
    if (!Editor->GetFormats().LoadDocument(*this, fileName, formatId))
        return false;
    FormatId = formatId;
    FileName = fileName;
    Title = FileTitle(fileName);
    NotifyChanged();
    // Must come after NotifyChanged, which clears Saved.
    Saved = true;
    History.MarkSaved();
    return true;
}

bool TKelDocument::SaveToFile(const std::string& fileName, int32_t formatId) {
    if (Editor == nullptr || !Editor->GetFormats().SaveDocument(*this, fileName, formatId))
        return false;
    Saved = true;
    History.MarkSaved();
    FileName = fileName;
    Title = FileTitle(fileName);
    FormatId = formatId;
    Editor->UpdateCaption();
    return true;
}

bool TKelDocument::Save() {
    // An empty FileName leaves no path to write to, so nothing is attempted.
    return !FileName.empty() && SaveToFile(FileName, FormatId);
}

bool TKelDocument::CloseQuery() {
    if (!AskToClose())
        return false;
    Close();
    return true;
}

bool TKelDocument::AskToClose() {
    // Without the editor nobody can ask, and nobody can destroy the document.
    IKelDocumentHost* const host = Editor;
    if (host == nullptr)
        return false;
    // Runs before any question, so it also runs when the user then cancels.
    NotifyClosing();
    if (SkipSavePrompt || Saved || !host->PromptToSave())
        return true;
    switch (host->AskSaveChanges(Title)) {
    case TKelSaveChangesAnswer::Yes:
        // A cancelled or failed save keeps the document open.
        return host->SaveAsWithDialog(*this);
    case TKelSaveChangesAnswer::No:
        return true;
    case TKelSaveChangesAnswer::Cancel:
        break;
    }
    return false;
}

void TKelDocument::Close() {
    // Held in a local because RemoveDocument destroys this document, after which no member may be
    // read.
    IKelDocumentHost* const host = Editor;
    if (host == nullptr)
        return;
    NotifyClosed();
    host->RemoveDocument(*this);
    // The document is gone from here on.
    host->UpdateCaption();
}

void TKelDocument::NotifyChanged() {
    // A copy: a listener may remove itself while it is called.
    const std::vector<IKelDocumentListener*> listeners = Listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        (*it)->DocumentChanged(*this);
    Saved = false;
}

void TKelDocument::NotifyClosed() {
    const std::vector<IKelDocumentListener*> listeners = Listeners;
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        (*it)->DocumentClosed(*this);
}

void TKelDocument::AddCommandState(std::unique_ptr<TKelCommandState> state) {
    History.Add(std::move(state));
}

std::string FileTitle(const std::string& fileName) {
    const size_t slash = fileName.rfind('/');
    // For example, "/a/b.png" gives "b.png", a name without '/' comes back whole, and a name
    // ending in '/' gives an empty title.
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}
