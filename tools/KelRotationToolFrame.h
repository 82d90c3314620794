// The rotation tool's panel in the tool panel: three previews to click for
// a quarter or half turn, the angle field (degrees, clockwise positive) with
// Auto beside it, Resample, Auto Crop with Keep proportions under it, Grid,
// and Apply.
#pragma once

#include "imaging/KelLTBitmap.h"
#include "tools/KelImageToolFrame.h"

#include <array>
#include <memory>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
template <class TBase> class TKelNumberSpinEdit;
class TKelGraphicsDocument;
class TKelPaintBox;
class TKelRotationTool;

class TKelRotationToolFrame : public TKelImageToolFrame {
public:
    explicit TKelRotationToolFrame(QWidget* parent = nullptr);
    ~TKelRotationToolFrame() override;

    void Localize() override;

    // The field shows degrees with one decimal; its change handler does not
    // run.
    void ShowAngle(long double degrees);
    // The value as the field writes it, read back from that text: whole
    // tenths of a degree.
    long double AngleValue() const;
    // The check box shows value; its change handler does not run.
    static void ShowChecked(QCheckBox& box, bool value);
    // The three turned thumbnails of document's picture, fitted into the
    // boxes.
    void UpdatePreviews(const TKelGraphicsDocument& document);
    // No previews and an empty angle field, which is disabled with the
    // frame's other controls until a picture opens.
    void ShowNoImage();

    // Turns to the field's angle; a text that is no angle is refused, and
    // the status bar says so.
    void ApplyButtonClick();
    // The angle that levels the current picture goes into the angle field,
    // pending until Apply, and the status bar says how sure the detector is;
    // below LeastLevelConfidence nothing is proposed and the status bar says
    // that the picture has no reliable level line.
    void AutoButtonClick();
    // The angle field's value moves by degrees, as if typed: pending until
    // Apply, and shown at once as a preview.
    void NudgeAngle(long double degrees);
    void ClockwisePaintBoxClick();
    void HalfTurnPaintBoxClick();
    void AntiClockwisePaintBoxClick();
    void ResampleTBXCheckBoxChange(bool checked);
    void AutoCropTBXCheckBoxChange(bool checked);
    void KeepAspectCheckBoxChange(bool checked);
    void GridCheckBoxChange(bool checked);
    // Keep proportions is enabled with the frame's controls, and only while
    // Auto Crop is checked.
    void UpdateKeepAspect();
    // The user typed, turned or nudged the angle: the core takes it and the
    // view previews it.
    void AngleRxSpinEditChange(double degrees);

    // The tool whose logic the handlers run; nullptr once it is gone.
    TKelRotationTool* Tool = nullptr;

    TKelPaintBox* ClockwisePaintBox = nullptr;
    TKelPaintBox* AntiClockwisePaintBox = nullptr;
    TKelPaintBox* HalfTurnPaintBox = nullptr;
    TKelNumberSpinEdit<QDoubleSpinBox>* AngleRxSpinEdit = nullptr;
    QPushButton* AutoButton = nullptr;
    QCheckBox* ResampleTBXCheckBox = nullptr;
    QCheckBox* AutoCropTBXCheckBox = nullptr;
    QCheckBox* KeepAspectCheckBox = nullptr;
    QCheckBox* GridCheckBox = nullptr;
    QPushButton* ApplyButton = nullptr;

    // [0] the fitted thumbnail, [1] turned anticlockwise, [2] by half a
    // turn, [3] clockwise.
    std::array<std::unique_ptr<TKelLTBitmap>, 4> Previews;

protected:
    // Enter in the angle field applies, as the button beside it does; Esc
    // drops a pending angle.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The document the frame's commands act on; nullptr when there is none
    // or the tool is gone.
    TKelGraphicsDocument* CurrentDocument() const;
    // The field holds an angle; otherwise it is marked and the status bar
    // says that it is none.
    bool AngleTyped();
};
