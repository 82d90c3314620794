/*
 * Builds the print command and decides where it leads. With printers, the print form runs on the
 * program's printer. Without one, a three-button question leads either to the save dialog and the
 * same form on a local PDF printer, or to OnAddPrinter, which by default starts
 * system-config-printer or opens the CUPS page through OpenUrl. UpdateControls ties the command to
 * the graphics editor's Save As item and to companion mode, and Localize rewrites the one caption
 * that the menu item and the button share.
 */
#include "print/KelGraphicsPrint.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "core/KelFileFormats.h"
#include "core/KelLocalizer.h"
#include "core/KelStringNumbers.h"
#include "editor/KelDialogs.h"
#include "editor/KelEditor.h"
#include "editor/KelFileNames.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "info/KelUrlOpener.h"
#include "print/KelGraphicsPrintForm.h"
#include "print/KelPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QUrl>

namespace {

// The menu item and button of the print command, glyph 3 of the main window.
constexpr int PrintGlyph = 3;
// Where a browser adds a printer when the desktop has no printer settings.
constexpr QLatin1StringView CupsAdminPage("http://localhost:631/admin");

// The save dialog's type list when printing to a file.
class TPdfFileFormats : public TKelFileFormats {
public:
    int Count() const override { return 1; }
    // The index is ignored: the single row is the PDF one.
    TKelFileFormatInfo Items(int) const override {
        TKelFileFormatInfo row;
        MakeFormatInfo(1, LocalText(3243).toStdString(), "*.pdf", row, ".pdf");
        return row;
    }
};

// Without a printer: Yes prints to a PDF file, No adds a printer.
QMessageBox::StandardButton AskWithoutPrinter() {
    // The question is owned by the active window, or by MainForm when no window is active.
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr)
        parent = MainForm;
    QMessageBox box(QMessageBox::Question, LocalText(21),
                    LocalText(NoPrinterString) + QLatin1Char(' ') + LocalText(3240),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // Only the texts change; exec still returns the standard button of whichever one was pressed.
    box.button(QMessageBox::Yes)->setText(LocalText(3241) + QStringLiteral("..."));
    box.button(QMessageBox::No)->setText(LocalText(3242) + QStringLiteral("..."));
    box.button(QMessageBox::Cancel)->setText(LocalText(CancelString));
    box.setDefaultButton(QMessageBox::Yes);
    // Anything but Yes or No, Cancel included, ends in CmPrint's default case.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The PDF file to print document to, named in the program's save dialog;
// false when the user cancels or will not replace an existing file.
bool AskPdfFileName(const TKelGraphicsDocument& document, QString& fileName) {
    const TPdfFileFormats formats;
    TKelSaveDialog dialog(MainForm, formats);
    // Proposes the picture's name with .pdf in the same folder: "/pics/cat.png" gives
    // "/pics/cat.pdf", and "a.b.png" gives "a.b.pdf".
    if (!document.FileName.empty()) {
        const QFileInfo picture(DisplayNameOf(document.FileName));
        dialog.selectFile(
            picture.dir().filePath(picture.completeBaseName() + QStringLiteral(".pdf")));
    }
    if (!dialog.Execute())
        return false;
    fileName = dialog.FileName();
    TKelFileFormatArray rows;
    formats.GetSaveFormats(rows);
    // Runs before the existence check, so that check sees the name as SaveFormatRow leaves it.
    SaveFormatRow(rows, 0, fileName);
    // A new file needs no question; an existing one is used only when AskOverwrite agrees.
    return !QFileInfo(fileName).isFile() || GraphicsEditor->AskOverwrite(fileName);
}

// The print dialog on a printer that writes fileName as PDF, on the paper
// and margins of the program's printer.
void PrintToPdfFile(TKelGraphicsDocument& document, const QString& fileName) {
    // The PDF printer lives only for this call; the form uses it by reference, and exec returns
    // before it goes.
    TKelPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    // Without the program's printer, Qt's defaults for resolution and page layout stay.
    if (const TKelPrinter* printer = KelPrinter()) {
        pdf.setResolution(printer->resolution());
        pdf.setPageLayout(printer->pageLayout());
    }
    pdf.setOutputFileName(fileName);
    TKelGraphicsPrintForm form(pdf, MainForm);
    form.SetDocument(document);
    form.exec();
}

} // namespace

bool OpenPrinterSettings() {
    // findExecutable searches the PATH and returns empty when the tool is absent; a failed start
    // also falls through to the browser.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("system-config-printer"));
    if (!tool.isEmpty() && QProcess::startDetached(tool, {}))
        return true;
    return OpenUrl(QUrl(CupsAdminPage));
}

void AddPrinter() {
    if (OpenPrinterSettings())
        return;
    // Otherwise the button would seem to do nothing.
    KelApplication()->MessageBox(FillPlaceholder(GetLocalString(3347), CupsAdminPage),
                                 QMessageBox::Warning, QMessageBox::Ok);
}

// OnAddPrinter starts as AddPrinter, so the No answer works without any setup.
TKelGraphicsPrintModule::TKelGraphicsPrintModule() : OnAddPrinter(AddPrinter) {
    const QString caption = LocalText(21) + QStringLiteral("...");
    // The separator is created before the item, and both are anchored at the File menu's
    // separator.
    PrintMenuSeparator =
        MainForm->CreateSeparatorItem(MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    PrintMenuItem = MainForm->CreateCommandItem(
        caption, {QKeySequence(Qt::CTRL | Qt::Key_P)}, this, &TKelGraphicsPrintModule::CmPrint,
        PrintGlyph, MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    // The new button comes back through the last argument, PrintToolButton.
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
    // Without a graphics editor, the controls keep whatever state they last had.
    if (GraphicsEditor == nullptr)
        return;
    const bool companion = GraphicsEditor->CompanionMode;
    // Printing is offered exactly when Save As is; in companion mode the menu item stays but is
    // disabled, while the button is hidden.
    const bool enabled = GraphicsEditor->SaveAsMenuItem->isEnabled() && !companion;
    PrintMenuItem->setEnabled(enabled);
    PrintToolButton->setEnabled(enabled);
    PrintToolButton->setVisible(!companion);
}

void TKelGraphicsPrintModule::CmPrint() {
    TKelPrinter* printer = KelPrinter();
    TKelGraphicsDocument* document =
        GraphicsEditor != nullptr ? GraphicsEditor->CurrentGraphicsDocument() : nullptr;
    // With printers, there is nothing to do without a document. Without printers the question is
    // still asked, but Yes then does nothing when there is no document.
    if (printer != nullptr && printer->HasPrinters()) {
        if (document == nullptr)
            return;
        TKelGraphicsPrintForm form(*printer, MainForm);
        form.SetDocument(*document);
        form.exec();
        return;
    }
    switch (AskWithoutPrinter()) {
    case QMessageBox::Yes: {
        QString fileName;
        if (document != nullptr && AskPdfFileName(*document, fileName))
            PrintToPdfFile(*document, fileName);
        break;
    }
    case QMessageBox::No:
        // A test may have left OnAddPrinter empty.
        if (OnAddPrinter)
            OnAddPrinter();
        break;
    default:
        break;
    }
}
