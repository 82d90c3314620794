#include "tools/KelRotationTool.h"

#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "app/framework/KelToolPanel.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelProgressMeter.h"
#include "tools/KelRotationToolControl.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/logic/KelRotationToolCore.h"
#include "view/KelGraphicsToolControl.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStatusBar>

#include <stdexcept>

namespace {

// The tool's settings; written only by versions that have them, skipped by
// the others. {63CD2DEE-B687-48A3-A5D5-045A2B07943A}
constexpr TGuid SectionGuid{
    0x63CD2DEE, 0xB687, 0x48A3, {0xA5, 0xD5, 0x04, 0x5A, 0x2B, 0x07, 0x94, 0x3A}};
// Elements of the section.
constexpr uint32_t KeepAspectElement = 1;

// Width of the status bar's last panel, window pixels.
constexpr int ProgressPanelWidth = 200;

// Input that could start something while an execution runs.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

TKelRotationTool::TKelRotationTool() : RotationCore(std::make_unique<TKelRotationToolCore>(this)) {
    if (MainForm == nullptr || ToolPanel == nullptr || GraphicsEditor == nullptr)
        throw std::runtime_error(
            "The rotation tool needs the main window, the editor and the tool panel.");
    CreateButton(2300, QStringLiteral("Rotation"));
    ToolPanel->AddFrame(Frame);
    Frame->Tool = this;

    CommandWord = "RotationTool";
    ControlClass = [this](TKelGraphicsView& view) {
        TKelGraphicsToolControl::Create<TKelRotationToolControl>(*this, view);
    };

    ProgressBar = new QProgressBar(MainForm);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedWidth(ProgressPanelWidth);
    MainForm->statusBar()->addWidget(ProgressBar);
    ProgressMeter = std::make_unique<TProgressMeter>(*ProgressBar);
    ProgressMeter->Reset(0);
    QCoreApplication::instance()->installEventFilter(this);
}

TKelRotationTool::~TKelRotationTool() {
    QCoreApplication::instance()->removeEventFilter(this);
    // The panel keeps the frame and the window the bar a little longer.
    if (ToolPanel != nullptr && Frame != nullptr)
        Frame->Tool = nullptr;
    ProgressMeter.reset();
    delete ProgressBar.data();
}

TKelGraphicsToolCore& TKelRotationTool::Core() {
    return *RotationCore;
}

TKelImageToolFrame* TKelRotationTool::ToolFrame() const {
    return Frame;
}

void TKelRotationTool::Activate() {
    TKelPanelTool::Activate();
    RepaintGrid();
    UpdatePreviews(GraphicsEditor != nullptr ? GraphicsEditor->CurrentGraphicsDocument() : nullptr);
}

void TKelRotationTool::Localize() {
    TKelPanelTool::Localize();
    // As rich text, which the hint wraps: the list of keys is long.
    Button->setToolTip(QStringLiteral("<p>%1</p><p>%2</p>")
                           .arg(LocalText(2300).toHtmlEscaped(), LocalText(3124).toHtmlEscaped()));
}

void TKelRotationTool::UpdateControls() {
    TKelPanelTool::UpdateControls();
    if (Frame != nullptr)
        Frame->UpdateKeepAspect();
}

void TKelRotationTool::LoadSettings(TKelSDFReader& reader) {
    TKelPanelTool::LoadSettings(reader);
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    bool keepAspect = RotationCore->Engine.KeepAspect;
    if (reader.ReadBoolean(KeepAspectElement, keepAspect)) {
        RotationCore->KeepAspectChange(keepAspect);
        TKelRotationToolFrame::ShowChecked(*Frame->KeepAspectCheckBox, keepAspect);
    }
    reader.LeaveNode();
}

void TKelRotationTool::SaveSettings(TKelSDFWriter& writer) {
    TKelPanelTool::SaveSettings(writer);
    writer.WriteGuidNode(1, SectionGuid);
    writer.WriteBoolean(KeepAspectElement, RotationCore->Engine.KeepAspect);
    writer.EndNode();
}

void TKelRotationTool::NoDocument() {
    if (Frame != nullptr)
        Frame->ShowNoImage();
}

void TKelRotationTool::Deactivate() {
    RotationCore->Engine.NeedsRender = true;
    RepaintGrid();
}

bool TKelRotationTool::GridShown() const {
    return Frame != nullptr && Frame->GridCheckBox->isChecked() && IsActive();
}

void TKelRotationTool::RepaintGrid() {
    if (Frame == nullptr || !Frame->GridCheckBox->isChecked())
        return;
    for (TKelGraphicsToolControl* control : Controls)
        control->InvalidateSelf();
}

std::optional<long double> TKelRotationTool::ShowAngle(long double degrees) {
    Frame->ShowAngle(degrees);
    return Frame->AngleValue();
}

void TKelRotationTool::ShowResample(bool checked) {
    TKelRotationToolFrame::ShowChecked(*Frame->ResampleTBXCheckBox, checked);
}

void TKelRotationTool::ShowAutoCrop(bool checked) {
    TKelRotationToolFrame::ShowChecked(*Frame->AutoCropTBXCheckBox, checked);
    Frame->UpdateKeepAspect();
}

void TKelRotationTool::SetFrameEnabled(bool enabled) {
    Frame->SetControlsEnabled(enabled);
    Frame->UpdateKeepAspect();
}

void TKelRotationTool::ProgressReset(int count) {
    ProgressMeter->Reset(count);
}

void TKelRotationTool::ProgressStep() {
    ProgressMeter->Step();
}

bool TKelRotationTool::StopRequested() {
    QCoreApplication::processEvents();
    return RotationCore->CancelRequested;
}

void TKelRotationTool::UpdatePreviews(TKelGraphicsDocument* document) {
    if (document != nullptr && Active)
        Frame->UpdatePreviews(*document);
}

bool TKelRotationTool::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        RotationCore->CancelRequested = true;
        return RotationCore->Busy;
    }
    if (!RotationCore->Busy)
        return TKelPanelTool::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Taken by the focus widget: no shortcut fires; the key press that
        // follows is dropped below.
        event->accept();
        return true;
    }
    if (!IsUserInput(type))
        return false;
    // A close event left accepted would still close the window.
    event->ignore();
    return true;
}
