/*
 * Shows a modal message box that wraps its text at 400 pixels, paints the icon and text itself,
 * and places an optional check box and a row of buttons where LayoutMessageBox puts them.
 * ShowMessageBox parents the box, runs it, and returns the index of the pressed button and the
 * check box's final state.
 */
#include "editor/KelMessageBox.h"

#include "app/framework/KelApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <climits>

namespace {

constexpr int WrapWidth = 400;

QIcon IconOf(TKelMessageIcon icon, const QStyle& style) {
    switch (icon) {
    // A null icon gives iconSide 0 in the constructor, so the layout keeps no room for it and
    // paintEvent skips it.
    case TKelMessageIcon::None:
        return {};
    case TKelMessageIcon::Application:
        return QApplication::windowIcon();
    case TKelMessageIcon::Error:
        return style.standardIcon(QStyle::SP_MessageBoxCritical);
    case TKelMessageIcon::Question:
        return style.standardIcon(QStyle::SP_MessageBoxQuestion);
    case TKelMessageIcon::Warning:
        return style.standardIcon(QStyle::SP_MessageBoxWarning);
    case TKelMessageIcon::Information:
        return style.standardIcon(QStyle::SP_MessageBoxInformation);
    }
    return {};
}

QRect ToQRect(const TRect& r) {
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

} // namespace

TKelMessageBox::TKelMessageBox(QWidget* parent, const QString& caption, const QString& message,
                               const QStringList& buttons, TKelMessageIcon icon,
                               const QString& checkText, bool checked)
    : QDialog(parent), Message(message), Icon(IconOf(icon, *style())) {
    setWindowTitle(caption);
    const QRect text =
        fontMetrics().boundingRect(QRect(0, 0, WrapWidth, INT_MAX / 2), Qt::TextWordWrap, message);
    const int iconSide = Icon.isNull() ? 0 : style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    int checkHeight = 0;
    if (!checkText.isEmpty()) {
        CheckBox = new QCheckBox(checkText, this);
        CheckBox->setChecked(checked);
        checkHeight = CheckBox->sizeHint().height();
    }
    // Geometry is kept so that paintEvent draws the text in the same rectangle that was laid out
    // here.
    Geometry = LayoutMessageBox(text.width(), text.height(), iconSide, iconSide, checkHeight,
                                static_cast<int>(buttons.size()));
    if (CheckBox != nullptr)
        CheckBox->setGeometry(Geometry.Check.X, Geometry.Check.Y, text.width(), checkHeight);
    for (int i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttons[i], this);
        button->setGeometry(ToQRect(Geometry.Buttons[static_cast<size_t>(i)]));
        // The first button is the default, so Enter presses it.
        button->setAutoDefault(i == 0);
        button->setDefault(i == 0);
        // Results count from 1, so 0 (closed) stays apart from the buttons.
        connect(button, &QPushButton::clicked, this, [this, i] { done(i + 1); });
    }
    setFixedSize(Geometry.ClientWidth, Geometry.ClientHeight);
}

int TKelMessageBox::Execute() {
    const int result = exec();
    // Button i ends the dialog with i+1, which maps back to i; with three buttons, the third gives
    // done(3) and then 2. Closing without a button (0) is reported as 1.
    return result == 0 ? 1 : result - 1;
}

bool TKelMessageBox::IsChecked() const {
    return CheckBox != nullptr && CheckBox->isChecked();
}

void TKelMessageBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    if (!Icon.isNull()) {
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        // Drawn at 16,16 at the same side length that was passed to the layout.
        Icon.paint(&painter, QRect(16, 16, side, side));
    }
    painter.drawText(ToQRect(Geometry.Text), Qt::TextWordWrap, Message);
}

int ShowMessageBox(const QString& caption, const QString& message, const QStringList& buttons,
                   bool* checked, const QString& checkText, TKelMessageIcon icon) {
    // Falls back to the main window when no window is active, and to no parent when there is no
    // application.
    QWidget* parent = QApplication::activeWindow();
    if (parent == nullptr && KelApplication() != nullptr)
        parent = KelApplication()->GetMainWindow();
    TKelMessageBox box(parent, caption, message, buttons, icon, checkText,
                       checked != nullptr && *checked);
    const int result = box.Execute();
    // The caller's flag is written back only when a check box was shown.
    if (checked != nullptr && !checkText.isEmpty())
        *checked = box.IsChecked();
    return result;
}

QString StandardButtonText(QDialogButtonBox::StandardButton button) {
    // A temporary button box supplies the style's label for a standard button; the button it
    // creates is owned by the box and freed with it.
    QDialogButtonBox box;
    return box.addButton(button)->text();
}
