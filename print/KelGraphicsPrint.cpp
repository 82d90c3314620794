#include "print/KelGraphicsPrint.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "core/KelStringNumbers.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "print/KelGraphicsPrintForm.h"
#include "print/KelPrinter.h"

#include <QAction>
#include <QDesktopServices>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

namespace {

// The menu item and button of the print command, glyph 3 of the main window.
constexpr int PrintGlyph = 3;

} // namespace

bool OpenPrinterSettings() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
    if (!tool.isEmpty() && QProcess::startDetached(tool, {}))
        return true;
    return QDesktopServices::openUrl(QUrl(QStringLiteral("http://localhost:631/admin")));
}

TKelGraphicsPrintModule::TKelGraphicsPrintModule() : OnAddPrinter([] { OpenPrinterSettings(); }) {
    const QString caption = LocalText(21) + QStringLiteral("...");
    PrintMenuSeparator =
        MainForm->CreateSeparatorItem(MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    PrintMenuItem = MainForm->CreateCommandItem(
        caption, {QKeySequence(Qt::CTRL | Qt::Key_P)}, this, &TKelGraphicsPrintModule::CmPrint,
        PrintGlyph, MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    MainForm->CreateToolButton(GraphicsEditor->StandardToolbar, nullptr,
                               GraphicsEditor->EditToolbarSeparator, caption, PrintGlyph, this,
                               &TKelGraphicsPrintModule::CmPrint, PrintToolButton);
}

void TKelGraphicsPrintModule::Localize() {
    TKelModuleWithControls::Localize();
    const QString caption = LocalText(21) + QStringLiteral("...");
    PrintMenuItem->setText(caption);
    PrintToolButton->setText(caption);
    PrintToolButton->setToolTip(caption);
}

void TKelGraphicsPrintModule::UpdateControls() {
    TKelModuleWithControls::UpdateControls();
    if (GraphicsEditor == nullptr)
        return;
    const bool companion = GraphicsEditor->CompanionMode;
    const bool enabled = GraphicsEditor->SaveAsMenuItem->isEnabled() && !companion;
    PrintMenuItem->setEnabled(enabled);
    PrintToolButton->setEnabled(enabled);
    PrintToolButton->setVisible(!companion);
}

void TKelGraphicsPrintModule::CmPrint() {
    TKelPrinter* printer = KelPrinter();
    TKelGraphicsDocument* document =
        GraphicsEditor != nullptr ? GraphicsEditor->CurrentGraphicsDocument() : nullptr;
    if (printer != nullptr && printer->HasPrinters()) {
        if (document == nullptr)
            return;
        TKelGraphicsPrintForm form(*printer, MainForm);
        form.SetDocument(*document);
        form.exec();
        return;
    }
    const QMessageBox::StandardButton answer = KelApplication()->MessageBox(
        LocalText(NoPrinterString) + QLatin1Char(' ') + LocalText(AddPrinterQuestionString),
        LocalText(21), QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes && OnAddPrinter)
        OnAddPrinter();
}
