// What a document asks of the editor that keeps it. The window's editor
// module asks the user; the command-line tool answers from its arguments.
#pragma once

#include <memory>
#include <string>

class IKelDocumentView;
class TKelDocument;
class TKelDocumentFormats;

enum class TKelSaveChangesAnswer { Yes, No, Cancel };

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
    // The JPEG quality 0..100 to save with, starting from quality; false
    // abandons the save. lossless: the save will move the original file's
    // compressed data instead of encoding, so the quality will not apply.
    virtual bool AskJpegQuality(int& quality, bool lossless) = 0;

protected:
    ~IKelDocumentHost() = default;
};

// The single editor; set by the program or the command-line tool before any
// document is loaded, nullptr before.
extern IKelDocumentHost* Editor;
