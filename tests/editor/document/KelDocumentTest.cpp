/*
 * Tests TKelDocument's loading, saving, listeners, view and closing against fakes. TFakeFormats
 * stands for the format registry and logs each load and save. TTestHost is the global Editor: it
 * answers prompts, owns the documents and logs what it is asked. TTestListener logs what listeners
 * hear. Load and save go through the editor's formats and change the name, title, format and Saved
 * flag only on success. Closing asks about saving only when it must, then tells tools, then
 * listeners, then the editor, which removes and destroys the document.
 */
#include "editor/document/KelDocument.h"

#include "tests/editor/document/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A registry that logs what it is asked and answers from its fields.
class TFakeFormats : public TKelDocumentFormats {
public:
    // A single format with id 7, so a successful load reports 7.
    int Count() const override { return 1; }
    TKelFileFormatInfo Items(int) const override { return {7, "Fake", "*.FAKE", ".fake"}; }
    // A failing load writes 99 into formatId, so the tests can show that the document ignores the
    // out value after a failed load.
    bool LoadDocument(TKelDocument&, const std::string& fileName, int32_t& formatId) override {
        Log.push_back("load " + fileName);
        // A failing load may still have written the out parameter.
        formatId = LoadResult ? 7 : 99;
        return LoadResult;
    }
    bool SaveDocument(TKelDocument&, const std::string& fileName, int32_t formatId) override {
        Log.push_back("save " + fileName + " " + std::to_string(formatId));
        return SaveResult;
    }

    bool LoadResult = true;
    bool SaveResult = true;
    std::vector<std::string> Log;
};

// Logs notifications under its name and marks whether the document was Saved at the moment of the
// change.
class TTestListener : public IKelDocumentListener {
public:
    TTestListener(std::string name, std::vector<std::string>& log)
        : Name(std::move(name)), Log(log) {}
    void DocumentChanged(TKelDocument& document) override {
        Log.push_back(Name + " changed" + (document.Saved ? " (saved)" : ""));
    }
    void DocumentClosed(TKelDocument&) override { Log.push_back(Name + " closed"); }

private:
    std::string Name;
    std::vector<std::string>& Log;
};

class KelDocument : public testing::Test {
protected:
    // The host owns the document. Document is a raw pointer into that ownership and stays valid
    // until the host removes the document.
    KelDocument() {
        auto document = std::make_unique<TKelGraphicsDocument>();
        Document = document.get();
        Host.Documents.push_back(std::move(document));
    }

    // Formats is declared before Host, so it exists when Host binds its reference. Host makes
    // itself Editor for the test and restores the previous Editor when destroyed.
    TFakeFormats Formats;
    TTestHost Host{Formats};
    TKelGraphicsDocument* Document;
    std::vector<std::string> Log;
};

// Without a file name, Save fails before reaching the registry. With a name, it saves under the
// stored name and format id.
TEST_F(KelDocument, SaveWithoutFileNameNeverCallsTheRegistry) {
    EXPECT_FALSE(Document->Save());
    EXPECT_TRUE(Formats.Log.empty());

    Document->FileName = "/photos/a.fake";
    Document->FormatId = 7;
    EXPECT_TRUE(Document->Save());
    EXPECT_EQ(Formats.Log, (std::vector<std::string>{"save /photos/a.fake 7"}));
}

TEST_F(KelDocument, ListenersAreKeptOnceAndHearChangesLastAddedFirst) {
    TTestListener first("first", Log);
    TTestListener second("second", Log);
    Document->AddListener(&first);
    Document->AddListener(&second);
    Document->AddListener(&first);
    EXPECT_EQ(Document->Listeners.size(), 2u);

    // Listeners still see Saved as true while they are notified, and Saved is false only after
    // NotifyChanged returns. Both notifications reach the listener added last first.
    Document->NotifyChanged();
    EXPECT_FALSE(Document->Saved);
    Document->NotifyClosed();
    EXPECT_EQ(Log, (std::vector<std::string>{"second changed (saved)", "first changed (saved)",
                                             "second closed", "first closed"}));

    // Removing a listener that is no longer there does nothing.
    Document->RemoveListener(&second);
    Document->RemoveListener(&second);
    EXPECT_EQ(Document->Listeners, (std::vector<IKelDocumentListener*>{&first}));
}

TEST_F(KelDocument, LoadSetsNameTitleAndFormatAndEndsSaved) {
    TTestListener listener("view", Log);
    Document->AddListener(&listener);
    // The title is the text after the last slash, with spaces kept. A successful load ends Saved
    // and notifies each listener once, already as saved.
    ASSERT_TRUE(Document->LoadFromFile("/home/me/My Photos/lake.fake"));
    EXPECT_EQ(Document->FileName, "/home/me/My Photos/lake.fake");
    EXPECT_EQ(Document->Title, "lake.fake");
    EXPECT_EQ(Document->FormatId, 7);
    EXPECT_TRUE(Document->Saved);
    EXPECT_EQ(Log, (std::vector<std::string>{"view changed (saved)"}));
}

TEST_F(KelDocument, FailedLoadChangesNothing) {
    TTestListener listener("view", Log);
    Document->AddListener(&listener);
    Document->FileName = "/old.fake";
    Document->Title = "old.fake";
    Document->FormatId = 2;
    Document->Saved = false;
    // The failing load writes 99, yet FormatId must stay 2, and no listener may hear anything.
    Formats.LoadResult = false;

    EXPECT_FALSE(Document->LoadFromFile("/new.fake"));
    EXPECT_EQ(Document->FileName, "/old.fake");
    EXPECT_EQ(Document->Title, "old.fake");
    EXPECT_EQ(Document->FormatId, 2);
    EXPECT_FALSE(Document->Saved);
    EXPECT_TRUE(Log.empty());
}

TEST_F(KelDocument, SaveToFileTakesTheNewNameAndFormatOnlyOnSuccess) {
    Document->Saved = false;
    Formats.SaveResult = false;
    // A failed SaveToFile keeps the empty name and format 0 and asks the host nothing. A
    // successful one takes the name, title and format and updates the caption once.
    EXPECT_FALSE(Document->SaveToFile("/out/b.fake", 3));
    EXPECT_FALSE(Document->Saved);
    EXPECT_EQ(Document->FileName, "");
    EXPECT_EQ(Document->FormatId, 0);
    EXPECT_TRUE(Host.Log.empty());

    Formats.SaveResult = true;
    EXPECT_TRUE(Document->SaveToFile("/out/b.fake", 3));
    EXPECT_TRUE(Document->Saved);
    EXPECT_EQ(Document->FileName, "/out/b.fake");
    EXPECT_EQ(Document->Title, "b.fake");
    EXPECT_EQ(Document->FormatId, 3);
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"caption"}));
}

TEST_F(KelDocument, CloseQueryAsksOnlyWhenItMustAndFollowsTheAnswer) {
    using enum TKelSaveChangesAnswer;
    struct TCase {
        const char* Name;
        bool SkipSavePrompt;
        bool Saved;
        bool Prompt;
        TKelSaveChangesAnswer Answer;
        bool SaveAsResult;
        std::vector<std::string> HostLog;
        bool Closed;
    };
    // A close that goes ahead removes the document from the host and then updates the caption.
    const std::vector<std::string> closes{"remove", "caption"};
    // A saved document, SkipSavePrompt, or a host with Prompt off closes without asking. Otherwise
    // the host is asked with the title: No closes, Yes closes only if save as succeeds, and Cancel
    // keeps the document.
    const TCase cases[] = {
        {"saved", false, true, true, Cancel, false, closes, true},
        {"skip prompt", true, false, true, Cancel, false, closes, true},
        {"no prompting", false, false, false, Cancel, false, closes, true},
        {"answer no", false, false, true, No, false, {"ask photo.jpg", "remove", "caption"}, true},
        {"answer yes, saved",
         false,
         false,
         true,
         Yes,
         true,
         {"ask photo.jpg", "save as", "remove", "caption"},
         true},
        {"answer yes, save cancelled",
         false,
         false,
         true,
         Yes,
         false,
         {"ask photo.jpg", "save as"},
         false},
        {"answer cancel", false, false, true, Cancel, false, {"ask photo.jpg"}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeFormats formats;
        // Each case gets its own formats, host and document, so every log starts empty. This host
        // is Editor during the iteration and gives the fixture's host back at its end.
        TTestHost host(formats);
        auto owned = std::make_unique<TKelGraphicsDocument>();
        TKelGraphicsDocument* document = owned.get();
        host.Documents.push_back(std::move(owned));
        document->Title = "photo.jpg";
        document->SkipSavePrompt = c.SkipSavePrompt;
        document->Saved = c.Saved;
        host.Prompt = c.Prompt;
        host.Answer = c.Answer;
        host.SaveAsResult = c.SaveAsResult;

        EXPECT_EQ(document->CloseQuery(), c.Closed);
        EXPECT_EQ(host.Log, c.HostLog);
        // RemoveDocument erases and destroys the document, so host.Documents is empty exactly when
        // the close went ahead.
        EXPECT_EQ(host.Documents.empty(), c.Closed);
    }
}

TEST_F(KelDocument, CancelledCloseKeepsListenersHistoryAndView) {
    TTestListener listener("view", Log);
    Document->AddListener(&listener);
    // A command state whose Undo and Redo do nothing, used only to put one entry in the history.
    struct TState : TKelCommandState {
        void Undo() override {}
        void Redo() override {}
    };
    Document->AddCommandState(std::make_unique<TState>());
    IKelDocumentView* view = Document->GetView();
    ASSERT_NE(view, nullptr);
    Document->Saved = false;
    Host.Answer = TKelSaveChangesAnswer::Cancel;

    // Cancel keeps the listeners, the history and the same view, and no listener hears about a
    // close.
    EXPECT_FALSE(Document->CloseQuery());
    EXPECT_EQ(Document->Listeners.size(), 1u);
    EXPECT_EQ(Document->History.Count(), 1);
    EXPECT_EQ(Document->GetView(), view);
    EXPECT_TRUE(Log.empty());
}

TEST_F(KelDocument, CloseTellsToolsFirstThenListenersThenTheEditor) {
    TTestTool tool("tool", Host.Log);
    TTestListener first("first", Host.Log);
    TTestListener second("second", Host.Log);
    Document->AddListener(&first);
    Document->AddListener(&second);

    EXPECT_TRUE(Document->CloseQuery());
    // Registered tools hear the close first, then listeners in newest-first order, then the host
    // removes the document and updates the caption.
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"tool closing", "second closed", "first closed",
                                                  "remove", "caption"}));
}

TEST_F(KelDocument, WithoutAnEditorNothingLoadsSavesOrCloses) {
    IKelDocumentHost* const host = Editor;
    // With no editor, loading, saving, getting a view and closing all fail, and neither the
    // registry nor the host is touched.
    Editor = nullptr;
    Document->FileName = "/a.fake";
    EXPECT_FALSE(Document->LoadFromFile("/a.fake"));
    EXPECT_FALSE(Document->Save());
    EXPECT_EQ(Document->GetView(), nullptr);
    EXPECT_FALSE(Document->CloseQuery());
    Editor = host;
    EXPECT_TRUE(Formats.Log.empty());
    EXPECT_EQ(Host.Documents.size(), 1u);
}

TEST_F(KelDocument, TheViewIsCreatedOnceOnRequestAndDestroyedWithTheDocument) {
    // GetViewControl does not create a view. GetView creates it once through the host, and later
    // calls return the same one.
    EXPECT_EQ(Document->GetViewControl(), nullptr);
    IKelDocumentView* view = Document->GetView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Document->GetView(), view);
    EXPECT_EQ(Document->GetViewControl(), view);
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"create view"}));

    // Clearing Documents destroys the document and its view, which logs into Host.Log. Log is
    // declared before Documents, so it still exists then.
    Host.Documents.clear();
    EXPECT_EQ(Host.Log, (std::vector<std::string>{"create view", "view destroyed"}));
}

TEST_F(KelDocument, AnEditorWithoutViewsLeavesTheDocumentWithout) {
    Host.WithViews = false;
    // When the host's CreateView returns null, the document stays without a view.
    EXPECT_EQ(Document->GetView(), nullptr);
    EXPECT_EQ(Document->GetViewControl(), nullptr);
}

TEST(KelDocumentTitle, IsTheTextAfterTheLastSlash) {
    // FileTitle splits only at '/': a backslash path stays whole, and a trailing slash gives an
    // empty title.
    EXPECT_EQ(FileTitle("/home/me/lake.jpg"), "lake.jpg");
    EXPECT_EQ(FileTitle("lake.jpg"), "lake.jpg");
    EXPECT_EQ(FileTitle("C:lake\\x.jpg"), "C:lake\\x.jpg");
    EXPECT_EQ(FileTitle("/home/me/"), "");
}

} // namespace
