#include "editor/KelGraphicsEditor.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "core/KelLocalizer.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "core/KelStringNumbers.h"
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
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TKelGraphicsEditor* GraphicsEditor = nullptr;

namespace {

// {E1195915-FFAE-4A56-B331-F4567336FF25}
constexpr TGuid SectionGuid{
    0xE1195915, 0xFFAE, 0x4A56, {0xB3, 0x31, 0xF4, 0x56, 0x73, 0x36, 0xFF, 0x25}};

void SetHint(QAction* button, const QString& text) {
    button->setText(text);
    button->setToolTip(text);
}

} // namespace

TKelGraphicsEditor::TKelGraphicsEditor() : Formats(std::make_unique<TKelGraphicsFormats>()) {
    MainForm->OnDropFile = [this](const QString& fileName) { OpenFile(fileName); };

    MainForm->CreateToolButton(StandardToolbar, nullptr, SaveToolButton, LocalText(2104),
                               MainForm->GetImageIndex(QStringLiteral("PrevImage")), this,
                               &TKelGraphicsEditor::PrevImageClick, PrevImageButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, SaveToolButton, LocalText(2105),
                               MainForm->GetImageIndex(QStringLiteral("NextImage")), this,
                               &TKelGraphicsEditor::NextImageClick, NextImageButton);

    ZoomMenuSeparator = MainForm->CreateSeparatorItem(MainForm->ViewMenuItem,
                                                      MainForm->ToolbarsMenuItem->menuAction());
    ZoomToolbarSeparator = StandardToolbar->addSeparator();

    const int zoomInGlyph = MainForm->GetImageIndex(QStringLiteral("ZoomIn"));
    const int zoomOutGlyph = MainForm->GetImageIndex(QStringLiteral("ZoomOut"));
    const int actualSizeGlyph = MainForm->GetImageIndex(QStringLiteral("ActualSize"));
    const int bestFitGlyph = MainForm->GetImageIndex(QStringLiteral("BestFit"));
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
    ActualSizeMenuItem =
        MainForm->CreateCommandItem(LocalText(166), {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_0)},
                                    this, &TKelGraphicsEditor::ActualSizeClick, actualSizeGlyph,
                                    MainForm->ViewMenuItem, ZoomMenuSeparator);
    ScaleToBestFitMenuItem =
        MainForm->CreateCommandItem(LocalText(178), {}, this, &TKelGraphicsEditor::BestFitClick,
                                    bestFitGlyph, MainForm->ViewMenuItem, ZoomMenuSeparator);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(98), zoomInGlyph, this,
                               &TKelGraphicsEditor::ZoomInClick, ZoomInButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(99), zoomOutGlyph, this,
                               &TKelGraphicsEditor::ZoomOutClick, ZoomOutButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(166), actualSizeGlyph,
                               this, &TKelGraphicsEditor::ActualSizeClick, ActualSizeButton);
    MainForm->CreateToolButton(StandardToolbar, nullptr, nullptr, LocalText(178), bestFitGlyph,
                               this, &TKelGraphicsEditor::BestFitClick, ScaleToBestFitButton);

    CreateStatusPanels();
    CreateEmptyHint();
    ScreenCursors().Register(HandCursor, QCursor(Qt::OpenHandCursor));
    KelApplication()->CreateModule<TKelScrollTool>();
}

TKelGraphicsEditor::~TKelGraphicsEditor() {
    // The documents' views go before the formats their documents use.
    Documents.clear();
    if (MainForm != nullptr)
        MainForm->OnDropFile = nullptr;
    if (GraphicsEditor == this)
        GraphicsEditor = nullptr;
}

void TKelGraphicsEditor::CreateStatusPanels() {
    QStatusBar& bar = *MainForm->statusBar();
    const int h = MainForm->fontMetrics().height();
    // Label and value panels in pairs; sizes in character heights.
    struct TPanel {
        const char* Label;
        double LabelSize;
        QLabel** Value;
        double ValueSize;
    };
    const TPanel panels[] = {
        {"X:", 2, &XStatusPanel, 4},   {"Y:", 1.5, &YStatusPanel, 5}, {"W:", 2, &WStatusPanel, 4},
        {"H:", 1.5, &HStatusPanel, 5}, {"R:", 1.5, &RStatusPanel, 4}, {"G:", 1.5, &GStatusPanel, 4},
        {"B:", 1.5, &BStatusPanel, 5},
    };
    for (const TPanel& panel : panels) {
        auto* label = new QLabel(QString::fromLatin1(panel.Label), &bar);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(static_cast<int>(std::lround(panel.LabelSize * h)));
        bar.addWidget(label);
        auto* value = new QLabel(&bar);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setFixedWidth(static_cast<int>(std::lround(panel.ValueSize * h)));
        // The same sunken frame for every value, its text off the frame's
        // edge as far as the label's is off its value.
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setIndent(h / 4);
        label->setIndent(h / 4);
        bar.addWidget(value);
        *panel.Value = value;
    }
}

void TKelGraphicsEditor::CreateEmptyHint() {
    QWidget& workspace = *MainForm->centralWidget();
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
    font.setPointSizeF(font.pointSizeF() * 1.25);
    EmptyHint->setFont(font);
    workspace.layout()->addWidget(EmptyHint);
}

std::unique_ptr<TKelDocument> TKelGraphicsEditor::CreateDocument() {
    return std::make_unique<TKelGraphicsDocument>();
}

std::unique_ptr<IKelDocumentView> TKelGraphicsEditor::CreateView(TKelDocument& document) {
    auto* graphics = dynamic_cast<TKelGraphicsDocument*>(&document);
    if (graphics == nullptr)
        return nullptr;
    return std::make_unique<TKelGraphicsView>(*graphics, this);
}

bool TKelGraphicsEditor::AskJpegQuality(int& quality, bool lossless) {
    // The save may have put up the busy cursor; the question wants the arrow.
    const TKelCursorOverride arrow(Qt::ArrowCursor);
    TKelJPEGOptionsForm form(MainForm);
    form.SetQuality(quality);
    form.SetLossless(lossless);
    if (form.exec() != QDialog::Accepted)
        return false;
    quality = form.GetQuality();
    return true;
}

TKelGraphicsDocument* TKelGraphicsEditor::CurrentGraphicsDocument() const {
    return dynamic_cast<TKelGraphicsDocument*>(CurrentDocument());
}

TKelGraphicsView* TKelGraphicsEditor::CurrentGraphicsView() const {
    return dynamic_cast<TKelGraphicsView*>(GetCurrentView());
}

void TKelGraphicsEditor::ActivateDocument(TKelDocument& document) {
    if (document.FormatId == ExchangeFormatId)
        EnterCompanionMode(true);
    TKelEditor::ActivateDocument(document);
}

void TKelGraphicsEditor::SelectDocument(TKelDocument& document) {
    ActivateDocument(document);
}

void TKelGraphicsEditor::UpdateCaption() {
    if (CompanionMode && MainForm != nullptr)
        MainForm->setWindowTitle(KelApplication()->GetTitle() + QStringLiteral("[*]"));
    else
        TKelEditor::UpdateCaption();
}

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
    if (!TKelEditor::AttachDocumentView(document, view))
        return false;
    auto* graphicsView = dynamic_cast<TKelGraphicsView*>(view);
    auto* graphics = dynamic_cast<TKelGraphicsDocument*>(&document);
    if (graphicsView == nullptr || graphics == nullptr)
        return false;
    // Zooming with Ctrl and the wheel, as image viewers on Linux do; the
    // plain wheel scrolls.
    graphicsView->OnMouseWheel = [this](int step, const TKelShiftState& shift, const TPoint&) {
        if (!(shift.Keys & Qt::ControlModifier))
            return false;
        if (step > 0)
            ZoomInClick();
        else
            ZoomOutClick();
        return true;
    };
    for (IKelEditorTool* tool : Tools())
        tool->CreateControl(*graphicsView);
    // The view is new: its extent and the W and H panels follow the image.
    graphics->ImageSizeChanged();
    FitImageToView(*graphics, *graphicsView);
    if (ActiveTool != nullptr)
        ActiveTool->Activate();
    graphicsView->DocumentView->SetVisible(true);
    return true;
}

bool TKelGraphicsEditor::OpenFile(const QString& fileName, TKelDocument** document) {
    TKelDocument* opened = nullptr;
    if (!TKelEditor::OpenFile(fileName, &opened))
        return false;
    if (TKelGraphicsView* view = CurrentGraphicsView()) {
        ScanFolder(opened->FileName);
        if (TKelGraphicsDocument* graphics = CurrentGraphicsDocument())
            FitImageToView(*graphics, *view);
    }
    if (document != nullptr)
        *document = opened;
    return true;
}

void TKelGraphicsEditor::AddToRecentFiles(TKelDocument& document) {
    if (!CompanionMode)
        TKelEditor::AddToRecentFiles(document);
}

bool TKelGraphicsEditor::SaveAsWithDialog(TKelDocument& document) {
    if (!CompanionMode)
        return TKelEditor::SaveAsWithDialog(document);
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
    KelApplication()->ExitCode = 0;
    return true;
}

TKelSaveChangesAnswer TKelGraphicsEditor::AskSaveChanges(const std::string& title) {
    return TKelEditor::AskSaveChanges(CompanionMode ? GetLocalString(TheImageString) : title);
}

void TKelGraphicsEditor::EnterCompanionMode(bool flag) {
    if (CompanionMode)
        return;
    TKelApplication& application = *KelApplication();
    application.SetTitle(application.GetTitle() + QStringLiteral(" Plug-in"));
    PrevImageButton->setVisible(false);
    NextImageButton->setVisible(false);
    MainForm->FileMenuItem->menuAction()->setVisible(false);
    StandardToolbar->addSeparator();
    OkButton = StandardToolbar->addAction(LocalText(OkString), this, &TKelGraphicsEditor::OkClick);
    CancelButton =
        StandardToolbar->addAction(LocalText(CancelString), this, &TKelGraphicsEditor::CancelClick);
    TKelEditor::EnterCompanionMode(flag);
}

bool TKelGraphicsEditor::CanUndo() const {
    const TKelGraphicsDocument* document = CurrentGraphicsDocument();
    return TKelEditor::CanUndo() && (document == nullptr || !document->ToolEditActive);
}

bool TKelGraphicsEditor::CanRedo() const {
    const TKelGraphicsDocument* document = CurrentGraphicsDocument();
    return TKelEditor::CanRedo() && (document == nullptr || !document->ToolEditActive);
}

void TKelGraphicsEditor::Undo() {
    TKelGraphicsDocument* document = CurrentGraphicsDocument();
    if (document == nullptr)
        return;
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

void TKelGraphicsEditor::SetActiveTool(IKelEditorTool* tool) {
    if (ActiveTool != nullptr)
        ActiveTool->Deactivate();
    if (tool != nullptr)
        tool->Activate();
    ActiveTool = tool;
}

void TKelGraphicsEditor::NextImageClick() {
    if (!FolderImages.empty() && FolderIndex + 1 < static_cast<int>(FolderImages.size()))
        OpenFolderImage(FolderIndex + 1);
}

void TKelGraphicsEditor::PrevImageClick() {
    if (!FolderImages.empty() && FolderIndex > 0)
        OpenFolderImage(FolderIndex - 1);
}

void TKelGraphicsEditor::OpenFolderImage(int index) {
    // A successful open lists the folder again and finds its own index; a
    // failed one leaves the index at the photo that stays open.
    OpenFile(DisplayNameOf(FolderImages[static_cast<size_t>(index)]));
}

void TKelGraphicsEditor::RemoveDocument(TKelDocument& document) {
    TKelEditor::RemoveDocument(document);
    if (!Documents.empty())
        return;
    // Nothing may keep showing the picture that has gone.
    for (QLabel* panel : {XStatusPanel, YStatusPanel, WStatusPanel, HStatusPanel, RStatusPanel,
                          GStatusPanel, BStatusPanel})
        panel->clear();
    for (IKelEditorTool* tool : Tools())
        tool->NoDocument();
    EmptyHint->show();
}

void TKelGraphicsEditor::SetZoom(const TKelZoom& zoom) {
    if (TKelGraphicsView* view = CurrentGraphicsView())
        view->SetZoom(zoom.Numerator, zoom.Denominator);
}

void TKelGraphicsEditor::ZoomInClick() {
    if (const TKelGraphicsView* view = CurrentGraphicsView())
        SetZoom(ZoomInStep([view](const TKelZoom& step) {
            return view->CompareZoom(step.Numerator, step.Denominator);
        }));
}

void TKelGraphicsEditor::ZoomOutClick() {
    if (const TKelGraphicsView* view = CurrentGraphicsView())
        SetZoom(ZoomOutStep([view](const TKelZoom& step) {
            return view->CompareZoom(step.Numerator, step.Denominator);
        }));
}

void TKelGraphicsEditor::ActualSizeClick() {
    SetZoom(TKelZoom{1, 1});
}

void TKelGraphicsEditor::BestFitClick() {
    if (TKelGraphicsView* view = CurrentGraphicsView())
        ScaleToBestFit(*view);
}

void TKelGraphicsEditor::ScaleToBestFit(TKelGraphicsView& view) {
    const TKelGraphicsDocument& document = view.Document;
    TKelZoom zoom;
    if (BestFitZoom(view.width(), view.height(), document.Image.Width(), document.Image.Height(),
                    zoom))
        view.SetZoom(zoom.Numerator, zoom.Denominator);
}

void TKelGraphicsEditor::FitImageToView(TKelGraphicsDocument& document, TKelGraphicsView& view) {
    TKelZoom zoom;
    if (FitZoom(view.width(), view.height(), document.Image.Width(), document.Image.Height(), zoom))
        view.SetZoom(zoom.Numerator, zoom.Denominator);
}

void TKelGraphicsEditor::RefitView() {
    TKelGraphicsDocument* document = CurrentGraphicsDocument();
    TKelGraphicsView* view = CurrentGraphicsView();
    if (document != nullptr && view != nullptr)
        FitImageToView(*document, *view);
}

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
    if (folder.empty())
        return;
    FolderImages = ListFolderImages(folder);
    const auto at = std::find(FolderImages.begin(), FolderImages.end(), fileName);
    FolderIndex = at != FolderImages.end() ? static_cast<int>(at - FolderImages.begin()) : -1;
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

void TKelGraphicsEditor::OkClick() {
    TKelGraphicsDocument* document = CurrentGraphicsDocument();
    if (document == nullptr)
        return;
    document->EndToolEdit(this);
    if (!SaveAsWithDialog(*document))
        return;
    MainForm->close();
}

void TKelGraphicsEditor::CancelClick() {
    if (TKelGraphicsDocument* document = CurrentGraphicsDocument()) {
        document->EndToolEdit(this);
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
    SetHint(PrevImageButton, LocalText(2104));
    SetHint(NextImageButton, LocalText(2105));
    if (OkButton != nullptr) {
        OkButton->setText(LocalText(OkString));
        CancelButton->setText(LocalText(CancelString));
    }
}

void TKelGraphicsEditor::UpdateControls() {
    TKelEditor::UpdateControls();
    const bool hasDocument = SaveAsMenuItem->isEnabled();
    for (QAction* item :
         {ZoomInMenuItem, ZoomOutMenuItem, ActualSizeMenuItem, ScaleToBestFitMenuItem, ZoomInButton,
          ZoomOutButton, ActualSizeButton, ScaleToBestFitButton})
        item->setEnabled(hasDocument);
    const int count = static_cast<int>(FolderImages.size());
    PrevImageButton->setEnabled(count > 0 && FolderIndex > 0);
    NextImageButton->setEnabled(count > 0 && FolderIndex < count - 1);
}

void TKelGraphicsEditor::LoadSettings(TKelSDFReader& reader) {
    TKelEditor::LoadSettings(reader);
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    int32_t quality = Formats->JPEGQuality;
    if (reader.ReadInteger(1, quality))
        Formats->JPEGQuality = std::clamp(quality, 0, 100);
    reader.LeaveNode();
}

void TKelGraphicsEditor::SaveSettings(TKelSDFWriter& writer) {
    TKelEditor::SaveSettings(writer);
    writer.WriteGuidNode(1, SectionGuid);
    writer.WriteInteger(1, Formats->JPEGQuality);
    writer.EndNode();
}
