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
    bool AskJpegQuality(int& quality, bool lossless) override;

    TKelGraphicsFormats Formats;

private:
    int JpegQuality;
};
