/*
 * Checks that every frame placed directly in the tool panel's scroll area fits the viewport's
 * width in each of three languages. For each language the test switches, lets the layout settle,
 * rereads the viewport width and compares each frame's preferred and minimum width with it. Widest
 * names the child with the largest minimum width, so a failure says which control overflows and,
 * for a button, with what text.
 */
#include "app/framework/KelFrame.h"
#include "app/framework/KelToolPanel.h"
#include "core/KelLocalizer.h"
#include "tests/tools/KelToolWindowFixture.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QScrollArea>

namespace {

class PanelTextsFitTest : public KelToolWindowFixture {};

// The widest control of frame, for the failure message.
std::string Widest(const QWidget& frame) {
    // The first child always becomes the widest and any child with a larger minimum width replaces
    // it; a frame with no children gives an empty string.
    const QWidget* widest = nullptr;
    for (const QWidget* child : frame.findChildren<QWidget*>()) {
        if (widest == nullptr ||
            child->minimumSizeHint().width() > widest->minimumSizeHint().width())
            widest = child;
    }
    if (widest == nullptr)
        return {};
    const auto* button = qobject_cast<const QAbstractButton*>(widest);
    return widest->metaObject()->className() +
           (button != nullptr ? " \"" + button->text().toStdString() + "\"" : std::string()) +
           " wants " + std::to_string(widest->minimumSizeHint().width());
}

TEST_F(PanelTextsFitTest, EveryFrameFitsThePanelsFixedWidthInEveryLanguage) {
    const auto* area = ToolPanel->Panel->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const QList<TKelFrame*> frames =
        area->widget()->findChildren<TKelFrame*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(frames.size(), 3);
    for (const uint16_t language : {uint16_t{1033}, uint16_t{1031}, uint16_t{1049}}) {
        SetLanguage(language);
        Idle();
        const int room = area->viewport()->width();
        for (const TKelFrame* frame : frames) {
            SCOPED_TRACE(std::to_string(language) + " " + frame->metaObject()->className());
            EXPECT_LE(frame->sizeHint().width(), room) << Widest(*frame);
            EXPECT_LE(frame->minimumSizeHint().width(), room) << Widest(*frame);
        }
    }
}

} // namespace
