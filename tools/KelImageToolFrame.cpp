#include "tools/KelImageToolFrame.h"

#include "editor/KelGraphicsEditor.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A flat button that stands for the editor's button (its glyph, hint and
// command); nullptr without an editor.
QToolButton* NewSmallButton(QWidget* parent, QAction* editorButton) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    if (editorButton != nullptr)
        button->setDefaultAction(editorButton);
    return button;
}

void FollowEditor(QToolButton& button) {
    if (const QAction* action = button.defaultAction())
        button.setEnabled(action->isEnabled());
}

} // namespace

TKelImageToolFrame::TKelImageToolFrame(QWidget* parent) : TKelFrame(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    TitleLabel = new QLabel(this);
    QFont titleFont = TitleLabel->font();
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    TitleLabel->setFont(titleFont);
    TitleLabel->setFixedHeight(25);
    TitleLabel->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(TitleLabel);
    layout->addSpacing(8);

    ContentLayout = new QVBoxLayout;
    ContentLayout->setContentsMargins(0, 0, 0, 0);
    ContentLayout->setSpacing(8);
    layout->addLayout(ContentLayout);

    TBXAlignmentPanel1 = new QWidget(this);
    auto* buttons = new QHBoxLayout(TBXAlignmentPanel1);
    buttons->setContentsMargins(0, 8, 0, 8);
    buttons->setSpacing(2);
    const TKelGraphicsEditor* editor = GraphicsEditor;
    UndoTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->UndoToolButton : nullptr);
    RedoTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->RedoToolButton : nullptr);
    PrevTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->PrevImageButton : nullptr);
    NextTBXButton = NewSmallButton(TBXAlignmentPanel1, editor ? editor->NextImageButton : nullptr);
    for (QToolButton* button : {UndoTBXButton, RedoTBXButton, PrevTBXButton, NextTBXButton})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addWidget(TBXAlignmentPanel1);
    layout->addStretch(1);
}

void TKelImageToolFrame::UpdateNavigation() {
    for (QToolButton* button : {UndoTBXButton, RedoTBXButton, PrevTBXButton, NextTBXButton})
        FollowEditor(*button);
}
