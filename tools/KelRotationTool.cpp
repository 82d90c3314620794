/*
 * Connects the rotation core to the window: the constructor builds the panel button, the frame, a
 * control factory for each view and a status-bar progress bar, and installs an application-wide
 * event filter. Live previews run along one path. PreviewAngle or PreviewOptionsChanged calls
 * RequestPreview, which builds a job from the current view's map mode and either the cached
 * reduced original or a copied part of it, then hands the job to the worker. The worker's callback
 * queues PreviewRendered, which keeps a picture only if its serial is still PreviewSerial, so
 * DropPreview can void any render already under way by bumping that serial. While the core is
 * Busy, eventFilter refuses user input, and Esc sets CancelRequested, which StopRequested reads.
 */
#include "tools/KelRotationTool.h"

#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "app/framework/KelToolPanel.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelPaintBox.h"
#include "tools/KelProgressMeter.h"
#include "tools/KelRotationToolControl.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/engine/KelRotationPreview.h"
#include "tools/logic/KelRotationToolCore.h"
#include "view/KelGraphicsToolControl.h"
#include "view/KelGraphicsView.h"
#include "view/KelViewCanvas.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>

#include <QStatusBar>

#include <stdexcept>
#include <utility>

namespace {

// The tool's settings; written only by versions that have them, skipped by
// the others. {63CD2DEE-B687-48A3-A5D5-045A2B07943A}
constexpr TGuid SectionGuid{
    0x63CD2DEE, 0xB687, 0x48A3, {0xA5, 0xD5, 0x04, 0x5A, 0x2B, 0x07, 0x94, 0x3A}};
// Elements of the section.
constexpr uint32_t KeepAspectElement = 1;

// The reduced copy previews use at small zooms keeps its longer side at
// least this long: a screen's width.
constexpr int ReductionMinSide = 2048;

// Width of the status bar's last panel, window pixels.
constexpr int ProgressPanelWidth = 200;

// Input that could start something while an execution runs.
bool IsUserInput(QEvent::Type type) {
    // True for key, mouse, wheel, touch, tablet, input-method, drag-and-drop and close events.
    // Paints, timers and other events fall to default, so the window keeps repainting while
    // StopRequested pumps events.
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

// If the constructor throws, the body of the destructor does not run, but the RotationCore and
// Worker members already built are still destroyed.
TKelRotationTool::TKelRotationTool()
    : RotationCore(std::make_unique<TKelRotationToolCore>(this)),
      Worker(std::make_unique<TKelPreviewWorker>([this] {
          // Queued, so PreviewRendered runs later from this object's event loop and not inside the
          // worker's callback.
          QMetaObject::invokeMethod(
              this, [this] { PreviewRendered(); }, Qt::QueuedConnection);
      })) {
    if (MainForm == nullptr || ToolPanel == nullptr || GraphicsEditor == nullptr)
        throw std::runtime_error(
            "The rotation tool needs the main window, the editor and the tool panel.");
    // Text 2300 also heads the button's hint in Localize.
    CreateButton(2300, QStringLiteral("Rotation"));
    ToolPanel->AddFrame(Frame);
    // Lets the frame call back into the tool; the destructor clears it again.
    Frame->Tool = this;

    CommandWord = "RotationTool";
    // Each view gets its own TKelRotationToolControl through this factory; MarkPreviewing and
    // RepaintGrid walk the resulting Controls.
    ControlClass = [this](TKelGraphicsView& view) {
        TKelGraphicsToolControl::Create<TKelRotationToolControl>(*this, view);
    };

    // Parented to the main window. If the window destroys the bar first, the QPointer reads null
    // and the destructor's delete does nothing.
    ProgressBar = new QProgressBar(MainForm);
    ProgressBar->setTextVisible(false);
    ProgressBar->setFixedWidth(ProgressPanelWidth);
    MainForm->statusBar()->addWidget(ProgressBar);
    ProgressMeter = std::make_unique<TProgressMeter>(*ProgressBar);
    ProgressMeter->Reset(0);
    // Filtering at application level lets Esc and refused input be seen whichever widget has
    // focus.
    QCoreApplication::instance()->installEventFilter(this);
}

// The worker goes first so that no render callback arrives while the rest is torn down.
TKelRotationTool::~TKelRotationTool() {
    // Its thread calls back into the tool.
    Worker.reset();
    QCoreApplication::instance()->removeEventFilter(this);
    // The panel keeps the frame and the window the bar a little longer.
    if (ToolPanel != nullptr && Frame != nullptr)
        Frame->Tool = nullptr;
    // The meter works on the bar, so it must go before the bar is deleted.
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
    // A null document still reaches UpdatePreviews, which then drops a preview left on another
    // document.
    UpdatePreviews(GraphicsEditor != nullptr ? GraphicsEditor->CurrentGraphicsDocument() : nullptr);
}

void TKelRotationTool::Localize() {
    TKelPanelTool::Localize();
    // As rich text, which the hint wraps: the list of keys is long.
    Button->setToolTip(QStringLiteral("<p>%1</p><p>%2</p><p>%3</p>")
                           .arg(LocalText(2300).toHtmlEscaped(), LocalText(3124).toHtmlEscaped(),
                                LocalText(3130).toHtmlEscaped()));
}

void TKelRotationTool::UpdateControls() {
    TKelPanelTool::UpdateControls();
    if (Frame != nullptr)
        Frame->UpdateKeepAspect();
}

// When the section is missing, nothing changes and the current KeepAspect stays. The value is
// seeded with the current setting and is applied to the core and the checkbox only when the
// element is actually read.
void TKelRotationTool::LoadSettings(TKelSDFReader& reader) {
    TKelPanelTool::LoadSettings(reader);
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    bool keepAspect = RotationCore->Engine.KeepAspect;
    if (reader.ReadBoolean(KeepAspectElement, keepAspect)) {
        RotationCore->KeepAspectChange(keepAspect);
        TKelRotationToolFrame::ShowChecked(*Frame->KeepAspectCheckBox, keepAspect);
    }
    // Left only after FindGuidNode succeeded, so the reader's nesting stays balanced.
    reader.LeaveNode();
}

void TKelRotationTool::SaveSettings(TKelSDFWriter& writer) {
    TKelPanelTool::SaveSettings(writer);
    // The section is always written, with WriteGuidNode and EndNode as a pair.
    writer.WriteGuidNode(1, SectionGuid);
    writer.WriteBoolean(KeepAspectElement, RotationCore->Engine.KeepAspect);
    writer.EndNode();
}

// Clearing ReducedDocument forces UpdateReduction to rebuild, even if a later document happens to
// sit at the same address.
void TKelRotationTool::NoDocument() {
    DropPreview();
    AnglePending = false;
    Reduction.reset();
    ReducedDocument = nullptr;
    if (Frame != nullptr)
        Frame->ShowNoImage();
}

void TKelRotationTool::Deactivate() {
    DropPreview();
    // The core renders its picture again on the next activation.
    RotationCore->Engine.NeedsRender = true;
    RepaintGrid();
}

bool TKelRotationTool::GridShown() const {
    return Frame != nullptr && Frame->GridCheckBox->isChecked() && IsActive();
}

// Invalidates every control when Grid is checked; each control then asks GridShown whether to draw
// the grid.
void TKelRotationTool::RepaintGrid() {
    if (Frame == nullptr || !Frame->GridCheckBox->isChecked())
        return;
    for (TKelGraphicsToolControl* control : Controls)
        control->InvalidateSelf();
}

// Names are CommandWord plus a suffix, for example "RotationToolAngle". The lambdas capture the
// frame by reference, and the panel keeps the frame alive.
void TKelRotationTool::RegisterDemoCommands() {
    if (DemonstrationModule == nullptr || Frame == nullptr)
        return;
    TKelDemonstrationModule& demo = *DemonstrationModule;
    TKelRotationToolFrame& frame = *Frame;
    const std::string word = CommandWord;
    demo.AddDemoComponent(word, Button);
    demo.AddDemoComponent(word + "Angle", frame.AngleRxSpinEdit);
    demo.AddDemoFloatCommand(word + "Angle", 1.0,
                             [this](double value) { RotationCore->DemoAngle(value); });
    demo.AddDemoComponent(word + "Resample", frame.ResampleTBXCheckBox);
    // The On and Off commands pass fixed values, true and false, whatever value the playback
    // supplies.
    demo.AddDemoBoolCommand(word + "ResampleOn", true,
                            [this](bool value) { RotationCore->SetResample(value); });
    demo.AddDemoBoolCommand(word + "ResampleOff", false,
                            [this](bool value) { RotationCore->SetResample(value); });
    demo.AddDemoComponent(word + "AutoCrop", frame.AutoCropTBXCheckBox);
    demo.AddDemoBoolCommand(word + "AutoCropOn", true,
                            [this](bool value) { RotationCore->SetAutoCrop(value); });
    demo.AddDemoBoolCommand(word + "AutoCropOff", false,
                            [this](bool value) { RotationCore->SetAutoCrop(value); });
    demo.AddDemoComponent(word + "Apply", frame.ApplyButton);
    demo.AddDemoCommand(word + "Apply", [&frame] { frame.ApplyButtonClick(); });
    demo.AddDemoComponent(word + "Clockwise", frame.ClockwisePaintBox);
    demo.AddDemoCommand(word + "Clockwise", [&frame] { frame.ClockwisePaintBoxClick(); });
    demo.AddDemoComponent(word + "HalfTurn", frame.HalfTurnPaintBox);
    demo.AddDemoCommand(word + "HalfTurn", [&frame] { frame.HalfTurnPaintBoxClick(); });
    demo.AddDemoComponent(word + "AntiClockwise", frame.AntiClockwisePaintBox);
    demo.AddDemoCommand(word + "AntiClockwise", [&frame] { frame.AntiClockwisePaintBoxClick(); });
}

// PausedDemo is set only when this tool actually paused a playing demonstration, so ResumeDemo
// never resumes one paused elsewhere.
void TKelRotationTool::PauseDemo() {
    if (DemonstrationModule == nullptr || !DemonstrationModule->Playback().IsPlaying())
        return;
    DemonstrationModule->Playback().Pause();
    PausedDemo = true;
}

void TKelRotationTool::ResumeDemo() {
    // exchange clears the flag, so a second ResumeDemo does nothing.
    if (std::exchange(PausedDemo, false) && DemonstrationModule != nullptr)
        DemonstrationModule->Playback().Resume();
}

void TKelRotationTool::RecordDemoMove(const std::string& name) {
    TKelGraphicsTool::RecordDemoMove(name);
}

void TKelRotationTool::RecordDemoLine(const std::string& line) {
    TKelGraphicsTool::RecordDemoLine(line);
}

void TKelRotationTool::RecordDemoCommand(const std::string& name) {
    TKelGraphicsTool::RecordDemoCommand(name);
}

// Returns what the field holds after showing degrees, which may differ from the value passed in.
std::optional<long double> TKelRotationTool::ShowAngle(long double degrees) {
    // An angle set by the program (apply, flip, undo, open, quarter turn)
    // is no pending one.
    DropPreview();
    AnglePending = false;
    Frame->ShowAngle(degrees);
    return Frame->AngleValue();
}

void TKelRotationTool::PictureTurned(TKelGraphicsDocument& document, int oldWidth, int oldHeight) {
    if (GraphicsEditor != nullptr)
        GraphicsEditor->KeepFitted(document, oldWidth, oldHeight);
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
    // Runs pending events, including a waiting Esc, which eventFilter turns into CancelRequested
    // before it is read here.
    QCoreApplication::processEvents();
    return RotationCore->CancelRequested;
}

void TKelRotationTool::UpdatePreviews(TKelGraphicsDocument* document) {
    // Another document came to the front.
    if (!PreviewView.isNull() && &PreviewView->Document != document)
        DropPreview();
    if (document != nullptr && Active)
        Frame->UpdatePreviews(*document);
}

void TKelRotationTool::PreviewAngle(long double degrees) {
    AnglePending = true;
    PreviewDegrees = degrees;
    RequestPreview();
}

void TKelRotationTool::PreviewOptionsChanged() {
    if (AnglePending)
        RequestPreview();
}

// RequestQueued is cleared first so that ShownPreview can queue a later request. Nothing is asked
// while another tool is active, the core is busy, there is no view, the original is not 3 bytes
// per pixel, or the image is empty.
void TKelRotationTool::RequestPreview() {
    RequestQueued = false;
    if (!IsActive() || RotationCore->Busy || GraphicsEditor == nullptr)
        return;
    TKelGraphicsView* view = GraphicsEditor->CurrentGraphicsView();
    if (view == nullptr)
        return;
    const TKelGraphicsDocument& document = view->Document;
    const TKelPixels* original = document.GetOriginalBuffer();
    const TKelPixels* image = document.GetImageBuffer();
    if (original == nullptr || image == nullptr || original->BytesPerPixel != 3 ||
        image->Width <= 0 || image->Height <= 0)
        return;
    // A preview belongs to one view; moving to another view drops the old one.
    if (PreviewView != view) {
        DropPreview();
        PreviewView = view;
    }
    auto job = std::make_unique<TKelPreviewJob>();
    // Pre-incremented, so this job carries the newest serial and every older job becomes stale.
    job->Serial = ++PreviewSerial;
    job->Angle = ClockwiseDegreesToAngle(PreviewDegrees);
    job->OriginalWidth = original->Width;
    job->OriginalHeight = original->Height;
    const TKelMapMode& mapMode = view->MapMode();
    // Device pixels per logical pixel: 500 device over 1000 logical gives 0.5, and 2 over 1 gives
    // 2.0.
    job->Zoom = static_cast<double>(mapMode.DeviceExtentX) / mapMode.LogicalExtentX;
    // The turned picture's centre stays where the picture's centre is now.
    const TPoint topLeft = mapMode.LogicalToDevice(TPoint{0, 0});
    const TPoint bottomRight = mapMode.LogicalToDevice(TPoint{image->Width, image->Height});
    job->CentreX = (topLeft.X + bottomRight.X) / 2.0;
    job->CentreY = (topLeft.Y + bottomRight.Y) / 2.0;
    job->Target = Rect(0, 0, view->ClientDeviceWidth(), view->ClientDeviceHeight());
    job->AutoCrop = RotationCore->Engine.AutoCropMode != 0;
    job->KeepAspect = RotationCore->Engine.KeepAspect;
    // Stored in blue, green, red order, matching the BGR888 pixels the control paints.
    job->Background[0] = static_cast<uint8_t>(qBlue(TKelViewCanvas::BackgroundColor));
    job->Background[1] = static_cast<uint8_t>(qGreen(TKelViewCanvas::BackgroundColor));
    job->Background[2] = static_cast<uint8_t>(qRed(TKelViewCanvas::BackgroundColor));
    UpdateReduction(document);
    // The reduction is used only when the zoom does not exceed its scale on either axis. With a
    // scale of 0.25, a zoom of 0.2 uses the reduction, while 0.5 copies from the original.
    if (Reduction && job->Zoom <= ReductionScaleX && job->Zoom <= ReductionScaleY) {
        job->Source = {Reduction, ReductionScaleX, ReductionScaleY};
    } else {
        // Zoomed in: only the part of the original the view shows, copied
        // so that the worker never reads the document. Where none of it
        // shows, any pixel does: none is sampled.
        job->Source.Pixels = CopyPreviewPart(*original, PreviewSourceRect(*job));
        if (!job->Source.Pixels)
            job->Source.Pixels = CopyPreviewPart(*original, Rect(0, 0, 1, 1));
    }
    // Kept for ShownPreview, which compares the view's current state against it.
    RequestedMapMode = mapMode;
    RequestedArea = job->Target;
    Worker->Request(std::move(job));
}

void TKelRotationTool::UpdateReduction(const TKelGraphicsDocument& document) {
    const TKelPixels* original = document.GetOriginalBuffer();
    // The reduction is rebuilt when the document, its original's generation or its pixel memory
    // differs from what it was made from.
    if (ReducedDocument == &document && ReducedGeneration == document.OriginalGeneration &&
        ReducedBits == original->Bits)
        return;
    Reduction = MakePreviewReduction(*original, ReductionMinSide, ReductionScaleX, ReductionScaleY);
    ReducedDocument = &document;
    ReducedGeneration = document.OriginalGeneration;
    ReducedBits = original->Bits;
}

void TKelRotationTool::PreviewRendered() {
    std::unique_ptr<TKelPreviewPicture> picture = Worker->TakePicture();
    // A stale serial means DropPreview or a newer request came after this job was sent, and a null
    // view means the view has closed.
    if (!picture || picture->Serial != PreviewSerial || PreviewView.isNull())
        return;
    Shown = std::move(picture);
    // The serial matched, so no request was made after this one and RequestedMapMode still
    // describes this picture.
    ShownMapMode = RequestedMapMode;
    ShownArea = RequestedArea;
    MarkPreviewing(true);
    PreviewView->InvalidateDeviceRect(ShownArea);
}

void TKelRotationTool::DropPreview() {
    // The bump voids any render under way or queued; PreviewRendered will then discard it.
    ++PreviewSerial;
    Worker->Forget();
    if (Shown && !PreviewView.isNull()) {
        // The whole client area is invalidated, because a preview may cover all of it.
        PreviewView->InvalidateDeviceRect(
            Rect(0, 0, PreviewView->ClientDeviceWidth(), PreviewView->ClientDeviceHeight()));
        MarkPreviewing(false);
    }
    Shown.reset();
}

void TKelRotationTool::MarkPreviewing(bool previewing) {
    // Only the controls over PreviewView change; the controls of other views keep their flag.
    for (TKelGraphicsToolControl* control : Controls)
        if (&control->View == PreviewView.data())
            static_cast<TKelRotationToolControl*>(control)->SetPreviewing(previewing);
}

bool TKelRotationTool::DropPendingAngle() {
    // With nothing pending, or during an execution, Esc is left to other handlers.
    if (!AnglePending || RotationCore->Busy)
        return false;
    // Shows the applied angle, which drops the preview.
    RotationCore->SetAngle(RotationCore->Engine.Angle);
    return true;
}

const TKelPreviewPicture* TKelRotationTool::ShownPreview(const TKelGraphicsView& view,
                                                         TPoint& offset) {
    if (!Shown || PreviewView != &view || !IsActive())
        return nullptr;
    const TKelMapMode& now = view.MapMode();
    const TRect area = Rect(0, 0, view.ClientDeviceWidth(), view.ClientDeviceHeight());
    const auto sameScale = [&now](const TKelMapMode& other) {
        return other.DeviceExtentX == now.DeviceExtentX &&
               other.DeviceExtentY == now.DeviceExtentY &&
               other.LogicalExtentX == now.LogicalExtentX &&
               other.LogicalExtentY == now.LogicalExtentY;
    };
    const auto same = [&](const TKelMapMode& other, const TRect& otherArea) {
        return sameScale(other) && other.DeviceOriginX == now.DeviceOriginX &&
               other.DeviceOriginY == now.DeviceOriginY &&
               other.LogicalOriginX == now.LogicalOriginX &&
               other.LogicalOriginY == now.LogicalOriginY && otherArea == area;
    };
    // Scrolled, zoomed or resized since: a rendering for the view as it is
    // now, once.
    if (!same(ShownMapMode, ShownArea) && !same(RequestedMapMode, RequestedArea) &&
        !RequestQueued) {
        RequestQueued = true;
        QMetaObject::invokeMethod(
            this, [this] { RequestPreview(); }, Qt::QueuedConnection);
    }
    // A change in scale or logical origin makes the picture useless. A change only in device
    // origin, which is scrolling, is covered by the offset.
    if (!sameScale(ShownMapMode) || ShownMapMode.LogicalOriginX != now.LogicalOriginX ||
        ShownMapMode.LogicalOriginY != now.LogicalOriginY)
        return nullptr;
    // For example, a shown device origin of (0,0) and a current one of (-30,0) give an offset of
    // (-30,0), so the picture is drawn 30 pixels further left.
    offset = TPoint{now.DeviceOriginX - ShownMapMode.DeviceOriginX,
                    now.DeviceOriginY - ShownMapMode.DeviceOriginY};
    return Shown.get();
}

bool TKelRotationTool::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Esc always sets CancelRequested, even when nothing runs, but it is consumed only while the
    // core is busy.
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        RotationCore->CancelRequested = true;
        return RotationCore->Busy;
    }
    // When idle, every event goes on to the panel tool's own filter.
    if (!RotationCore->Busy)
        return TKelPanelTool::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Taken by the focus widget: no shortcut fires; the key press that
        // follows is dropped below.
        event->accept();
        return true;
    }
    // Events other than user input, such as paints, pass through untouched during an execution.
    if (!IsUserInput(type))
        return false;
    // A close event left accepted would still close the window.
    event->ignore();
    return true;
}
