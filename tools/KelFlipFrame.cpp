/*
 * Builds the flip tool's panel content: two fixed-height paint boxes stacked in a layout, each
 * painting a mirrored thumbnail and flipping the current document when clicked. A flip goes
 * through Tool and then rebuilds both previews from the editor's current document; a click also
 * records the demo command. UpdatePreviews makes the thumbnails from one scaled copy, and
 * ShowNoImage drops them. The flip and click handlers do nothing while Tool is null; the tool sets
 * it after adding the frame and clears it in its destructor.
 */
#include "tools/KelFlipFrame.h"

#include "app/framework/KelLocalText.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tools/KelFlipTool.h"
#include "tools/KelGraphicsTool.h"
#include "tools/KelPaintBox.h"
#include "tools/logic/KelFlipToolCore.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A preview box, window pixels.
constexpr int BoxWidth = 179;
constexpr int BoxHeight = 120;

} // namespace

TKelFlipFrame::TKelFlipFrame(QWidget* parent) : TKelImageToolFrame(parent) {
    ContentLayout->setSpacing(8);
    PreviewControl = new QWidget(this);
    auto* previews = new QVBoxLayout(PreviewControl);
    previews->setContentsMargins(4, 0, 4, 0);
    previews->setSpacing(8);
    FlipHorizontalPaintBox = new TKelPaintBox(PreviewControl);
    FlipVerticalPaintBox = new TKelPaintBox(PreviewControl);
    for (TKelPaintBox* box : {FlipHorizontalPaintBox, FlipVerticalPaintBox}) {
        // Narrower when the panel is: the previews fit the height anyway.
        box->setFixedHeight(BoxHeight);
        box->setMaximumWidth(BoxWidth);
        // The minimum width equals the fixed height, so the square thumbnail sized from the
        // smaller side keeps its full size.
        box->setMinimumWidth(BoxHeight);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        previews->addWidget(box);
    }
    ContentLayout->addWidget(PreviewControl);

    // The preview pointer may be null, after ShowNoImage or a failed mirror, and is passed on as
    // it is.
    FlipHorizontalPaintBox->OnPaint = [this](QPainter& painter) {
        PaintPreview(painter, *FlipHorizontalPaintBox, HorizontalPreview.get());
    };
    FlipVerticalPaintBox->OnPaint = [this](QPainter& painter) {
        PaintPreview(painter, *FlipVerticalPaintBox, VerticalPreview.get());
    };
    FlipHorizontalPaintBox->OnClick = [this] { FlipHorizontalPaintBoxClick(); };
    FlipVerticalPaintBox->OnClick = [this] { FlipVerticalPaintBoxClick(); };
}

void TKelFlipFrame::Localize() {
    TKelImageToolFrame::Localize();
    // Text 2350 is also the tool button's caption.
    SetTitle(LocalText(2350));
    FlipHorizontalPaintBox->setToolTip(LocalText(2351));
    FlipVerticalPaintBox->setToolTip(LocalText(2352));
}

void TKelFlipFrame::FlipHorizontal() {
    if (Tool == nullptr)
        return;
    Tool->Flip(FlipKindHorizontal);
    // The previews are rebuilt after the flip so they mirror the new picture.
    UpdatePreviews(GraphicsEditor->CurrentGraphicsDocument());
}

void TKelFlipFrame::FlipVertical() {
    if (Tool == nullptr)
        return;
    Tool->Flip(FlipKindVertical);
    UpdatePreviews(GraphicsEditor->CurrentGraphicsDocument());
}

// Without a tool, nothing is flipped or recorded.
void TKelFlipFrame::FlipHorizontalPaintBoxClick() {
    if (Tool == nullptr)
        return;
    FlipHorizontal();
    // The word is CommandWord "Flip" joined with the name that RegisterDemoCommands gives this
    // box.
    TKelGraphicsTool::RecordDemoCommand("FlipFlipHorizontal");
}

void TKelFlipFrame::FlipVerticalPaintBoxClick() {
    if (Tool == nullptr)
        return;
    FlipVertical();
    TKelGraphicsTool::RecordDemoCommand("FlipFlipVertical");
}

void TKelFlipFrame::UpdatePreviews(TKelGraphicsDocument* document) {
    if (document == nullptr || Tool == nullptr || !Tool->Active)
        return;
    // For example, a 179x120 box gives 118. Only the horizontal box is measured, since both boxes
    // share the same size rules.
    const int side =
        std::min(FlipHorizontalPaintBox->width(), FlipHorizontalPaintBox->height()) - 2;
    HorizontalPreview = document->CreateScaledCopy(side);
    // The clone is taken before the horizontal mirror works in place; cloning afterwards would
    // mirror the vertical preview both ways.
    VerticalPreview = HorizontalPreview != nullptr ? HorizontalPreview->Clone() : nullptr;
    // A preview that cannot be had (memory) is left out.
    if (HorizontalPreview != nullptr && !HorizontalPreview->MirrorHorizontal())
        HorizontalPreview.reset();
    if (VerticalPreview != nullptr && !VerticalPreview->MirrorVertical())
        VerticalPreview.reset();
    FlipHorizontalPaintBox->update();
    FlipVerticalPaintBox->update();
}

void TKelFlipFrame::ShowNoImage() {
    HorizontalPreview.reset();
    VerticalPreview.reset();
    FlipHorizontalPaintBox->update();
    FlipVerticalPaintBox->update();
}
