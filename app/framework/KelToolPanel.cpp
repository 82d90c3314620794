/*
 * Builds and runs the dockable tool panel module. The constructor makes a dock widget whose
 * fixed-width client stacks the tool frame above a scroll area, and the scroll area holds a
 * stacked layout. It also adds a checkable menu command that toggles the dock. Frames added later
 * go into the stacked layout, and BringToFront shows one of them at a time. After start-up the
 * module can make the first window taller so the tallest frame fits. The settings store the dock's
 * state as one fixed-size record inside a node tagged with a GUID.
 */
#include "app/framework/KelToolPanel.h"

#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "app/framework/KelPanelState.h"
#include "app/framework/KelSettingsRecord.h"

#include <QDockWidget>
#include <QMenu>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

TKelToolPanelModule* ToolPanel = nullptr;

namespace {

// {9FC124C8-2014-4832-8878-3489538D623F}
constexpr TGuid SectionGuid{
    0x9FC124C8, 0x2014, 0x4832, {0x88, 0x78, 0x34, 0x89, 0x53, 0x8D, 0x62, 0x3F}};

// The panel's client width is fixed, in pixels.
constexpr int DockedWidth = 200;
constexpr int BorderSize = 8;

} // namespace

// Window is copied from MainForm before the check. The check throws, so a module never exists
// without a window, and the later methods use Window and Panel without testing them.
TKelToolPanelModule::TKelToolPanelModule() : Window(MainForm) {
    if (MainForm == nullptr)
        throw std::runtime_error("The tool panel needs the main window.");
    const QString caption = LocalText(176);

    Panel = MainForm->CreateDockablePanel();
    Panel->setObjectName(QStringLiteral("ToolPanel"));
    Panel->setWindowTitle(caption);
    Panel->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    Panel->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    auto* client = new QWidget(Panel);
    // With a fixed client width the dock cannot grow to fit wide content. Frames must fit within
    // 200 - 2 × 8 = 184 pixels.
    client->setFixedWidth(DockedWidth);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(BorderSize, BorderSize, BorderSize, BorderSize);
    Panel->setWidget(client);
    MainForm->addDockWidget(Qt::RightDockWidgetArea, Panel);

    Frame = std::make_unique<TKelToolFrame>();
    clientLayout->addWidget(Frame.get());
    Toolbar = Frame->Toolbar;
    Frame->Initialize();

    // Option frames fill the rest of the panel and scroll when taller.
    FrameArea = new QScrollArea(client);
    FrameArea->setFrameShape(QFrame::NoFrame);
    // A resizable widget makes the stacked frames widen to the viewport. With the horizontal
    // scroll bar off, only vertical scrolling remains.
    FrameArea->setWidgetResizable(true);
    FrameArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* frames = new QWidget(FrameArea);
    FrameLayout = new QStackedLayout(frames);
    FrameLayout->setContentsMargins(0, 0, 0, 0);
    FrameArea->setWidget(frames);
    // Stretch factor 1 gives the scroll area all the spare height below the tool frame, whose
    // height is fixed.
    clientLayout->addWidget(FrameArea, 1);

    VisibleMenuItem = MainForm->CreateCommandItem(
        caption, {}, this, &TKelToolPanelModule::ToggleVisible, -1, MainForm->ViewMenuItem,
        MainForm->ToolbarsMenuItem->menuAction());
    VisibleMenuItem->setCheckable(true);
    // The command starts checked to match the panel as built. UpdateControls keeps the check mark
    // in step from then on.
    VisibleMenuItem->setChecked(true);
}

TKelToolPanelModule::~TKelToolPanelModule() {
    // The global is cleared only when it points at this module, so destroying some other instance
    // leaves a live pointer alone.
    if (ToolPanel == this)
        ToolPanel = nullptr;
}

void TKelToolPanelModule::PlaceFrame(TKelFrame& frame) {
    // An expanding policy lets each frame fill its page of the stacked layout.
    frame.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // QStackedLayout makes the first widget added to an empty layout current, so the first frame
    // shows without a BringToFront call.
    FrameLayout->addWidget(&frame);
}

void TKelToolPanelModule::BringToFront(TKelFrame& frame) {
    FrameLayout->setCurrentWidget(&frame);
}

void TKelToolPanelModule::ToggleVisible() {
    // The toggle reads the dock's real state, not the menu check mark, so it stays right after the
    // dock's own close button was used.
    Panel->setVisible(!IsPanelVisible());
}

bool TKelToolPanelModule::IsPanelVisible() const {
    // Explicitly hidden or not: the panel counts as showing while the main
    // window is not shown yet.
    return !Panel->isHidden();
}

int TKelToolPanelModule::WindowHeightForWholeFrames() {
    // From size hints: before the window shows, only the window's own
    // layout has placed its children (the panel among them).
    Window->layout()->activate();
    // The stacked frames ask for the tallest one's height.
    const QWidget& frames = *FrameArea->widget();
    // Some frames report a minimum hint larger than their size hint, so the larger of the two is
    // taken.
    const int framesHeight =
        std::max(frames.sizeHint().height(), frames.minimumSizeHint().height());
    // Takes the panel's hinted height and replaces the scroll area's share with the full frames
    // height. For example, a panel hint of 500, a scroll area hint of 300 and frames of 420 give
    // 620.
    const int panelHeight =
        Panel->sizeHint().height() - FrameArea->sizeHint().height() + framesHeight;
    // Adds only the missing height and never shrinks the window. A 550-tall panel in an 800-tall
    // window needs 620, so the window asks for 870.
    return Window->height() + std::max(0, panelHeight - Panel->height());
}

void TKelToolPanelModule::AfterStartup() {
    TKelModuleWithControls::AfterStartup();
    // Acts only while this module sits in the main form and the panel is not hidden, for example
    // by loaded settings. The window keeps its width.
    if (MainForm != nullptr && MainForm == Window && !Panel->isHidden())
        MainForm->PlaceFirstTime(QSize(Window->width(), WindowHeightForWholeFrames()));
}

void TKelToolPanelModule::UpdateControls() {
    TKelModuleWithControls::UpdateControls();
    // Runs at idle time, so closing the dock with its own button also clears the check mark.
    VisibleMenuItem->setChecked(IsPanelVisible());
}

void TKelToolPanelModule::Localize() {
    TKelModuleWithControls::Localize();
    const QString caption = LocalText(176);
    Panel->setWindowTitle(caption);
    VisibleMenuItem->setText(caption);
}

void TKelToolPanelModule::LoadSettings(TKelSDFReader& reader) {
    TKelModuleWithControls::LoadSettings(reader);
    // Without the node nothing was entered, so the method returns before LeaveNode.
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    // A missing or refused record leaves the panel as built, but the node is still left.
    if (const auto state = ReadSettingsRecord<TKelPanelState>(reader, 1))
        state->Apply(*Panel, *Window);
    reader.LeaveNode();
}

void TKelToolPanelModule::SaveSettings(TKelSDFWriter& writer) {
    TKelModuleWithControls::SaveSettings(writer);
    // Node id 1 and record id 1 match the ones LoadSettings looks for. WriteGuidNode must be
    // paired with EndNode.
    writer.WriteGuidNode(1, SectionGuid);
    WriteSettingsRecord(writer, 1, TKelPanelState::Capture(*Panel, *Window));
    writer.EndNode();
}
