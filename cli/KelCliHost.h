// The editor as verlome-cli plays it: no window, no views, no questions.
// The JPEG quality question is answered from the command line.
#pragma once

#include "editor/document/KelDocumentHost.h"
#include "editor/document/KelDocumentView.h"
#include "editor/document/KelGraphicsFormats.h"

class TKelCliHost : public IKelDocumentHost {
public:
    // Becomes the global Editor while it lives.
    explicit TKelCliHost(int jpegQuality);
    ~TKelCliHost();
    TKelCliHost(const TKelCliHost&) = delete;
    TKelCliHost& operator=(const TKelCliHost&) = delete;

    TKelGraphicsFormats& GetFormats() override { return Formats; }
    bool PromptToSave() const override { return false; }
    TKelSaveChangesAnswer AskSaveChanges(const std::string&) override {
        return TKelSaveChangesAnswer::No;
    }
    // There is no dialog to ask for a name.
    bool SaveAsWithDialog(TKelDocument&) override { return false; }
    // The command line keeps its document itself.
    void RemoveDocument(TKelDocument&) override {}
    void UpdateCaption() override {}
    std::unique_ptr<IKelDocumentView> CreateView(TKelDocument&) override { return nullptr; }
    // The quality from the command line; the trim as Formats has it.
    bool AskJpegQuality(int& quality, TKelJpegSaveChoice& choice) override;

    TKelGraphicsFormats Formats;
    // What the last JPEG save could do without encoding.
    TKelJpegSaveChoice LastChoice;

private:
    int JpegQuality;
};
