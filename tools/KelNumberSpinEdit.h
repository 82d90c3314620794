// A spin box of the image tools (QSpinBox or QDoubleSpinBox) whose text is
// read by ReadTypedNumber: with the point or the language's decimal
// separator, in every language. Qt's own boxes take the language's group
// separators out ("-1.5" is -15 in German) and, on leaving the box or on
// Enter, put the last value back for a text they cannot read, which Apply
// would then use. Here a text that is no value the box can take stays as
// typed inside a red frame; the box's value stays the last one it could
// take, and whoever applies the value asks HoldsValue first.
#pragma once

#include <QDoubleSpinBox>
#include <QSpinBox>

#include <type_traits>

template <class TBase> class TKelNumberSpinEdit : public TBase {
public:
    // int for QSpinBox, double for QDoubleSpinBox.
    using TValue = std::remove_cvref_t<decltype(std::declval<const TBase&>().value())>;

    explicit TKelNumberSpinEdit(QWidget* parent = nullptr);

    // The text is a value the box can take: a number within its range with
    // no more decimals than it shows. Its value() is then that number.
    bool HoldsValue() const;
    // Apply found no value: the frame turns red, for an unfinished text too.
    void MarkRefused();

    QValidator::State validate(QString& text, int& pos) const override;
    TValue valueFromText(const QString& text) const override;
    // ASCII digits and the language's decimal separator, which the box reads
    // back whatever the language's digits.
    QString textFromValue(TValue value) const override;
    // Nothing is taken out: what remains of a text without its group
    // separators is another number.
    void fixup(QString&) const override {}

protected:
    // A text that is no value stays as typed; the others as Qt does.
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Then the red frame while Marked.
    void paintEvent(QPaintEvent* event) override;

private:
    // The text is no value, and no number is on its way or it was refused.
    bool Marked() const;

    // Enter, leaving the box or Apply refused the text; typing clears it.
    bool Refused = false;
};

extern template class TKelNumberSpinEdit<QSpinBox>;
extern template class TKelNumberSpinEdit<QDoubleSpinBox>;
