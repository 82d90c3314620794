// What the option frames of the image tools share: the underlined title at
// the top and, below the tool's own controls, four small buttons that do what
// the editor's previous image, next image, undo and redo buttons do.
#pragma once

#include "app/framework/KelFrame.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

class TKelImageToolFrame : public TKelFrame {
public:
    explicit TKelImageToolFrame(QWidget* parent = nullptr);

    // The small buttons are enabled as the editor's buttons they stand for.
    void UpdateNavigation();

    QLabel* TitleLabel = nullptr;
    QWidget* TBXAlignmentPanel1 = nullptr;
    QToolButton* UndoTBXButton = nullptr;
    QToolButton* RedoTBXButton = nullptr;
    QToolButton* PrevTBXButton = nullptr;
    QToolButton* NextTBXButton = nullptr;

protected:
    // Where a frame puts its own controls, between the title and the small
    // buttons.
    QVBoxLayout* ContentLayout = nullptr;
};
