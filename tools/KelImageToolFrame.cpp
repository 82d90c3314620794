/*
 * Builds the frame shared by the image tools' option panels. It holds a bold underlined title, a
 * content layout for each tool's own controls, and a row of four small buttons bound to the
 * editor's undo, redo, previous and next image actions. The title is shortened again whenever the
 * frame is shown or resized. UpdateNavigation copies the enabled state of the editor's actions to
 * the buttons, and PaintPreview centres a preview bitmap in a box without scaling.
 */
#include "tools/KelImageToolFrame.h"

#include "editor/KelGraphicsEditor.h"
#include "imaging/KelLTBitmap.h"
#include "view/KelCanvasPainter.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A flat button that stands for the editor's button (its glyph, hint and
// command); a blank one without an editor.
QToolButton* NewSmallButton(QWidget* parent, QAction* editorButton) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    if (editorButton != nullptr)
        button->setDefaultAction(editorButton);
    return button;
}

void FollowEditor(QToolButton& button) {
    // Buttons made without an editor have no default action and keep their state.
    if (const QAction* action = button.defaultAction())
        button.setEnabled(action->isEnabled());
}

} // namespace

TKelImageToolFrame::TKelImageToolFrame(QWidget* parent) : TKelFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    TitleLabel = new QLabel(this);
    QFont titleFont = TitleLabel->font();
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    TitleLabel->setFont(titleFont);
    TitleLabel->setContentsMargins(4, 0, 4, 8);
    // The frame decides the width; the title is shortened to it.
    TitleLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(TitleLabel);

    ContentLayout = new QVBoxLayout;
    ContentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(ContentLayout);

    // Undo and redo on the left, previous and next image on the right.
    TBXAlignmentPanel1 = new QWidget(this);
    auto* buttons = new QHBoxLayout(TBXAlignmentPanel1);
    buttons->setContentsMargins(8, 8, 8, 8);
    buttons->setSpacing(0);
    // Without an editor all four buttons are blank.
    const TKelGraphicsEditor* editor = GraphicsEditor;
    UndoTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->UndoToolButton : nullptr);
    RedoTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->RedoToolButton : nullptr);
    PrevTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->PrevImageButton : nullptr);
    NextTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->NextImageButton : nullptr);
    buttons->addWidget(UndoTBXButton);
    buttons->addWidget(RedoTBXButton);
    // The stretch pushes the previous and next buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(PrevTBXButton);
    buttons->addWidget(NextTBXButton);
    layout->addWidget(TBXAlignmentPanel1);
    // The last stretch keeps everything at the top when the frame is taller than its contents.
    layout->addStretch(1);
}

void TKelImageToolFrame::SetTitle(const QString& title) {
    Title = title;
    ShowTitle();
}

void TKelImageToolFrame::ShowTitle() {
    // Until it shows, the frame has no width of its own to shorten to.
    if (!isVisible()) {
        // The full title is shown until showEvent shortens it.
        TitleLabel->setText(Title);
        return;
    }
    const QMargins margins = TitleLabel->contentsMargins();
    // Clamped at 0: with a frame 6 pixels wide and margins of 4 and 4, the width would be -2.
    const int width = std::max(0, this->width() - margins.left() - margins.right());
    TitleLabel->setText(QFontMetrics(TitleLabel->font()).elidedText(Title, Qt::ElideRight, width));
}

void TKelImageToolFrame::resizeEvent(QResizeEvent* event) {
    TKelFrame::resizeEvent(event);
    ShowTitle();
}

void TKelImageToolFrame::showEvent(QShowEvent* event) {
    TKelFrame::showEvent(event);
    ShowTitle();
}

void TKelImageToolFrame::UpdateNavigation() {
    for (QToolButton* button : {UndoTBXButton, RedoTBXButton, PrevTBXButton, NextTBXButton})
        FollowEditor(*button);
}

void TKelImageToolFrame::PaintPreview(QPainter& painter, const QWidget& box,
                                      TKelLTBitmap* preview) {
    if (preview == nullptr || preview->Pixels() == nullptr)
        return;
    // Negative when the preview is larger than the box. A box 100 wide with a preview 120 wide
    // gives left = -10, so the preview overflows equally on both sides.
    const int left = (box.width() - preview->Width()) / 2;
    const int top = (box.height() - preview->Height()) / 2;
    TKelCanvasPainter canvas(painter);
    preview->Draw(canvas, Rect(left, top, left + preview->Width(), top + preview->Height()),
                  nullptr, nullptr);
}
