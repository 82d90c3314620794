#include "tools/KelOriginalImageTool.h"

#include "app/framework/KelLocalText.h"
#include "editor/KelGraphicsEditor.h"
#include "tools/KelOriginalImageToolControl.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

TKelOriginalImageTool::TKelOriginalImageTool() {
    ControlClass = [this](TKelGraphicsView& view) {
        TKelGraphicsToolControl::Create<TKelOriginalImageToolControl>(*this, view);
    };
    QToolBar& toolbar = *GraphicsEditor->StandardToolbar;
    OriginalImageToolButton = new QAction(&toolbar);
    OriginalImageToolButton->setCheckable(true);
    toolbar.addAction(OriginalImageToolButton);
    // A click does nothing: the button acts while it is held down.
    auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(OriginalImageToolButton));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(button, &QToolButton::pressed, this, &TKelOriginalImageTool::ShowOriginal);
    connect(button, &QToolButton::released, this, &TKelOriginalImageTool::RestoreTool);
}

void TKelOriginalImageTool::Localize() {
    TKelGraphicsTool::Localize();
    OriginalImageToolButton->setText(LocalText(2100));
    OriginalImageToolButton->setToolTip(LocalText(2000));
}

void TKelOriginalImageTool::UpdateControls() {
    TKelGraphicsTool::UpdateControls();
    OriginalImageToolButton->setEnabled(GraphicsEditor->CurrentGraphicsDocument() != nullptr);
    OriginalImageToolButton->setChecked(IsActive());
}

bool TKelOriginalImageTool::IsActive() const {
    return GraphicsEditor != nullptr && GraphicsEditor->ActiveTool == this;
}

void TKelOriginalImageTool::ShowOriginal() {
    if (IsActive())
        return;
    PreviousTool = GraphicsEditor->ActiveTool;
    GraphicsEditor->SetActiveTool(this);
}

void TKelOriginalImageTool::RestoreTool() {
    if (IsActive())
        GraphicsEditor->SetActiveTool(PreviousTool);
}
