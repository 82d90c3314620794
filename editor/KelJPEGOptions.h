// The dialog that asks for the JPEG quality each time an image is saved as
// JPEG: a numeric edit, a preset list and a track bar that stay in step.
#pragma once

#include "app/framework/KelForm.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// Qualities of the presets Low, Medium, High, Very High and Maximum.
inline constexpr std::array<int, 5> QualityPresets{10, 30, 60, 80, 100};

// The highest preset not above value; 0 (Low) below the lowest.
int PresetIndex(int value);
// value: text read as a decimal integer as far as it goes, saturated far
// outside 0..100, 0 when no digit could be read. True when the whole
// (non-empty) text was read and 0 <= value <= 100.
bool ValidQuality(const QString& text, int& value);

class TKelJPEGOptionsForm : public QDialog, public TKelForm {
public:
    // Initialized at once: it shows the current language's texts.
    explicit TKelJPEGOptionsForm(QWidget* parent = nullptr);

    // The track bar takes value and the other controls follow.
    void SetQuality(int value);
    int GetQuality() const;
    // A lossless save: a line says so under the quality, which is disabled
    // as it does not apply.
    void SetLossless(bool lossless);
    // A turn that is lossless only when the partial edge blocks are cut,
    // leaving width x height: a line says so and a check box, set as trim
    // says, offers the trim. While it is ticked the quality does not apply.
    void OfferTrim(int width, int height, bool trim);
    // Whether the trim was offered and is ticked.
    bool GetTrim() const;

    void Localize() override;
    // Keeps the three controls in step; sender is the control that changed.
    void QualityChange(const QObject* sender);
    // Closes with OK for a valid quality; otherwise says so and puts the
    // nearest valid value in place, and the dialog stays open.
    void OkButtonClick();

    QGroupBox* QualityGroupBox = nullptr;
    QLabel* QualityLabel = nullptr;
    QLineEdit* QualityEdit = nullptr;
    QComboBox* QualityComboBox = nullptr;
    QSlider* QualityTrackBar = nullptr;
    QLabel* SmallFileLabel = nullptr;
    QLabel* LargeFileLabel = nullptr;
    QLabel* LosslessLabel = nullptr;
    QLabel* TrimLabel = nullptr;
    QCheckBox* TrimCheckBox = nullptr;
    QCheckBox* DisplayCheckbox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    // The lines shown stacked under the quality, the buttons below them;
    // the quality enabled when it applies.
    void Arrange();
    // The check box's text with the size trimming leaves.
    QString TrimText() const;

    // Against the change signals the updates themselves raise.
    bool Updating = false;
    bool Lossless = false;
    bool TrimOffered = false;
    int TrimmedWidth = 0;
    int TrimmedHeight = 0;
};
