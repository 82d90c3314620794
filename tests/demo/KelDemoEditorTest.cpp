// The demo editor with its real widgets: tabs per section, the text box,
// opening and saving scripts in their own encoding.
#include "demo/KelDemoEditor.h"

#include "app/framework/KelMainForm.h"
#include "core/KelStringNumbers.h"
#include "demo/KelDemoEditorAddLangForm.h"
#include "demo/KelDemoEditorForm.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelModalAnswer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so CR LF and any leading mark are compared exactly as stored;
// a file that cannot be opened gives an empty string.
std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode, so the CR LF in bytes reach the file unchanged; the temporary stream is flushed and
// closed at the end of the statement.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every test gets a main form and the demo editor module, both initialized; the editor form itself
// is made only when Editor() is first called.
class KelDemoEditorTest : public KelAppFixture {
protected:
    KelDemoEditorTest() {
        Application->CreateForm(MainForm);
        Module = Application->CreateModule<TKelDemoEditorModule>();
        Module->Initialize();
        MainForm->Initialize();
    }

    // Runs the editor command on first use, which makes and shows the form; later calls return
    // that same form.
    TKelDemoEditorForm& Editor() {
        if (Module->Form() == nullptr)
            Module->CmDemoEditor();
        return *Module->Form();
    }

    QStringList Tabs() {
        QStringList tabs;
        for (int i = 0; i < Editor().SectionsTabControl->count(); ++i)
            tabs << Editor().SectionsTabControl->tabText(i);
        return tabs;
    }

    // With no tab selected the index is -1, and the text returned is empty.
    QString SelectedTab() {
        QTabBar& tabs = *Editor().SectionsTabControl;
        return tabs.tabText(tabs.currentIndex());
    }

    // Clicks the tab of section name, as the user does.
    void ClickTab(const QString& name) {
        QTabBar& tabs = *Editor().SectionsTabControl;
        // indexOf gives -1 when no tab has that name; the ASSERT then ends only this helper, not
        // the calling test.
        const int index = Tabs().indexOf(name);
        ASSERT_GE(index, 0) << name.toStdString();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(index).center());
        ASSERT_EQ(SelectedTab(), name);
    }

    // Types text at the end of line (counted from 0) of the text box.
    void TypeAtEndOfLine(int line, const QString& text) {
        QPlainTextEdit& memo = *Editor().ScriptMemo;
        QTextCursor cursor(memo.document()->findBlockByNumber(line));
        // The caret goes to the end of that block, so the text is appended to the line rather than
        // put in front of it.
        cursor.movePosition(QTextCursor::EndOfBlock);
        memo.setTextCursor(cursor);
        memo.setFocus();
        // Letters beyond ASCII come as the key events of an input method.
        for (const QChar letter : text)
            QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
    }

    // Save As through its dialog, with fileName typed.
    void SaveAs(const fs::path& fileName) {
        TModalAnswer<QFileDialog> answer([&fileName](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(fileName.string()));
            // The cast only reaches QDialog's public accept; the call is virtual, so the file
            // dialog's own accept still runs.
            static_cast<QDialog&>(dialog).accept();
        });
        Editor().SaveToolButton->trigger();
        EXPECT_TRUE(answer.WasAnswered());
    }

    // Edit > Add Language with text typed, then Add (or Cancel).
    void AddLanguage(const QString& text, bool add = true) {
        TModalAnswer<TAddLangForm> answer([&](TAddLangForm& form) {
            QTest::keyClicks(form.LangIdEdit, text);
            (add ? form.AddButton : form.CancelButton)->click();
        });
        Editor().AddLanguageMenuItem->trigger();
        EXPECT_TRUE(answer.WasAnswered());
    }

    TKelDemoEditorModule* Module = nullptr;
};

TEST_F(KelDemoEditorTest, CtrlShiftDOnTheMainWindowOpensTheEditor) {
    MainForm->show();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    EXPECT_EQ(Module->Form(), nullptr) << "made on first use";
    QTest::keyClick(MainForm, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(Module->Form(), nullptr);
    EXPECT_TRUE(Module->Form()->isVisible());
    EXPECT_FALSE(Module->Form()->isModal());
    EXPECT_EQ(Module->Form()->windowTitle(), QStringLiteral("Demo Editor"));
    // Closing hides it; the next command shows the same window.
    TKelDemoEditorForm* first = Module->Form();
    // Exit hides the form without destroying it, which is why the module hands back the same
    // pointer afterwards.
    Module->Form()->ExitMenuItem->trigger();
    EXPECT_FALSE(first->isVisible());
    Module->DemoEditorMenuItem->trigger();
    EXPECT_EQ(Module->Form(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST_F(KelDemoEditorTest, ANewScriptHasInfoAndScriptWithScriptSelected) {
    EXPECT_EQ(Tabs(), QStringList({"Info", "Script"}));
    EXPECT_EQ(SelectedTab(), QStringLiteral("Script"));
    EXPECT_TRUE(Editor().ScriptMemo->toPlainText().isEmpty());
    EXPECT_TRUE(Editor().Script.IsUTF8);
    EXPECT_FALSE(Editor().IsModified());
}

TEST_F(KelDemoEditorTest, TextTypedInATabSurvivesSwitchingTabs) {
    TypeAtEndOfLine(0, "Pause 1");
    // One text box serves every tab: switching stores the box into the section being left and
    // loads the next one, which is why Info starts empty.
    ClickTab("Info");
    EXPECT_TRUE(Editor().ScriptMemo->toPlainText().isEmpty());
    TypeAtEndOfLine(0, "Title=Mine");
    ClickTab("Script");
    EXPECT_EQ(Editor().ScriptMemo->toPlainText(), QStringLiteral("Pause 1"));
    // 7 is the length of "Pause 1", so the caret is back at the end of what was typed.
    EXPECT_EQ(Editor().ScriptMemo->textCursor().position(), 7) << "the caret comes back";
    EXPECT_TRUE(Editor().IsModified());
    // Text typed in the Info tab is read back as an info value, here the Title.
    EXPECT_EQ(Editor().Script.GetInfo("Title"), "Mine");
}

TEST_F(KelDemoEditorTest, AShippedDemonstrationSurvivesEditAndSaveByteForByte) {
    const fs::path shipped = fs::path(VERLOME_BIN_DIR) / "Images" / "1-straighten.dsc";
    const std::string original = Contents(shipped);
    ASSERT_FALSE(original.empty());
    ASSERT_TRUE(Editor().OpenFile(shipped));
    // Tabs follow the order of the sections in the file, and Script is still the one selected
    // after opening.
    EXPECT_EQ(Tabs(), QStringList({"Info", "Script", "1033", "1031", "1049"}));
    EXPECT_EQ(SelectedTab(), QStringLiteral("Script"));

    ClickTab("1049");
    EXPECT_TRUE(Editor().ScriptMemo->toPlainText().contains(QStringLiteral("Готово")))
        << "UTF-8 shown as it is";
    ClickTab("1031");
    ASSERT_TRUE(Editor().ScriptMemo->document()->findBlockByNumber(2).text().startsWith(
        QStringLiteral("Tool=Wählen Sie das Drehwerkzeug.")));
    TypeAtEndOfLine(2, QStringLiteral(" Jetzt!"));
    // Leaving the tab and coming back stores the edit and reloads it, so the check below sees the
    // stored text and not only the box.
    ClickTab("Script");
    ClickTab("1031");
    EXPECT_EQ(Editor().ScriptMemo->document()->findBlockByNumber(2).text(),
              QStringLiteral("Tool=Wählen Sie das Drehwerkzeug. Jetzt!"));

    const fs::path copy = Folder.Path() / "copy.dsc";
    SaveAs(copy);
    EXPECT_FALSE(Editor().IsModified());
    std::string expected = original;
    // The same line as stored in the shipped file; the expected bytes are the original with "
    // Jetzt!" inserted right after it, so every other byte must come back unchanged.
    const std::string line = "Tool=W\xC3\xA4hlen Sie das Drehwerkzeug.";
    const size_t at = expected.find(line);
    ASSERT_NE(at, std::string::npos);
    expected.insert(at + line.size(), " Jetzt!");
    EXPECT_EQ(Contents(copy), expected) << "mark, sections, lines and CR LF as they were";

    // Reopening the copy after CmNew checks that it reads back with the same sections and encoding
    // flag.
    Editor().CmNew();
    ASSERT_TRUE(Editor().OpenFile(copy));
    EXPECT_EQ(Tabs(), QStringList({"Info", "Script", "1033", "1031", "1049"}));
    EXPECT_TRUE(Editor().Script.IsUTF8);
}

TEST_F(KelDemoEditorTest, ANewScriptIsSavedAsUtf8WithItsMark) {
    TypeAtEndOfLine(0, QStringLiteral("Message \"Привет\""));
    const fs::path file = Folder.Path() / "new.dsc";
    ASSERT_TRUE(Editor().SaveFile(file));
    // Even the empty Info section is written, and every line, the last one included, ends in CR LF
    // after the mark.
    EXPECT_EQ(Contents(file), "\xEF\xBB\xBF[Info]\r\n[Script]\r\nMessage \"\xD0\x9F\xD1\x80\xD0\xB8"
                              "\xD0\xB2\xD0\xB5\xD1\x82\"\r\n");
}

// A script without the mark: each language section in its language's code
// page, shown as text and written back in the same code page.
TEST_F(KelDemoEditorTest, AScriptWithoutTheMarkKeepsEachSectionsCodePage) {
    const fs::path file = Folder.Path() / "ansi.dsc";
    const std::string original = "[Info]\r\nTitle=T\r\n[Script]\r\nMessage %A\r\n"
                                 "[1031]\r\nA=W\xE4hlen\r\n[1049]\r\nA=\xCF\xF0\xE8\r\n";
    WriteFile(file, original);
    ASSERT_TRUE(Editor().OpenFile(file));
    EXPECT_FALSE(Editor().Script.IsUTF8);
    ClickTab("1031");
    EXPECT_EQ(Editor().ScriptMemo->toPlainText(), QStringLiteral("A=Wählen"));
    ClickTab("1049");
    EXPECT_EQ(Editor().ScriptMemo->toPlainText(), QStringLiteral("A=При"));
    TypeAtEndOfLine(0, QStringLiteral("вет"));
    const fs::path saved = Folder.Path() / "saved.dsc";
    ASSERT_TRUE(Editor().SaveFile(saved));
    std::string expected = original;
    // The typed letters went to the end of the last line, so they sit just before its final CR LF,
    // one byte per letter in that section's code page.
    expected.insert(expected.size() - 2, "\xE2\xE5\xF2");
    EXPECT_EQ(Contents(saved), expected);

    // Cyrillic has no place in the German section's code page: refused,
    // with the text kept in the box.
    ClickTab("1031");
    TypeAtEndOfLine(0, QStringLiteral("Д"));
    TModalAnswer<QMessageBox> refusal([](QMessageBox& box) { box.accept(); });
    // The save fails as a whole: a message box is shown and the file from the earlier save is not
    // rewritten.
    EXPECT_FALSE(Editor().SaveFile(saved));
    EXPECT_TRUE(refusal.WasAnswered());
    EXPECT_EQ(Contents(saved), expected) << "the file is left alone";
    EXPECT_EQ(Editor().ScriptMemo->toPlainText(), QStringLiteral("A=WählenД"));
    // Index 2 is the third section in file order, 1031; it keeps its last stored bytes because the
    // refused text never got past the box.
    EXPECT_EQ(Editor().Script.SectionLines(2), std::vector<std::string>{"A=W\xE4hlen"});
}

TEST_F(KelDemoEditorTest, AFailedOpenOrSaveShowsWhyAndKeepsTheScript) {
    TypeAtEndOfLine(0, "Pause 2");
    const struct {
        const char* What;
        fs::path File;
        bool Save;
    } cases[] = {
        {"a missing file", Folder.Path() / "missing.dsc", false},
        {"a folder", Folder.Path(), false},
        {"into a missing folder", Folder.Path() / "missing" / "out.dsc", true},
    };
    for (const auto& c : cases) {
        QString shown;
        TModalAnswer<QMessageBox> error([&shown](QMessageBox& box) {
            shown = box.text();
            box.accept();
        });
        // Each case goes through OpenFile or SaveFile as its Save flag says, and every one of them
        // is expected to fail.
        EXPECT_FALSE(c.Save ? Editor().SaveFile(c.File) : Editor().OpenFile(c.File)) << c.What;
        EXPECT_TRUE(error.WasAnswered()) << c.What;
        EXPECT_TRUE(shown.contains(QString::fromStdString(c.File.string()))) << c.What;
        // value(1) is the message's second line, or empty when there is none; more than three
        // characters there counts as a reason being given.
        EXPECT_GT(shown.split('\n').value(1).size(), 3) << c.What << ": the reason";
        EXPECT_EQ(Tabs(), QStringList({"Info", "Script"})) << c.What;
        EXPECT_EQ(Editor().ScriptMemo->toPlainText(), QStringLiteral("Pause 2")) << c.What;
        // StoreMemo moves the box into the script, so the lines check below sees what the box
        // held.
        ASSERT_TRUE(Editor().StoreMemo());
        EXPECT_EQ(*Editor().Script.ScriptLines, std::vector<std::string>{"Pause 2"}) << c.What;
        // A failed open or save leaves the unsaved state as it was.
        EXPECT_TRUE(Editor().IsModified()) << c.What;
    }
}

TEST_F(KelDemoEditorTest, AddLanguageAddsASectionOrSelectsTheOneOfThatName) {
    TypeAtEndOfLine(0, "Message %Hi");
    // Names are trimmed, so "  1031 " adds 1031; a name already present, matched without case as
    // "script" shows, is selected instead of added; a blank name or Cancel adds nothing and keeps
    // the current selection.
    const struct {
        const char* Typed;
        bool Add;
        QStringList Tabs;
        const char* Selected;
    } cases[] = {
        {"1049", true, {"Info", "Script", "1049"}, "1049"},
        {"  1031 ", true, {"Info", "Script", "1049", "1031"}, "1031"},
        {"1049", true, {"Info", "Script", "1049", "1031"}, "1049"},
        {"script", true, {"Info", "Script", "1049", "1031"}, "Script"},
        {"   ", true, {"Info", "Script", "1049", "1031"}, "Script"},
        {"1033", false, {"Info", "Script", "1049", "1031"}, "Script"},
    };
    for (const auto& c : cases) {
        AddLanguage(QString::fromUtf8(c.Typed), c.Add);
        EXPECT_EQ(Tabs(), c.Tabs) << c.Typed;
        EXPECT_EQ(SelectedTab(), QString::fromUtf8(c.Selected)) << c.Typed;
        // Any section other than Script that was just added or selected shows an empty box,
        // because nothing was typed there.
        if (SelectedTab() != QStringLiteral("Script")) {
            EXPECT_TRUE(Editor().ScriptMemo->toPlainText().isEmpty()) << c.Typed;
        }
    }
    EXPECT_EQ(Editor().ScriptMemo->toPlainText(), QStringLiteral("Message %Hi"))
        << "the typed text reached its section";
    ClickTab("1049");
    TypeAtEndOfLine(0, QStringLiteral("Hi=Привет"));
    const fs::path file = Folder.Path() / "languages.dsc";
    ASSERT_TRUE(Editor().SaveFile(file));
    // Sections are written in the order they were added, 1049 before 1031, and the empty 1031
    // section still gets its header line.
    EXPECT_EQ(Contents(file),
              "\xEF\xBB\xBF[Info]\r\n[Script]\r\nMessage %Hi\r\n[1049]\r\nHi=\xD0\x9F"
              "\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n[1031]\r\n");
}

TEST_F(KelDemoEditorTest, OnlyLanguageSectionsCanBeDeleted) {
    AddLanguage("1049");
    // The command is disabled on Info and Script, and calling CmDeleteLanguage directly on them
    // still deletes nothing.
    for (const QString& tab : {QStringLiteral("Info"), QStringLiteral("Script")}) {
        ClickTab(tab);
        // UpdateControls is called so the menu item's enabled state matches the tab just clicked.
        Editor().UpdateControls();
        EXPECT_FALSE(Editor().DeleteLanguageMenuItem->isEnabled()) << tab.toStdString();
        Editor().CmDeleteLanguage();
        EXPECT_EQ(Tabs().size(), 3) << tab.toStdString();
    }
    ClickTab("1049");
    Editor().UpdateControls();
    ASSERT_TRUE(Editor().DeleteLanguageMenuItem->isEnabled());
    Editor().DeleteLanguageMenuItem->trigger();
    EXPECT_EQ(Tabs(), QStringList({"Info", "Script"}));
    EXPECT_EQ(SelectedTab(), QStringLiteral("Script"));
    EXPECT_TRUE(Editor().IsModified());
}

// Closing the editor, or the program, with edits not saved asks first;
// edits dropped there are not asked about again.
TEST_F(KelDemoEditorTest, ClosingWithUnsavedEditsAsksToSaveThem) {
    Editor().show();
    Editor().close();
    EXPECT_FALSE(Editor().isVisible()) << "nothing to ask about";
    Editor().show();
    TypeAtEndOfLine(0, "Pause 1");
    const fs::path file = Folder.Path() / "asked.dsc";
    const struct {
        QMessageBox::StandardButton Answer;
        bool Closed;
    } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::Yes, true}, {QMessageBox::No, true}};
    for (const auto& c : cases) {
        Editor().show();
        // After Yes the script is saved and no longer modified, so the No case first types "0",
        // which makes the line "Pause 10"; that edit is then dropped.
        if (!Editor().IsModified())
            TypeAtEndOfLine(0, "0");
        TModalAnswer<QMessageBox> question(
            [&](QMessageBox& box) { box.button(c.Answer)->click(); });
        TModalAnswer<QFileDialog> save([&file](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(file.string()));
            static_cast<QDialog&>(dialog).accept();
        });
        Editor().close();
        EXPECT_TRUE(question.WasAnswered()) << c.Answer;
        EXPECT_EQ(Editor().isVisible(), !c.Closed) << c.Answer;
        EXPECT_EQ(save.WasAnswered(), c.Answer == QMessageBox::Yes) << c.Answer;
        // The file exists from the Yes case on, so it also exists after No.
        EXPECT_EQ(fs::exists(file), c.Answer != QMessageBox::Cancel) << c.Answer;
    }
    // Still the text saved by Yes, because the No case's "Pause 10" was never written.
    EXPECT_EQ(Contents(file), "\xEF\xBB\xBF[Info]\r\n[Script]\r\nPause 1\r\n");
    // Edits dropped with No count as unmodified, so the close below asks nothing.
    EXPECT_FALSE(Editor().IsModified());
    {
        Editor().show();
        TModalAnswer<QMessageBox> none([](QMessageBox& box) { box.reject(); });
        Editor().close();
        EXPECT_FALSE(none.WasAnswered()) << "dropped before";
        EXPECT_FALSE(Editor().isVisible());
    }

    // The program's window: Cancel keeps it, and the editor, open.
    MainForm->show();
    Editor().show();
    TypeAtEndOfLine(0, "0");
    {
        TModalAnswer<QMessageBox> cancel(
            [](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
        // Closing the main window asks about the editor's unsaved edits, and Cancel stops the main
        // window from closing.
        MainForm->close();
        EXPECT_TRUE(cancel.WasAnswered());
    }
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_TRUE(Editor().isVisible());
    // No lets the program's window close without saving the edits.
    TModalAnswer<QMessageBox> drop([](QMessageBox& box) { box.button(QMessageBox::No)->click(); });
    MainForm->close();
    EXPECT_TRUE(drop.WasAnswered());
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_EQ(Contents(file), "\xEF\xBB\xBF[Info]\r\n[Script]\r\nPause 1\r\n") << "not saved";
}

// The window manager's close goes to the editor's native window as a close
// event; Qt then lets that window go.
TEST_F(KelDemoEditorTest, ClosedByTheWindowManagerTheShortcutBringsItBackAndQuittingAsksOnce) {
    // This switches the program's texts, so the question checked below must differ from the
    // English one.
    SetLanguage(1049);
    MainForm->show();
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    QTest::keyClick(MainForm, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(Module->Form(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor()));
    TypeAtEndOfLine(0, "Pause 1");
    QStringList asked;
    // Every box answered is collected in asked, so the final count proves the question was asked
    // only once.
    TModalAnswer<QMessageBox> drop(
        [&asked](QMessageBox& box) {
            asked << box.text();
            box.button(QMessageBox::No)->click();
        },
        5);
    QCloseEvent close;
    // Sent to the native window rather than the widget, as a window manager's close would be;
    // accepted means the window was let go after the question.
    QCoreApplication::sendEvent(Editor().windowHandle(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_FALSE(Editor().isVisible());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], Text(SaveDemoScriptQuestionString));
    EXPECT_NE(asked[0], QStringLiteral("Save the changes to the demo script?"));

    // Whatever the window manager does with the focus, the main window has
    // the keys again, and its shortcut brings the editor back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    QTest::keyClick(MainForm, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_EQ(Editor().ScriptMemo->toPlainText(), QStringLiteral("Pause 1"));

    // Quitting: the main window's question, then Qt closes every window left.
    MainForm->close();
    // closeAllWindows closes the editor too, and because its edits were dropped earlier, no second
    // question is asked.
    QApplication::closeAllWindows();
    EXPECT_FALSE(MainForm->isVisible());
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_EQ(asked.size(), 1) << asked.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
