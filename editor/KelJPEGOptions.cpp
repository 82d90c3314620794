/*
 * Backs the JPEG quality dialog: a numeric edit, a preset list and a track bar that mirror one
 * quality value, plus stacked lines for lossless and trim notices. Each control's change signal
 * reaches QualityChange with that control as sender, and the Updating flag stops the updates it
 * makes from feeding back. Arrange re-stacks the optional lines and moves the buttons down by
 * their height whenever SetLossless, OfferTrim, the trim box or Localize changes them.
 * OkButtonClick checks the edit's text with ValidQuality before accepting.
 */
#include "editor/KelJPEGOptions.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "core/KelStringNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace {} // namespace

// Walks down from the top preset until the preset is not above value. For 45 it passes 100, 80 and
// 60 and stops at 30, giving 1 (Medium); for 5 the loop ends at index 0.
int PresetIndex(int value) {
    int index = static_cast<int>(QualityPresets.size()) - 1;
    while (index > 0 && value < QualityPresets[static_cast<size_t>(index)])
        --index;
    return index;
}

bool ValidQuality(const QString& text, int& value) {
    value = 0;
    const std::string digits = text.toStdString();
    if (digits.empty())
        return false;
    const char* first = digits.data();
    const char* const last = first + digits.size();
    // from_chars takes a minus sign but no plus sign.
    if (*first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    long long read = 0;
    const auto [end, error] = std::from_chars(first, last, read);
    // An overlong number is saturated by its sign, so OkButtonClick's clamp still lands on 0 or
    // 100.
    if (error == std::errc::result_out_of_range)
        read = *first == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    else if (error != std::errc())
        return false;
    // A long long beyond int, such as 5000000000, is clamped to the int maximum before the cast.
    value = static_cast<int>(std::clamp<long long>(read, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
    // "50x" sets value to 50 but returns false because the text was not read to its end; "-5" sets
    // -5 and is rejected by the range check.
    return end == last && error == std::errc() && value >= 0 && value <= 100;
}

TKelJPEGOptionsForm::TKelJPEGOptionsForm(QWidget* parent) : QDialog(parent) {
    // The captions below stand until Localize replaces them.
    setWindowTitle(QStringLiteral("JPEG Options"));
    setFixedSize(352, 163);

    // The three optional lines share y 118 and start hidden, and Arrange stacks whichever of them
    // are shown.
    QualityGroupBox = new QGroupBox(this);
    QualityGroupBox->setGeometry(8, 4, 337, 109);
    QualityLabel = new QLabel(QStringLiteral("Quality:"), QualityGroupBox);
    // Right-aligned: its right edge stays just before the edit.
    QualityLabel->setGeometry(8, 20, 156, 16);
    QualityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QualityEdit = new QLineEdit(QualityGroupBox);
    QualityEdit->setGeometry(168, 16, 33, 21);
    QualityComboBox = new QComboBox(QualityGroupBox);
    QualityComboBox->setGeometry(214, 16, 110, 21);
    for (const char* preset : {"Low", "Medium", "High", "Very High", "Maximum"})
        QualityComboBox->addItem(QString::fromLatin1(preset));
    QualityTrackBar = new QSlider(Qt::Horizontal, QualityGroupBox);
    QualityTrackBar->setGeometry(6, 48, 323, 33);
    QualityTrackBar->setRange(0, 100);
    QualityTrackBar->setTickInterval(5);
    QualityTrackBar->setTickPosition(QSlider::TicksBelow);
    SmallFileLabel = new QLabel(QStringLiteral("Small File"), QualityGroupBox);
    SmallFileLabel->setGeometry(16, 80, 150, 16);
    LargeFileLabel = new QLabel(QStringLiteral("Large File"), QualityGroupBox);
    LargeFileLabel->setGeometry(179, 80, 150, 16);
    LargeFileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    LosslessLabel = new QLabel(this);
    LosslessLabel->setGeometry(12, 118, 329, 16);
    LosslessLabel->setWordWrap(true);
    LosslessLabel->hide();
    TrimLabel = new QLabel(this);
    TrimLabel->setGeometry(12, 118, 329, 16);
    TrimLabel->setWordWrap(true);
    TrimLabel->hide();
    TrimCheckBox = new QCheckBox(this);
    TrimCheckBox->setGeometry(12, 118, 329, 17);
    TrimCheckBox->hide();

    DisplayCheckbox = new QCheckBox(QStringLiteral("Display"), this);
    DisplayCheckbox->setGeometry(12, 126, 149, 17);
    DisplayCheckbox->hide();
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setGeometry(168, 126, 80, 25);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(261, 126, 80, 25);

    // Each lambda passes its own control so that QualityChange knows which one changed.
    connect(QualityEdit, &QLineEdit::textChanged, this, [this] { QualityChange(QualityEdit); });
    connect(QualityComboBox, &QComboBox::currentIndexChanged, this,
            [this] { QualityChange(QualityComboBox); });
    connect(QualityTrackBar, &QSlider::valueChanged, this,
            [this] { QualityChange(QualityTrackBar); });
    connect(TrimCheckBox, &QCheckBox::toggled, this, &TKelJPEGOptionsForm::Arrange);
    connect(OkButton, &QPushButton::clicked, this, &TKelJPEGOptionsForm::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    Initialize();
}

// The flag is saved and restored rather than cleared, so a call made during an update leaves the
// outer update's guard in place. The slider limits value to 0..100.
void TKelJPEGOptionsForm::SetQuality(int value) {
    const bool wasUpdating = Updating;
    Updating = true;
    QualityTrackBar->setValue(value);
    Updating = wasUpdating;
    // The explicit call brings the edit and the list in line with the track bar, because the
    // guarded valueChanged did not.
    QualityChange(QualityTrackBar);
}

int TKelJPEGOptionsForm::GetQuality() const {
    return QualityTrackBar->value();
}

void TKelJPEGOptionsForm::SetLossless(bool lossless) {
    Lossless = lossless;
    Arrange();
}

void TKelJPEGOptionsForm::OfferTrim(int width, int height, bool trim) {
    TrimOffered = true;
    TrimmedWidth = width;
    TrimmedHeight = height;
    TrimCheckBox->setText(TrimText());
    // Blocking toggled keeps Arrange from running before the text and flags are all set; it runs
    // once, below.
    const QSignalBlocker blocker(TrimCheckBox);
    TrimCheckBox->setChecked(trim);
    Arrange();
}

QString TKelJPEGOptionsForm::TrimText() const {
    // Puts "width x height" in place of %s, for example "640 x 480".
    return LocalText(JpegTrimString)
        .replace(QStringLiteral("%s"),
                 QStringLiteral("%1 x %2").arg(TrimmedWidth).arg(TrimmedHeight));
}

bool TKelJPEGOptionsForm::GetTrim() const {
    // A box ticked earlier counts only once the trim is offered.
    return TrimOffered && TrimCheckBox->isChecked();
}

void TKelJPEGOptionsForm::Arrange() {
    LosslessLabel->setVisible(Lossless);
    TrimLabel->setVisible(TrimOffered);
    TrimCheckBox->setVisible(TrimOffered);
    // 118 is the top of the stacked lines. Each visible line adds its height plus a 6-pixel gap:
    // one 16-pixel label gives y 140, so the shift is 22, OK moves to 148 and the dialog becomes
    // 185 high.
    int y = 118;
    for (QWidget* line : {static_cast<QWidget*>(LosslessLabel), static_cast<QWidget*>(TrimLabel),
                          static_cast<QWidget*>(TrimCheckBox)}) {
        // Each line as tall as its text wraps to.
        if (auto* label = qobject_cast<QLabel*>(line))
            label->resize(label->width(), label->heightForWidth(label->width()));
        line->move(12, y);
        // isHidden is used because it tracks explicit hiding, while isVisible stays false for
        // every child until the dialog is shown.
        if (!line->isHidden())
            y += line->height() + 6;
    }
    const int shift = y - 118;
    // A trim or lossless save ignores the quality, so its controls are greyed out.
    QualityGroupBox->setEnabled(!Lossless && !GetTrim());
    DisplayCheckbox->move(12, 126 + shift);
    OkButton->move(168, 126 + shift);
    CancelButton->move(261, 126 + shift);
    setFixedSize(352, 163 + shift);
}

void TKelJPEGOptionsForm::Localize() {
    setWindowTitle(LocalText(205));
    QualityLabel->setText(LocalText(207) + QLatin1Char(':'));
    DisplayCheckbox->setText(LocalText(206));
    SmallFileLabel->setText(LocalText(213));
    LargeFileLabel->setText(LocalText(214));
    LosslessLabel->setText(LocalText(JpegLosslessString));
    TrimLabel->setText(LocalText(JpegTrimOfferString));
    TrimCheckBox->setText(TrimText());
    OkButton->setText(LocalText(OkString));
    CancelButton->setText(LocalText(CancelString));
    const bool wasUpdating = Updating;
    // Held while the presets are renamed so no change handler runs part-way. Afterwards the edit
    // and the list are set again from the track bar.
    Updating = true;
    const std::array<QString, 5> presets{LocalText(208), LocalText(209), LocalText(210),
                                         LocalText(211), LocalText(212)};
    for (size_t i = 0; i < presets.size(); ++i)
        QualityComboBox->setItemText(static_cast<int>(i), presets[i]);
    Updating = wasUpdating;
    QualityChange(QualityTrackBar);
    // The lines' texts wrap anew.
    Arrange();
}

void TKelJPEGOptionsForm::QualityChange(const QObject* sender) {
    // Each control set below emits its own change signal, which comes back here and stops at this
    // guard.
    if (Updating)
        return;
    Updating = true;
    if (sender == QualityEdit) {
        int value = 0;
        // Text that does not parse, for example while it is still being typed, leaves the list and
        // the track bar as they are.
        if (ValidQuality(QualityEdit->text().trimmed(), value)) {
            QualityComboBox->setCurrentIndex(PresetIndex(value));
            QualityTrackBar->setValue(value);
        }
    } else if (sender == QualityTrackBar) {
        QualityEdit->setText(QString::number(QualityTrackBar->value()));
        QualityComboBox->setCurrentIndex(PresetIndex(QualityTrackBar->value()));
    } else if (sender == QualityComboBox && QualityComboBox->currentIndex() >= 0) {
        const int value = QualityPresets[static_cast<size_t>(QualityComboBox->currentIndex())];
        QualityTrackBar->setValue(value);
        QualityEdit->setText(QString::number(value));
    }
    Updating = false;
}

void TKelJPEGOptionsForm::OkButtonClick() {
    int value = 0;
    if (ValidQuality(QualityEdit->text().trimmed(), value)) {
        accept();
        return;
    }
    if (TKelApplication* application = KelApplication())
        application->MessageBox(LocalText(216), windowTitle(), QMessageBox::Critical,
                                QMessageBox::Ok);
    // value is what ValidQuality left: "150" becomes 100, "-5" or "abc" becomes 0, and "50x"
    // becomes 50. SetQuality then rewrites the edit to that value.
    SetQuality(std::clamp(value, 0, 100));
}
