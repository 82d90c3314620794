/*
 * Holds the resize tool's entered size and keeps it in step with the frame's fields. SetWidth and
 * SetHeight clamp the entered side to 1 .. MaxSide and, with the proportion lock on, derive the
 * other side from the current picture's size. The Show methods then write the values into the
 * frame, whose handlers call back here and stop at the equal-value checks. FollowingPicture is set
 * around the updates the tool makes itself, so the frame records nothing for them. Perform hands
 * the size to the core, then either reports a refusal or resets the fields.
 */
#include "tools/KelResize2Tool.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelToolPanel.h"
#include "demo/KelDemonstration.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "imaging/KelPixelHelpers.h"
#include "imaging/codec/KelImageFormats.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelResize2Frame.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {

// The fields' limit: the largest side a file may hold.
constexpr int MaxSide = static_cast<int>(MaxImagePixels);

// a x b / c rounded, kept within 1 .. MaxSide (Scale gives -1 when the
// result overflows).
int ScaledSide(int a, int b, int c) {
    const int side = Scale(a, b, c);
    // For example, for a 400 x 300 picture given a width of 200, Scale(300, 200, 400) is 150, so
    // the height becomes 150.
    return side < 0 ? MaxSide : std::clamp(side, 1, MaxSide);
}

} // namespace

// The resize logic; it tells the window of each opened document.
class TKelResize2Tool::TCore final : public TKelResizeToolCore {
public:
    TCore(TKelResize2Tool& tool, TKelToolHooks* hooks) : TKelResizeToolCore(hooks), Tool(tool) {}
    // Passes each opened document on to the tool, so its fields follow that picture.
    void DocumentOpened(TKelGraphicsDocument& document) override { Tool.DocumentOpened(document); }

private:
    TKelResize2Tool& Tool;
};

TKelResize2Tool::TKelResize2Tool() : FCore(std::make_unique<TCore>(*this, &Hooks)) {
    CreateButton(2329, QStringLiteral("Resize"));
    if (ToolPanel != nullptr) {
        ToolPanel->AddFrame(Frame);
        // From here on the frame's handlers act on this tool; before this they ignore every
        // change.
        Frame->Tool = this;
    }
    CommandWord = "Resize";
    SetShowOptions(false);
    // ConstrainProportions starts false, so this call changes it and also checks the frame's box.
    SetConstrainProportions(true);
    // Empty until a picture opens.
    NoDocument();
}

TKelResize2Tool::~TKelResize2Tool() {
    // The panel may keep the frame a little longer.
    if (Frame != nullptr)
        Frame->Tool = nullptr;
}

TKelGraphicsToolCore& TKelResize2Tool::Core() {
    return *FCore;
}

TKelImageToolFrame* TKelResize2Tool::ToolFrame() const {
    return Frame;
}

int TKelResize2Tool::CurrentWidth() const {
    const TKelGraphicsDocument* document =
        GraphicsEditor != nullptr ? GraphicsEditor->CurrentGraphicsDocument() : nullptr;
    // Never below 1, so the sizes ScaledSide divides by are never 0.
    return document != nullptr ? std::max(document->Image.Width(), 1) : 1;
}

int TKelResize2Tool::CurrentHeight() const {
    const TKelGraphicsDocument* document =
        GraphicsEditor != nullptr ? GraphicsEditor->CurrentGraphicsDocument() : nullptr;
    return document != nullptr ? std::max(document->Image.Height(), 1) : 1;
}

void TKelResize2Tool::ResetToImageSize() {
    SetWidth(CurrentWidth());
    SetHeight(CurrentHeight());
}

void TKelResize2Tool::SetWidth(int value) {
    // The echo from the field this call writes comes back with the value just taken and ends here,
    // which stops the loop.
    if (value == NewWidth)
        return;
    NewWidth = std::clamp(value, 1, MaxSide);
    if (ConstrainProportions) {
        // The height follows the width in the current picture's proportions, not in those of the
        // size entered before.
        NewHeight = ScaledSide(CurrentHeight(), NewWidth, CurrentWidth());
        ShowHeight();
    }
    ShowWidth();
}

void TKelResize2Tool::SetHeight(int value) {
    if (value == NewHeight)
        return;
    NewHeight = std::clamp(value, 1, MaxSide);
    if (ConstrainProportions) {
        NewWidth = ScaledSide(CurrentWidth(), NewHeight, CurrentHeight());
        ShowWidth();
    }
    ShowHeight();
}

void TKelResize2Tool::SetConstrainProportions(bool value) {
    if (value == ConstrainProportions)
        return;
    // Stored before the box is changed, so the handler's call back into this method returns at the
    // check above.
    ConstrainProportions = value;
    // The box's change handler finds the value taken and records it.
    if (Frame != nullptr)
        Frame->ConstrainProportionsCheckBox->setChecked(value);
    int width = 0;
    int height = 0;
    // Only switching the lock on adjusts the size; switching it off leaves both fields as they
    // are.
    if (value && FitInto(CurrentWidth(), CurrentHeight(), NewWidth, NewHeight, width, height)) {
        NewWidth = std::clamp(width, 1, MaxSide);
        NewHeight = std::clamp(height, 1, MaxSide);
        ShowWidth();
        ShowHeight();
    }
}

void TKelResize2Tool::SetShowOptions(bool value) {
    ShowOptions = value;
    if (Frame != nullptr)
        Frame->ShowOptionsLink(value);
    RecordDemoMove("ResizeOptions");
    RecordDemoLine(value ? "ResizeShowOptions" : "ResizeHideOptions");
}

void TKelResize2Tool::ShowWidth() {
    if (Frame != nullptr)
        Frame->WidthEdit->setValue(NewWidth);
}

void TKelResize2Tool::ShowHeight() {
    if (Frame != nullptr)
        Frame->HeightEdit->setValue(NewHeight);
}

void TKelResize2Tool::ShowValues() {
    ShowHeight();
    ShowWidth();
    if (Frame != nullptr)
        Frame->ConstrainProportionsCheckBox->setChecked(ConstrainProportions);
}

void TKelResize2Tool::RegisterDemoCommands() {
    if (DemonstrationModule == nullptr)
        return;
    TKelDemonstrationModule& demo = *DemonstrationModule;
    // Each component and command name is CommandWord plus a suffix, matching the lines the frame
    // records, such as ResizeWidth.
    const std::string word = CommandWord;
    demo.AddDemoComponent(word, Button);
    if (Frame != nullptr) {
        demo.AddDemoComponent(word + "Width", Frame->WidthEdit);
        demo.AddDemoComponent(word + "Height", Frame->HeightEdit);
        demo.AddDemoComponent(word + "Proportions", Frame->ConstrainProportionsCheckBox);
        demo.AddDemoComponent(word + "Perform", Frame->ApplyButton);
        demo.AddDemoComponent(word + "Options", Frame->ShowOptions);
    }
    demo.AddDemoIntCommand(word + "Width", 100, [this](int32_t value) { SetWidth(value); });
    demo.AddDemoIntCommand(word + "Height", 100, [this](int32_t value) { SetHeight(value); });
    demo.AddDemoCommand(word + "Perform", [this] { Perform(); });
    demo.AddDemoBoolCommand(word + "Proportional", true,
                            [this](bool value) { SetConstrainProportions(value); });
    demo.AddDemoBoolCommand(word + "Disproportional", false,
                            [this](bool value) { SetConstrainProportions(value); });
    demo.AddDemoBoolCommand(word + "ShowOptions", true,
                            [this](bool value) { SetShowOptions(value); });
    demo.AddDemoBoolCommand(word + "HideOptions", false,
                            [this](bool value) { SetShowOptions(value); });
}

void TKelResize2Tool::Perform() {
    TKelGraphicsDocument* document = GraphicsEditor->CurrentGraphicsDocument();
    // The fields reset to the picture's size when there is no document, when the core succeeds
    // (they then show the new size), or when a refusal has nothing to report.
    if (document != nullptr && !FCore->Perform(*document, NewWidth, NewHeight) &&
        ReportRefusal(FCore->Refusal))
        // The typed size stays, to be corrected.
        return;
    ResetToImageSize();
}

bool TKelResize2Tool::ReportRefusal(TKelResizeRefusal refusal) {
    QString text;
    switch (refusal) {
    case TKelResizeRefusal::AboveLimit:
        text = LocalText(3011).replace(QStringLiteral("%s"),
                                       QLocale().toString(qlonglong{MaxImagePixels}));
        break;
    case TKelResizeRefusal::NoMemory:
        text = LocalText(3010);
        break;
    case TKelResizeRefusal::None:
    case TKelResizeRefusal::NoImage:
        // None and NoImage show no message, so Perform then resets the fields.
        return false;
    }
    KelApplication()->MessageBox(text, QMessageBox::Warning, QMessageBox::Ok);
    return true;
}

void TKelResize2Tool::Activate() {
    TKelPanelTool::Activate();
    // Raised around the reset, so the field changes it causes are not recorded as the user's.
    FollowingPicture = true;
    ResetToImageSize();
    ShowValues();
    FollowingPicture = false;
}

void TKelResize2Tool::NoDocument() {
    if (Frame == nullptr)
        return;
    // An emptied field holds no size, which SizeTyped refuses and which UpdateControls counts when
    // it enables Apply.
    Frame->WidthEdit->clear();
    Frame->HeightEdit->clear();
}

void TKelResize2Tool::DocumentOpened(TKelGraphicsDocument& document) {
    FollowingPicture = true;
    SetWidth(std::max(document.Image.Width(), 1));
    SetHeight(std::max(document.Image.Height(), 1));
    ShowValues();
    FollowingPicture = false;
}

void TKelResize2Tool::UpdateControls() {
    TKelPanelTool::UpdateControls();
    // Also while a field holds no size: Apply then says what the fields
    // take.
    if (Frame != nullptr)
        Frame->ApplyButton->setEnabled(
            Frame->GetControlsEnabled() &&
            (NewWidth != CurrentWidth() || NewHeight != CurrentHeight() ||
             !Frame->WidthEdit->HoldsValue() || !Frame->HeightEdit->HoldsValue()));
}
