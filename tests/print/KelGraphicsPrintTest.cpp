#include "tests/print/KelPrintFixture.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace {

using PrintModuleTest = KelPrintFixture;

TEST_F(PrintModuleTest, PrintSitsAboveExitAndBeforeTheEditButtons) {
    TKelGraphicsPrintModule* module = Module();
    ASSERT_NE(module, nullptr);
    const QList<QAction*> file = MainForm->FileMenuItem->actions();
    const qsizetype print = file.indexOf(module->PrintMenuItem);
    ASSERT_GT(print, 1);
    EXPECT_EQ(file[print - 1], module->PrintMenuSeparator);
    EXPECT_TRUE(module->PrintMenuSeparator->isSeparator());
    EXPECT_EQ(file[print - 2], GraphicsEditor->CloseMenuItem);
    // The demo editor's hidden item sits between them.
    qsizetype next = print + 1;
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
    EXPECT_EQ(module->PrintMenuItem->text(), Text(21) + QStringLiteral("..."));
    EXPECT_NE(module->PrintMenuItem->text(), QStringLiteral("Print..."));
}

TEST_F(PrintModuleTest, EnabledWithAnImageOutsideCompanionMode) {
    TKelGraphicsPrintModule* module = Module();
    ASSERT_NE(module, nullptr);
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

TEST_F(PrintModuleTest, WithoutPrintersItOffersToAddOneAndNeverOpensTheDialog) {
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / "a.png", 30, 20))));
    Printer->Printers.clear();
    int settingsOpened = 0;
    Module()->OnAddPrinter = [&settingsOpened] { ++settingsOpened; };
    for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Yes}) {
        const TModalAnswer<TKelGraphicsPrintForm> dialog(
            [](TKelGraphicsPrintForm& form) { form.reject(); });
        TMessageAnswer question(button);
        MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
        Key(Qt::Key_P);
        ASSERT_TRUE(question.Answer.WasAnswered()) << button;
        EXPECT_EQ(question.Text, Text(170) + QLatin1Char(' ') + Text(171));
        EXPECT_FALSE(dialog.WasAnswered());
        EXPECT_EQ(settingsOpened, button == QMessageBox::Yes ? 1 : 0);
    }
}

} // namespace
