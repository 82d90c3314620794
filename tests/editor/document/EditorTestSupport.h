// Stand-ins for the editor, views and tools that documents talk to, and
// small patterned images.
#pragma once

#include "editor/document/KelDocument.h"
#include "editor/document/KelDocumentHost.h"
#include "editor/document/KelDocumentTool.h"
#include "editor/document/KelGraphicsDocument.h"
#include "editor/document/KelGraphicsFormats.h"
#include "editor/document/KelToolRegistry.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A view that writes down what it was told.
class TTestView : public IKelDocumentView {
public:
    explicit TTestView(std::vector<std::string>& log) : Log(log) {}
    ~TTestView() override { Log.emplace_back("view destroyed"); }
    void InvalidateImageRect(const TRect& rect) override {
        Log.push_back("invalidate " + std::to_string(rect.Left) + "," + std::to_string(rect.Top) +
                      "," + std::to_string(rect.Right) + "," + std::to_string(rect.Bottom));
    }
    void ImageSizeChanged(int width, int height) override {
        Log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }

private:
    std::vector<std::string>& Log;
};

// An editor that answers from its fields, logs every question and, while it
// is alive, is the global Editor.
class TTestHost : public IKelDocumentHost {
public:
    explicit TTestHost(TKelDocumentFormats& formats) : Formats(formats), Previous(Editor) {
        Editor = this;
    }
    ~TTestHost() { Editor = Previous; }
    TTestHost(const TTestHost&) = delete;
    TTestHost& operator=(const TTestHost&) = delete;

    TKelDocumentFormats& GetFormats() override { return Formats; }
    bool PromptToSave() const override { return Prompt; }
    TKelSaveChangesAnswer AskSaveChanges(const std::string& title) override {
        Log.push_back("ask " + title);
        return Answer;
    }
    bool SaveAsWithDialog(TKelDocument&) override {
        Log.emplace_back("save as");
        return SaveAsResult;
    }
    void RemoveDocument(TKelDocument& document) override {
        Log.emplace_back("remove");
        const auto it = std::find_if(Documents.begin(), Documents.end(),
                                     [&](const auto& d) { return d.get() == &document; });
        if (it != Documents.end())
            Documents.erase(it);
    }
    void UpdateCaption() override { Log.emplace_back("caption"); }
    std::unique_ptr<IKelDocumentView> CreateView(TKelDocument&) override {
        Log.emplace_back("create view");
        return WithViews ? std::make_unique<TTestView>(Log) : nullptr;
    }
    bool AskJpegQuality(int& quality, TKelJpegSaveChoice& choice) override {
        std::string line = "quality " + std::to_string(quality);
        if (choice.Lossless)
            line += " lossless";
        if (choice.TrimOffered)
            line += " trim to " + std::to_string(choice.TrimmedWidth) + "x" +
                    std::to_string(choice.TrimmedHeight);
        Log.push_back(line);
        quality = Quality;
        choice.Trim = Trim;
        return QualityConfirmed;
    }

    TKelDocumentFormats& Formats;
    bool Prompt = true;
    TKelSaveChangesAnswer Answer = TKelSaveChangesAnswer::No;
    bool SaveAsResult = true;
    bool WithViews = true;
    int Quality = 80;
    bool QualityConfirmed = true;
    // The answer to a trim offered.
    bool Trim = false;
    // Before Documents: their views log while they are destroyed.
    std::vector<std::string> Log;
    // Documents the editor owns; RemoveDocument destroys them.
    std::vector<std::unique_ptr<TKelDocument>> Documents;

private:
    IKelDocumentHost* Previous;
};

// A tool that logs every call under its name and is registered while alive.
class TTestTool : public IKelDocumentTool {
public:
    TTestTool(std::string name, std::vector<std::string>& log) : Name(std::move(name)), Log(log) {
        ToolRegistry().Add(*this);
    }
    ~TTestTool() { ToolRegistry().Remove(*this); }
    TTestTool(const TTestTool&) = delete;
    TTestTool& operator=(const TTestTool&) = delete;

    void Detach() override {
        Log.push_back(Name + " detach");
        if (OnDetach)
            OnDetach();
    }
    void DocumentOpened(TKelGraphicsDocument&) override { Log.push_back(Name + " opened"); }
    void DocumentClosing(TKelGraphicsDocument&) override { Log.push_back(Name + " closing"); }
    void DocumentSaving(TKelGraphicsDocument&) override {
        Log.push_back(Name + " saving");
        if (OnSaving)
            OnSaving();
    }
    void BeforeUndo(TKelCommandState* state) override { Record("before undo", state); }
    void AfterUndo(TKelCommandState* state) override { Record("after undo", state); }
    void BeforeRedo(TKelCommandState* state) override { Record("before redo", state); }
    void AfterRedo(TKelCommandState* state) override { Record("after redo", state); }

    std::function<void()> OnDetach;
    std::function<void()> OnSaving;
    // States passed to the undo and redo notifications, in order.
    std::vector<TKelCommandState*> States;

private:
    void Record(const std::string& what, TKelCommandState* state) {
        Log.push_back(Name + " " + what);
        States.push_back(state);
    }

    std::string Name;
    std::vector<std::string>& Log;
};

// B, G, R of the test pattern at (x, y): neighbours differ.
inline std::array<uint8_t, 3> PatternPixel(int x, int y) {
    return {static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(y * 11 + 3),
            static_cast<uint8_t>(x * 13 + y * 5 + 1)};
}

inline void FillPattern(const TKelPixels& pixels, int seed = 0) {
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x) {
            const auto p = PatternPixel(x + seed, y);
            std::copy(p.begin(), p.end(), pixels.PixelAddress(x, y));
        }
}

inline std::array<uint8_t, 3> PixelAt(const TKelPixels& pixels, int x, int y) {
    const uint8_t* p = pixels.PixelAddress(x, y);
    return {p[0], p[1], p[2]};
}

// True when a and b have the same size and equal pixels.
inline bool SamePixels(const TKelPixels* a, const TKelPixels* b) {
    if (a == nullptr || b == nullptr || a->Width != b->Width || a->Height != b->Height)
        return false;
    for (int y = 0; y < a->Height; ++y)
        if (!std::equal(a->PixelAddress(0, y), a->PixelAddress(0, y) + a->Width * 3,
                        b->PixelAddress(0, y)))
            return false;
    return true;
}

// A document holding a width x height pattern as Image and (seeded
// differently) as OriginalImage, committed.
inline void FillDocument(TKelGraphicsDocument& document, int width, int height,
                         int originalWidth = 0, int originalHeight = 0) {
    ASSERT_TRUE(document.Image.Allocate(width, height, PF_BGR24));
    FillPattern(*document.Image.Pixels());
    ASSERT_TRUE(document.OriginalImage.Allocate(originalWidth > 0 ? originalWidth : width,
                                                originalHeight > 0 ? originalHeight : height,
                                                PF_BGR24));
    FillPattern(*document.OriginalImage.Pixels(), 3);
    document.ResetCommittedPixels();
}

// A full disk, as far as this process can tell: files cannot grow beyond
// bytes while this is alive.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = Old;
        small.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    struct rlimit Old {};
    void (*OldHandler)(int) = SIG_DFL;
};
