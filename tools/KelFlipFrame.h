// The flip tool's options in the tool panel: two previews of the picture,
// mirrored left-right and top-bottom, that flip it when clicked.
#pragma once

#include "imaging/KelLTBitmap.h"
#include "tools/KelImageToolFrame.h"

#include <memory>

class TKelFlipTool;
class TKelGraphicsDocument;
class TKelPaintBox;

class TKelFlipFrame : public TKelImageToolFrame {
public:
    explicit TKelFlipFrame(QWidget* parent = nullptr);

    void Localize() override;

    // Flip the current picture, then the previews follow.
    void FlipHorizontal();
    void FlipVertical();
    // A click on a preview: the flip, and while recording the move to the
    // preview and its word.
    void FlipHorizontalPaintBoxClick();
    void FlipVerticalPaintBoxClick();
    // Thumbnails of document's picture, mirrored; nothing without a document
    // or while the tool is not active.
    void UpdatePreviews(TKelGraphicsDocument* document);
    // Empty preview boxes.
    void ShowNoImage();

    // Set by the tool once the frame is made; the handlers act on it.
    TKelFlipTool* Tool = nullptr;

    QWidget* PreviewControl = nullptr;
    TKelPaintBox* FlipHorizontalPaintBox = nullptr;
    TKelPaintBox* FlipVerticalPaintBox = nullptr;
    // The thumbnail mirrored left-right and top-bottom.
    std::unique_ptr<TKelLTBitmap> HorizontalPreview;
    std::unique_ptr<TKelLTBitmap> VerticalPreview;
};
