// What the option frames of the image tools share: the underlined title at
// the top and, below the tool's own controls, four small buttons that do what
// the editor's undo, redo, previous image and next image buttons do.
#pragma once

#include "app/framework/KelFrame.h"

#include <QString>

class QLabel;
class QPainter;
class QToolButton;
class QVBoxLayout;
class TKelLTBitmap;

class TKelImageToolFrame : public TKelFrame {
public:
    explicit TKelImageToolFrame(QWidget* parent = nullptr);

    // The small buttons are enabled as the editor's buttons they stand for.
    void UpdateNavigation();
    // Shows title in TitleLabel, shortened with "…" to the frame's width: a
    // long caption must not widen the panel and push the controls out.
    void SetTitle(const QString& title);

    QLabel* TitleLabel = nullptr;
    QWidget* TBXAlignmentPanel1 = nullptr;
    QToolButton* UndoTBXButton = nullptr;
    QToolButton* RedoTBXButton = nullptr;
    QToolButton* PrevTBXButton = nullptr;
    QToolButton* NextTBXButton = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Where a frame puts its own controls, between the title and the small
    // buttons; spaced as the frame's own layout unless the frame says.
    QVBoxLayout* ContentLayout = nullptr;

    // Draws preview unscaled in the middle of box; nothing while it is
    // missing or has no pixels.
    static void PaintPreview(QPainter& painter, const QWidget& box, TKelLTBitmap* preview);

private:
    void ShowTitle();

    QString Title;
};
