/*
 * Makes a check box whose caption wraps. The size policy declares height-for-width, and the hints
 * size the box to its widest single word. heightForWidth measures the wrapped caption beside the
 * indicator. paintEvent lets the style draw only the indicator, then draws the caption itself in
 * the space TextLeft leaves. Measuring and painting share TextLeft and TextFlags, so both break
 * lines in the same places.
 */
#include "app/framework/KelWrapCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

TKelWrapCheckBox::TKelWrapCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int TKelWrapCheckBox::TextLeft() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QSize TKelWrapCheckBox::minimumSizeHint() const {
    int widest = 0;
    QString caption = text();
    // Mnemonic markers are removed so they add no width to a word.
    caption.remove(QLatin1Char('&'));
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    // The extra pixel leaves room so the widest word is not broken when the caption is measured at
    // this width.
    const int width = TextLeft() + widest + 1;
    return {width, heightForWidth(width)};
}

QSize TKelWrapCheckBox::sizeHint() const {
    // The layout widens it to the panel's width, where the caption takes as
    // few lines as it can.
    return minimumSizeHint();
}

int TKelWrapCheckBox::heightForWidth(int width) const {
    const QRect text = fontMetrics().boundingRect(
        QRect(0, 0, std::max(width - TextLeft(), 1), QWIDGETSIZE_MAX), TextFlags, this->text());
    // The box is never shorter than a plain one-line check box.
    return std::max(QCheckBox::sizeHint().height(), text.height() + 2);
}

bool TKelWrapCheckBox::hitButton(const QPoint& position) const {
    // Any point in the widget counts, so clicks on every wrapped caption line toggle the box.
    return rect().contains(position);
}

void TKelWrapCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // The style draws the indicator; the caption is drawn wrapped beside it.
    option.text.clear();
    painter.drawControl(QStyle::CE_CheckBox, option);
    const QRect area = rect().adjusted(TextLeft(), 0, 0, 0);
    painter.drawItemText(area, Qt::AlignLeft | Qt::AlignVCenter | TextFlags, option.palette,
                         isEnabled(), caption, QPalette::WindowText);
}
