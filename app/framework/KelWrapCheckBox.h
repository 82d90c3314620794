// A check box whose caption wraps onto more lines where the panel is too
// narrow for it, instead of widening the panel: panels keep their width in
// every language.
#pragma once

#include <QCheckBox>

class TKelWrapCheckBox : public QCheckBox {
public:
    explicit TKelWrapCheckBox(const QString& text, QWidget* parent = nullptr);

    // Both as narrow as the caption's widest word allows, as tall as the
    // caption wrapped at that width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The caption toggles the box too, on every line.
    bool hitButton(const QPoint& position) const override;

private:
    // Where the caption starts: after the indicator and its spacing.
    int TextLeft() const;
    static constexpr int TextFlags = Qt::TextWordWrap | Qt::TextShowMnemonic;
};
