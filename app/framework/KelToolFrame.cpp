/*
 * Builds the tool frame's widget tree. The frame holds an alignment panel with a zero-margin
 * vertical layout, and that panel holds a toolbar that cannot be moved or floated and has 16-pixel
 * icons, so the toolbar fills the frame edge to edge.
 */
#include "app/framework/KelToolFrame.h"

#include <QToolBar>
#include <QVBoxLayout>

TKelToolFrame::TKelToolFrame(QWidget* parent) : TKelFrame(parent) {
    resize(178, 31);
    // As tall as its toolbar, no scrolling.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    ToolAlignmentPanel = new QWidget(this);
    Toolbar = new QToolBar(QStringLiteral("Toolbar"), ToolAlignmentPanel);
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(16, 16));

    auto* toolbarLayout = new QVBoxLayout(ToolAlignmentPanel);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    toolbarLayout->addWidget(Toolbar);
    auto* frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(ToolAlignmentPanel);
}
