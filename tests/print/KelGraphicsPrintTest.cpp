/*
 * Tests how the print command fits into the main window and where it leads: its menu and toolbar
 * places, when it is enabled, how Ctrl+P opens the modal print dialog, and what happens when no
 * printer exists. In that case the user may print to a PDF file, named beside the picture, or add
 * a printer. Adding a printer tries a settings tool, then the CUPS admin page in a browser, and
 * says why when neither is found. Each TModalAnswer answers the modal windows of its type as they
 * appear, so one key press can run a whole sequence of questions.
 */
#include "info/KelUrlOpener.h"
#include "tests/print/KelPrintFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using PrintModuleTest = KelPrintFixture;

TEST_F(PrintModuleTest, PrintSitsAboveExitAndBeforeTheEditButtons) {
    TKelGraphicsPrintModule* module = Module();
    ASSERT_NE(module, nullptr);
    const QList<QAction*> file = MainForm->FileMenuItem->actions();
    const qsizetype print = file.indexOf(module->PrintMenuItem);
    // The index must be above 1 so that the two entries checked above it exist.
    ASSERT_GT(print, 1);
    EXPECT_EQ(file[print - 1], module->PrintMenuSeparator);
    EXPECT_TRUE(module->PrintMenuSeparator->isSeparator());
    EXPECT_EQ(file[print - 2], GraphicsEditor->CloseMenuItem);
    // The demo editor's hidden item sits between them.
    qsizetype next = print + 1;
    // Hidden entries are skipped, so the next visible entry must be the file menu's separator.
    while (next < file.size() && !file[next]->isVisible())
        ++next;
    EXPECT_EQ(file.value(next), MainForm->FileMenuSeparator);
    EXPECT_EQ(module->PrintMenuItem->text(), QStringLiteral("Print..."));
    EXPECT_EQ(module->PrintMenuItem->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_FALSE(module->PrintMenuItem->icon().isNull());

    const QList<QAction*> standard = GraphicsEditor->StandardToolbar->actions();
    const qsizetype button = standard.indexOf(module->PrintToolButton);
    ASSERT_GE(button, 0);
    EXPECT_EQ(standard[button + 1], GraphicsEditor->EditToolbarSeparator);
    EXPECT_EQ(module->PrintToolButton->toolTip(), QStringLiteral("Print..."));

    SetLanguage(1031);
    // After the language switch the item shows the translated text, so it no longer matches the
    // English one.
    EXPECT_EQ(module->PrintMenuItem->text(), Text(21) + QStringLiteral("..."));
    EXPECT_NE(module->PrintMenuItem->text(), QStringLiteral("Print..."));
}

TEST_F(PrintModuleTest, EnabledWithAnImageOutsideCompanionMode) {
    TKelGraphicsPrintModule* module = Module();
    ASSERT_NE(module, nullptr);
    // Idle() runs before each check, because the enabled state is read only after it.
    Idle();
    EXPECT_FALSE(module->PrintMenuItem->isEnabled());
    EXPECT_FALSE(module->PrintToolButton->isEnabled());

    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 30, 20))));
    Idle();
    EXPECT_TRUE(module->PrintMenuItem->isEnabled());
    EXPECT_TRUE(module->PrintToolButton->isEnabled());
    EXPECT_TRUE(module->PrintToolButton->isVisible());

    GraphicsEditor->EnterCompanionMode(true);
    Idle();
    EXPECT_FALSE(module->PrintMenuItem->isEnabled());
    // In companion mode the toolbar button is hidden, not just disabled.
    EXPECT_FALSE(module->PrintToolButton->isVisible());
    Application->ExitCode = 0;
}

TEST_F(PrintModuleTest, CtrlPOpensTheDialogWithTheImageCentredAtItsNaturalSize) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 300, 200))));
    Document()->Properties.ResolutionX = Document()->Properties.ResolutionY = 300;
    TKelPrintPlacement shown;
    bool modal = false;
    const TModalAnswer<TKelGraphicsPrintForm> answer([&](TKelGraphicsPrintForm& form) {
        shown = {form.PrintLeft, form.PrintTop, form.PrintWidth, form.PrintHeight};
        modal = form.isModal();
        form.reject();
    });
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    EXPECT_TRUE(modal);
    // 1 in x 0.667 in, centred on the Letter sheet (215.9 x 279.4 mm).
    EXPECT_EQ(shown, (TKelPrintPlacement{9525, 13123, 2540, 1693}));
}

TEST_F(PrintModuleTest, WithoutPrintersItOffersAPdfFileOrToAddAPrinter) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 30, 20))));
    // With the printer list empty, Ctrl+P takes the path that offers a PDF file or a new printer.
    Printer->Printers.clear();
    int settingsOpened = 0;
    // Replaced so the test counts the calls instead of opening anything.
    Module()->OnAddPrinter = [&settingsOpened] { ++settingsOpened; };
    for (const QMessageBox::StandardButton button :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
        settingsOpened = 0;
        QString text;
        QStringList buttons;
        const TModalAnswer<QMessageBox> question([&](QMessageBox& box) {
            text = box.text();
            buttons = {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
            // When the box has no such button it is rejected instead.
            if (QAbstractButton* pressed = box.button(button))
                QTest::mouseClick(pressed, Qt::LeftButton);
            else
                box.reject();
        });
        QString proposed;
        const TModalAnswer<TKelSaveDialog> save([&proposed](TKelSaveDialog& dialog) {
            proposed = dialog.selectedFiles().value(0);
            dialog.reject();
        });
        const TModalAnswer<TKelGraphicsPrintForm> dialog(
            [](TKelGraphicsPrintForm& form) { form.reject(); });
        MainForm->activateWindow();
        // The main window must be active for the Ctrl+P key press to reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
        Key(Qt::Key_P);
        ASSERT_TRUE(question.WasAnswered()) << button;
        EXPECT_EQ(text, Text(170) + QLatin1Char(' ') + Text(3240));
        EXPECT_EQ(buttons, QStringList({Text(3241) + QStringLiteral("..."),
                                        Text(3242) + QStringLiteral("...")}));
        EXPECT_EQ(settingsOpened, button == QMessageBox::No ? 1 : 0) << button;
        // A PDF file is named first, beside the picture.
        ASSERT_EQ(save.WasAnswered(), button == QMessageBox::Yes) << button;
        if (save.WasAnswered()) {
            EXPECT_EQ(proposed, Path(Folder.Path() / "a.pdf"));
        }
        // The print dialog never opens in any branch: Yes leads only to the save dialog, which is
        // rejected here.
        EXPECT_FALSE(dialog.WasAnswered()) << button;
    }
}

TEST_F(PrintModuleTest, AddPrinterOpensTheSettingsOrTheCupsPageOrSaysThatNeitherIsThere) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 30, 20))));
    Printer->Printers.clear();
    // Only the programs the test puts in this folder are found.
    const std::filesystem::path bin = Folder.Path() / "bin";
    std::filesystem::create_directories(bin);
    // Puts back PATH and the previous URL opener when the test leaves, even if an ASSERT returns
    // early. The previous opener is the one SetUrlOpener hands back.
    struct TRestore {
        QByteArray Path = qgetenv("PATH");
        TKelUrlOpener Opener;
        ~TRestore() {
            qputenv("PATH", Path);
            SetUrlOpener(std::move(Opener));
        }
    } restore;
    qputenv("PATH", QByteArray::fromStdString(bin.string()));
    const QString started = Path(Folder.Path() / "started");
    bool browserOpens = false;
    std::vector<QUrl> opened;
    restore.Opener = SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return browserOpens;
    });
    struct Case {
        const char* Name;
        bool Tool;
        bool Browser;
    };
    for (const Case& c :
         {Case{"the printer settings", true, false},
          Case{"a browser on the CUPS page", false, true}, Case{"neither", false, false}}) {
        const std::filesystem::path tool = bin / "system-config-printer";
        if (c.Tool) {
            // The script only creates the started file, so the test can see that the tool ran.
            // owner_all makes it executable.
            std::ofstream(tool) << "#!/bin/sh\n: > '" << started.toStdString() << "'\n";
            std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        } else {
            std::filesystem::remove(tool);
        }
        browserOpens = c.Browser;
        opened.clear();
        QStringList messages;
        // Answers at most 2 boxes: the first chooses adding a printer, and any later box is
        // accepted.
        const TModalAnswer<QMessageBox> answers(
            [&messages](QMessageBox& box) {
                messages << box.text();
                // Add a printer; then close what follows.
                if (messages.size() == 1)
                    QTest::mouseClick(box.button(QMessageBox::No), Qt::LeftButton);
                else
                    box.accept();
            },
            2);
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
        Key(Qt::Key_P);
        ASSERT_FALSE(messages.isEmpty()) << c.Name;
        if (c.Tool) {
            // The tool runs as a separate process, so the test waits up to 100 × 50 ms = 5 s for
            // its file to appear.
            for (int i = 0; i < 100 && !QFileInfo::exists(started); ++i)
                QTest::qWait(50);
            EXPECT_TRUE(QFileInfo::exists(started)) << "the printer settings did not start";
        }
        // The CUPS admin page is tried only when no tool is found.
        EXPECT_EQ(opened,
                  c.Tool ? std::vector<QUrl>{}
                         : std::vector<QUrl>{QUrl(QStringLiteral("http://localhost:631/admin"))})
            << c.Name;
        if (c.Tool || c.Browser) {
            EXPECT_EQ(messages.size(), 1) << c.Name << ": " << messages.join('|').toStdString();
        } else {
            // When neither a tool nor a browser is available, a second box names the page to open.
            ASSERT_EQ(messages.size(), 2) << "nothing said why no printer can be added";
            EXPECT_EQ(messages[1],
                      Text(3347).replace(QStringLiteral("%s"),
                                         QStringLiteral("http://localhost:631/admin")));
        }
    }
}

TEST_F(PrintModuleTest, AnExistingPdfFileIsReplacedOnlyWhenTheUserSaysSo) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 30, 20))));
    Printer->Printers.clear();
    Module()->OnAddPrinter = [] {};
    const QString existing = Path(Folder.Path() / "old.pdf");
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    QStringList questions;
    // The first box is answered Yes, to print to a PDF file; the second is answered No, so the
    // file is not replaced.
    const TModalAnswer<QMessageBox> answers(
        [&questions](QMessageBox& box) {
            questions << box.text();
            // Print to a PDF file; then do not replace it.
            QTest::mouseClick(
                box.button(questions.size() == 1 ? QMessageBox::Yes : QMessageBox::No),
                Qt::LeftButton);
        },
        2);
    const TModalAnswer<TKelSaveDialog> save(
        [&existing](TKelSaveDialog& dialog) { TypeFileName(dialog, existing); });
    const TModalAnswer<TKelGraphicsPrintForm> dialog(
        [](TKelGraphicsPrintForm& form) { form.reject(); });
    Key(Qt::Key_P);
    ASSERT_TRUE(save.WasAnswered());
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[1].contains(existing)) << questions[1].toStdString();
    EXPECT_FALSE(dialog.WasAnswered());
    // Still the 3 bytes "old": the file was kept and the print dialog never opened.
    EXPECT_EQ(QFileInfo(existing).size(), 3);
}

} // namespace
