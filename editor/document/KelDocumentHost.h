// What a document asks of the editor that keeps it. The window's editor
// module asks the user; the command-line tool answers from its arguments.
#pragma once

#include <memory>
#include <string>

class IKelDocumentView;
class TKelDocument;
class TKelDocumentFormats;

enum class TKelSaveChangesAnswer { Yes, No, Cancel };

// What a JPEG save can do besides encoding, asked along with the quality.
struct TKelJpegSaveChoice {
    // The save moves the original file's compressed data instead of
    // encoding: nothing is lost and the quality does not apply.
    bool Lossless = false;
    // The picture is a turn or mirror of the original file, but the move
    // would cut the partial blocks at its edges: trimming them off, to
    // TrimmedWidth x TrimmedHeight, keeps the save lossless.
    bool TrimOffered = false;
    int TrimmedWidth = 0;
    int TrimmedHeight = 0;
    // The answer: trim when offered (otherwise the picture is encoded).
    bool Trim = false;
};

class IKelDocumentHost {
public:
    virtual TKelDocumentFormats& GetFormats() = 0;
    // Whether closing a changed document asks before discarding the changes.
    virtual bool PromptToSave() const = 0;
    virtual TKelSaveChangesAnswer AskSaveChanges(const std::string& title) = 0;
    // Asks for a file name and format and saves; false when cancelled or failed.
    virtual bool SaveAsWithDialog(TKelDocument& document) = 0;
    // Takes the document out of the editor's list and destroys it.
    virtual void RemoveDocument(TKelDocument& document) = 0;
    virtual void UpdateCaption() = 0;
    // The view that shows document, owned by the document; nullptr where
    // nothing is shown.
    virtual std::unique_ptr<IKelDocumentView> CreateView(TKelDocument& document) = 0;
    // The JPEG quality 0..100 to save with, starting from quality, and
    // whether to trim when choice offers it; false abandons the save.
    virtual bool AskJpegQuality(int& quality, TKelJpegSaveChoice& choice) = 0;

protected:
    ~IKelDocumentHost() = default;
};

// The single editor; set by the program or the command-line tool before any
// document is loaded, nullptr before.
extern IKelDocumentHost* Editor;
