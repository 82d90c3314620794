// The resize tool's options in the tool panel: the factor buttons, the width
// and height fields with the proportion lock, and Apply.
#pragma once

#include "tools/KelImageToolFrame.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
class QToolButton;
class TKelResize2Tool;
template <class TBase> class TKelNumberSpinEdit;

class TKelResize2Frame : public TKelImageToolFrame {
public:
    explicit TKelResize2Frame(QWidget* parent = nullptr);

    void Localize() override;

    // The edits' and the check box's changes, and the buttons' clicks.
    void WidthEditChange(int value);
    void HeightEditChange(int value);
    // factor < 0 divides the image's size by -factor, factor > 0 multiplies
    // it.
    void ThirdTBXButtonClick(int factor);
    void ConstrainProportionsCheckBoxChange(bool checked);
    // Resizes to the entered size; a field that holds no size is marked and
    // a message says what the fields take.
    void ApplyButtonClick();
    void ShowOptionsButtonClick();
    // The options link offers to hide the options when shown, else to show
    // more.
    void ShowOptionsLink(bool shown);

    // Set by the tool once the frame is made; the handlers act on it.
    TKelResize2Tool* Tool = nullptr;

    QWidget* SizePanel = nullptr;
    QLabel* DecreaseTBXLabel = nullptr;
    QToolButton* HalfTBXButton = nullptr;
    QToolButton* ThirdTBXButton = nullptr;
    QToolButton* FourthTBXButton = nullptr;
    QToolButton* FifthTBXButton = nullptr;
    QLabel* IncreaseTBXLabel = nullptr;
    QToolButton* DoubleTBXButton = nullptr;
    QToolButton* TripleTBXButton = nullptr;
    QToolButton* QuadrupleTBXButton = nullptr;
    QToolButton* QuintupleTBXButton = nullptr;
    QLabel* WidthLabel = nullptr;
    QLabel* HeightLabel = nullptr;
    // Field and up-down buttons in one.
    TKelNumberSpinEdit<QSpinBox>* WidthEdit = nullptr;
    TKelNumberSpinEdit<QSpinBox>* HeightEdit = nullptr;
    QCheckBox* ConstrainProportionsCheckBox = nullptr;
    QWidget* OkPanel = nullptr;
    QPushButton* ApplyButton = nullptr;
    // Below Apply and never shown: there are no further options.
    QLabel* ShowOptions = nullptr;

private:
    // The link's text, in the current language.
    void ShowOptionsText();
    // Both fields hold a size; otherwise those that do not are marked and a
    // message says what they take.
    bool SizeTyped();

    bool OptionsShown = false;
    // A factor button in row calling ThirdTBXButtonClick (factor).
    QToolButton* NewFactorButton(QWidget* row, const char* caption, int factor);
};
