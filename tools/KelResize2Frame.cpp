/*
 * Builds the resize tool's options frame and turns its edits, check box and buttons into calls on
 * Tool. The constructor lays out two rows of factor buttons, the width and height fields, the
 * proportion box, Apply and the options link, and connects each one to a handler. Each handler
 * does nothing while Tool is nullptr. Otherwise it passes the change to Tool and, unless
 * Tool->FollowingPicture is set, records it as a demonstration line. The tool writes its values
 * back into these same fields, so every field change it makes comes back through these handlers.
 */
#include "tools/KelResize2Frame.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelWrapCheckBox.h"
#include "imaging/codec/KelImageFormats.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelResize2Tool.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

TKelNumberSpinEdit<QSpinBox>* NewSizeEdit(QWidget* parent) {
    auto* edit = new TKelNumberSpinEdit<QSpinBox>(parent);
    // Any side a file may hold, so the size of every image can show.
    edit->setRange(1, static_cast<int>(MaxImagePixels));
    edit->setValue(1);
    // As wide as the panel leaves it, however many digits the range has.
    edit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The ignored size policy would let the layout squeeze the field to nothing; this floor keeps
    // a few digits readable.
    edit->setMinimumWidth(60);
    return edit;
}

// side x factor, at most the largest side a file may hold.
int ClampedProduct(int side, int factor) {
    // Multiplied in 64 bits, so side x factor cannot overflow int before the clamp brings it back
    // under MaxImagePixels.
    return static_cast<int>(std::min<int64_t>(int64_t{side} * factor, MaxImagePixels));
}

} // namespace

TKelResize2Frame::TKelResize2Frame(QWidget* parent) : TKelImageToolFrame(parent) {
    ContentLayout->setSpacing(8);
    SizePanel = new QWidget(this);
    auto* size = new QVBoxLayout(SizePanel);
    size->setContentsMargins(4, 4, 10, 0);

    DecreaseTBXLabel = new QLabel(SizePanel);
    size->addWidget(DecreaseTBXLabel);
    auto* decrease = new QWidget(SizePanel);
    auto* decreaseRow = new QHBoxLayout(decrease);
    decreaseRow->setContentsMargins(0, 0, 0, 0);
    HalfTBXButton = NewFactorButton(decrease, "/ 2", -2);
    ThirdTBXButton = NewFactorButton(decrease, "/ 3", -3);
    FourthTBXButton = NewFactorButton(decrease, "/ 4", -4);
    FifthTBXButton = NewFactorButton(decrease, "/ 5", -5);
    size->addWidget(decrease);
    // The label's mnemonic moves focus to the first button of its row.
    DecreaseTBXLabel->setBuddy(HalfTBXButton);

    IncreaseTBXLabel = new QLabel(SizePanel);
    size->addWidget(IncreaseTBXLabel);
    auto* increase = new QWidget(SizePanel);
    auto* increaseRow = new QHBoxLayout(increase);
    increaseRow->setContentsMargins(0, 0, 0, 0);
    DoubleTBXButton = NewFactorButton(increase, "* 2", 2);
    TripleTBXButton = NewFactorButton(increase, "* 3", 3);
    QuadrupleTBXButton = NewFactorButton(increase, "* 4", 4);
    QuintupleTBXButton = NewFactorButton(increase, "* 5", 5);
    size->addWidget(increase);
    IncreaseTBXLabel->setBuddy(DoubleTBXButton);

    auto* fields = new QGridLayout;
    WidthLabel = new QLabel(SizePanel);
    HeightLabel = new QLabel(SizePanel);
    WidthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    HeightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WidthEdit = NewSizeEdit(SizePanel);
    HeightEdit = NewSizeEdit(SizePanel);
    WidthLabel->setBuddy(WidthEdit);
    HeightLabel->setBuddy(HeightEdit);
    fields->addWidget(WidthLabel, 0, 0);
    fields->addWidget(WidthEdit, 0, 1);
    fields->addWidget(HeightLabel, 1, 0);
    fields->addWidget(HeightEdit, 1, 1);
    size->addSpacing(8);
    size->addLayout(fields);
    ConstrainProportionsCheckBox = new TKelWrapCheckBox(QString(), SizePanel);
    size->addWidget(ConstrainProportionsCheckBox);
    ContentLayout->addWidget(SizePanel);

    OkPanel = new QWidget(this);
    auto* ok = new QHBoxLayout(OkPanel);
    ok->setContentsMargins(4, 0, 10, 0);
    ApplyButton = new QPushButton(OkPanel);
    ok->addWidget(ApplyButton);
    ContentLayout->addWidget(OkPanel);

    ShowOptions = new QLabel(this);
    ShowOptions->setCursor(Qt::PointingHandCursor);
    ShowOptions->setTextFormat(Qt::RichText);
    ShowOptions->setContentsMargins(4, 0, 10, 0);
    ShowOptions->hide();
    ContentLayout->addWidget(ShowOptions);

    // Any link in ShowOptions, whatever its href, toggles the tool's option state.
    connect(ShowOptions, &QLabel::linkActivated, this, &TKelResize2Frame::ShowOptionsButtonClick);
    connect(WidthEdit, &QSpinBox::valueChanged, this, &TKelResize2Frame::WidthEditChange);
    connect(HeightEdit, &QSpinBox::valueChanged, this, &TKelResize2Frame::HeightEditChange);
    connect(ConstrainProportionsCheckBox, &QCheckBox::toggled, this,
            &TKelResize2Frame::ConstrainProportionsCheckBoxChange);
    connect(ApplyButton, &QPushButton::clicked, this, &TKelResize2Frame::ApplyButtonClick);
}

QToolButton* TKelResize2Frame::NewFactorButton(QWidget* row, const char* caption, int factor) {
    auto* button = new QToolButton(row);
    button->setText(QString::fromLatin1(caption));
    // The four share the panel's width.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->layout()->addWidget(button);
    // factor is captured by value, so each button keeps its own, for example -3 for the / 3
    // button.
    connect(button, &QToolButton::clicked, this, [this, factor] { ThirdTBXButtonClick(factor); });
    return button;
}

void TKelResize2Frame::Localize() {
    TKelImageToolFrame::Localize();
    SetTitle(LocalText(2329));
    WidthLabel->setText(LocalText(505) + QLatin1Char(':'));
    HeightLabel->setText(LocalText(506) + QLatin1Char(':'));
    ConstrainProportionsCheckBox->setText(LocalText(2028));
    IncreaseTBXLabel->setText(LocalText(533));
    DecreaseTBXLabel->setText(LocalText(532));
    const std::pair<QToolButton*, int> hints[] = {
        {HalfTBXButton, 2321},      {ThirdTBXButton, 2322},     {FourthTBXButton, 2323},
        {FifthTBXButton, 2324},     {DoubleTBXButton, 2325},    {TripleTBXButton, 2326},
        {QuadrupleTBXButton, 2327}, {QuintupleTBXButton, 2328},
    };
    for (const auto& [button, number] : hints)
        button->setToolTip(LocalText(number));
    ApplyButton->setText(LocalText(3));
    ShowOptionsText();
}

void TKelResize2Frame::ShowOptionsLink(bool shown) {
    // Stored so that Localize can rebuild the link's text in the new language.
    OptionsShown = shown;
    ShowOptionsText();
}

void TKelResize2Frame::ShowOptionsText() {
    const QString text = LocalText(OptionsShown ? 2020 : 2019);
    // Escaped so that characters such as & or < in a translation do not break the link markup.
    ShowOptions->setText(QStringLiteral("<a href=\"options\">%1</a>").arg(text.toHtmlEscaped()));
}

void TKelResize2Frame::ShowOptionsButtonClick() {
    if (Tool != nullptr)
        Tool->SetShowOptions(!Tool->ShowOptions);
}

void TKelResize2Frame::WidthEditChange(int value) {
    if (Tool == nullptr)
        return;
    // With the lock on, SetWidth also writes the height field. That field's change handler then
    // records the height too, and SetHeight returns at once because the value is already taken.
    Tool->SetWidth(value);
    if (!Tool->FollowingPicture)
        Tool->RecordDemoLine("ResizeWidth " + std::to_string(value));
}

void TKelResize2Frame::HeightEditChange(int value) {
    if (Tool == nullptr)
        return;
    Tool->SetHeight(value);
    if (!Tool->FollowingPicture)
        Tool->RecordDemoLine("ResizeHeight " + std::to_string(value));
}

void TKelResize2Frame::ThirdTBXButtonClick(int factor) {
    if (Tool == nullptr)
        return;
    const int width = Tool->CurrentWidth();
    const int height = Tool->CurrentHeight();
    if (factor < 0) {
        // Nearest, halves to even.
        const double divisor = std::abs(factor);
        // For example, 5 / 2 gives 2 and 7 / 2 gives 4 in the default rounding mode; 1 / 2 gives
        // 0, which SetWidth raises to 1.
        Tool->SetWidth(static_cast<int>(std::lrint(width / divisor)));
        Tool->SetHeight(static_cast<int>(std::lrint(height / divisor)));
    } else {
        // With the lock on, each Set call moves the other side as well, so the size left is the
        // one the SetHeight call computes, unless its value was already taken.
        Tool->SetWidth(ClampedProduct(width, factor));
        Tool->SetHeight(ClampedProduct(height, factor));
    }
}

void TKelResize2Frame::ConstrainProportionsCheckBoxChange(bool checked) {
    if (Tool == nullptr)
        return;
    // The tool changes the box only after storing the value, so this handler's call back into it
    // returns at once; the recording below still runs for it.
    Tool->SetConstrainProportions(checked);
    if (Tool->FollowingPicture)
        return;
    Tool->RecordDemoMove("ResizeProportions");
    Tool->RecordDemoLine(checked ? "ResizeProportional" : "ResizeDisproportional");
}

bool TKelResize2Frame::SizeTyped() {
    bool typed = true;
    // Both fields are checked without stopping at the first, so each field that holds no size is
    // marked.
    for (TKelNumberSpinEdit<QSpinBox>* edit : {WidthEdit, HeightEdit}) {
        if (!edit->HoldsValue()) {
            edit->MarkRefused();
            typed = false;
        }
    }
    // Both fields get the same range from NewSizeEdit, so the width field's maximum stands for
    // both in the message's %s.
    if (!typed)
        KelApplication()->MessageBox(
            LocalText(3201).replace(QStringLiteral("%s"),
                                    QLocale().toString(qlonglong{WidthEdit->maximum()})),
            QMessageBox::Warning, QMessageBox::Ok);
    return typed;
}

void TKelResize2Frame::ApplyButtonClick() {
    if (Tool == nullptr || !SizeTyped())
        return;
    // Recorded after Perform, whether or not the resize was refused.
    Tool->Perform();
    Tool->RecordDemoCommand("ResizePerform");
}
