/*
 * Drives the editor's document commands through the fixture's window: opening from the dialog, the
 * menu, browsing and the command line, failed opens and saves with their messages, companion mode,
 * the recent-files list and its settings, undo and redo measured against the saved state, and Save
 * As with its formats. Each test writes pictures into the fixture's folder. Message boxes and
 * dialogs are answered by TModalAnswer and TMessageAnswer objects, which are created before the
 * command that brings a box up. Change() stands in for a tool's edit: it mirrors the picture and
 * records a TMirrorState in the document's history.
 */
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "editor/KelJPEGOptions.h"
#include "tests/editor/KelEditorFixture.h"
#include "tests/imaging/codec/MinimalJpeg.h"

#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <cstring>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A change as a tool records it: the picture mirrored, undone by mirroring
// again.
class TMirrorState : public TKelCommandState {
public:
    explicit TMirrorState(TKelGraphicsDocument& document) : Document(document) {}
    // Mirroring is its own inverse, so Undo and Redo do the same thing.
    void Undo() override {
        Document.FlipHorizontal();
        // Saved is only set false here; the history test below expects Saved to be true after some
        // undos, so the final value is settled after this call.
        Document.Saved = false;
    }
    void Redo() override {
        Document.FlipHorizontal();
        Document.Saved = false;
    }

private:
    TKelGraphicsDocument& Document;
};

void Change(TKelGraphicsDocument& document) {
    document.FlipHorizontal();
    // The state is recorded after the picture has changed, as a tool records an edit it has
    // already made.
    document.AddCommandState(std::make_unique<TMirrorState>(document));
    document.Saved = false;
}

class EditorCommandsTest : public KelEditorFixture {
protected:
    // Writes a test picture of the given size into the fixture's folder and returns its path.
    fs::path Image(const std::string& name, int width = 40, int height = 30) {
        return WriteTestImage(Folder.Path() / name, width, height);
    }
    // The File menu's recent items, top first.
    static QStringList RecentCaptions() {
        QStringList captions;
        const QList<QAction*> items = MainForm->FileMenuItem->actions();
        // Reads the items from just after FileMenuSeparator up to RecentFilesMenuSeparator, the
        // span the recent items fill.
        for (qsizetype i = items.indexOf(MainForm->FileMenuSeparator) + 1;
             items[i] != GraphicsEditor->RecentFilesMenuSeparator; ++i)
            captions << items[i]->text();
        return captions;
    }
};

TEST_F(EditorCommandsTest, WithoutADocumentTheDocumentCommandsAreOff) {
    EXPECT_FALSE(GraphicsEditor->SaveAsMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->SaveToolButton->isEnabled());
    EXPECT_FALSE(GraphicsEditor->CloseMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->UndoMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->ZoomInButton->isEnabled());
    EXPECT_FALSE(GraphicsEditor->PrevImageButton->isEnabled());
    EXPECT_FALSE(GraphicsEditor->NextImageButton->isEnabled());
    EXPECT_TRUE(GraphicsEditor->OpenToolButton->isEnabled());
    // Save As does nothing: no dialog comes up to answer.
    const TModalAnswer<QFileDialog> dialog([](QFileDialog& d) { d.reject(); });
    GraphicsEditor->SaveAsClick();
    // The short wait lets a dialog that is queued, rather than opened at once, appear before the
    // check.
    QTest::qWait(50);
    EXPECT_FALSE(dialog.WasAnswered());
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Verlome"));
}

TEST_F(EditorCommandsTest, OpenThroughTheMenuKey) {
    const fs::path file = Image("a photo.png");
    OpenThroughDialog(file);
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->FileName, file.string());
    EXPECT_EQ(Document()->Image.Width(), 40);
    // "[*]" is the placeholder for the window's modified mark, so the title names the file whether
    // or not it has changes.
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("a photo.png[*] - Verlome"));
    EXPECT_EQ(GraphicsEditor->RecentFiles, QStringList{Path(file)});
    EXPECT_TRUE(GraphicsEditor->SaveAsMenuItem->isEnabled());
    EXPECT_TRUE(GraphicsEditor->CloseMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->SaveMenuItem->isEnabled()) << "nothing to save yet";
    EXPECT_TRUE(GraphicsEditor->ZoomInMenuItem->isEnabled());
}

TEST_F(EditorCommandsTest, AFileThatCannotBeOpenedIsNamedInTheMessage) {
    // '%' in the name is text, never a format.
    const fs::path file = Folder.Write("100%s sure %d.jpg", "not a picture");
    const TMessageAnswer answer(QMessageBox::Ok);
    EXPECT_FALSE(GraphicsEditor->OpenFile(Path(file)));
    EXPECT_EQ(answer.Text, QStringLiteral("Cannot open the file “") + Path(file) +
                               QStringLiteral("”.\n\nIt is not a picture this program can read."));
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(GraphicsEditor->RecentFiles.isEmpty());
}

TEST_F(EditorCommandsTest, AFailedOpenSaysWhyAndKeepsThePhotoThatIsOpen) {
    const fs::path rocket = fs::path(VERLOME_SOURCE_DIR) / "samples" / "rocket.jpg";
    // The first 1000 bytes of a real JPEG make a file that starts correctly and is cut short.
    std::string head(1000, '\0');
    std::ifstream(rocket, std::ios::binary).read(head.data(), 1000);
    fs::create_directory(Folder.Path() / "album");
    struct TCase {
        fs::path File;
        const char* Reason;
    };
    const TCase cases[] = {
        {Folder.Write("notes.txt", "dropped by mistake"),
         "It is not a picture this program can read."},
        {Folder.Write("broken.jpg", head), "It is damaged or cut short."},
        {Folder.Path() / "gone.jpg", "It does not exist."},
        {Folder.Path() / "album", "It is a folder, not a file."},
    };
    const fs::path photo = Image("photo.png", 40, 30);
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(photo)));
    Change(*Document());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.filename().string());
        // The question about the changes still comes first; No, then the
        // file turns out unreadable: the changed photo stays as it was.
        std::vector<QString> texts;
        const TModalAnswer<QMessageBox> answers(
            [&texts](QMessageBox& box) {
                texts.push_back(box.text());
                // The first box, the question about changes, is answered No; every later box, the
                // error, is answered OK.
                QTest::mouseClick(box.button(texts.size() == 1 ? QMessageBox::No : QMessageBox::Ok),
                                  Qt::LeftButton);
            },
            2);
        EXPECT_FALSE(GraphicsEditor->OpenFile(Path(c.File)));
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], QStringLiteral("Do you want to save the changes to photo.png?"));
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Cannot open the file “") + Path(c.File)))
            << texts[1].toStdString();
        EXPECT_TRUE(texts[1].contains(QStringLiteral("\n\n") + QString::fromUtf8(c.Reason)))
            << texts[1].toStdString();
        // After each failure the changed photo is still open: the same file, still unsaved, the
        // same width in the document and in the status bar, and the failed file never reaches the
        // recent list.
        ASSERT_NE(Document(), nullptr);
        EXPECT_EQ(Document()->FileName, photo.string());
        EXPECT_FALSE(Document()->Saved);
        EXPECT_EQ(Document()->Image.Width(), 40);
        EXPECT_EQ(GraphicsEditor->WStatusPanel->text(), QStringLiteral("40"));
        EXPECT_EQ(MainForm->windowTitle().remove(QStringLiteral("[*]")),
                  QStringLiteral("photo.png - Verlome"));
        EXPECT_EQ(GraphicsEditor->RecentFiles, QStringList{Path(photo)});
    }
}

// A damaged photo between two good ones: each press names it at most once
// and the next goes on beyond it; the photo that was open stays meanwhile,
// changes and all.
TEST_F(EditorCommandsTest, BrowsingMovesPastAPhotoThatCannotBeOpened) {
    const fs::path rocket = fs::path(VERLOME_SOURCE_DIR) / "samples" / "rocket.jpg";
    std::string head(1000, '\0');
    std::ifstream(rocket, std::ios::binary).read(head.data(), 1000);
    const fs::path one = Image("1.jpg");
    // 2.jpg starts as a JPEG but is cut short, and sits between two readable files in the folder.
    const fs::path two = Folder.Write("2.jpg", head);
    const fs::path three = Image("3.png");
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(one)));
    const QString question = QStringLiteral("Do you want to save the changes to 1.jpg?");
    const QString damaged =
        QStringLiteral("Cannot open the file “") + Path(two) + QStringLiteral("”.");
    struct TStep {
        bool Next;
        bool Change;
        // The answer to the question about the changes.
        QMessageBox::StandardButton Answer;
        std::vector<QString> Said;
        fs::path Open;
        int Index;
    };
    // Folder indexes are 0 for 1.jpg, 1 for 2.jpg and 2 for 3.png. In step 1, Next from 1.jpg
    // fails on 2.jpg, so 1.jpg stays open but FolderIndex moves to 1, and step 2's Next goes on to
    // 3.png at 2. Back from there, step 3 fails at 1 with 3.png still open, and step 4 reaches
    // 1.jpg at 0. Step 7 returns to index 0, where 1.jpg is still open.
    const TStep steps[] = {
        {true, false, QMessageBox::NoButton, {damaged}, one, 1},
        {true, false, QMessageBox::NoButton, {}, three, 2},
        {false, false, QMessageBox::NoButton, {damaged}, three, 1},
        {false, false, QMessageBox::NoButton, {}, one, 0},
        // Changed: the question first; Cancel stays where it is.
        {true, true, QMessageBox::Cancel, {question}, one, 0},
        {true, false, QMessageBox::No, {question, damaged}, one, 1},
        // Back at the photo that stayed open: nothing is read or asked.
        {false, false, QMessageBox::NoButton, {}, one, 0},
    };
    int done = 0;
    for (const TStep& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++done));
        if (step.Change)
            Change(*Document());
        std::vector<QString> said;
        // Up to three boxes are answered for each press: the question about changes gets the
        // step's answer, and any other box gets OK.
        const TModalAnswer<QMessageBox> answers(
            [&](QMessageBox& box) {
                // Only the first line of each box is kept, so the damaged-file message is compared
                // without the reason that follows it.
                said.push_back(box.text().section(QStringLiteral("\n"), 0, 0));
                QTest::mouseClick(
                    box.button(said.back() == question ? step.Answer : QMessageBox::Ok),
                    Qt::LeftButton);
            },
            3);
        Press(step.Next ? GraphicsEditor->NextImageButton : GraphicsEditor->PrevImageButton);
        EXPECT_EQ(said, step.Said);
        ASSERT_NE(Document(), nullptr);
        EXPECT_EQ(Document()->FileName, step.Open.string());
        EXPECT_EQ(GraphicsEditor->FolderIndex, step.Index);
    }
    // Step 5 answered Cancel and step 6 answered No, so the changes made in step 5 are never
    // written and the document stays unsaved.
    EXPECT_FALSE(Document()->Saved) << "the changes are still there";
    Idle();
    // At index 0 there is no earlier photo, while 2.jpg and 3.png lie ahead.
    EXPECT_FALSE(GraphicsEditor->PrevImageButton->isEnabled());
    EXPECT_TRUE(GraphicsEditor->NextImageButton->isEnabled());
}

// Were another picture open in companion mode, neither OK nor Yes to the
// closing question writes it or tells the host its image came back.
TEST_F(EditorCommandsTest, InCompanionModeOnlyTheExchangeFileIsWrittenBack) {
    const fs::path photo = Image("a.png");
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(photo)));
    GraphicsEditor->EnterCompanionMode(true);
    Change(*Document());
    // The file's time is set an hour back, so any write during the test shows as a changed time,
    // even within the same second.
    const auto written = fs::last_write_time(photo) - std::chrono::hours(1);
    fs::last_write_time(photo, written);
    Press(GraphicsEditor->OkButton);
    {
        const TMessageAnswer question(QMessageBox::Yes);
        MainForm->close();
        EXPECT_EQ(question.Text, QStringLiteral("Do you want to save the changes to the image?"));
    }
    // Neither OK nor Yes to the closing question wrote the photo, and the window is still visible.
    EXPECT_EQ(fs::last_write_time(photo), written);
    EXPECT_EQ(Application->ExitCode, -1);
    EXPECT_TRUE(MainForm->isVisible());
    // ExitCode is put back to 0 before the fixture is torn down.
    Application->ExitCode = 0;
}

TEST_F(EditorCommandsTest, ACommandLinePathThatCannotBeOpenedIsReportedLikeAFailedOpen) {
    const fs::path photo = Image("photo.png");
    fs::create_directory(Folder.Path() / "album");
    const std::string missing = (Folder.Path() / "missing.jpg").string();
    // The lone byte \xE9 makes the name invalid UTF-8, which this case expects to be reported.
    const std::string latin1 = (Folder.Path() / "caf\xE9.jpg").string();
    struct TCase {
        std::vector<std::string> Arguments;
        const char* Reason; // nullptr: no message
        std::string Opened;
    };
    // "--play-demo" is skipped as an option and the photo after it opens. After "--", the same
    // word counts as a name and fails as a missing file. A lone "-reverse" is an option, so
    // nothing opens and no message appears.
    const TCase cases[] = {
        {{missing}, "It does not exist.", ""},
        {{(Folder.Path() / "album").string()}, "It is a folder, not a file.", ""},
        {{latin1}, "Its name is not valid UTF-8.", ""},
        // Options are not names; the first name is the file.
        {{"--play-demo", photo.string()}, nullptr, photo.string()},
        {{"--", "--play-demo"}, "It does not exist.", ""},
        {{"-reverse"}, nullptr, ""},
        {{}, nullptr, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.empty() ? std::string("(none)") : c.Arguments.back());
        // Every document is marked saved so that closing the current one asks nothing before the
        // next case.
        for (const auto& document : GraphicsEditor->Documents)
            document->Saved = true;
        if (Document() != nullptr)
            Trigger(GraphicsEditor->CloseMenuItem);
        Application->Arguments = c.Arguments;
        QString shown;
        const TModalAnswer<QMessageBox> answer([&shown](QMessageBox& box) {
            shown = box.text();
            box.accept();
        });
        // AfterStartup takes Application->Arguments as the command line; ProcessEvents then lets a
        // queued report come up to be answered.
        GraphicsEditor->AfterStartup();
        ProcessEvents();
        if (c.Reason != nullptr) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Cannot open the file “")))
                << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral("\n\n") + QString::fromUtf8(c.Reason)))
                << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
        }
        EXPECT_EQ(Document() != nullptr ? Document()->FileName : std::string(), c.Opened);
    }
}

// A JPEG that lacks only its end marker opens, and the status bar says so.
TEST_F(EditorCommandsTest, TheStatusBarSaysWhenAnOpenedFileWasIncomplete) {
    // Built without its end marker, the JPEG still opens, and the status bar says which part is
    // missing.
    TMinimalJpeg unended{64, 48, false};
    unended.EndMarker = false;
    const std::vector<uint8_t> bytes = unended.Bytes();
    const fs::path file = Folder.Path() / "unended.jpg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(file)));
    EXPECT_EQ(MainForm->statusBar()->currentMessage(),
              QStringLiteral("unended.jpg is incomplete: its end is missing. The picture it holds "
                             "is shown."));
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("whole.png"))));
    // Opening a complete picture clears that message.
    EXPECT_TRUE(MainForm->statusBar()->currentMessage().isEmpty());
}

TEST_F(EditorCommandsTest, TheStatusBarSaysWhatIsOpenedOrSavedWhileItTakes) {
    QStringList messages;
    QObject::connect(MainForm->statusBar(), &QStatusBar::messageChanged,
                     [&messages](const QString& text) { messages << text; });
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a photo.png"))));
    // The message shows while the file opens and is cleared afterwards, and messageChanged reports
    // the clearing as an empty string.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Opening a photo.png\u2026"), QString()}));
    messages.clear();
    const TModalAnswer<TKelSaveDialog> dialog(
        [](TKelSaveDialog& d) { TypeFileName(d, QStringLiteral("copy.bmp")); });
    GraphicsEditor->SaveAsClick();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Saving copy.bmp\u2026"), QString()}));
    EXPECT_TRUE(MainForm->statusBar()->currentMessage().isEmpty());
}

TEST_F(EditorCommandsTest, RecentFilesKeepTheNewestFiveWithoutDuplicates) {
    std::vector<fs::path> files;
    for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png", "6.png"})
        files.push_back(Image(name));
    for (size_t i = 0; i < 5; ++i)
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(files[i])));
    // After files 1 to 5 the list is 5, 4, 3, 2, 1; reopening 3 moves it to the top instead of
    // adding it twice, giving 3, 5, 4, 2, 1.
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(files[2])));
    EXPECT_EQ(GraphicsEditor->RecentFiles,
              (QStringList{Path(files[2]), Path(files[4]), Path(files[3]), Path(files[1]),
                           Path(files[0])}));
    // A sixth file pushes the oldest out: the list becomes 6, 3, 5, 4, 2, and 1.png is gone.
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(files[5])));
    const QStringList expected{Path(files[5]), Path(files[2]), Path(files[4]), Path(files[3]),
                               Path(files[1])};
    EXPECT_EQ(GraphicsEditor->RecentFiles, expected);
    QStringList captions;
    for (int n = 0; n < expected.size(); ++n)
        captions << QStringLiteral("&%1 %2").arg(n + 1).arg(expected[n]);
    EXPECT_EQ(RecentCaptions(), captions);
}

TEST_F(EditorCommandsTest, ARecentItemOpensTheWholePathWithItsBlanks) {
    // The subfolder's name holds blanks and an ampersand, so the whole path has to pass through
    // unchanged.
    const fs::path spaced = Image("with blanks & more/my holiday photo.png");
    const fs::path other = Image("other.png");
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(spaced)));
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(other)));
    QAction* second = nullptr;
    for (QAction* item : MainForm->FileMenuItem->actions())
        if (item->text().startsWith(QStringLiteral("&2 ")))
            second = item;
    ASSERT_NE(second, nullptr);
    second->trigger();
    ASSERT_NE(Document(), nullptr);
    EXPECT_EQ(Document()->FileName, spaced.string());
    EXPECT_EQ(GraphicsEditor->RecentFiles.first(), Path(spaced));
}

// The item keeps its path apart from its caption, so neither a name that
// looks like a caption's "&1 " nor mnemonic ampersands lead to another file.
TEST_F(EditorCommandsTest, ARecentItemReopensItsOwnFileWhateverTheName) {
    const char* const names[] = {"2 photo.png", "&1 photo.png", "a & b.png", "a && b.png",
                                 "tail &.png"};
    std::vector<fs::path> files;
    for (const char* name : names)
        files.push_back(Image(name));
    const fs::path last = Image("last.png");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(file)));
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(last)));
        const QList<QAction*> items = MainForm->FileMenuItem->actions();
        // Just after the separator comes &1, last.png; the item after that is the file under test.
        QAction* second = items[items.indexOf(MainForm->FileMenuSeparator) + 2];
        EXPECT_EQ(second->text(), QStringLiteral("&2 ") +
                                      Path(file).replace(QLatin1Char('&'), QStringLiteral("&&")));
        second->trigger();
        ASSERT_NE(Document(), nullptr);
        EXPECT_EQ(Document()->FileName, file.string());
        EXPECT_EQ(GraphicsEditor->RecentFiles.first(), Path(file));
    }
}

TEST_F(EditorCommandsTest, RecentFilesSurviveTheSettingsInOrder) {
    // Each added file goes to the top, so adding 3, 2, 1 in that order leaves 1 first.
    for (const char* path : {"/c d/3.png", "/b/2.png", "/a/1.png"})
        GraphicsEditor->AddRecentFile(QString::fromUtf8(path));
    GraphicsEditor->Formats->JPEGQuality = 55;
    TKelMemoryStream stream;
    {
        TKelSDFWriter writer(stream);
        GraphicsEditor->SaveSettings(writer);
    }
    GraphicsEditor->RecentFiles.clear();
    GraphicsEditor->Formats->JPEGQuality = 80;
    // The stream is rewound before reading, because the writer left it at its end.
    stream.Seek(0);
    TKelSDFReader reader(stream);
    // Loading restores both the list and the quality, undoing the changes made after the settings
    // were saved.
    GraphicsEditor->LoadSettings(reader);
    EXPECT_EQ(GraphicsEditor->RecentFiles,
              (QStringList{QStringLiteral("/a/1.png"), QStringLiteral("/b/2.png"),
                           QStringLiteral("/c d/3.png")}));
    EXPECT_EQ(GraphicsEditor->Formats->JPEGQuality, 55);
}

// After every step: is the document at the picture its file holds?
TEST_F(EditorCommandsTest, TheDocumentIsSavedExactlyWhereTheHistoryReachesItsFile) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    enum TAction { Edit, Undo, Redo, UndoAll, RedoAll, SaveAs };
    int saves = 0;
    const auto act = [&](TAction action) {
        switch (action) {
        case Edit:
            Change(*Document());
            break;
        case Undo:
            Trigger(GraphicsEditor->UndoMenuItem);
            break;
        case Redo:
            Trigger(GraphicsEditor->RedoMenuItem);
            break;
        case UndoAll:
            Trigger(GraphicsEditor->UndoAllMenuItem);
            break;
        case RedoAll:
            Trigger(GraphicsEditor->RedoAllMenuItem);
            break;
        case SaveAs: {
            const QString name = QStringLiteral("saved %1.png").arg(++saves);
            const TModalAnswer<TKelSaveDialog> dialog(
                [&name](TKelSaveDialog& d) { TypeFileName(d, name); });
            Trigger(GraphicsEditor->SaveAsMenuItem);
            EXPECT_TRUE(dialog.WasAnswered());
            break;
        }
        }
    };
    struct TStep {
        TAction Action;
        bool Saved;
    };
    // Undo back to the opened picture, then to a saved one, past it, back
    // by redo, and a new step where the saved one was undone.
    const TStep steps[] = {
        {Edit, false},    {Undo, true},  {Redo, false}, {Edit, false},    {SaveAs, true},
        {Edit, false},    {Undo, true},  {Undo, false}, {UndoAll, false}, {Redo, false},
        {Redo, true},     {Redo, false}, {Undo, true},  {Undo, false},    {Edit, false},
        {RedoAll, false}, {Undo, false}, {Redo, false},
    };
    // Saved follows the place in the history, not the pixels. Save As in step 5 marks position 2,
    // where the picture has been mirrored twice. After UndoAll in step 9, position 0 has the same
    // pixels, yet Saved is false. The edit in step 15 drops the saved position from the redo list,
    // so the RedoAll, Undo and Redo after it never report Saved again.
    int done = 0;
    for (const TStep& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++done));
        act(step.Action);
        EXPECT_EQ(Document()->Saved, step.Saved);
    }
    // Undone back to the picture just written, closing has nothing to ask.
    act(SaveAs);
    act(Edit);
    act(Undo);
    ASSERT_TRUE(Document()->Saved);
    // Any box that came up would be rejected and counted; none should appear, because the document
    // is back at the state that was just written.
    const TModalAnswer<QMessageBox> question([](QMessageBox& box) { box.reject(); });
    Trigger(GraphicsEditor->CloseMenuItem);
    EXPECT_FALSE(question.WasAnswered());
    EXPECT_EQ(Document(), nullptr);
}

TEST_F(EditorCommandsTest, NoUndoWhileAToolEditIsOpen) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    // While a tool edit is open, both undo controls are off after Idle, and the undo key leaves
    // the history at position 1.
    Document()->BeginToolEdit(nullptr);
    Idle();
    EXPECT_FALSE(GraphicsEditor->UndoMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->UndoToolButton->isEnabled());
    Key(Qt::Key_Z);
    EXPECT_EQ(Document()->History.Position(), 1);
    Document()->EndToolEdit(GraphicsEditor);
    Idle();
    EXPECT_TRUE(GraphicsEditor->UndoToolButton->isEnabled());
}

TEST_F(EditorCommandsTest, SaveAsWritesTheChosenFormatAndAsksBeforeReplacing) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    const fs::path target = Folder.Path() / "copy.bmp";
    {
        const TModalAnswer<TKelSaveDialog> answer([](TKelSaveDialog& dialog) {
            // The filter index starts at the document's own format: 3 for PNG, one more than PNG's
            // FormatId of 2.
            EXPECT_EQ(dialog.FilterIndex(), 3) << "the document's format, PNG";
            dialog.SetFilterIndex(4);
            // A name without an extension takes the chosen filter's extension, so "copy" becomes
            // copy.bmp and FormatId becomes 3.
            TypeFileName(dialog, QStringLiteral("copy"));
        });
        Key(Qt::Key_S);
        ASSERT_TRUE(answer.WasAnswered());
    }
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(Document()->FileName, target.string());
    EXPECT_EQ(Document()->FormatId, 3);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("copy.bmp[*] - Verlome"));

    // The time is set back an hour so that a replacing write shows as a changed time, even within
    // the same second.
    fs::last_write_time(target, fs::last_write_time(target) - std::chrono::hours(1));
    const auto written = fs::last_write_time(target);
    for (const auto& [button, replaced] :
         {std::pair{QMessageBox::No, false}, std::pair{QMessageBox::Yes, true}}) {
        const TModalAnswer<TKelSaveDialog> dialog(
            [](TKelSaveDialog& d) { TypeFileName(d, QStringLiteral("copy.bmp")); });
        const TMessageAnswer question(button);
        GraphicsEditor->SaveAsClick();
        EXPECT_EQ(question.Text,
                  QStringLiteral("The file “") + Path(target) +
                      QStringLiteral("” already exists. Do you want to replace it?"));
        EXPECT_EQ(fs::last_write_time(target) != written, replaced);
    }
}

TEST_F(EditorCommandsTest, SavingAsJPEGAsksTheQuality) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    const TModalAnswer<TKelSaveDialog> dialog([](TKelSaveDialog& d) {
        d.SetFilterIndex(1);
        TypeFileName(d, QStringLiteral("small"));
    });
    int shown = -1;
    const TModalAnswer<TKelJPEGOptionsForm> options([&shown](TKelJPEGOptionsForm& form) {
        shown = form.GetQuality();
        form.SetQuality(30);
        QTest::mouseClick(form.OkButton, Qt::LeftButton);
    });
    GraphicsEditor->SaveAsClick();
    // The form opens at the stored quality, 80, and the 30 chosen there is kept in
    // Formats->JPEGQuality; the file name gets .jpg added.
    EXPECT_EQ(shown, 80);
    EXPECT_EQ(GraphicsEditor->Formats->JPEGQuality, 30);
    EXPECT_TRUE(fs::is_regular_file(Folder.Path() / "small.jpg"));
}

TEST_F(EditorCommandsTest, TheTypedExtensionChoosesTheFormatAndItsContent) {
    // JPEG chosen in "Files of type" unless the row says otherwise.
    struct TCase {
        const char* Typed;
        int FilterIndex;
        const char* Written;
        int FormatId;
        const char* Magic;
    };
    // A known typed extension wins over the filter, in any letter case, so OUT.Tif is saved as
    // TIFF under its own name. With no extension, or an unknown one such as notes.v2, the filter's
    // format is used and its extension is added.
    const TCase cases[] = {
        {"out.png", 1, "out.png", 2, "\x89PNG"},        {"OUT.Tif", 1, "OUT.Tif", 1, "II*"},
        {"pic.jpeg", 3, "pic.jpeg", 0, "\xFF\xD8\xFF"}, {"plain", 4, "plain.bmp", 3, "BM"},
        {"notes.v2", 3, "notes.v2.png", 2, "\x89PNG"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Each case reopens a.bmp, so every save starts from a freshly opened document.
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.bmp"))));
        const TModalAnswer<TKelSaveDialog> dialog([&c](TKelSaveDialog& d) {
            d.SetFilterIndex(c.FilterIndex);
            TypeFileName(d, QString::fromLatin1(c.Typed));
        });
        bool askedQuality = false;
        const TModalAnswer<TKelJPEGOptionsForm> options([&askedQuality](TKelJPEGOptionsForm& form) {
            askedQuality = true;
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
        });
        GraphicsEditor->SaveAsClick();
        const fs::path written = Folder.Path() / c.Written;
        EXPECT_EQ(Document()->FileName, written.string());
        EXPECT_EQ(Document()->FormatId, c.FormatId);
        EXPECT_EQ(askedQuality, c.FormatId == 0) << "the quality is asked for JPEG only";
        std::ifstream file(written, std::ios::binary);
        std::string head(std::strlen(c.Magic), '\0');
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        // The file's first bytes must match the row's Magic, whatever name the file was given.
        EXPECT_EQ(head, c.Magic);
    }
}

TEST_F(EditorCommandsTest, AFailedSaveIsShownAndTheDocumentStaysUnsaved) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    // The save cannot succeed, because the target's folder does not exist.
    const fs::path blocked = Folder.Path() / "no such folder" / "x.png";
    const TModalAnswer<TKelSaveDialog> dialog(
        [&blocked](TKelSaveDialog& d) { TypeFileName(d, Path(blocked)); });
    const TMessageAnswer error(QMessageBox::Ok);
    GraphicsEditor->SaveAsClick();
    EXPECT_TRUE(error.Text.startsWith(QStringLiteral("Cannot save the file “") + Path(blocked)))
        << error.Text.toStdString();
    EXPECT_FALSE(Document()->Saved);
    // After the error the document keeps its old file name and stays unsaved.
    EXPECT_EQ(Document()->FileName, (Folder.Path() / "a.png").string());
}

TEST_F(EditorCommandsTest, ClosingAChangedDocumentAsksAndCancelKeepsIt) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    {
        // Cancel leaves the document open with its changes; No below closes it without saving.
        const TMessageAnswer answer(QMessageBox::Cancel);
        Trigger(GraphicsEditor->CloseMenuItem);
        EXPECT_EQ(answer.Text, QStringLiteral("Do you want to save the changes to a.png?"));
    }
    ASSERT_NE(Document(), nullptr);
    {
        const TMessageAnswer answer(QMessageBox::No);
        Trigger(GraphicsEditor->CloseMenuItem);
    }
    EXPECT_EQ(Document(), nullptr);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Verlome"));
}

} // namespace
