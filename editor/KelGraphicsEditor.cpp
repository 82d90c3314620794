/*
 * Runs the image editor on top of TKelEditor: it adds the zoom and folder-browsing commands, the
 * status panels and the empty-workspace hint, and it fits every newly attached view to its image.
 * The registered tools get a control in each view, and the active one is switched off and on
 * around undo, redo and view creation. Opening an exchange-format document puts the editor into
 * companion mode, where OK writes the picture back in place and Cancel discards it. FolderImages
 * and FolderIndex track the opened file's place in its folder. Demo scripts are played through
 * ExecuteDemoCommand and LocateDemoTarget, and user actions are recorded as script lines.
 */
#include "editor/KelGraphicsEditor.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "core/KelAsciiCase.h"
#include "core/KelLocalizer.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "core/KelStringNumbers.h"
#include "demo/KelDemoPoints.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptAction.h"
#include "editor/KelCursorOverride.h"
#include "editor/KelEditorTool.h"
#include "editor/KelFileNames.h"
#include "editor/KelFolderImages.h"
#include "editor/KelJPEGOptions.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelScrollTool.h"
#include "view/KelGraphicDocumentView.h"
#include "view/KelGraphicsView.h"
#include "view/KelScreenCursors.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

// The destructor clears this only while it still points at the editor being destroyed.
TKelGraphicsEditor* GraphicsEditor = nullptr;

namespace {

// {E1195915-FFAE-4A56-B331-F4567336FF25}
constexpr TGuid SectionGuid{
    0xE1195915, 0xFFAE, 0x4A56, {0xB3, 0x31, 0xF4, 0x56, 0x73, 0x36, 0xFF, 0x25}};

// The text and the tooltip get the same string, so a toolbar button's hover hint follows the
// language too.
void SetHint(QAction* button, const QString& text) {
    button->setText(text);
    button->setToolTip(text);
}

// Arguments first to first + count - 1 are there and are numbers, and there
// are no more.
bool HasNumbersOnly(const TKelDemoScriptParams& params, int first, int count) {
    // The count must match exactly: with first 1 and count 2 there must be exactly three
    // arguments, and a fourth rejects them all.
    if (params.Count() != first + count)
        return false;
    for (int i = first; i < first + count; ++i)
        if (!IsDemoNumber(params.GetValue(i)))
            return false;
    return true;
}

// The middle of the device pixels that show the image pixel, so the point
// maps back to the same pixel at any zoom (at 1:1 it is the pixel itself);
// where none shows it (zoomed out), where the pixel starts.
TPoint DevicePointOfPixel(const TKelMapMode& mapMode, const TPoint& pixel) {
    // Each axis starts from the mapped start of the pixel and is then refined on its own.
    TPoint device = mapMode.LogicalToDevice(pixel);
    for (const bool across : {true, false}) {
        int32_t& axis = across ? device.X : device.Y;
        const int32_t wanted = across ? pixel.X : pixel.Y;
        // Tells whether the device coordinate maps back to the wanted pixel; a value that clamping
        // to int32 had to change never counts.
        const auto shows = [&](int64_t at) {
            const auto value = static_cast<int32_t>(std::clamp<int64_t>(
                at, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
            const TPoint logical =
                mapMode.DeviceToLogical(across ? TPoint{value, 0} : TPoint{0, value});
            return (across ? logical.X : logical.Y) == wanted && value == at;
        };
        // The scroll origins may put the pixel's first device pixel one off.
        int64_t low = static_cast<int64_t>(axis) - 2;
        while (low <= axis + 2 && !shows(low))
            ++low;
        // If none of them shows the pixel, the axis keeps its LogicalToDevice value.
        if (low > axis + 2)
            continue;
        // No zoom shows a pixel wider than this.
        int64_t high = low;
        // The span grows while the next device coordinate still maps to the same pixel, for at
        // most 256 steps.
        while (high - low < 256 && shows(high + 1))
            ++high;
        // The middle rounds down: if pixel 3 shows on device 12 to 15, low is 12, high is 15, and
        // the point is 13.
        axis = static_cast<int32_t>(low + (high - low) / 2);
    }
    return device;
}

// Callers first check that the argument is a number with IsDemoNumber or HasNumbersOnly.
int DemoInteger(const TKelDemoScriptParams& params, int index) {
    return RoundDemoNumber(DemoNumber(params.GetValue(index)));
}

} // namespace

// A dropped file goes through the same OpenFile as the menu, so it also lists its folder and fits
// the view.
TKelGraphicsEditor::TKelGraphicsEditor() : Formats(std::make_unique<TKelGraphicsFormats>()) {
    MainForm->OnDropFile = [this](const QString& fileName) { OpenFile(fileName); };

    // The browse buttons are kept in PrevImageButton and NextImageButton: companion mode hides
    // them, and UpdateControls enables them from FolderIndex.
    MainForm->CreateToolButton(StandardToolbar, nullptr, SaveToolButton, LocalText(2104),
                               MainForm->GetImageIndex(QStringLiteral("PrevImage")), this,
                               &TKelGraphicsEditor::PrevImageClick, PrevImageButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, SaveToolButton, LocalText(2105),
                               MainForm->GetImageIndex(QStringLiteral("NextImage")), this,
                               &TKelGraphicsEditor::NextImageClick, NextImageButton);

    // The four zoom items below are placed at this separator in the View menu.
    ZoomMenuSeparator = MainForm->CreateSeparatorItem(MainForm->ViewMenuItem,
                                                      MainForm->ToolbarsMenuItem->menuAction());
    ZoomToolbarSeparator = StandardToolbar->addSeparator();

    const int zoomInGlyph = MainForm->GetImageIndex(QStringLiteral("ZoomIn"));
    const int zoomOutGlyph = MainForm->GetImageIndex(QStringLiteral("ZoomOut"));
    const int actualSizeGlyph = MainForm->GetImageIndex(QStringLiteral("ActualSize"));
    const int bestFitGlyph = MainForm->GetImageIndex(QStringLiteral("BestFit"));
    // Zoom in takes both the keypad Ctrl+Plus and the platform's standard zoom-in keys; zoom out
    // below does the same with Minus.
    ZoomInMenuItem = MainForm->CreateCommandItem(
        LocalText(98),
        TMainForm::ShortcutWithStandard(
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)),
            QKeySequence::ZoomIn),
        this, &TKelGraphicsEditor::ZoomInClick, zoomInGlyph, MainForm->ViewMenuItem,
        ZoomMenuSeparator);
    ZoomOutMenuItem = MainForm->CreateCommandItem(
        LocalText(99),
        TMainForm::ShortcutWithStandard(
            QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)),
            QKeySequence::ZoomOut),
        this, &TKelGraphicsEditor::ZoomOutClick, zoomOutGlyph, MainForm->ViewMenuItem,
        ZoomMenuSeparator);
    // Actual size uses Ctrl+Alt+0; best fit gets no shortcut.
    ActualSizeMenuItem =
        MainForm->CreateCommandItem(LocalText(166), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0)},
                                    this, &TKelGraphicsEditor::ActualSizeClick, actualSizeGlyph,
                                    MainForm->ViewMenuItem, ZoomMenuSeparator);
    ScaleToBestFitMenuItem =
        MainForm->CreateCommandItem(LocalText(178), {}, this, &TKelGraphicsEditor::BestFitClick,
                                    bestFitGlyph, MainForm->ViewMenuItem, ZoomMenuSeparator);
    // The toolbar buttons reuse the menu items' texts and glyphs, so Localize has to set both.
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(98), zoomInGlyph, this,
                               &TKelGraphicsEditor::ZoomInClick, ZoomInButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(99), zoomOutGlyph, this,
                               &TKelGraphicsEditor::ZoomOutClick, ZoomOutButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(166), actualSizeGlyph,
                               this, &TKelGraphicsEditor::ActualSizeClick, ActualSizeButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(178), bestFitGlyph,
                               this, &TKelGraphicsEditor::BestFitClick, ScaleToBestFitButton);

    // These must exist before any view attaches, since AttachDocumentView and RemoveDocument use
    // the panels and the hint.
    CreateStatusPanels();
    CreateEmptyHint();
    ScreenCursors().Register(HandCursor, QCursor(Qt::OpenHandCursor));
    // The scroll tool is created as an application module, so it is found by Tools() among the
    // components.
    KelApplication()->CreateModule<TKelScrollTool>();
}

TKelGraphicsEditor::~TKelGraphicsEditor() {
    // The documents' views go before the formats their documents use.
    Documents.clear();
    // The main form may already be gone; otherwise it must stop calling into this editor for
    // dropped files.
    if (MainForm != nullptr)
        MainForm->OnDropFile = nullptr;
    if (GraphicsEditor == this)
        GraphicsEditor = nullptr;
}

// Builds eight label-and-value pairs in the status bar and stores each value label through its
// TPanel pointer.
void TKelGraphicsEditor::CreateStatusPanels() {
    QStatusBar& bar = *MainForm->statusBar();
    // Widths scale with the font: with h = 16, the X label gets 2 × 16 = 32 pixels and its value 4
    // × 16 = 64.
    const int h = MainForm->fontMetrics().height();
    // Label and value panels in pairs; sizes in character heights.
    struct TPanel {
        const char* Label;
        double LabelSize;
        QLabel** Value;
        double ValueSize;
    };
    // The zoom's label is a word: as wide as the language's word is.
    const TPanel panels[] = {
        {"X:", 2, &XStatusPanel, 4},   {"Y:", 1.5, &YStatusPanel, 5},
        {"W:", 2, &WStatusPanel, 4},   {"H:", 1.5, &HStatusPanel, 5},
        {"R:", 1.5, &RStatusPanel, 4}, {"G:", 1.5, &GStatusPanel, 4},
        {"B:", 1.5, &BStatusPanel, 5}, {nullptr, 0, &ZoomStatusPanel, 3.5},
    };
    for (const TPanel& panel : panels) {
        auto* label = new QLabel(&bar);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (panel.Label != nullptr) {
            label->setText(QString::fromLatin1(panel.Label));
            label->setFixedWidth(static_cast<int>(std::lround(panel.LabelSize * h)));
        } else {
            // The zoom label gets no fixed width and its text only after the loop, from
            // ZoomLabelString.
            ZoomStatusLabel = label;
        }
        bar.addWidget(label);
        auto* value = new QLabel(&bar);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setFixedWidth(static_cast<int>(std::lround(panel.ValueSize * h)));
        // The same sunken frame for every value, its text off the frame's
        // edge as far as the label's is off its value.
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Both indents are a quarter of the character height, so the gaps stay the same at any
        // font size.
        value->setIndent(h / 4);
        label->setIndent(h / 4);
        bar.addWidget(value);
        *panel.Value = value;
    }
    ZoomStatusLabel->setText(LocalText(ZoomLabelString) + QLatin1Char(':'));
}

void TKelGraphicsEditor::CreateEmptyHint() {
    QWidget& workspace = *MainForm->centralWidget();
    // A zero-margin vertical layout is made only when the workspace has none, so the hint can fill
    // it.
    if (workspace.layout() == nullptr) {
        auto* layout = new QVBoxLayout(&workspace);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    EmptyHint = new QLabel(LocalText(3020), &workspace);
    EmptyHint->setAlignment(Qt::AlignCenter);
    EmptyHint->setWordWrap(true);
    // Light on the workspace's dark background.
    EmptyHint->setForegroundRole(QPalette::Light);
    QFont font = EmptyHint->font();
    // The hint's text is a quarter larger than the workspace font.
    font.setPointSizeF(font.pointSizeF() * 1.25);
    EmptyHint->setFont(font);
    workspace.layout()->addWidget(EmptyHint);
}

std::unique_ptr<TKelDocument> TKelGraphicsEditor::CreateDocument() {
    return std::make_unique<TKelGraphicsDocument>();
}

// Returns null for a document that is not a graphics document.
std::unique_ptr<IKelDocumentView> TKelGraphicsEditor::CreateView(TKelDocument& document) {
    auto* graphics = dynamic_cast<TKelGraphicsDocument*>(&document);
    if (graphics == nullptr)
        return nullptr;
    return std::make_unique<TKelGraphicsView>(*graphics, this);
}

// Returns false on cancel, leaving quality and choice as they came in. Lossless is only shown to
// the user, while quality and Trim are read back, Trim even when no trim was offered.
bool TKelGraphicsEditor::AskJpegQuality(int& quality, TKelJpegSaveChoice& choice) {
    // The save may have put up the busy cursor; the question wants the arrow.
    const TKelCursorOverride arrow(Qt::ArrowCursor);
    TKelJPEGOptionsForm form(MainForm);
    form.SetQuality(quality);
    form.SetLossless(choice.Lossless);
    if (choice.TrimOffered)
        form.OfferTrim(choice.TrimmedWidth, choice.TrimmedHeight, choice.Trim);
    if (form.exec() != QDialog::Accepted)
        return false;
    quality = form.GetQuality();
    choice.Trim = form.GetTrim();
    return true;
}

// Null when there is no current document or it is not a graphics document; CurrentGraphicsView
// below works the same way for views.
TKelGraphicsDocument* TKelGraphicsEditor::CurrentGraphicsDocument() const {
    return dynamic_cast<TKelGraphicsDocument*>(CurrentDocument());
}

TKelGraphicsView* TKelGraphicsEditor::CurrentGraphicsView() const {
    return dynamic_cast<TKelGraphicsView*>(GetCurrentView());
}

// An exchange-format document switches to companion mode before the base activates it;
// EnterCompanionMode ignores later calls.
void TKelGraphicsEditor::ActivateDocument(TKelDocument& document) {
    if (document.FormatId == ExchangeFormatId)
        EnterCompanionMode(true);
    TKelEditor::ActivateDocument(document);
}

// Selecting goes through ActivateDocument, so the companion check applies here too.
void TKelGraphicsEditor::SelectDocument(TKelDocument& document) {
    ActivateDocument(document);
}

// In companion mode the title leaves out the exchange file's name; "[*]" is where Qt shows the
// modified mark.
void TKelGraphicsEditor::UpdateCaption() {
    if (CompanionMode && MainForm != nullptr)
        MainForm->setWindowTitle(KelApplication()->GetTitle() + QStringLiteral("[*]"));
    else
        TKelEditor::UpdateCaption();
}

// Collected anew on each call, in component order; components that are not tools are skipped.
std::vector<IKelEditorTool*> TKelGraphicsEditor::Tools() {
    std::vector<IKelEditorTool*> tools;
    const TKelApplication& application = *KelApplication();
    for (int i = 0; i < application.GetComponentCount(); ++i) {
        if (auto* tool = dynamic_cast<IKelEditorTool*>(application.GetComponent(i)))
            tools.push_back(tool);
    }
    return tools;
}

bool TKelGraphicsEditor::AttachDocumentView(TKelDocument& document, IKelDocumentView*& view) {
    // Before the view takes its place: it gets the whole workspace.
    EmptyHint->hide();
    // When the base attaches a view that is not a graphics view, or the document is not a graphics
    // document, false is returned after the view is already attached.
    if (!TKelEditor::AttachDocumentView(document, view))
        return false;
    auto* graphicsView = dynamic_cast<TKelGraphicsView*>(view);
    auto* graphics = dynamic_cast<TKelGraphicsDocument*>(&document);
    if (graphicsView == nullptr || graphics == nullptr)
        return false;
    // Zooming with Ctrl and the wheel, as image viewers on Linux do; the
    // plain wheel scrolls.
    graphicsView->OnMouseWheel = [this](int step, const TKelShiftState& shift, const TPoint&) {
        // Returning false lets the view scroll; a step of zero or below zooms out.
        if (!(shift.Keys & Qt::ControlModifier))
            return false;
        if (step > 0)
            ZoomInClick();
        else
            ZoomOutClick();
        return true;
    };
    // Every tool adds its control to each new view, active or not.
    for (IKelEditorTool* tool : Tools())
        tool->CreateControl(*graphicsView);
    // The view is new: its extent and the W and H panels follow the image.
    graphics->ImageSizeChanged();
    FitImageToView(*graphics, *graphicsView);
    // The active tool is activated again so its control on the new view takes input as well.
    if (ActiveTool != nullptr)
        ActiveTool->Activate();
    graphicsView->DocumentView->SetVisible(true);
    return true;
}

// The out parameter is set only when the open succeeds.
bool TKelGraphicsEditor::OpenFile(const QString& fileName, TKelDocument** document) {
    TKelDocument* opened = nullptr;
    if (!TKelEditor::OpenFile(fileName, &opened))
        return false;
    // Folder scan, fit and demo recording happen only when the current view is a graphics view.
    if (TKelGraphicsView* view = CurrentGraphicsView()) {
        // The document's byte-form name is scanned, so it matches ListFolderImages entries byte
        // for byte.
        ScanFolder(opened->FileName);
        if (TKelGraphicsDocument* graphics = CurrentGraphicsDocument())
            FitImageToView(*graphics, *view);
        // Records the file name and view size, for example ImageOpen "a.jpg", 800, 600, which
        // DemoImageOpen reads back.
        RecordDemoClick("Open", "Open Image",
                        "ImageOpen \"" +
                            std::filesystem::path(opened->FileName).filename().string() + "\", " +
                            std::to_string(view->width()) + ", " + std::to_string(view->height()));
    }
    if (document != nullptr)
        *document = opened;
    return true;
}

void TKelGraphicsEditor::AddToRecentFiles(TKelDocument& document) {
    // Demo opens clear RememberOpenedFiles, so they stay off the recent list, and so does every
    // file in companion mode.
    if (!CompanionMode && RememberOpenedFiles)
        TKelEditor::AddToRecentFiles(document);
}

// Companion mode shows no dialog: an exchange document is written in place, and any other document
// is refused.
bool TKelGraphicsEditor::SaveAsWithDialog(TKelDocument& document) {
    if (!CompanionMode)
        return TKelEditor::SaveAsWithDialog(document);
    // Only the host's picture goes back, into its own exchange file.
    if (document.FormatId != ExchangeFormatId)
        return false;
    bool saved = false;
    {
        const TKelCursorOverride wait;
        saved = document.Save();
    }
    // The host must never take an unwritten file for the edited image.
    if (!saved) {
        ReportSaveFailure(DisplayNameOf(document.FileName));
        return false;
    }
    // The exit code is set to zero only after the write succeeded.
    KelApplication()->ExitCode = 0;
    return true;
}

TKelSaveChangesAnswer TKelGraphicsEditor::AskSaveChanges(const std::string& title) {
    // In companion mode the prompt names the picture generically instead of the exchange file.
    return TKelEditor::AskSaveChanges(CompanionMode ? GetLocalString(TheImageString) : title);
}

// Runs once: a second call returns at once, before the flag reaches the base. It hides browsing,
// the File menu and drops, and adds OK and Cancel.
void TKelGraphicsEditor::EnterCompanionMode(bool flag) {
    if (CompanionMode)
        return;
    TKelApplication& application = *KelApplication();
    application.SetTitle(application.GetTitle() + QStringLiteral(" Plug-in"));
    PrevImageButton->setVisible(false);
    NextImageButton->setVisible(false);
    MainForm->FileMenuItem->menuAction()->setVisible(false);
    // Nothing may take the place of the host's picture.
    MainForm->OnDropFile = nullptr;
    StandardToolbar->addSeparator();
    // OkButton stays null outside companion mode; Localize tests it before renaming both buttons.
    OkButton = StandardToolbar->addAction(LocalText(OkString), this, &TKelGraphicsEditor::OkClick);
    CancelButton =
        StandardToolbar->addAction(LocalText(CancelString), this, &TKelGraphicsEditor::CancelClick);
    TKelEditor::EnterCompanionMode(flag);
}

bool TKelGraphicsEditor::CanUndo() const {
    const TKelGraphicsDocument* document = CurrentGraphicsDocument();
    // Undo is unavailable while a tool edit is in progress; with no graphics document the base
    // alone decides, and CanRedo below does the same.
    return TKelEditor::CanUndo() && (document == nullptr || !document->ToolEditActive);
}

bool TKelGraphicsEditor::CanRedo() const {
    const TKelGraphicsDocument* document = CurrentGraphicsDocument();
    return TKelEditor::CanRedo() && (document == nullptr || !document->ToolEditActive);
}

void TKelGraphicsEditor::Undo() {
    TKelGraphicsDocument* document = CurrentGraphicsDocument();
    // With no graphics document nothing happens, not even the base undo.
    if (document == nullptr)
        return;
    // The tool is switched off around the undo so it drops its state before the image changes and
    // picks up again afterwards; Redo below follows the same steps.
    IKelEditorTool* const tool = ActiveTool;
    SetActiveTool(nullptr);
    document->NotifyToolsBeforeUndo();
    TKelEditor::Undo();
    document->NotifyToolsAfterUndo();
    SetActiveTool(tool);
}

void TKelGraphicsEditor::Redo() {
    TKelGraphicsDocument* document = CurrentGraphicsDocument();
    if (document == nullptr)
        return;
    IKelEditorTool* const tool = ActiveTool;
    SetActiveTool(nullptr);
    document->NotifyToolsBeforeRedo();
    TKelEditor::Redo();
    document->NotifyToolsAfterRedo();
    SetActiveTool(tool);
}

// The old tool is deactivated before the new one is activated. Passing the active tool again
// restarts it, and null only deactivates.
void TKelGraphicsEditor::SetActiveTool(IKelEditorTool* tool) {
    if (ActiveTool != nullptr)
        ActiveTool->Deactivate();
    if (tool != nullptr)
        tool->Activate();
    ActiveTool = tool;
}

void TKelGraphicsEditor::NextImageClick() {
    // A FolderIndex of -1, when the file was not found in the list, makes Next open the first
    // image and leaves Prev disabled.
    if (!CompanionMode && !FolderImages.empty() &&
        FolderIndex + 1 < static_cast<int>(FolderImages.size()))
        OpenFolderImage(FolderIndex + 1);
}

void TKelGraphicsEditor::PrevImageClick() {
    if (!CompanionMode && !FolderImages.empty() && FolderIndex > 0)
        OpenFolderImage(FolderIndex - 1);
}

void TKelGraphicsEditor::OpenFolderImage(int index) {
    // A copy, because a successful OpenFile rescans the folder and replaces FolderImages.
    const std::string fileName = FolderImages[static_cast<size_t>(index)];
    // Back at the photo that stayed open: nothing to read, and its changes
    // stay.
    if (const TKelDocument* document = CurrentDocument();
        document != nullptr && document->FileName == fileName) {
        FolderIndex = index;
        return;
    }
    // A successful open lists the folder again and finds its own index. A
    // file that cannot be read has been named, and the photo that was open
    // stays; browsing goes on from that file, so the next press passes it.
    if (!OpenFile(DisplayNameOf(fileName)) && LastOpenUnreadable)
        FolderIndex = index;
}

void TKelGraphicsEditor::RemoveDocument(TKelDocument& document) {
    TKelEditor::RemoveDocument(document);
    // Panels, tools and the hint are reset only once the last document has gone.
    if (!Documents.empty())
        return;
    // Nothing may keep showing the picture that has gone.
    for (QLabel* panel : {XStatusPanel, YStatusPanel, WStatusPanel, HStatusPanel, RStatusPanel,
                          GStatusPanel, BStatusPanel, ZoomStatusPanel})
        panel->clear();
    for (IKelEditorTool* tool : Tools())
        tool->NoDocument();
    EmptyHint->show();
}

void TKelGraphicsEditor::SetZoom(const TKelZoom& zoom) {
    // Without a graphics view the zoom is ignored.
    if (TKelGraphicsView* view = CurrentGraphicsView())
        view->SetZoom(zoom.Numerator, zoom.Denominator);
}

void TKelGraphicsEditor::ZoomInClick() {
    // Each click is recorded before acting, with the script word its demo command uses.
    RecordDemoClick("ZoomIn", "Zoom In", "ZoomIn");
    if (const TKelGraphicsView* view = CurrentGraphicsView())
        SetZoom(ZoomInStep([view](const TKelZoom& step) {
            return view->CompareZoom(step.Numerator, step.Denominator);
        }));
}

void TKelGraphicsEditor::ZoomOutClick() {
    RecordDemoClick("ZoomOut", "Zoom Out", "ZoomOut");
    if (const TKelGraphicsView* view = CurrentGraphicsView())
        SetZoom(ZoomOutStep([view](const TKelZoom& step) {
            return view->CompareZoom(step.Numerator, step.Denominator);
        }));
}

void TKelGraphicsEditor::ActualSizeClick() {
    RecordDemoClick("ActualSize", "Actual Size", "ActualSize");
    SetZoom(TKelZoom{1, 1});
}

void TKelGraphicsEditor::BestFitClick() {
    RecordDemoClick("BestFit", "Best Fit", "BestFit");
    if (TKelGraphicsView* view = CurrentGraphicsView())
        ScaleToBestFit(*view);
}

// When BestFitZoom declines, the zoom stays as it was.
void TKelGraphicsEditor::ScaleToBestFit(TKelGraphicsView& view) {
    const TKelGraphicsDocument& document = view.Document;
    TKelZoom zoom;
    if (BestFitZoom(view.width(), view.height(), document.Image.Width(), document.Image.Height(),
                    zoom))
        view.SetZoom(zoom.Numerator, zoom.Denominator);
}

// FitZoom is the fit used on open and on attach; the view keeps its zoom when FitZoom declines.
void TKelGraphicsEditor::FitImageToView(TKelGraphicsDocument& document, TKelGraphicsView& view) {
    TKelZoom zoom;
    if (FitZoom(view.width(), view.height(), document.Image.Width(), document.Image.Height(), zoom))
        view.SetZoom(zoom.Numerator, zoom.Denominator);
}

// Called after the image changed from oldWidth × oldHeight; RefitZoom decides from the current
// zoom and both sizes whether to zoom, and with which value.
void TKelGraphicsEditor::KeepFitted(TKelGraphicsDocument& document, int oldWidth, int oldHeight) {
    auto* view = dynamic_cast<TKelGraphicsView*>(document.GetViewControl());
    if (view == nullptr)
        return;
    TKelZoom zoom;
    if (RefitZoom(
            [view](const TKelZoom& step) {
                return view->CompareZoom(step.Numerator, step.Denominator);
            },
            view->width(), view->height(), oldWidth, oldHeight, document.Image.Width(),
            document.Image.Height(), zoom))
        view->SetZoom(zoom.Numerator, zoom.Denominator);
}

// Fits again after a script has resized the window.
void TKelGraphicsEditor::RefitView() {
    TKelGraphicsDocument* document = CurrentGraphicsDocument();
    TKelGraphicsView* view = CurrentGraphicsView();
    if (document != nullptr && view != nullptr)
        FitImageToView(*document, *view);
}

// Only grows the window: each axis that grows is centred in the work area. With a work area 1920
// wide from x 0, a window 800 wide and a request of 1000, it gets width 1000 and left (1920 −
// 1000) / 2 = 460.
void TKelGraphicsEditor::SetMinWindowSize(int width, int height) {
    // No bigger than the work area: a script's numbers come from anywhere.
    const QRect work = MainForm->screen()->availableGeometry();
    width = std::min(width, work.width());
    height = std::min(height, work.height());
    QRect bounds = MainForm->geometry();
    if (bounds.width() < width) {
        bounds.setWidth(width);
        bounds.moveLeft(work.left() + (work.width() - width) / 2);
    }
    if (bounds.height() < height) {
        bounds.setHeight(height);
        bounds.moveTop(work.top() + (work.height() - height) / 2);
    }
    MainForm->setGeometry(bounds);
}

// The requested size is what the view should get; SizeMainWindowBounds derives the window from the
// current window and view sizes, within the work area. Rects are passed by edges, right being left
// plus width.
void TKelGraphicsEditor::SizeMainWindow(int width, int height) {
    const TKelGraphicsView* view = CurrentGraphicsView();
    if (view == nullptr)
        return;
    const QRect window = MainForm->geometry();
    const QRect work = MainForm->screen()->availableGeometry();
    const TRect bounds = SizeMainWindowBounds(
        Rect(window.left(), window.top(), window.left() + window.width(),
             window.top() + window.height()),
        view->width(), view->height(), width, height,
        Rect(work.left(), work.top(), work.left() + work.width(), work.top() + work.height()));
    MainForm->setGeometry(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TKelGraphicsEditor::ScanFolder(const std::string& fileName) {
    const std::string folder = FolderOf(fileName);
    // A name without '/' leaves the previous folder list and index untouched.
    if (folder.empty())
        return;
    FolderImages = ListFolderImages(folder);
    const auto at = std::find(FolderImages.begin(), FolderImages.end(), fileName);
    // -1 when the file is not in the list, for instance when its extension is not a browsing one.
    FolderIndex = at != FolderImages.end() ? static_cast<int>(at - FolderImages.begin()) : -1;
}

void TKelGraphicsEditor::DemoImageOpen(TKelDemoPlayback& playback,
                                       const TKelDemoScriptParams& params) {
    // The name is looked for first in ImagesFolder and otherwise used as given; an error from
    // exists counts as not found.
    const std::string name = playback.DecodeScriptText(DemoArgumentText(params.GetValue(0)));
    std::string path = name;
    std::error_code error;
    if (!name.empty() && std::filesystem::exists(ImagesFolder + name, error))
        path = ImagesFolder + name;
    TKelDocument* document = nullptr;
    bool opened = false;
    {
        // Failures are not reported and the file is not remembered while the script opens it; both
        // flags are put back afterwards.
        const bool report = std::exchange(ReportOpenFailures, false);
        const bool remember = std::exchange(RememberOpenedFiles, false);
        opened = !path.empty() && OpenFile(QString::fromStdString(path), &document);
        ReportOpenFailures = report;
        RememberOpenedFiles = remember;
    }
    if (!opened) {
        playback.ReportError("Cannot open the file.");
        return;
    }
    // The demo picture never prompts to save, and OkClick never writes it back.
    document->SkipSavePrompt = true;
    // The optional view size needs exactly two more numbers, as RecordDemoClick writes them in
    // OpenFile.
    if (HasNumbersOnly(params, 1, 2)) {
        SizeMainWindow(DemoInteger(params, 1), DemoInteger(params, 2));
        RefitView();
    }
}

void TKelGraphicsEditor::ExecuteDemoCommand(TKelDemoPlayback& playback, const std::string& command,
                                            const TKelDemoScriptParams& params,
                                            TKelDemoScriptUserAction& action, bool& handled) {
    if (command == "IMAGEOPEN") {
        DemoImageOpen(playback, params);
    } else if (command == "ZOOMIN") {
        ZoomInClick();
    } else if (command == "ZOOMOUT") {
        ZoomOutClick();
    } else if (command == "ACTUALSIZE") {
        ActualSizeClick();
    } else if (command == "BESTFIT") {
        BestFitClick();
    } else if (command == "SETMINWINDOWSIZE" || command == "SETMINVIEWSIZE") {
        // Without exactly two numbers nothing happens, yet the command still counts as handled.
        if (HasNumbersOnly(params, 0, 2)) {
            if (command == "SETMINWINDOWSIZE")
                SetMinWindowSize(DemoInteger(params, 0), DemoInteger(params, 1));
            else
                SizeMainWindow(DemoInteger(params, 0), DemoInteger(params, 1));
            RefitView();
        }
    } else {
        // The base sets handled itself for the commands it knows.
        TKelEditor::ExecuteDemoCommand(playback, command, params, action, handled);
        return;
    }
    handled = true;
}

void TKelGraphicsEditor::LocateDemoTarget(TKelDemoPlayback& playback,
                                          const TKelDemoScriptParams& params, TKelDemoPoint& point,
                                          bool& found) {
    // Target names are compared in upper case; when no target matches, found is left as it was.
    const std::string name = AsciiUpper(DemoArgumentText(params.GetValue(0)));
    if (name == "IMAGE") {
        const TKelGraphicsView* view = CurrentGraphicsView();
        if (view == nullptr || !IsDemoNumber(params.GetValue(1)) ||
            !IsDemoNumber(params.GetValue(2)))
            return;
        // IMAGE x y points at the image pixel x, y of the current view.
        const TPoint device = DevicePointOfPixel(
            view->MapMode(), TPoint{DemoInteger(params, 1), DemoInteger(params, 2)});
        // Device pixels are physical ones; the screen counts window pixels.
        const double scale = view->DeviceScale();
        const QPoint screen =
            view->mapToGlobal(QPointF(device.X / scale, device.Y / scale)).toPoint();
        point = {screen.x(), screen.y()};
        found = true;
        return;
    }
    // OPEN and OPENBUTTON both name the Open button.
    const std::pair<const char*, QAction*> buttons[] = {
        {"OPEN", OpenToolButton},         {"OPENBUTTON", OpenToolButton},
        {"ZOOMIN", ZoomInButton},         {"ZOOMOUT", ZoomOutButton},
        {"ACTUALSIZE", ActualSizeButton}, {"BESTFIT", ScaleToBestFitButton}};
    for (const auto& [word, button] : buttons) {
        if (name != word)
            continue;
        // A button no toolbar shows is still found; the point stays.
        GetDemoToolbarItemPoint(button, point);
        found = true;
        return;
    }
    TKelEditor::LocateDemoTarget(playback, params, point, found);
}

IKelScriptRecorder* TKelGraphicsEditor::GetRecorder() {
    // The editor serves as its own recorder only while recording; otherwise callers get null.
    return Recorder != nullptr && Recorder->IsRecording() ? this : nullptr;
}

void TKelGraphicsEditor::RecordLine(const std::string& line) {
    if (Recorder != nullptr && Recorder->IsRecording())
        Recorder->RecordLine(line);
}

bool TKelGraphicsEditor::ShowMessages() const {
    return Recorder != nullptr && Recorder->ShowMessages;
}

std::string TKelGraphicsEditor::ClickMessage() const {
    // Without the demonstration module, clicks are announced as "Click".
    return DemonstrationModule != nullptr ? DemonstrationModule->ClickMessage : "Click";
}

void TKelGraphicsEditor::ShowPointerStatus(const TPoint& imagePoint, int red, int green, int blue) {
    XStatusPanel->setText(QString::number(imagePoint.X));
    YStatusPanel->setText(QString::number(imagePoint.Y));
    RStatusPanel->setText(QString::number(red));
    GStatusPanel->setText(QString::number(green));
    BStatusPanel->setText(QString::number(blue));
}

void TKelGraphicsEditor::ShowImageSize(int width, int height) {
    WStatusPanel->setText(QString::number(width));
    HStatusPanel->setText(QString::number(height));
}

void TKelGraphicsEditor::ShowZoom(int32_t numerator, int32_t denominator) {
    // Shown as tenths divided by ten: 1500 gives "150%", and 125 gives "12.5%", with one decimal
    // only when the tenths are not whole.
    const int64_t tenths = ZoomPercentTenths(TKelZoom{numerator, denominator});
    // In the language's digits, and 1600 % without a thousands separator.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    ZoomStatusPanel->setText(
        locale.toString(static_cast<double>(tenths) / 10, 'f', tenths % 10 != 0 ? 1 : 0) +
        QLatin1Char('%'));
}

void TKelGraphicsEditor::OkClick() {
    TKelGraphicsDocument* document = CurrentGraphicsDocument();
    // A demonstration's picture is not the host's: it is never written back.
    if (document == nullptr || document->SkipSavePrompt || document->FormatId != ExchangeFormatId)
        return;
    document->EndToolEdit(this);
    // The window closes only after a successful write; a failed write keeps the editor open.
    if (!SaveAsWithDialog(*document))
        return;
    MainForm->close();
}

void TKelGraphicsEditor::CancelClick() {
    if (TKelGraphicsDocument* document = CurrentGraphicsDocument()) {
        document->EndToolEdit(this);
        // Marked saved so closing does not count the picture as changed.
        document->Saved = true;
    }
    MainForm->close();
}

void TKelGraphicsEditor::Localize() {
    TKelEditor::Localize();
    ZoomInMenuItem->setText(LocalText(98));
    ZoomOutMenuItem->setText(LocalText(99));
    ActualSizeMenuItem->setText(LocalText(166));
    ScaleToBestFitMenuItem->setText(LocalText(178));
    SetHint(ZoomInButton, LocalText(98));
    SetHint(ZoomOutButton, LocalText(99));
    SetHint(ActualSizeButton, LocalText(166));
    SetHint(ScaleToBestFitButton, LocalText(178));
    EmptyHint->setText(LocalText(3020));
    ZoomStatusLabel->setText(LocalText(ZoomLabelString) + QLatin1Char(':'));
    // In the new language's digits.
    if (const TKelGraphicsView* view = CurrentGraphicsView())
        ShowZoom(view->MapMode().DeviceExtentX, view->MapMode().LogicalExtentX);
    SetHint(PrevImageButton, LocalText(2104));
    SetHint(NextImageButton, LocalText(2105));
    // CancelButton is created together with OkButton, so the one test covers both.
    if (OkButton != nullptr) {
        OkButton->setText(LocalText(OkString));
        CancelButton->setText(LocalText(CancelString));
    }
}

void TKelGraphicsEditor::UpdateControls() {
    TKelEditor::UpdateControls();
    // Whether there is a document is taken from Save As, which the base has just enabled or
    // disabled.
    const bool hasDocument = SaveAsMenuItem->isEnabled();
    for (QAction* item :
         {ZoomInMenuItem, ZoomOutMenuItem, ActualSizeMenuItem, ScaleToBestFitMenuItem, ZoomInButton,
          ZoomOutButton, ActualSizeButton, ScaleToBestFitButton})
        item->setEnabled(hasDocument);
    // In companion mode browsing is off whatever the folder holds.
    const int count = CompanionMode ? 0 : static_cast<int>(FolderImages.size());
    PrevImageButton->setEnabled(count > 0 && FolderIndex > 0);
    NextImageButton->setEnabled(count > 0 && FolderIndex < count - 1);
}

void TKelGraphicsEditor::LoadSettings(TKelSDFReader& reader) {
    TKelEditor::LoadSettings(reader);
    // The section is found by its GUID; without it the defaults stay.
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    int32_t quality = Formats->JPEGQuality;
    // A missing value keeps the current quality, and a stored 150 becomes 100.
    if (reader.ReadInteger(1, quality))
        Formats->JPEGQuality = std::clamp(quality, 0, 100);
    reader.LeaveNode();
}

void TKelGraphicsEditor::SaveSettings(TKelSDFWriter& writer) {
    TKelEditor::SaveSettings(writer);
    // Writes the node and integer that LoadSettings looks for, under the same GUID.
    writer.WriteGuidNode(1, SectionGuid);
    writer.WriteInteger(1, Formats->JPEGQuality);
    writer.EndNode();
}
