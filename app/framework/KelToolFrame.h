// The top of the tool panel: a toolbar with one button per tool.
#pragma once

#include "app/framework/KelFrame.h"

class QToolBar;

class TKelToolFrame : public TKelFrame {
public:
    explicit TKelToolFrame(QWidget* parent = nullptr);

    QWidget* ToolAlignmentPanel = nullptr;
    QToolBar* Toolbar = nullptr;
};
