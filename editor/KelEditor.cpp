/*
 * Implements the editor module: builds the File and Edit items and standard toolbar, and routes
 * their clicks through OpenFile, SaveAsWithDialog, Undo and Redo on the current document, the last
 * entry of Documents. OpenFile reads the new file into a fresh document before closing the
 * replaced one, so a failed read leaves the current document in place. Saving derives the format
 * row from the dialog filter and typed extension and asks before overwriting. RecentFiles is
 * mirrored by File menu actions between two separators and stored in a GUID-tagged settings
 * section. Demo playback drives Undo and Redo, and recording writes those clicks as script lines.
 */
#include "editor/KelEditor.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "core/KelAsciiCase.h"
#include "core/KelLocalizer.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "core/KelStringNumbers.h"
#include "core/KelUnicode.h"
#include "demo/KelDemoPoints.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptAction.h"
#include "editor/KelCursorOverride.h"
#include "editor/KelDialogs.h"
#include "editor/KelFileNames.h"
#include "editor/document/KelDocumentFormats.h"
#include "imaging/KelPixelMemory.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// {C0F4C248-34D7-4014-8116-24BEE9AB5C30}
constexpr TGuid SectionGuid{
    0xC0F4C248, 0x34D7, 0x4014, {0x81, 0x16, 0x24, 0xBE, 0xE9, 0xAB, 0x5C, 0x30}};

// A recent-files caption shows the path as it is: '&' would be a mnemonic.
QString EscapeMnemonics(QString text) {
    // Each '&' is doubled, so "/tmp/a&b.png" becomes "/tmp/a&&b.png" and the menu shows it as
    // written.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The file name's extension: from the last '.' after the last '/'; empty
// when there is none.
qsizetype ExtensionStart(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    // A dot before the last slash belongs to a folder: "/a.b/c" has dot 2 and slash 4, giving -1,
    // while "/a/c.png" gives 4. With no dot, -1 is never greater than slash, so the result is -1.
    return dot > slash ? dot : -1;
}

// Makes widget fill the main window's workspace.
void PlaceInWorkspace(QWidget& widget) {
    // Without a main window or central widget there is nowhere to place the view, and the widget
    // is neither added nor shown.
    QWidget* workspace = MainForm != nullptr ? MainForm->centralWidget() : nullptr;
    if (workspace == nullptr)
        return;
    // A layout is made only when the workspace has none, with zero margins so the view reaches the
    // edges; later calls add to whatever layout is there.
    if (workspace->layout() == nullptr) {
        auto* layout = new QVBoxLayout(workspace);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // addWidget reparents the widget to the workspace, which puts it in the window's child tree.
    workspace->layout()->addWidget(&widget);
    widget.show();
    // Sizes are settled now, so a new view fits its image to its real size
    // even before the window shows.
    MainForm->layout()->activate();
    // The outer layout is activated first, so the workspace has its final geometry before its own
    // layout sizes the widget.
    workspace->layout()->activate();
}

} // namespace

// Rows are scanned in order and the first whose mask list holds "*" plus the name's extension,
// compared without case, wins; with rows "*.png" and "*.jpg;*.jpeg", "pic.JPEG" gives row 1 and
// the name is left alone.
int SaveFormatRow(const TKelFileFormatArray& rows, int chosen, QString& fileName) {
    const qsizetype dot = ExtensionStart(fileName);
    if (dot >= 0) {
        const QString extension = fileName.mid(dot);
        for (size_t row = 0; row < rows.size(); ++row) {
            // Masks are split on ';' with empty pieces dropped; a mask without a leading '*' never
            // matches.
            for (const QString& mask : QString::fromStdString(rows[row].Mask)
                                           .split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (mask.startsWith(QLatin1Char('*')) &&
                    mask.mid(1).compare(extension, Qt::CaseInsensitive) == 0)
                    return static_cast<int>(row);
            }
        }
    }
    // No match: an in-range chosen row appends its DefaultExt, so "pic" or even "pic.foo" gets row
    // chosen's extension added after it; an out-of-range chosen comes back with the name
    // unchanged.
    if (chosen >= 0 && static_cast<size_t>(chosen) < rows.size())
        fileName += QString::fromStdString(rows[static_cast<size_t>(chosen)].DefaultExt);
    return chosen;
}

// Arguments are taken in order: {"-v", "--", "-x.png"} yields "-x.png", and {"-v"} yields nullopt.
// After the first "--", a second "--" is itself returned as a name.
std::optional<std::string> CommandLinePath(const std::vector<std::string>& arguments) {
    bool options = true;
    for (const std::string& argument : arguments) {
        if (options && argument == "--") {
            options = false;
            continue;
        }
        if (!options || !argument.starts_with('-'))
            return argument;
    }
    return std::nullopt;
}

// None and any value outside the listed cases fall through to 0, which ReportOpenFailure reads as
// no reason to add.
int OpenFailureText(TKelOpenFailure failure) {
    switch (failure) {
    case TKelOpenFailure::None:
        break;
    case TKelOpenFailure::NotAnImage:
        return NotAnImageString;
    case TKelOpenFailure::Damaged:
        return DamagedString;
    case TKelOpenFailure::TooLarge:
        return TooLargeString;
    case TKelOpenFailure::NoPermission:
        return NoPermissionString;
    case TKelOpenFailure::NotFound:
        return NotFoundString;
    case TKelOpenFailure::Folder:
        return FolderString;
    case TKelOpenFailure::NameNotUtf8:
        return NameNotUtf8String;
    }
    return 0;
}

TBusyMessage::TBusyMessage(const QString& text) {
    // Without a main window nothing is shown, and the destructor has nothing to clear either.
    if (MainForm == nullptr)
        return;
    // QChar(0x2026) is the single-character ellipsis appended to the text.
    MainForm->statusBar()->showMessage(text + QChar(0x2026));
    // Shown now: the work that follows keeps the loop from painting.
    MainForm->statusBar()->repaint();
}

TBusyMessage::~TBusyMessage() {
    // clearMessage removes whatever temporary message the status bar shows at that moment.
    if (MainForm != nullptr)
        MainForm->statusBar()->clearMessage();
}

// Only the first "%s" is replaced: "Cannot open %s: %s" with "a.png" gives "Cannot open a.png:
// %s". A pattern without "%s" comes back unchanged and value is dropped.
QString FillPlaceholder(const std::string& pattern, const QString& value) {
    QString text = QString::fromStdString(pattern);
    const qsizetype at = text.indexOf(QStringLiteral("%s"));
    if (at >= 0)
        text.replace(at, 2, value);
    return text;
}

TKelEditor::TKelEditor() {
    TKelApplication& application = *KelApplication();
    // CreateForm fills the global MainForm, which every following line dereferences, so it must
    // run first.
    application.CreateForm(MainForm);
    // Title changes re-run UpdateCaption; the destructor clears this hook so it never calls a
    // destroyed editor.
    application.OnTitleChange = [this] { UpdateCaption(); };
    Editor = this;

    // The captions below stand until Localize replaces them.
    OpenMenuItem = MainForm->CreateCommandItem(
        LocalText(12) + QStringLiteral("..."),
        TMainForm::ShortcutWithStandard(QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence::Open),
        this, &TKelEditor::OpenClick, 1, MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    // Hidden; Save As does the saving.
    SaveMenuItem = MainForm->CreateCommandItem(LocalText(16), {}, this, &TKelEditor::SaveAsClick, 2,
                                               MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    SaveMenuItem->setVisible(false);
    SaveAsMenuItem = MainForm->CreateCommandItem(
        LocalText(16) + QStringLiteral("..."),
        TMainForm::ShortcutWithStandard(QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence::SaveAs),
        this, &TKelEditor::SaveAsClick, 2, MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    CloseMenuItem =
        MainForm->CreateCommandItem(LocalText(13), {}, this, &TKelEditor::CloseClick, -1,
                                    MainForm->FileMenuItem, MainForm->FileMenuSeparator);
    // The recent-file items are kept between FileMenuSeparator and this separator just above Exit;
    // RecentItems finds them by these two positions.
    RecentFilesMenuSeparator =
        MainForm->CreateSeparatorItem(MainForm->FileMenuItem, MainForm->ExitMenuItem);

    StandardToolbar = MainForm->CreateToolbar(LocalText(162));
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(12), 1, this,
                               &TKelEditor::OpenClick, OpenToolButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(16), 2, this,
                               &TKelEditor::SaveAsClick, SaveToolButton);

    EditMenuItem =
        MainForm->CreateSubmenuItem(LocalText(24), nullptr, MainForm->ViewMenuItem->menuAction());
    UndoMenuItem = MainForm->CreateCommandItem(
        LocalText(25),
        TMainForm::ShortcutWithStandard(QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence::Undo),
        this, &TKelEditor::UndoClick, 8, EditMenuItem);
    UndoAllMenuItem = MainForm->CreateCommandItem(LocalText(168), {}, this,
                                                  &TKelEditor::UndoAllClick, -1, EditMenuItem);
    RedoMenuItem = MainForm->CreateCommandItem(
        LocalText(26),
        TMainForm::ShortcutWithStandard(QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence::Redo),
        this, &TKelEditor::RedoClick, 9, EditMenuItem);
    RedoAllMenuItem = MainForm->CreateCommandItem(LocalText(169), {}, this,
                                                  &TKelEditor::RedoAllClick, -1, EditMenuItem);

    // The separator is kept so companion mode can hide it along with the Open and Save buttons.
    EditToolbarSeparator = StandardToolbar->addSeparator();
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(25), 8, this,
                               &TKelEditor::UndoClick, UndoToolButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(26), 9, this,
                               &TKelEditor::RedoClick, RedoToolButton);

    // Closing the window asks each document in turn through MainFormCloseQuery.
    MainForm->OnCloseQuery = [this](bool& canClose) { MainFormCloseQuery(canClose); };
    // The documents own their views, which live in the window: they go
    // before the window would delete the views as its children.
    MainForm->OnDestroying = [this] { Documents.clear(); };
    // The first caption is just the application title, since no document is open yet.
    UpdateCaption();
}

TKelEditor::~TKelEditor() {
    // Documents go while this editor still answers them; their views go
    // with them.
    Documents.clear();
    // Editor is cleared only while it still points here, so another editor registered later is not
    // unset.
    if (Editor == this)
        Editor = nullptr;
    // The window's hooks capture this, so they are removed in case the window outlives the editor.
    if (MainForm != nullptr) {
        MainForm->OnCloseQuery = nullptr;
        MainForm->OnDestroying = nullptr;
    }
    if (TKelApplication* application = KelApplication())
        application->OnTitleChange = nullptr;
}

TKelDocument* TKelEditor::CurrentDocument() const {
    return Documents.empty() ? nullptr : Documents.back().get();
}

IKelDocumentView* TKelEditor::GetCurrentView() const {
    // Every listed document got its view when it was opened, so this never
    // makes one.
    TKelDocument* document = CurrentDocument();
    return document != nullptr ? document->GetView() : nullptr;
}

void TKelEditor::ActivateDocument(TKelDocument& document) {
    const auto it = std::find_if(Documents.begin(), Documents.end(),
                                 [&document](const auto& d) { return d.get() == &document; });
    // A document not in the list is ignored and the caption stays as it was.
    if (it == Documents.end())
        return;
    // Rotating [it, end) moves the found document to the back, the current position, and keeps the
    // others' order: A B C with B activated becomes A C B.
    std::rotate(it, it + 1, Documents.end());
    UpdateCaption();
}

void TKelEditor::UpdateCaption() {
    if (MainForm == nullptr)
        return;
    const QString title = KelApplication()->GetTitle();
    // Multi-document mode or no document shows only the application title; otherwise the caption
    // is the document name, the "[*]" mark, " - " and the title.
    const TKelDocument* document = CurrentDocument();
    // "[*]": where the window shows its unsaved-changes mark.
    if (MultiDocument || document == nullptr)
        MainForm->setWindowTitle(title);
    else
        MainForm->setWindowTitle(DisplayNameOf(document->Title) + QStringLiteral("[*] - ") + title);
}

void TKelEditor::RemoveDocument(TKelDocument& document) {
    // Erasing the unique_ptr deletes the document; a document not in the list changes nothing.
    std::erase_if(Documents, [&document](const auto& d) { return d.get() == &document; });
    // The blocks kept for the next straightening step serve no one now.
    if (Documents.empty())
        ReleaseCachedPixelMemory();
}

TKelCommandHistoryList* TKelEditor::GetHistory() const {
    TKelDocument* document = CurrentDocument();
    // Null when undo is disabled or nothing is open, which makes CanUndo and CanRedo false and
    // Undo and Redo do nothing.
    return UndoEnabled && document != nullptr ? &document->History : nullptr;
}

bool TKelEditor::AttachDocumentView(TKelDocument& document, IKelDocumentView*& view) {
    // view is set from GetView before the check, so the caller gets it whatever the result.
    view = document.GetView();
    // dynamic_cast tells whether the view is a widget at all; a view of another kind cannot be
    // placed and counts as failure.
    auto* widget = dynamic_cast<QWidget*>(view);
    if (widget == nullptr)
        return false;
    PlaceInWorkspace(*widget);
    return true;
}

bool TKelEditor::OpenWithDialog() {
    TKelOpenDialog dialog(MainForm, GetFormats());
    // The dialog starts in the folder of the most recent file, when there is one.
    if (!RecentFiles.isEmpty())
        dialog.setDirectory(QFileInfo(RecentFiles.first()).absolutePath());
    const bool chosen = dialog.Execute();
    // Pending events run before the slow load, so the window repaints where the dialog was.
    QCoreApplication::processEvents();
    return chosen && OpenFile(dialog.FileName());
}

bool TKelEditor::SaveAsWithDialog(TKelDocument& document) {
    TKelFileFormatArray rows;
    // rows is the save-format list, and rows[row] below picks the writer.
    GetFormats().GetSaveFormats(rows);
    TKelSaveDialog dialog(MainForm, GetFormats());
    QString proposed = DisplayNameOf(document.FileName);
    // The proposed name loses its extension, e.g. "pic.png" is proposed as "pic", so the saved
    // name's extension is settled by SaveFormatRow.
    if (const qsizetype dot = ExtensionStart(proposed); dot >= 0)
        proposed.truncate(dot);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    // The document's own format is preselected, shifted by one to the dialog's count from 1.
    dialog.SetFilterIndex(FindFormat(rows, document.FormatId) + 1);
    const bool chosen = dialog.Execute();
    QCoreApplication::processEvents();
    if (!chosen)
        return false;
    QString name = dialog.FileName();
    // FilterIndex goes back to a row and is clamped into rows, so index 0 becomes row 0 and an
    // index past the end becomes the last row; a typed extension then overrides it.
    const int row = SaveFormatRow(
        rows, std::clamp(dialog.FilterIndex() - 1, 0, static_cast<int>(rows.size()) - 1), name);
    // The overwrite question uses the name after SaveFormatRow may have appended an extension, so
    // it asks about the file that will actually be written.
    if (QFileInfo(name).isFile() && !AskOverwrite(name))
        return false;
    bool saved = false;
    {
        // The wait cursor and busy message live only for this block, so both are gone before any
        // failure box appears.
        const TKelCursorOverride wait;
        const TBusyMessage busy(
            FillPlaceholder(GetLocalString(SavingString), QFileInfo(name).fileName()));
        // The row's Id, not merely the filter clicked, picks the writer, so the content matches
        // the extension.
        saved = document.SaveToFile(FileNameOf(name), rows[static_cast<size_t>(row)].Id);
    }
    if (!saved)
        ReportSaveFailure(name);
    return saved;
}

void TKelEditor::ReportSaveFailure(const QString& fileName) {
    const std::string& reason = GetFormats().LastError();
    // No reason: the user declined (the JPEG options); nothing to report.
    if (reason.empty())
        return;
    // The message is the localized cannot-save text with the name, a blank line, then the
    // registry's reason.
    KelApplication()->MessageBox(FillPlaceholder(GetLocalString(CannotSaveString), fileName) +
                                     QStringLiteral("\n\n") + QString::fromStdString(reason),
                                 QMessageBox::Critical, QMessageBox::Ok);
}

TKelSaveChangesAnswer TKelEditor::AskSaveChanges(const std::string& title) {
    switch (KelApplication()->MessageBox(
        FillPlaceholder(GetLocalString(SaveChangesQuestionString), DisplayNameOf(title)),
        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TKelSaveChangesAnswer::Yes;
    case QMessageBox::No:
        return TKelSaveChangesAnswer::No;
    // Any other answer, such as closing the box, counts as Cancel.
    default:
        return TKelSaveChangesAnswer::Cancel;
    }
}

bool TKelEditor::AskOverwrite(const QString& fileName) {
    // Only an explicit Yes allows the overwrite.
    return KelApplication()->MessageBox(
               FillPlaceholder(GetLocalString(ReplaceFileQuestionString), fileName),
               QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TKelEditor::MainFormCloseQuery(bool& canClose) {
    // Iterating a copy of the pointers keeps the loop valid even if a document removes itself from
    // Documents while answering.
    std::vector<TKelDocument*> documents;
    for (const auto& document : Documents)
        documents.push_back(document.get());
    // Reverse order asks the current (last) document first; the first refusal stops with canClose
    // false and later documents are not asked. With no documents canClose is untouched.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        canClose = (*it)->CloseQuery();
        if (!canClose)
            return;
    }
}

void TKelEditor::AddToRecentFiles(TKelDocument& document) {
    AddRecentFile(DisplayNameOf(document.FileName));
}

void TKelEditor::EnterCompanionMode(bool flag) {
    // Once companion mode is on, further calls return at once; a call with false hides the buttons
    // and sets the exit code but leaves CompanionMode false.
    if (CompanionMode)
        return;
    OpenToolButton->setVisible(false);
    SaveToolButton->setVisible(false);
    EditToolbarSeparator->setVisible(false);
    CompanionMode = flag;
    KelApplication()->ExitCode = -1;
}

bool TKelEditor::OpenFile(const QString& name, TKelDocument** opened) {
    // The question about unsaved changes comes first; the document it is
    // about stays open until the new file has been read.
    LastOpenUnreadable = false;
    // In multi-document mode nothing is replaced, and the new document joins the others.
    TKelDocument* replaced = MultiDocument ? nullptr : CurrentDocument();
    // A refusal ends here before anything is read, leaving the current document untouched.
    if (replaced != nullptr && !replaced->AskToClose())
        return false;
    // Absolute, so the recent files and the folder's images mean the same
    // from any working folder.
    const QString fileName = name.isEmpty() ? name : QFileInfo(name).absoluteFilePath();
    // The new document is owned locally until it is listed, so each failure below deletes it by
    // reset.
    std::unique_ptr<TKelDocument> document = CreateDocument();
    bool loaded = false;
    {
        const TKelCursorOverride wait;
        const TBusyMessage busy(
            FillPlaceholder(GetLocalString(OpeningString), QFileInfo(fileName).fileName()));
        loaded = document->LoadFromFile(FileNameOf(fileName));
    }
    // The replaced document is still open here, and the message takes the registry's last failure
    // and error.
    if (!loaded) {
        document.reset();
        LastOpenUnreadable = true;
        if (ReportOpenFailures)
            ReportOpenFailure(fileName);
        return false;
    }
    // Closed only after a successful read, so an unreadable file never costs the open picture.
    if (replaced != nullptr)
        replaced->Close();
    IKelDocumentView* view = nullptr;
    {
        const TKelCursorOverride wait;
        // loaded is reused for whether the view could be placed.
        loaded = AttachDocumentView(*document, view);
    }
    if (!loaded) {
        document.reset();
        LastOpenUnreadable = true;
        if (ReportOpenFailures)
            KelApplication()->MessageBox(
                FillPlaceholder(GetLocalString(CannotOpenString), fileName), QMessageBox::Critical,
                QMessageBox::Ok);
        return false;
    }
    // emplace_back puts it last, which already makes it current, so ActivateDocument's rotate
    // changes nothing and its caption update is what matters.
    TKelDocument& added = *Documents.emplace_back(std::move(document));
    ActivateDocument(added);
    added.NotifyOpened();
    // A file read only partly still opens; the status bar names it with the incomplete-file text
    // instead of a dialog.
    if (GetFormats().LastOpenIncomplete && MainForm != nullptr)
        MainForm->statusBar()->showMessage(
            FillPlaceholder(GetLocalString(IncompleteFileString), QFileInfo(fileName).fileName()));
    AddToRecentFiles(added);
    if (opened != nullptr)
        *opened = &added;
    return true;
}

void TKelEditor::ReportOpenFailure(const QString& fileName) {
    // The failure kind and detail come from the registry's last load attempt.
    ReportOpenFailure(fileName, GetFormats().LastOpenFailure(), GetFormats().LastError());
}

void TKelEditor::ReportOpenFailure(const QString& fileName, TKelOpenFailure failure,
                                   const std::string& detail) {
    // A damaged file gives the cannot-open line, a blank line, the damaged reason, a blank line
    // and the decoder detail; NotFound stops after its reason.
    QString text = FillPlaceholder(GetLocalString(CannotOpenString), fileName);
    if (const int reason = OpenFailureText(failure); reason != 0)
        text += QStringLiteral("\n\n") + LocalText(reason);
    // What the decoder said helps with a damaged or too large picture; for
    // the others the reason says it all.
    if (!detail.empty() &&
        (failure == TKelOpenFailure::Damaged || failure == TKelOpenFailure::TooLarge))
        text += QStringLiteral("\n\n") + QString::fromStdString(detail);
    KelApplication()->MessageBox(text, QMessageBox::Critical, QMessageBox::Ok);
}

bool TKelEditor::CanUndo() const {
    const TKelCommandHistoryList* history = GetHistory();
    return history != nullptr && history->CanUndo();
}

bool TKelEditor::CanRedo() const {
    const TKelCommandHistoryList* history = GetHistory();
    return history != nullptr && history->CanRedo();
}

void TKelEditor::Undo() {
    if (TKelCommandHistoryList* history = GetHistory()) {
        history->Undo();
        // CurrentDocument is non-null here because GetHistory returned its history; HistoryMoved
        // follows each step so the document can react to the new position.
        CurrentDocument()->HistoryMoved();
    }
}

void TKelEditor::Redo() {
    if (TKelCommandHistoryList* history = GetHistory()) {
        history->Redo();
        CurrentDocument()->HistoryMoved();
    }
}

void TKelEditor::OpenClick() {
    // Companion mode blocks opening here and in RecentFileClick.
    if (!CompanionMode)
        OpenWithDialog();
}

void TKelEditor::CloseClick() {
    // Close goes through CloseQuery, so unsaved changes are asked about as when the window closes.
    if (TKelDocument* document = CurrentDocument())
        document->CloseQuery();
}

void TKelEditor::SaveClick() {
    // Save has no writer of its own: it is Save As with the dialog.
    if (!CompanionMode)
        SaveAsClick();
}

void TKelEditor::SaveAsClick() {
    if (CompanionMode)
        return;
    if (TKelDocument* document = CurrentDocument())
        SaveAsWithDialog(*document);
}

void TKelEditor::UndoClick() {
    // A click with nothing to undo returns before recording, so only real steps become script
    // lines.
    if (!CanUndo())
        return;
    Undo();
    RecordDemoClick("Undo", "Undo", "Undo");
}

void TKelEditor::UndoAllClick() {
    if (!CanUndo())
        return;
    // Steps back until the history is at its start; no script line is recorded.
    while (CanUndo())
        Undo();
}

void TKelEditor::RedoClick() {
    // Like UndoClick, a click with nothing to redo records nothing.
    if (!CanRedo())
        return;
    Redo();
    RecordDemoClick("Redo", "Redo", "Redo");
}

void TKelEditor::RecordDemoClick(const std::string& name, const std::string& caption,
                                 const std::string& line) {
    if (Recorder == nullptr || !Recorder->IsRecording())
        return;
    // For Undo this writes "MouseCurvedMove Undo", then "Message \"Undo\"" when the player shows
    // messages, then "Undo".
    Recorder->RecordLine("MouseCurvedMove " + name);
    if (Recorder->ShowMessages)
        Recorder->RecordLine("Message \"" + caption + "\"");
    Recorder->RecordLine(line);
}

void TKelEditor::ExecuteDemoCommand(TKelDemoPlayback&, const std::string& command,
                                    const TKelDemoScriptParams&, TKelDemoScriptUserAction&,
                                    bool& handled) {
    // Commands are compared exactly, so they must arrive upper case; anything else leaves handled
    // as it was.
    if (command == "UNDO")
        UndoClick();
    else if (command == "REDO")
        RedoClick();
    else
        return;
    handled = true;
}

void TKelEditor::LocateDemoTarget(TKelDemoPlayback&, const TKelDemoScriptParams& params,
                                  TKelDemoPoint& point, bool& found) {
    // The name is upper-cased first, so "undo" and "Undo" both match.
    const std::string name = AsciiUpper(DemoArgumentText(params.GetValue(0)));
    QAction* button = name == "UNDO" ? UndoToolButton : name == "REDO" ? RedoToolButton : nullptr;
    if (button == nullptr)
        return;
    // A button no toolbar shows is still found; the point stays.
    GetDemoToolbarItemPoint(button, point);
    found = true;
}

void TKelEditor::RedoAllClick() {
    // With nothing to redo the loop does not run; nothing is recorded.
    while (CanRedo())
        Redo();
}

std::vector<QAction*> TKelEditor::RecentItems() const {
    const QList<QAction*> items = MainForm->FileMenuItem->actions();
    // indexOf returns -1 when FileMenuSeparator is missing, so first becomes 0 and the loop's i >
    // 0 test yields no items.
    const qsizetype first = items.indexOf(MainForm->FileMenuSeparator) + 1;
    const qsizetype last = items.indexOf(RecentFilesMenuSeparator);
    std::vector<QAction*> recent;
    // Only the items strictly between the separators: [a, FileMenuSeparator, r1, r2,
    // RecentFilesMenuSeparator, b] gives first 2, last 4, so r1 and r2.
    for (qsizetype i = first; i > 0 && i < last; ++i)
        recent.push_back(items[i]);
    return recent;
}

void TKelEditor::AddRecentFile(const QString& path) {
    // Matching is exact and case-sensitive; an existing path moves to the top, a new one is
    // prepended, and past RecentFilesLimit the oldest is dropped, so with limit 5 a sixth path
    // pushes out the last.
    const qsizetype at = RecentFiles.indexOf(path);
    if (at >= 0) {
        RecentFiles.move(at, 0);
    } else {
        RecentFiles.prepend(path);
        if (RecentFiles.size() > RecentFilesLimit)
            RecentFiles.removeLast();
    }
    std::vector<QAction*> items = RecentItems();
    QMenu& menu = *MainForm->FileMenuItem;
    // Items are only added, never removed, until there is one per path; the list never shrinks, so
    // counts stay equal.
    while (items.size() < static_cast<size_t>(RecentFiles.size())) {
        auto* item = new QAction(&menu);
        const QList<QAction*> actions = menu.actions();
        const qsizetype after = actions.indexOf(MainForm->FileMenuSeparator) + 1;
        // Each new item goes right after FileMenuSeparator; value() falls back to
        // RecentFilesMenuSeparator when nothing follows it.
        menu.insertAction(actions.value(after, RecentFilesMenuSeparator), item);
        // The lambda captures the item, so the path stored in its data decides what opens, not its
        // place in the menu.
        connect(item, &QAction::triggered, this, [this, item] { RecentFileClick(*item); });
        // New items went in at the top of the menu, so they go at the front of items too, keeping
        // items in menu order.
        items.insert(items.begin(), item);
    }
    // Captions are rewritten top to bottom each time, numbered from 1: "&1 /x/a.png" makes 1 the
    // item's accelerator key.
    for (size_t n = 0; n < items.size() && n < static_cast<size_t>(RecentFiles.size()); ++n) {
        const QString& path = RecentFiles[static_cast<qsizetype>(n)];
        items[n]->setText(QLatin1Char('&') + QString::number(n + 1) + QLatin1Char(' ') +
                          EscapeMnemonics(path));
        // The caption is for reading; the item opens the path it holds.
        items[n]->setData(path);
    }
}

void TKelEditor::RecentFileClick(const QAction& item) {
    const QString path = item.data().toString();
    // An item with empty data opens nothing.
    if (!CompanionMode && !path.isEmpty())
        OpenFile(path);
}

void TKelEditor::Localize() {
    TKelModuleWithControls::Localize();
    OpenMenuItem->setText(LocalText(12) + QStringLiteral("..."));
    SaveMenuItem->setText(LocalText(15));
    SaveAsMenuItem->setText(LocalText(16) + QStringLiteral("..."));
    CloseMenuItem->setText(LocalText(13));
    StandardToolbar->setWindowTitle(LocalText(162));
    EditMenuItem->setTitle(LocalText(24));
    UndoMenuItem->setText(LocalText(25));
    UndoAllMenuItem->setText(LocalText(168));
    RedoMenuItem->setText(LocalText(26));
    RedoAllMenuItem->setText(LocalText(169));
    // Toolbar buttons take the text as tooltip too, so hovering shows the same localized caption.
    const auto hint = [](QAction* button, const QString& text) {
        button->setText(text);
        button->setToolTip(text);
    };
    hint(OpenToolButton, LocalText(12));
    hint(SaveToolButton, LocalText(16));
    hint(UndoToolButton, LocalText(25));
    hint(RedoToolButton, LocalText(26));
}

void TKelEditor::UpdateControls() {
    TKelModuleWithControls::UpdateControls();
    const TKelDocument* document = CurrentDocument();
    // Qt hands the title to the window system on every call, even unchanged;
    // on X11 the property change wakes the loop for the next idle pass.
    const bool modified = document != nullptr && !document->Saved;
    if (MainForm->isWindowModified() != modified)
        MainForm->setWindowModified(modified);
    // Save needs unsaved changes; Save As, the Save button and Close need only an open document.
    SaveMenuItem->setEnabled(document != nullptr && !document->Saved);
    SaveAsMenuItem->setEnabled(document != nullptr);
    SaveToolButton->setEnabled(document != nullptr);
    CloseMenuItem->setEnabled(document != nullptr);
    const bool canUndo = UndoEnabled && CanUndo();
    const bool canRedo = UndoEnabled && CanRedo();
    // Undo All and Redo All follow their single-step items.
    UndoMenuItem->setEnabled(canUndo);
    UndoAllMenuItem->setEnabled(canUndo);
    RedoMenuItem->setEnabled(canRedo);
    RedoAllMenuItem->setEnabled(canRedo);
    UndoToolButton->setEnabled(canUndo);
    RedoToolButton->setEnabled(canRedo);
}

void TKelEditor::AfterStartup() {
    TKelModuleWithControls::AfterStartup();
    // Once the window shows at its size: the picture fits the view it gets,
    // and the status bar shows the opening.
    KelApplication()->PostDeferredCall(TKelMethod::Of<&TKelEditor::OpenCommandLineFile>(this));
}

void TKelEditor::OpenCommandLineFile() {
    const std::optional<std::string> path = CommandLinePath(KelApplication()->Arguments);
    // No name on the command line means no file and no message.
    if (!path)
        return;
    // Said the way a failed open says it, before anything is read.
    const TKelOpenFailure failure =
        IsValidUtf8(*path) ? CheckOpenable(*path) : TKelOpenFailure::NameNotUtf8;
    if (failure != TKelOpenFailure::None) {
        // detail stays empty, so the report shows only the reason.
        ReportOpenFailure(DisplayNameOf(*path), failure);
        return;
    }
    // OpenFile reads it and reports any later failure itself.
    OpenFile(DisplayNameOf(*path));
}

void TKelEditor::LoadSettings(TKelSDFReader& reader) {
    TKelModuleWithControls::LoadSettings(reader);
    // Without the section, RecentFiles stays as it is.
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    if (reader.FindNode(1)) {
        int32_t count = 0;
        // count starts at 0; if the read leaves it there, no id passes the range test.
        reader.ReadInteger(0, count);
        // Only the texts that are there, newest (id 1) last: a damaged count
        // costs nothing.
        std::vector<uint32_t> ids;
        for (const TKelSDFElement& element : reader.CurrentNode()->Items.Elements) {
            // Ids outside 1..count are skipped: count 3 accepts ids 1, 2 and 3 only.
            if (element.Id >= 1 && static_cast<int64_t>(element.Id) <= count)
                ids.push_back(element.Id);
        }
        // Sorted high to low and deduplicated, so id 1 is added last and, since AddRecentFile puts
        // each path on top, ends first in RecentFiles.
        std::sort(ids.begin(), ids.end(), std::greater<>());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (const uint32_t id : ids) {
            std::u16string path;
            // Unreadable or empty texts are skipped.
            if (reader.ReadWideString(id, path) && !path.empty())
                AddRecentFile(QString::fromStdU16String(path));
        }
        reader.LeaveNode();
    }
    // Leaves the section entered by FindGuidNode, whether or not the list node was found.
    reader.LeaveNode();
}

void TKelEditor::SaveSettings(TKelSDFWriter& writer) {
    TKelModuleWithControls::SaveSettings(writer);
    // SectionGuid tags the section so LoadSettings finds it with FindGuidNode.
    writer.WriteGuidNode(1, SectionGuid);
    // The count goes in node 1, read back by ReadInteger(0); each path follows as string id i + 1,
    // so id 1 is the newest, as LoadSettings expects.
    writer.WriteIntegerNode(1, static_cast<int32_t>(RecentFiles.size()));
    for (qsizetype i = 0; i < RecentFiles.size(); ++i)
        writer.WriteWideString(static_cast<uint32_t>(i + 1), RecentFiles[i].toStdU16String());
    // Two EndNode calls close the list node and the section, mirroring the two LeaveNode calls in
    // LoadSettings.
    writer.EndNode();
    writer.EndNode();
}
