/*
 * Edits a demonstration script in a window with one tab per section and a single text box that
 * shows the section at ShownTab. StoreMemo writes the box back into its section, converting to the
 * script's code page when the script is not UTF-8. Switching tabs, adding a language, saving,
 * playing and recording all call it first and stop when it fails. Filling keeps the window's own
 * refills from setting Modified. Play and record borrow the demonstration module's shared player:
 * the window saves the player's handlers, installs its own, and puts the saved ones back when the
 * run ends or cannot start.
 */
#include "demo/KelDemoEditorForm.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "core/KelLocalizer.h"
#include "core/KelSmallFile.h"
#include "core/KelStringNumbers.h"
#include "demo/KelDemoEditorAddLangForm.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace {

const QString DemoFilter = QStringLiteral("Demo Script (*.dsc)");

// The language id a section's name is, if it is one.
std::optional<uint16_t> SectionLanguage(const std::string& name) {
    unsigned value = 0;
    const char* end = name.data() + name.size();
    const auto [last, error] = std::from_chars(name.data(), end, value);
    // Only a whole plain decimal up to 65535 counts: "1033" gives 1033, while "", "0x409", "-1"
    // and "65536" give nothing.
    if (name.empty() || error != std::errc() || last != end || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

} // namespace

TKelDemoEditorForm::TKelDemoEditorForm(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Demo Editor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    QMenu* fileMenu = menuBar()->addMenu(QStringLiteral("File"));
    NewMenuItem = fileMenu->addAction(QStringLiteral("New"), this, &TKelDemoEditorForm::CmNew);
    fileMenu->addAction(QStringLiteral("Open..."), this, &TKelDemoEditorForm::CmOpen);
    fileMenu->addAction(QStringLiteral("Save As..."), this, &TKelDemoEditorForm::CmSave);
    fileMenu->addSeparator();
    ExitMenuItem = fileMenu->addAction(QStringLiteral("Exit"), this, &TKelDemoEditorForm::CmExit);

    QMenu* editMenu = menuBar()->addMenu(QStringLiteral("Edit"));
    AddLanguageMenuItem = editMenu->addAction(QStringLiteral("Add Language"), this,
                                              &TKelDemoEditorForm::CmAddLanguage);
    DeleteLanguageMenuItem = editMenu->addAction(QStringLiteral("Delete Language"), this,
                                                 &TKelDemoEditorForm::CmDeleteLanguage);

    QToolBar* toolbar = addToolBar(QStringLiteral("Demo Editor"));
    toolbar->setMovable(false);
    OpenToolButton = toolbar->addAction(QStringLiteral("Open"), this, &TKelDemoEditorForm::CmOpen);
    SaveToolButton = toolbar->addAction(QStringLiteral("Save"), this, &TKelDemoEditorForm::CmSave);
    PlayToolButton = toolbar->addAction(QStringLiteral("Play"), this, &TKelDemoEditorForm::CmPlay);
    RecordToolButton =
        toolbar->addAction(QStringLiteral("Record"), this, &TKelDemoEditorForm::CmRecord);
    StopToolButton = toolbar->addAction(QStringLiteral("Stop"), this, &TKelDemoEditorForm::CmStop);
    toolbar->addSeparator();
    MessageComboBox = new QComboBox(toolbar);
    MessageComboBox->setEditable(true);
    MessageComboBox->setToolTip(QStringLiteral("Message"));
    MessageComboBox->setMinimumContentsLength(8);
    // A text accepted with Enter joins the entries at the top, once.
    MessageComboBox->setInsertPolicy(QComboBox::InsertAtTop);
    MessageComboBox->setDuplicatesEnabled(false);
    toolbar->addWidget(MessageComboBox);
    MessageToolButton = toolbar->addAction(QStringLiteral("Show Messages"));
    MessageToolButton->setCheckable(true);
    connect(MessageToolButton, &QAction::triggered, this,
            &TKelDemoEditorForm::MessageToolButtonClick);

    QMenu* playbackMenu = menuBar()->addMenu(QStringLiteral("Playback"));
    PlayMenuItem =
        playbackMenu->addAction(QStringLiteral("Play"), this, &TKelDemoEditorForm::CmPlay);
    RecordMenuItem =
        playbackMenu->addAction(QStringLiteral("Record"), this, &TKelDemoEditorForm::CmRecord);
    StopMenuItem =
        playbackMenu->addAction(QStringLiteral("Stop"), this, &TKelDemoEditorForm::CmStop);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    SectionsTabControl = new QTabBar(central);
    SectionsTabControl->setExpanding(false);
    ScriptMemo = new QPlainTextEdit(central);
    ScriptMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    ScriptMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(SectionsTabControl);
    layout->addWidget(ScriptMemo);
    setCentralWidget(central);
    // Calling statusBar creates the status bar now, before any message is sent to it.
    statusBar();
    // Wide enough for the whole toolbar.
    resize(520, 480);

    connect(SectionsTabControl, &QTabBar::currentChanged, this,
            &TKelDemoEditorForm::SectionsTabControlChanging);
    // Filling is set while the window itself fills the box, so only typing marks the script
    // modified.
    connect(ScriptMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!Filling)
            Modified = true;
    });
    CmNew();
    // The click message is put in before the combo box's change signal is connected, so filling it
    // in does not write the message back to the module.
    if (DemonstrationModule != nullptr)
        MessageComboBox->setEditText(QString::fromStdString(DemonstrationModule->ClickMessage));
    connect(MessageComboBox, &QComboBox::currentTextChanged, this,
            &TKelDemoEditorForm::MessageComboBoxChange);
}

TKelDemoEditorForm::~TKelDemoEditorForm() {
    // The player outlives the window: none of its handlers may reach here.
    RestorePlayHandlers();
    RestoreRecordingHandlers();
}

void TKelDemoEditorForm::CmNew() {
    Script.New();
    // A new script is written as UTF-8 with its mark.
    Script.IsUTF8 = true;
    Script.FileName.clear();
    RefreshTabs();
    Modified = false;
}

void TKelDemoEditorForm::CmOpen() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), DemoFilter, nullptr,
                                     QFileDialog::DontUseNativeDialog);
    // An empty name means the dialog was cancelled.
    if (!chosen.isEmpty())
        OpenFile(chosen.toStdString());
}

void TKelDemoEditorForm::CmAddLanguage() {
    TAddLangForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    // Blanks around the id are trimmed, and an empty id adds nothing.
    const std::string name(TrimBlanks(form.LangIdEdit->text().toStdString()));
    if (name.empty())
        return;
    int index = 0;
    if (Script.FindSection(name, index)) {
        // Switching tabs keeps the text box and the sections in step.
        SectionsTabControl->setCurrentIndex(index);
        return;
    }
    // The box's text is stored before RefreshTabs reloads the box; without this, the edits in the
    // shown section would be lost.
    if (!StoreMemo())
        return;
    index = Script.AddSection(name);
    Modified = true;
    RefreshTabs();
    SectionsTabControl->setCurrentIndex(index);
}

void TKelDemoEditorForm::CmDeleteLanguage() {
    const int index = SectionsTabControl->currentIndex();
    // The first two sections cannot be deleted, and -1 means no tab is selected. Deleting the
    // shown section drops its text from the box as well.
    if (index <= 1)
        return;
    Script.DeleteSection(index);
    Modified = true;
    RefreshTabs();
}

bool TKelDemoEditorForm::CloseQuery() {
    // Text typed in the box counts, even before it reached its section.
    if (!Modified)
        return true;
    // A hidden editor is shown first, so that the question has its window in view.
    if (isHidden())
        show();
    TKelApplication* application = KelApplication();
    // Without an application there is no way to ask, so closing goes ahead.
    if (application == nullptr)
        return true;
    const QMessageBox::StandardButton answer = application->MessageBox(
        LocalText(SaveDemoScriptQuestionString), windowTitle(), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No) {
        // Dropped: closing again, or quitting, asks nothing more about them.
        Modified = false;
        return true;
    }
    // Cancel, or a message box closed without an answer, refuses the close.
    if (answer != QMessageBox::Yes)
        return false;
    CmSave();
    // Modified is still set when the save dialog was cancelled or saving failed, so the close is
    // refused.
    return !Modified;
}

void TKelDemoEditorForm::closeEvent(QCloseEvent* event) {
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // A window manager may leave the focus with no one: the main window takes
    // the keys back, so that its Ctrl+Shift+D finds this window again.
    if (QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible())
        owner->activateWindow();
}

void TKelDemoEditorForm::CmSave() {
    if (!StoreMemo())
        return;
    // The box is stored before the dialog opens. The dialog starts at the script's current file
    // name and adds .dsc when no suffix is typed.
    QFileDialog dialog(this, QStringLiteral("Save As"), QString::fromStdString(Script.FileName),
                       DemoFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dsc"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveFile(dialog.selectedFiles().constFirst().toStdString());
}

bool TKelDemoEditorForm::OpenFile(const std::filesystem::path& fileName) {
    // Read into a script of its own: a file that cannot be read leaves the
    // one being edited as it is.
    TKelDemoScript read;
    // A non-zero error code means the load failed.
    if (const std::error_code error = read.LoadFromFile(fileName)) {
        ShowError(QStringLiteral("Cannot open %1:\n%2")
                      .arg(QString::fromStdString(fileName.string()),
                           QString::fromStdString(error.message())));
        return false;
    }
    Script.Assign(read);
    Script.FileName = read.FileName;
    RefreshTabs();
    Modified = false;
    statusBar()->showMessage(QString::fromStdString(fileName.string()));
    return true;
}

bool TKelDemoEditorForm::SaveFile(const std::filesystem::path& fileName) {
    // SaveFile stores the box again for callers other than CmSave. After CmSave the text already
    // matches its section, so nothing changes.
    if (!StoreMemo())
        return false;
    std::string error;
    if (!Script.SaveToFile(fileName, error)) {
        ShowError(
            QStringLiteral("Cannot save %1:\n%2")
                .arg(QString::fromStdString(fileName.string()), QString::fromStdString(error)));
        return false;
    }
    // From here on, the saved path is the script's file name and its edits count as saved.
    Script.FileName = fileName.string();
    Modified = false;
    statusBar()->showMessage(QString::fromStdString(fileName.string()));
    return true;
}

int TKelDemoEditorForm::SectionCodePage(int section) const {
    // A section named by a number uses that language's code page; for example, "1049" uses
    // AnsiCodePageOfLanguage(1049). Other sections use the current interface language, or 1033
    // when there is no localizer.
    if (const std::optional<uint16_t> language = SectionLanguage(Script.Sections[section]->Name))
        return AnsiCodePageOfLanguage(*language);
    const TKelLocalizer* localizer = Localizer();
    return AnsiCodePageOfLanguage(localizer != nullptr ? localizer->GetCurrentLanguageId()
                                                       : uint16_t{1033});
}

QString TKelDemoEditorForm::SectionText(int section) const {
    std::string bytes;
    // Lines are joined with newlines and the last one is dropped: the lines "a" and "b" become
    // "a", newline, "b", and an empty section gives an empty text.
    for (const std::string& line : Script.SectionLines(section))
        bytes += line + '\n';
    if (!bytes.empty())
        bytes.pop_back();
    // Bytes that cannot be decoded from the code page are shown as UTF-8 instead.
    if (!Script.IsUTF8)
        if (const std::optional<std::string> decoded =
                FromCodePage(bytes, SectionCodePage(section)))
            return QString::fromStdString(*decoded);
    return QString::fromStdString(bytes);
}

bool TKelDemoEditorForm::StoreMemo() {
    // With no shown section there is nothing to store, and that is not a failure.
    if (ShownTab < 0 || ShownTab >= static_cast<int>(Script.Sections.size()))
        return true;
    const QString text = ScriptMemo->toPlainText();
    const QTextCursor cursor = ScriptMemo->textCursor();
    // The selection is kept per section even when the store then fails, so it is shown again when
    // the section returns.
    SectionSelections[ShownTab] = {cursor.selectionStart(),
                                   cursor.selectionEnd() - cursor.selectionStart()};
    // Untouched text keeps its bytes, even ones its code page has no
    // character for.
    if (text == SectionText(ShownTab))
        return true;
    std::string bytes = text.toStdString();
    // A text that the code page cannot hold is refused, and the text stays in the box unchanged.
    if (!Script.IsUTF8) {
        const int codePage = SectionCodePage(ShownTab);
        std::optional<std::string> encoded = ToCodePage(bytes, codePage);
        if (!encoded) {
            ShowError(QStringLiteral("The text of section [%1] has characters that code page %2 "
                                     "cannot hold; the script is not UTF-8.")
                          .arg(QString::fromStdString(Script.Sections[ShownTab]->Name))
                          .arg(codePage));
            return false;
        }
        bytes = std::move(*encoded);
    }
    // More than MaxLines lines is refused as a whole, and nothing in the section changes.
    std::optional<std::vector<std::string>> lines =
        SplitDemoScriptLines(bytes, TKelDemoScript::MaxLines);
    if (!lines) {
        ShowError(QStringLiteral("A script holds at most %1 lines.").arg(TKelDemoScript::MaxLines));
        return false;
    }
    // The section's lines are replaced only after every check has passed.
    Script.SectionLines(ShownTab) = std::move(*lines);
    return true;
}

void TKelDemoEditorForm::RefreshTabs() {
    // ShownTab is reset first, so that no box text is stored into a section by a stale index. All
    // selections start at the top.
    ShownTab = -1;
    SectionSelections.assign(Script.Sections.size(), {0, 0});
    // Signals are blocked while the tabs are rebuilt, so SectionsTabControlChanging does not run
    // for each removal and addition. The box is filled explicitly afterwards.
    const QSignalBlocker blocker(SectionsTabControl);
    while (SectionsTabControl->count() > 0)
        SectionsTabControl->removeTab(0);
    int scriptTab = 0;
    for (size_t i = 0; i < Script.Sections.size(); ++i)
        SectionsTabControl->addTab(QString::fromStdString(Script.Sections[i]->Name));
    // The tab of the section named Script is shown first, as FindSection reports it; scriptTab
    // starts at the first tab.
    Script.FindSection("Script", scriptTab);
    SectionsTabControl->setCurrentIndex(scriptTab);
    SectionsTabControlChange();
}

void TKelDemoEditorForm::SectionsTabControlChanging(int index) {
    // A tab set back after a failed store arrives here with the same index and does nothing.
    if (index == ShownTab)
        return;
    if (!StoreMemo()) {
        // The text stays where it was typed.
        const QSignalBlocker blocker(SectionsTabControl);
        SectionsTabControl->setCurrentIndex(ShownTab);
        return;
    }
    // The box takes the new section only after the old text has been stored.
    SectionsTabControlChange();
}

void TKelDemoEditorForm::SectionsTabControlChange() {
    const int index = SectionsTabControl->currentIndex();
    ShownTab = index;
    // Filling keeps this refill from marking the script modified.
    Filling = true;
    ScriptMemo->setPlainText(index >= 0 ? SectionText(index) : QString());
    Filling = false;
    if (index < 0)
        return;
    // The saved selection is restored; for example, a start of 5 and a length of 3 select from
    // position 5 to position 8.
    const auto [start, length] = SectionSelections[index];
    QTextCursor cursor = ScriptMemo->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    ScriptMemo->setTextCursor(cursor);
}

void TKelDemoEditorForm::ShowError(const QString& text) {
    // Without an application, the error is not shown.
    if (TKelApplication* application = KelApplication())
        application->MessageBox(text, windowTitle(), QMessageBox::Critical, QMessageBox::Ok);
}

void TKelDemoEditorForm::CmPlay() {
    if (DemonstrationModule == nullptr)
        return;
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    // Nothing starts while the player is busy or while the box's text cannot be stored.
    if (playback.IsPlaying() || playback.IsRecording() || !StoreMemo())
        return;
    // Installed once: the saved handlers are never the window's own, so a
    // handler cannot end up calling itself.
    if (!PlayHandlersInstalled) {
        PlayHandlersInstalled = true;
        SavedFinish = std::move(playback.OnFinish);
        SavedStopQuery = std::move(playback.OnStopQuery);
        SavedError = std::move(playback.OnError);
        playback.OnFinish = [this](TKelDemoPlayback& sender) { PlayFinished(sender); };
        playback.OnStopQuery = [this](TKelDemoPlayback& sender, bool& stop) {
            PlayStopQuery(sender, stop);
        };
        playback.OnError = [this](TKelDemoPlayback& sender, const std::string& message,
                                  const std::string& line,
                                  bool& stop) { PlayError(sender, message, line, stop); };
    }
    // The player gets the script with the box's text already in it.
    playback.SetScript(Script);
    hide();
    // The demonstration plays in the main window; an application left
    // without an active window would pause it at once.
    if (QWidget* owner = parentWidget())
        owner->activateWindow();
    // Refused, or cancelled by the question before playing: the window and
    // the player's handlers are back as they were.
    if (!playback.Play(0) || !playback.IsPlaying()) {
        RestorePlayHandlers();
        show();
    }
}

void TKelDemoEditorForm::PlayFinished(TKelDemoPlayback& sender) {
    // The call may replace the handler running it: keep what it needs.
    const TFinishHandler finish = SavedFinish;
    // Restoring comes before the saved handler is called, so that the player has its own handlers
    // back when that handler runs.
    RestorePlayHandlers();
    if (finish)
        finish(sender);
    // The editor comes back once the run is over.
    show();
}

void TKelDemoEditorForm::PlayStopQuery(TKelDemoPlayback& sender, bool& stop) {
    // The player's own question is asked first, and the editor only follows its answer.
    if (SavedStopQuery)
        SavedStopQuery(sender, stop);
    // A stopped player reports no end of its own.
    if (stop)
        PlayFinished(sender);
}

void TKelDemoEditorForm::PlayError(TKelDemoPlayback& sender, const std::string& message,
                                   const std::string& line, bool& stop) {
    if (SavedError)
        SavedError(sender, message, line, stop);
    if (stop)
        PlayFinished(sender);
}

void TKelDemoEditorForm::RestorePlayHandlers() {
    if (!PlayHandlersInstalled)
        return;
    // The flag is cleared even without a module, so a second call does nothing.
    PlayHandlersInstalled = false;
    if (DemonstrationModule == nullptr)
        return;
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    playback.OnFinish = std::move(SavedFinish);
    playback.OnStopQuery = std::move(SavedStopQuery);
    playback.OnError = std::move(SavedError);
}

void TKelDemoEditorForm::CmRecord() {
    if (DemonstrationModule == nullptr)
        return;
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    if (playback.IsPlaying() || playback.IsRecording() || !StoreMemo())
        return;
    playback.SetScript(Script);
    // As in CmPlay, the handlers are saved only once.
    if (!RecordingHandlersInstalled) {
        RecordingHandlersInstalled = true;
        SavedStartRecording = std::move(playback.OnStartRecording);
        SavedStopRecording = std::move(playback.OnStopRecording);
        playback.OnStartRecording = [this](TKelDemoPlayback& sender) { RecordingStarted(sender); };
        playback.OnStopRecording = [this](TKelDemoPlayback& sender) { RecordingStopped(sender); };
    }
    // If StartRecording refuses, the player gets its own handlers back.
    if (!playback.StartRecording(-1))
        RestoreRecordingHandlers();
}

void TKelDemoEditorForm::RecordingStarted(TKelDemoPlayback& sender) {
    // The module's handler starts every component that records.
    if (SavedStartRecording)
        SavedStartRecording(sender);
    // The box cannot be typed in while the recorder adds to the script.
    ScriptMemo->setEnabled(false);
}

void TKelDemoEditorForm::RecordingStopped(TKelDemoPlayback& sender) {
    // Copied for the same reason as in PlayFinished: restoring replaces the handler that is now
    // running.
    const TFinishHandler stop = SavedStopRecording;
    RestoreRecordingHandlers();
    if (stop)
        stop(sender);
    // Only a change in the number of script lines marks the script modified. For example, 10 lines
    // before and 13 after counts as a change, while 10 and 10 does not.
    const bool added = sender.Script.ScriptLines != nullptr && Script.ScriptLines != nullptr &&
                       sender.Script.ScriptLines->size() != Script.ScriptLines->size();
    // The editor takes over the player's script, recorded lines included.
    Script.Assign(sender.Script);
    if (added)
        Modified = true;
    ScriptMemo->setEnabled(true);
    // The shown section is reloaded together with its saved selection.
    SectionsTabControlChange();
}

void TKelDemoEditorForm::RestoreRecordingHandlers() {
    if (!RecordingHandlersInstalled)
        return;
    RecordingHandlersInstalled = false;
    if (DemonstrationModule == nullptr)
        return;
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    playback.OnStartRecording = std::move(SavedStartRecording);
    playback.OnStopRecording = std::move(SavedStopRecording);
}

void TKelDemoEditorForm::CmStop() {
    if (DemonstrationModule == nullptr)
        return;
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    // A player that is neither playing nor recording is left alone.
    if (playback.IsPlaying())
        playback.Stop();
    else if (playback.IsRecording())
        playback.StopRecording();
}

void TKelDemoEditorForm::MessageToolButtonClick(bool checked) {
    if (DemonstrationModule != nullptr)
        DemonstrationModule->Playback().ShowMessages = checked;
}

void TKelDemoEditorForm::MessageComboBoxChange(const QString& text) {
    // Each change of the text is written to the module at once.
    if (DemonstrationModule != nullptr)
        DemonstrationModule->ClickMessage = text.toStdString();
}

void TKelDemoEditorForm::UpdateControls() {
    const TKelDemoPlayback* playback =
        DemonstrationModule != nullptr ? &DemonstrationModule->Playback() : nullptr;
    // Having no player counts as busy, which disables Play and Record. Stop needs a player that is
    // busy.
    const bool busy = playback == nullptr || playback->IsPlaying() || playback->IsRecording();
    for (QAction* item : {PlayToolButton, PlayMenuItem, RecordToolButton, RecordMenuItem})
        item->setEnabled(!busy);
    for (QAction* item : {StopToolButton, StopMenuItem})
        item->setEnabled(playback != nullptr && busy);
    // Delete Language follows the same rule as CmDeleteLanguage: only tabs after the second can be
    // deleted.
    DeleteLanguageMenuItem->setEnabled(SectionsTabControl->currentIndex() > 1);
    const bool showMessages = playback != nullptr && playback->ShowMessages;
    MessageToolButton->setEnabled(playback != nullptr);
    MessageToolButton->setChecked(showMessages);
    // The message text can be edited only while messages are shown.
    MessageComboBox->setEnabled(showMessages);
}
