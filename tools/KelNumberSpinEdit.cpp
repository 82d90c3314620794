#include "tools/KelNumberSpinEdit.h"

#include "tools/logic/KelTypedNumber.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace {

// Width of the red frame, window pixels.
constexpr int MarkWidth = 2;

// What text says in the program's language: its decimal separator, or the
// point.
TKelTypedNumber Read(const QString& text) {
    return ReadTypedNumber(text.toStdString(), QLocale().decimalPoint().toStdString());
}

int Decimals(const QSpinBox&) {
    return 0;
}

int Decimals(const QDoubleSpinBox& box) {
    return box.decimals();
}

// The box's value for text, when it has one.
template <class TBase> bool IsValue(const TBase& box, const QString& text) {
    const TKelTypedNumber number = Read(text);
    return number.Kind == TKelTypedNumberKind::Number && number.Decimals <= Decimals(box) &&
           number.Value >= box.minimum() && number.Value <= box.maximum();
}

} // namespace

template <class TBase>
TKelNumberSpinEdit<TBase>::TKelNumberSpinEdit(QWidget* parent) : TBase(parent) {
    // Only what the user types or clear() comes here: the box sets its
    // own texts with the line edit's signals blocked, and repaints.
    QObject::connect(this->lineEdit(), &QLineEdit::textChanged, this, [this] {
        Refused = false;
        this->update();
    });
}

template <class TBase> bool TKelNumberSpinEdit<TBase>::HoldsValue() const {
    return IsValue<TBase>(*this, this->text());
}

template <class TBase>
QValidator::State TKelNumberSpinEdit<TBase>::validate(QString& text, int&) const {
    // Anything may be typed: refusing a key would make "1.2.3" into 1.23.
    return IsValue<TBase>(*this, text) ? QValidator::Acceptable : QValidator::Intermediate;
}

template <class TBase>
typename TKelNumberSpinEdit<TBase>::TValue
TKelNumberSpinEdit<TBase>::valueFromText(const QString& text) const {
    const double value = Read(text).Value;
    if constexpr (std::is_integral_v<TValue>)
        return static_cast<TValue>(std::lround(value));
    else
        return value;
}

template <class TBase> QString TKelNumberSpinEdit<TBase>::textFromValue(TValue value) const {
    if constexpr (std::is_integral_v<TValue>) {
        return QString::number(value);
    } else {
        // Never "-0.0".
        return QString::number(value + 0.0, 'f', this->decimals())
            .replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
}

template <class TBase> void TKelNumberSpinEdit<TBase>::MarkRefused() {
    Refused = true;
    this->update();
}

template <class TBase> void TKelNumberSpinEdit<TBase>::focusOutEvent(QFocusEvent* event) {
    if (HoldsValue()) {
        TBase::focusOutEvent(event);
        return;
    }
    MarkRefused();
    // The line edit stops its cursor; the box's own handler would put the
    // last value back.
    QCoreApplication::sendEvent(this->lineEdit(), event);
    QWidget::focusOutEvent(event);
}

template <class TBase> void TKelNumberSpinEdit<TBase>::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !HoldsValue()) {
        MarkRefused();
        event->ignore();
        return;
    }
    TBase::keyPressEvent(event);
}

template <class TBase> void TKelNumberSpinEdit<TBase>::paintEvent(QPaintEvent* event) {
    TBase::paintEvent(event);
    if (!Marked())
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, MarkWidth));
    painter.drawRect(
        this->rect().adjusted(MarkWidth / 2, MarkWidth / 2, -MarkWidth / 2, -MarkWidth / 2));
}

template <class TBase> bool TKelNumberSpinEdit<TBase>::Marked() const {
    const QString text = this->text();
    return !IsValue<TBase>(*this, text) &&
           (Refused || Read(text).Kind != TKelTypedNumberKind::Unfinished);
}

template class TKelNumberSpinEdit<QSpinBox>;
template class TKelNumberSpinEdit<QDoubleSpinBox>;
