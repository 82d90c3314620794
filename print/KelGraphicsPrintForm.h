// The print dialog: places the image on the printer's sheet at a position
// and size typed in millimetres, centimetres, inches or points, or by a
// scale; centres it or fits it to the printable area; opens the system's
// printer setup; and prints. Every length is held in hundredths of a
// millimetre from the sheet's top-left corner.
#pragma once

#include "app/framework/KelForm.h"
#include "print/layout/KelPrintLayout.h"

#include <QDialog>
#include <QLocale>

#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKelGraphicsDocument;
class TKelPrinter;

// The units list entry preselected for the system's measurement setting:
// inches in the US, centimetres elsewhere.
int DefaultUnitsIndex(QLocale::MeasurementSystem system);

class TKelGraphicsPrintForm : public QDialog, public TKelForm {
public:
    // Initialized at once: the current language's texts, the units of the
    // system's measurement setting.
    explicit TKelGraphicsPrintForm(TKelPrinter& printer, QWidget* parent = nullptr);

    // The image at its natural size, centred on the sheet; fitted to the
    // printable area ("Scale To Fit Media") when it is larger than that.
    virtual void SetDocument(TKelGraphicsDocument& document);

    void Localize() override;
    void Initialize() override;

    void ShowLeft();
    void ShowTop();
    void ShowWidth();
    void ShowHeight();
    void ShowScale();
    void ShowAll();
    void CenterOnSheet();
    void FitToMedia();
    void MoveToPrintableOrigin();

    // Both check boxes, and after the printer setup.
    void OptionsChange();
    // Shows the list's edit box in the list's new unit.
    void UnitsChange(const QComboBox* list);
    // Applies the typed value of edit; text that is no number changes
    // nothing and is shown in red.
    void EditChange(QLineEdit* edit);
    // Tidies the text of edit when the focus leaves it; text that is no
    // number gives way to the value in effect.
    void EditExit(QLineEdit* edit);
    // The system's printer setup on the program's printer; accepted, the
    // layout follows the new sheet.
    void PrinterButtonClick();
    // Asks first when the image leaves the printable area; closes once the
    // printer took the job; when it did not, names the printer and the
    // reason and stays open, so that another printer can be chosen.
    void PrintButtonClick();

    QGroupBox* PositionAndSizeGroupBox = nullptr;
    QLabel* LeftLabel = nullptr;
    QLineEdit* LeftEdit = nullptr;
    QComboBox* LeftUnitsComboBox = nullptr;
    QLabel* TopLabel = nullptr;
    QLineEdit* TopEdit = nullptr;
    QComboBox* TopUnitsComboBox = nullptr;
    QCheckBox* CenterImageCheckBox = nullptr;
    QLabel* ScaleLabel = nullptr;
    QLineEdit* ScaleEdit = nullptr;
    QLabel* WidthLabel = nullptr;
    QLineEdit* WidthEdit = nullptr;
    QComboBox* WidthUnitsComboBox = nullptr;
    QLabel* HeightLabel = nullptr;
    QLineEdit* HeightEdit = nullptr;
    QComboBox* HeightUnitsComboBox = nullptr;
    QCheckBox* ScaleToFitMediaCheckBox = nullptr;
    QPushButton* PrinterButton = nullptr;
    QPushButton* PrintButton = nullptr;
    QPushButton* CancelButton = nullptr;

    TKelGraphicsDocument* Document = nullptr;
    int32_t NaturalWidth = 0;
    int32_t NaturalHeight = 0;
    int32_t PrintLeft = 0;
    int32_t PrintTop = 0;
    int32_t PrintWidth = 0;
    int32_t PrintHeight = 0;
    bool Updating = false;

protected:
    // The key filter and EditExit of the five edit boxes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes value (0.01 mm) into edit in the unit of list.
    void ShowLength(QLineEdit* edit, const QComboBox* list, int32_t value);
    void SetText(QLineEdit* edit, const QString& text);
    // Writes the value in effect into edit.
    void ShowValue(const QLineEdit* edit);
    void ShowRefused(QLineEdit* edit, bool refused);
    // EditChange's work; false when the text is no number.
    bool ApplyText(QLineEdit* edit);
    // The typed text of edit in 0.01 mm; false when it does not convert.
    bool ReadLength(const QLineEdit* edit, const QComboBox* list, int32_t& value) const;
    TKelPrintEdit EditKind(const QLineEdit* edit) const;
    // Sends the image to the printer; why it did not get there, empty when
    // it did.
    QString Print(const TRect& deviceRect);

    TKelPrinter& Printer;
    std::array<QComboBox*, 4> UnitsLists{};
};

// The user's decimal separator in the program's language.
char DecimalSeparator();
