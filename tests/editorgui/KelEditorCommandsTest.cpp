/*
 * Drives the editor's File and Edit commands through the main window as a user would, on top of
 * KelEditorFixture. TModalAnswer answers dialogs and TMessageAnswer answers message boxes, keeping
 * their text. The tests cover which commands are on with and without a document, opening and the
 * recent-files list with its settings round trip, and undo and redo against the document's Saved
 * flag. They also cover Save As with format choice, overwrite question, JPEG quality and failure,
 * and closing a changed document. Changes come from Change, which mirrors the picture and records
 * a TMirrorState in the document's history, so undo and redo mirror it back.
 */
#include "core/KelMemoryStream.h"
#include "editor/KelJPEGOptions.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "tests/editorgui/KelEditorFixture.h"

#include <QMenu>

namespace {

namespace fs = std::filesystem;

// A change as a tool records it: the picture mirrored, undone by mirroring
// again.
class TMirrorState : public TKelCommandState {
public:
    explicit TMirrorState(TKelGraphicsDocument& document) : Document(document) {}
    // Mirroring is its own inverse, so Undo and Redo are the same flip.
    void Undo() override { Document.FlipHorizontal(); }
    void Redo() override {
        // Only Redo clears Saved; Undo leaves the flag alone, so any Saved change on undo in these
        // tests comes from the editor.
        Document.FlipHorizontal();
        Document.Saved = false;
    }

private:
    // Held by reference, so a state must not outlive its document.
    TKelGraphicsDocument& Document;
};

// The flip is applied before the state is recorded, as a tool records a change it has already
// made; the recorded Redo is not run here.
void Change(TKelGraphicsDocument& document) {
    document.FlipHorizontal();
    document.AddCommandState(std::make_unique<TMirrorState>(document));
    document.Saved = false;
}

class EditorCommandsTest : public KelEditorFixture {
protected:
    // Writes a width x height test image under the test folder and returns its path.
    fs::path Image(const std::string& name, int width = 40, int height = 30) {
        return WriteTestImage(Folder.Path() / name, width, height);
    }
    // The File menu's recent items, top first.
    static QStringList RecentCaptions() {
        // The recent items are the actions lying between FileMenuSeparator and
        // RecentFilesMenuSeparator.
        QStringList captions;
        const QList<QAction*> items = MainForm->FileMenuItem->actions();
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
    // The 50 ms wait lets the 5 ms answer timer tick about ten times before WasAnswered is
    // checked.
    GraphicsEditor->SaveAsClick();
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
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("a photo.png - Verlome"));
    EXPECT_EQ(GraphicsEditor->RecentFiles, QStringList{Path(file)});
    EXPECT_TRUE(GraphicsEditor->SaveAsMenuItem->isEnabled());
    EXPECT_TRUE(GraphicsEditor->CloseMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->SaveMenuItem->isEnabled()) << "nothing to save yet";
    EXPECT_TRUE(GraphicsEditor->ZoomInMenuItem->isEnabled());
}

TEST_F(EditorCommandsTest, AFileThatCannotBeOpenedIsNamedInTheMessage) {
    // '%' in the name is text, never a format.
    const fs::path file = Folder.Write("100%s sure %d.jpg", "not a picture");
    // Presses Ok on the error box; the name must appear verbatim between curly quotes.
    const TMessageAnswer answer(QMessageBox::Ok);
    EXPECT_FALSE(GraphicsEditor->OpenFile(Path(file)));
    EXPECT_EQ(answer.Text, QStringLiteral("Cannot open the file “") + Path(file) +
                               QStringLiteral("”."));
    // A failed open leaves no document and adds nothing to the recent list.
    EXPECT_EQ(Document(), nullptr);
    EXPECT_TRUE(GraphicsEditor->RecentFiles.isEmpty());
}

TEST_F(EditorCommandsTest, RecentFilesKeepTheNewestFiveWithoutDuplicates) {
    std::vector<fs::path> files;
    for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png", "6.png"})
        files.push_back(Image(name));
    // Opening 1 to 5 gives 5, 4, 3, 2, 1 top first. Reopening 3 moves it to the top without a
    // duplicate: 3, 5, 4, 2, 1. Opening 6 then drops the oldest, 1.
    for (size_t i = 0; i < 5; ++i)
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(files[i])));
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(files[2])));
    EXPECT_EQ(GraphicsEditor->RecentFiles,
              (QStringList{Path(files[2]), Path(files[4]), Path(files[3]), Path(files[1]),
                           Path(files[0])}));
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
    // Both folder and file names carry blanks and an ampersand; the item must open the whole path,
    // not a piece cut at a blank.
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
    // Opening from the list moves the file back to the top.
    EXPECT_EQ(GraphicsEditor->RecentFiles.first(), Path(spaced));
}

TEST_F(EditorCommandsTest, RecentFilesSurviveTheSettingsInOrder) {
    // Added in reverse, so the list reads 1, 2, 3 top first; the round trip must keep that order.
    for (const char* path : {"/c d/3.png", "/b/2.png", "/a/1.png"})
        GraphicsEditor->AddRecentFile(QString::fromUtf8(path));
    GraphicsEditor->Formats->JPEGQuality = 55;
    TKelMemoryStream stream;
    {
        TKelSDFWriter writer(stream);
        GraphicsEditor->SaveSettings(writer);
    }
    // Both values are changed before loading, so the checks below can only pass if LoadSettings
    // restores them.
    GraphicsEditor->RecentFiles.clear();
    GraphicsEditor->Formats->JPEGQuality = 80;
    stream.Seek(0);
    TKelSDFReader reader(stream);
    GraphicsEditor->LoadSettings(reader);
    EXPECT_EQ(GraphicsEditor->RecentFiles,
              (QStringList{QStringLiteral("/a/1.png"), QStringLiteral("/b/2.png"),
                           QStringLiteral("/c d/3.png")}));
    EXPECT_EQ(GraphicsEditor->Formats->JPEGQuality, 55);
}

TEST_F(EditorCommandsTest, UndoAllMarksTheDocumentSaved) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    // As if saved in between.
    Document()->Saved = true;
    Change(*Document());
    // Idle lets the editor update which commands are enabled.
    Idle();
    EXPECT_TRUE(GraphicsEditor->UndoMenuItem->isEnabled());
    EXPECT_TRUE(GraphicsEditor->UndoAllMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->RedoToolButton->isEnabled());

    Trigger(GraphicsEditor->UndoAllMenuItem);
    Idle();
    // Going back to the start of the history marks the document saved.
    EXPECT_TRUE(Document()->Saved);
    EXPECT_FALSE(GraphicsEditor->CanUndo());
    EXPECT_FALSE(GraphicsEditor->UndoToolButton->isEnabled());
    EXPECT_TRUE(GraphicsEditor->RedoToolButton->isEnabled());
    EXPECT_TRUE(GraphicsEditor->RedoAllMenuItem->isEnabled());

    Trigger(GraphicsEditor->RedoAllMenuItem);
    EXPECT_FALSE(GraphicsEditor->CanRedo());
    // TMirrorState::Redo clears Saved on the way forward again.
    EXPECT_FALSE(Document()->Saved);
}

TEST_F(EditorCommandsTest, ASingleUndoMarksSavedOnlyAtTheStart) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    Change(*Document());
    // The Z key undoes and the Y key redoes here. After two changes, one undo leaves position 1
    // and still unsaved; the second reaches position 0, which counts as saved.
    Key(Qt::Key_Z);
    EXPECT_FALSE(Document()->Saved);
    EXPECT_TRUE(GraphicsEditor->CanUndo());
    Key(Qt::Key_Z);
    EXPECT_TRUE(Document()->Saved);
    Key(Qt::Key_Y);
    EXPECT_EQ(Document()->History.Position(), 1);
}

TEST_F(EditorCommandsTest, NoUndoWhileAToolEditIsOpen) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    // While a tool edit is open, undo is off both in the menus and on the key.
    Document()->BeginToolEdit(nullptr);
    Idle();
    EXPECT_FALSE(GraphicsEditor->UndoMenuItem->isEnabled());
    EXPECT_FALSE(GraphicsEditor->UndoToolButton->isEnabled());
    Key(Qt::Key_Z);
    // The key press was ignored: the single change is still in place.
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
            // The dialog opens on the document's own format, and filter 4 is picked instead.
            EXPECT_EQ(dialog.FilterIndex(), 3) << "the document's format, PNG";
            dialog.SetFilterIndex(4);
            // Only "copy" is typed; the .bmp extension comes from the chosen filter.
            TypeFileName(dialog, QStringLiteral("copy"));
        });
        // The S key brings up the save dialog here.
        Key(Qt::Key_S);
        ASSERT_TRUE(answer.WasAnswered());
    }
    ASSERT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(Document()->FileName, target.string());
    EXPECT_EQ(Document()->FormatId, 3);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("copy.bmp - Verlome"));

    // Moving the time back an hour makes a rewrite within the same second still show as a changed
    // time.
    fs::last_write_time(target, fs::last_write_time(target) - std::chrono::hours(1));
    const auto written = fs::last_write_time(target);
    // No must leave the file alone; Yes must rewrite it.
    for (const auto& [button, replaced] :
         {std::pair{QMessageBox::No, false}, std::pair{QMessageBox::Yes, true}}) {
        const TModalAnswer<TKelSaveDialog> dialog(
            [](TKelSaveDialog& d) { TypeFileName(d, QStringLiteral("copy.bmp")); });
        const TMessageAnswer question(button);
        GraphicsEditor->SaveAsClick();
        EXPECT_EQ(question.Text, QStringLiteral("The file “") + Path(target) +
                                     QStringLiteral("” already exists. Do you want to replace it?"));
        EXPECT_EQ(fs::last_write_time(target) != written, replaced);
    }
}

TEST_F(EditorCommandsTest, SavingAsJPEGAsksTheQuality) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    const TModalAnswer<TKelSaveDialog> dialog([](TKelSaveDialog& d) {
        // Filter 1 writes small.jpg and brings up the JPEG options form.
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
    // The form opens on the current quality, 80, and the chosen 30 is kept in Formats for later
    // saves.
    EXPECT_EQ(shown, 80);
    EXPECT_EQ(GraphicsEditor->Formats->JPEGQuality, 30);
    EXPECT_TRUE(fs::is_regular_file(Folder.Path() / "small.jpg"));
}

TEST_F(EditorCommandsTest, AFailedSaveIsShownAndTheDocumentStaysUnsaved) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    // The parent folder does not exist, so writing must fail.
    const fs::path blocked = Folder.Path() / "no such folder" / "x.png";
    const TModalAnswer<TKelSaveDialog> dialog(
        [&blocked](TKelSaveDialog& d) { TypeFileName(d, Path(blocked)); });
    const TMessageAnswer error(QMessageBox::Ok);
    GraphicsEditor->SaveAsClick();
    EXPECT_TRUE(error.Text.startsWith(QStringLiteral("Cannot save the file “") + Path(blocked)))
        << error.Text.toStdString();
    // A failed save keeps the document unsaved and under its old name.
    EXPECT_FALSE(Document()->Saved);
    EXPECT_EQ(Document()->FileName, (Folder.Path() / "a.png").string());
}

TEST_F(EditorCommandsTest, ClosingAChangedDocumentAsksAndCancelKeepsIt) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Image("a.png"))));
    Change(*Document());
    {
        // Cancel keeps the document open.
        const TMessageAnswer answer(QMessageBox::Cancel);
        Trigger(GraphicsEditor->CloseMenuItem);
        EXPECT_EQ(answer.Text, QStringLiteral("Do you want to save the changes to a.png?"));
    }
    ASSERT_NE(Document(), nullptr);
    {
        // No closes it without saving, and the title falls back to the bare application name.
        const TMessageAnswer answer(QMessageBox::No);
        Trigger(GraphicsEditor->CloseMenuItem);
    }
    EXPECT_EQ(Document(), nullptr);
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("Verlome"));
}

} // namespace
