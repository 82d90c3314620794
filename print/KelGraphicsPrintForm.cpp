/*
 * A fixed-layout dialog that places one graphics document on the printer's sheet and prints it.
 * Five edits (left, top, scale, width, height), four of them with unit lists, show PrintLeft,
 * PrintTop, PrintWidth and PrintHeight, which are kept as the lengths that UnitsToDisplay
 * converts. SetDocument takes the natural size from the crop rectangle and resolution, centres the
 * picture, and may check Scale To Fit. Typing is filtered key by key in eventFilter, applied on
 * every change by EditChange and ApplyText, and tidied on focus loss by EditExit. The Updating
 * flag stops text written by the Show functions from being read back as typing.
 */
#include "print/KelGraphicsPrintForm.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "core/KelLocalizer.h"
#include "core/KelStringNumbers.h"
#include "editor/KelEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "print/KelPrinter.h"
#include "view/KelCanvasPainter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPrintDialog>
#include <QPushButton>

namespace {

// Latin-1 decoding pairs with ToAscii, so one byte stays one character both ways.
QString FromAscii(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// One byte per character, so positions in the text stay character positions.
std::string ToAscii(const QString& text) {
    // toLatin1 turns characters outside Latin-1 into '?'.
    return text.toLatin1().toStdString();
}

// Clipboard and undo keys keep working; the typed text is checked anyway.
bool IsEditingShortcut(const QKeyEvent& key) {
    for (QKeySequence::StandardKey standard :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::SelectAll,
          QKeySequence::Undo, QKeySequence::Redo})
        if (key.matches(standard))
            return true;
    return false;
}

} // namespace

// Only ImperialUSSystem gets inches; metric and ImperialUKSystem locales get centimetres.
int DefaultUnitsIndex(QLocale::MeasurementSystem system) {
    return system == QLocale::ImperialUSSystem ? static_cast<int>(TKelPrintUnit::Inches)
                                               : static_cast<int>(TKelPrintUnit::Centimeters);
}

// The locale's point is used only when it is one ASCII character, so it fits a char and ToAscii's
// one-byte texts; any other point falls back to '.'.
char DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode())
                                                          : '.';
}

TKelGraphicsPrintForm::TKelGraphicsPrintForm(TKelPrinter& printer, QWidget* parent)
    : QDialog(parent), Printer(printer) {
    // The captions below stand until Localize replaces them.
    setWindowTitle(QStringLiteral("Print"));
    // The size is fixed because every child below is placed at absolute coordinates.
    setFixedSize(392, 280);

    PositionAndSizeGroupBox = new QGroupBox(this);
    PositionAndSizeGroupBox->setGeometry(8, 4, 376, 230);
    // One row per edit, top to bottom; Scale has no unit list, so UnitsLists is filled in the
    // order left, top, width, height.
    struct TRow {
        QLabel** Label;
        QLineEdit** Edit;
        QComboBox** Units;
        int Top;
    };
    const TRow rows[] = {{&LeftLabel, &LeftEdit, &LeftUnitsComboBox, 24},
                         {&TopLabel, &TopEdit, &TopUnitsComboBox, 54},
                         {&ScaleLabel, &ScaleEdit, nullptr, 114},
                         {&WidthLabel, &WidthEdit, &WidthUnitsComboBox, 144},
                         {&HeightLabel, &HeightEdit, &HeightUnitsComboBox, 174}};
    // Counts the unit lists filled so far; it ends at four.
    size_t list = 0;
    // Each edit is given this dialog as its event filter, which is how eventFilter sees its keys
    // and focus changes.
    for (const TRow& row : rows) {
        *row.Label = new QLabel(PositionAndSizeGroupBox);
        // Right-aligned: its right edge stays just before the edit.
        (*row.Label)->setGeometry(8, row.Top + 2, 120, 20);
        (*row.Label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        *row.Edit = new QLineEdit(PositionAndSizeGroupBox);
        (*row.Edit)->setGeometry(136, row.Top, 110, 24);
        (*row.Edit)->installEventFilter(this);
        (*row.Label)->setBuddy(*row.Edit);
        if (row.Units != nullptr) {
            *row.Units = new QComboBox(PositionAndSizeGroupBox);
            (*row.Units)->setGeometry(254, row.Top, 110, 24);
            // Four empty items, one per unit; Localize writes their texts. The list index is cast
            // to TKelPrintUnit, so the item order must match that enum.
            for (int i = 0; i < 4; ++i)
                (*row.Units)->addItem(QString());
            UnitsLists[list++] = *row.Units;
        }
    }
    CenterImageCheckBox = new QCheckBox(QStringLiteral("Center Image"), PositionAndSizeGroupBox);
    CenterImageCheckBox->setGeometry(136, 84, 232, 22);
    ScaleToFitMediaCheckBox =
        new QCheckBox(QStringLiteral("Scale To Fit Media"), PositionAndSizeGroupBox);
    ScaleToFitMediaCheckBox->setGeometry(136, 204, 232, 22);

    PrinterButton = new QPushButton(QStringLiteral("Printer..."), this);
    PrinterButton->setGeometry(8, 246, 110, 26);
    PrintButton = new QPushButton(QStringLiteral("Print"), this);
    PrintButton->setGeometry(184, 246, 96, 26);
    PrintButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(288, 246, 96, 26);

    // Each lambda captures its own edit, so one handler serves all five boxes.
    for (QLineEdit* edit : {LeftEdit, TopEdit, ScaleEdit, WidthEdit, HeightEdit})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChange(edit); });
    for (QComboBox* units : UnitsLists)
        connect(units, &QComboBox::currentIndexChanged, this,
                [this, units] { UnitsChange(units); });
    connect(CenterImageCheckBox, &QCheckBox::toggled, this, &TKelGraphicsPrintForm::OptionsChange);
    connect(ScaleToFitMediaCheckBox, &QCheckBox::toggled, this,
            &TKelGraphicsPrintForm::OptionsChange);
    connect(PrinterButton, &QPushButton::clicked, this, &TKelGraphicsPrintForm::PrinterButtonClick);
    connect(PrintButton, &QPushButton::clicked, this, &TKelGraphicsPrintForm::PrintButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last, because it sets the index of every unit list created above.
    Initialize();
}

void TKelGraphicsPrintForm::Initialize() {
    TKelForm::Initialize();
    const int index = DefaultUnitsIndex(QLocale::system().measurementSystem());
    // Updating is saved and restored rather than cleared, so a call made during another update
    // leaves the outer flag set.
    const bool wasUpdating = Updating;
    Updating = true;
    for (QComboBox* units : UnitsLists)
        units->setCurrentIndex(index);
    Updating = wasUpdating;
}

void TKelGraphicsPrintForm::Localize() {
    setWindowTitle(LocalText(21));
    PositionAndSizeGroupBox->setTitle(QLatin1Char(' ') + LocalText(746) + QStringLiteral(": "));
    LeftLabel->setText(LocalText(149) + QLatin1Char(':'));
    TopLabel->setText(LocalText(148) + QLatin1Char(':'));
    CenterImageCheckBox->setText(LocalText(757));
    ScaleLabel->setText(LocalText(35) + QLatin1Char(':'));
    WidthLabel->setText(LocalText(505) + QLatin1Char(':'));
    HeightLabel->setText(LocalText(506) + QLatin1Char(':'));
    ScaleToFitMediaCheckBox->setText(LocalText(758));
    PrinterButton->setText(LocalText(524) + QStringLiteral("..."));
    PrintButton->setText(LocalText(21));
    CancelButton->setText(LocalText(CancelString));
    // The four unit names in TKelPrintUnit order, each with a trailing dot.
    const QString names[] = {LocalText(509) + QLatin1Char('.'), LocalText(510) + QLatin1Char('.'),
                             LocalText(759) + QLatin1Char('.'), LocalText(760) + QLatin1Char('.')};
    // Replacing the texts keeps every list's selection.
    for (QComboBox* units : UnitsLists)
        for (int i = 0; i < 4; ++i)
            units->setItemText(i, names[i]);
}

void TKelGraphicsPrintForm::SetDocument(TKelGraphicsDocument& document) {
    Document = &document;
    const TRect printed = document.GetCropRect();
    // The natural size is the print size at 100%: the crop rectangle's pixels at the document's
    // resolution. ShowScale measures against it.
    NaturalWidth = NaturalLength(printed.Width(), document.Properties.ResolutionX);
    NaturalHeight = NaturalLength(printed.Height(), document.Properties.ResolutionY);
    PrintWidth = NaturalWidth;
    PrintHeight = NaturalHeight;
    // Position first, then width, height and scale, all at natural size.
    CenterOnSheet();
    ShowWidth();
    ShowHeight();
    ShowScale();
    // At its natural size such a picture would start partly off the paper.
    const TKelSheet sheet = Printer.GetSheet();
    // Checking the box emits toggled and so runs OptionsChange, which fits the picture; a box that
    // is already checked emits nothing.
    if (MustFitToMedia(sheet, DeviceRect(sheet, {PrintLeft, PrintTop, PrintWidth, PrintHeight})))
        ScaleToFitMediaCheckBox->setChecked(true); // raises OptionsChange
}

// With Updating set, the textChanged raised by setText returns at once in EditChange. Any red text
// is cleared.
void TKelGraphicsPrintForm::SetText(QLineEdit* edit, const QString& text) {
    const bool wasUpdating = Updating;
    Updating = true;
    edit->setText(text);
    Updating = wasUpdating;
    ShowRefused(edit, false);
}

void TKelGraphicsPrintForm::ShowRefused(QLineEdit* edit, bool refused) {
    // An empty palette inherits the dialog's.
    QPalette palette;
    if (refused)
        palette.setColor(QPalette::Text, Qt::red);
    edit->setPalette(palette);
}

void TKelGraphicsPrintForm::ShowLength(QLineEdit* edit, const QComboBox* list, int32_t value) {
    // An index of -1, when nothing is selected, counts as the first unit.
    const auto unit = static_cast<TKelPrintUnit>(std::max(0, list->currentIndex()));
    SetText(edit, FromAscii(FormatLength(UnitsToDisplay(value, unit), DecimalSeparator())));
}

void TKelGraphicsPrintForm::ShowLeft() {
    ShowLength(LeftEdit, LeftUnitsComboBox, PrintLeft);
}

void TKelGraphicsPrintForm::ShowTop() {
    ShowLength(TopEdit, TopUnitsComboBox, PrintTop);
}

void TKelGraphicsPrintForm::ShowWidth() {
    ShowLength(WidthEdit, WidthUnitsComboBox, PrintWidth);
}

void TKelGraphicsPrintForm::ShowHeight() {
    ShowLength(HeightEdit, HeightUnitsComboBox, PrintHeight);
}

void TKelGraphicsPrintForm::ShowScale() {
    const TKelPrintPlacement placement{PrintLeft, PrintTop, PrintWidth, PrintHeight};
    const double scale = PrintScale(placement, NaturalWidth, NaturalHeight);
    // PrintScale gives a fraction, and 100 times it is shown: 0.5 appears as 50.
    SetText(ScaleEdit, FromAscii(FormatScale(scale * 100, DecimalSeparator())));
}

void TKelGraphicsPrintForm::ShowAll() {
    ShowLeft();
    ShowTop();
    ShowWidth();
    ShowHeight();
    ShowScale();
}

void TKelGraphicsPrintForm::CenterOnSheet() {
    // The qualified name calls the free function of the same name, not this member.
    const TPoint corner = ::CenterOnSheet(Printer.GetSheet(), PrintWidth, PrintHeight);
    PrintLeft = corner.X;
    PrintTop = corner.Y;
    ShowLeft();
    ShowTop();
}

void TKelGraphicsPrintForm::FitToMedia() {
    // The free FitToMedia replaces all four values, so all five boxes are rewritten.
    const TKelPrintPlacement fitted = ::FitToMedia(Printer.GetSheet(), PrintWidth, PrintHeight);
    PrintLeft = fitted.Left;
    PrintTop = fitted.Top;
    PrintWidth = fitted.Width;
    PrintHeight = fitted.Height;
    ShowAll();
}

void TKelGraphicsPrintForm::MoveToPrintableOrigin() {
    const TPoint origin = PrintableOrigin(Printer.GetSheet());
    PrintLeft = origin.X;
    PrintTop = origin.Y;
    ShowLeft();
    ShowTop();
}

void TKelGraphicsPrintForm::OptionsChange() {
    // The setChecked and the Show calls below re-enter through signals, and this guard stops them.
    if (Updating)
        return;
    Updating = true;
    const bool fit = ScaleToFitMediaCheckBox->isChecked();
    CenterImageCheckBox->setEnabled(!fit);
    // Fitting forces centring on and locks that box.
    if (fit)
        CenterImageCheckBox->setChecked(true);
    const bool centre = CenterImageCheckBox->isChecked();
    // Fitting wins over centring; with neither box checked, the placement stays as it was typed.
    if (fit)
        FitToMedia();
    else if (centre)
        CenterOnSheet();
    // Centring locks the position boxes, and fitting locks scale and size.
    LeftEdit->setEnabled(!centre);
    TopEdit->setEnabled(!centre);
    ScaleEdit->setEnabled(!fit);
    WidthEdit->setEnabled(!fit);
    HeightEdit->setEnabled(!fit);
    // Cleared rather than restored: the early return means it was false on entry.
    Updating = false;
}

// Only the displayed text changes; the same stored length is rewritten in the newly chosen unit.
// The scale box has no list.
void TKelGraphicsPrintForm::UnitsChange(const QComboBox* list) {
    if (list == LeftUnitsComboBox)
        ShowLeft();
    else if (list == TopUnitsComboBox)
        ShowTop();
    else if (list == WidthUnitsComboBox)
        ShowWidth();
    else if (list == HeightUnitsComboBox)
        ShowHeight();
}

bool TKelGraphicsPrintForm::ReadLength(const QLineEdit* edit, const QComboBox* list,
                                       int32_t& value) const {
    double number = 0;
    // When the text is not read as a number, value is left untouched and the caller reports the
    // refusal.
    if (!ParseNumber(ToAscii(edit->text()), DecimalSeparator(), number))
        return false;
    const auto unit = static_cast<TKelPrintUnit>(std::max(0, list->currentIndex()));
    // The number is narrowed to float before it is converted to a stored length.
    value = DisplayToUnits(static_cast<float>(number), unit);
    return true;
}

void TKelGraphicsPrintForm::EditChange(QLineEdit* edit) {
    if (Updating)
        return;
    // An emptied box is about to be typed in anew.
    ShowRefused(edit, !edit->text().isEmpty() && !ApplyText(edit));
}

bool TKelGraphicsPrintForm::ApplyText(QLineEdit* edit) {
    int32_t value = 0;
    const bool centre = CenterImageCheckBox->isChecked();
    if (edit == LeftEdit) {
        if (!ReadLength(edit, LeftUnitsComboBox, value))
            return false;
        PrintLeft = value;
    } else if (edit == TopEdit) {
        if (!ReadLength(edit, TopUnitsComboBox, value))
            return false;
        PrintTop = value;
    } else if (edit == WidthEdit) {
        if (!ReadLength(edit, WidthUnitsComboBox, value))
            return false;
        PrintWidth = value;
        // The other side follows from ProportionalLength and the natural sides. The scale box is
        // not rewritten here; EditExit relies on that.
        PrintHeight = ProportionalLength(PrintWidth, NaturalHeight, NaturalWidth);
        if (centre)
            CenterOnSheet();
        ShowHeight();
    } else if (edit == HeightEdit) {
        if (!ReadLength(edit, HeightUnitsComboBox, value))
            return false;
        PrintHeight = value;
        PrintWidth = ProportionalLength(PrintHeight, NaturalWidth, NaturalHeight);
        if (centre)
            CenterOnSheet();
        ShowWidth();
    } else if (edit == ScaleEdit) {
        // A trailing percent sign is allowed: "50%" is read as 50. Both sides are scaled from the
        // natural size, not from the current one.
        QString text = edit->text();
        if (text.endsWith(QLatin1Char('%')))
            text.chop(1);
        double percent = 0;
        if (!ParseNumber(ToAscii(text), DecimalSeparator(), percent))
            return false;
        PrintWidth = ScaledLength(NaturalWidth, percent);
        PrintHeight = ScaledLength(NaturalHeight, percent);
        if (centre)
            CenterOnSheet();
        ShowWidth();
        ShowHeight();
    }
    // An edit that is none of the five is accepted with no effect.
    return true;
}

void TKelGraphicsPrintForm::EditExit(QLineEdit* edit) {
    // TidyEditText gives the text in its tidy form, or nothing when the text is not a number of
    // this box's kind.
    const std::optional<std::string> tidy =
        TidyEditText(ToAscii(edit->text()), EditKind(edit), DecimalSeparator());
    if (!tidy) {
        // Not read as any number: the value in effect, the last one read,
        // comes back.
        ShowValue(edit);
        return;
    }
    // Writing the text raises EditChange, which applies the value. A box
    // left as it was is not applied again: the scale box keeps its old text
    // while a width is typed, and passing through it must not undo that.
    const QString text = FromAscii(*tidy);
    // With Updating clear, this setText reaches EditChange, which applies the tidied value.
    if (text != edit->text())
        edit->setText(text);
}

void TKelGraphicsPrintForm::ShowValue(const QLineEdit* edit) {
    if (edit == LeftEdit)
        ShowLeft();
    else if (edit == TopEdit)
        ShowTop();
    else if (edit == WidthEdit)
        ShowWidth();
    else if (edit == HeightEdit)
        ShowHeight();
    else if (edit == ScaleEdit)
        ShowScale();
}

// Width, height and any other edit count as sizes.
TKelPrintEdit TKelGraphicsPrintForm::EditKind(const QLineEdit* edit) const {
    if (edit == ScaleEdit)
        return TKelPrintEdit::Scale;
    if (edit == LeftEdit || edit == TopEdit)
        return TKelPrintEdit::Position;
    return TKelPrintEdit::Size;
}

bool TKelGraphicsPrintForm::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only the line edits are filtered; every other object goes to the base filter.
    if (edit == nullptr)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // After the text is tidied, the focus change still goes on as usual.
        EditExit(edit);
    } else if (event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (IsEditingShortcut(key))
            return false;
        const QString typed = key.text();
        // Keys that type nothing (arrows, Home, End) pass.
        if (typed.isEmpty())
            return false;
        // Typing replaces the selection, so the key goes in at its start.
        const bool selected = edit->hasSelectedText();
        // The caret and the selection end let FilterEditKey judge the text the key would leave
        // behind.
        const int caret = selected ? edit->selectionStart() : edit->cursorPosition();
        const int selectionEnd = selected ? edit->selectionEnd() : caret;
        const char accepted =
            FilterEditKey(EditKind(edit), typed.size() == 1 ? typed[0].unicode() : 0,
                          ToAscii(edit->text()), caret, selectionEnd, DecimalSeparator());
        // 0 swallows the key. A different character is inserted instead and the original key is
        // swallowed, while the same character passes to the edit as usual.
        if (accepted == 0)
            return true;
        if (QLatin1Char(accepted) != typed[0]) {
            edit->insert(QString(QLatin1Char(accepted)));
            return true;
        }
    }
    return false;
}

void TKelGraphicsPrintForm::PrinterButtonClick() {
    // The dialog changes Printer in place; once accepted, OptionsChange re-fits or re-centres the
    // picture for the new sheet when a box asks for it.
    QPrintDialog dialog(&Printer, this);
    // Pages and copies do not apply to a single picture.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() == QDialog::Accepted)
        OptionsChange();
}

void TKelGraphicsPrintForm::PrintButtonClick() {
    if (Document == nullptr)
        return;
    const TKelSheet sheet = Printer.GetSheet();
    const TKelPrintPlacement placement{PrintLeft, PrintTop, PrintWidth, PrintHeight};
    const TRect device = DeviceRect(sheet, placement);
    // When the user declines, the dialog stays open with the picture fitted or moved to the
    // printable origin, so the new placement can be checked and printed again.
    if (!InsidePrintableArea(sheet, device)) {
        const QMessageBox::StandardButton answer =
            KelApplication()->MessageBox(LocalText(761), windowTitle(), QMessageBox::Question,
                                         QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            if (MustFitToMedia(sheet, device))
                FitToMedia();
            else
                MoveToPrintableOrigin();
            return;
        }
    }
    // An empty text means success; anything else is the message to show.
    const QString failure = Print(device);
    if (!failure.isEmpty()) {
        // A PDF printer has a file instead of a queue name.
        const QString target =
            Printer.outputFileName().isEmpty() ? Printer.printerName() : Printer.outputFileName();
        // Without a target name, the failure text is shown alone.
        const QString text = target.isEmpty()
                                 ? failure
                                 : FillPlaceholder(GetLocalString(CannotPrintString), target) +
                                       QLatin1Char('\n') + failure;
        KelApplication()->MessageBox(text, windowTitle(), QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    // The dialog closes only after a successful print; a failure keeps it open.
    accept();
}

QString TKelGraphicsPrintForm::Print(const TRect& deviceRect) {
    const bool toFile = !Printer.outputFileName().isEmpty();
    // A printer made while the system had none has neither a queue nor a
    // file; Qt would take the job and send it nowhere.
    if (!toFile && Printer.printerName().isEmpty())
        return FillPlaceholder(GetLocalString(3346), PrinterButton->text());
    Printer.setDocName(QString::fromStdString(Document->Title));
    QPainter painter;
    // The message depends on whether output goes to a file or to a queue.
    if (!painter.begin(&Printer))
        return LocalText(toFile ? 3341 : 3342);
    TKelCanvasPainter canvas(painter);
    bool printed = false;
    // With a crop, part wraps the cropped region of the image buffer: it starts at the crop's
    // corner and keeps the image's stride, so each row steps over the full image width. The buffer
    // outlives part within this call.
    if (Document->HasCropRect()) {
        // Only the part the view shows and a save writes, wrapped in place.
        const TKelPixels& image = *Document->GetImageBuffer();
        const TRect crop = Document->GetCropRect();
        TKelPixels part;
        part.Wrap(Rect(0, 0, crop.Width(), crop.Height()), image.PixelAddress(crop.Left, crop.Top),
                  image.PixelFormat, image.Stride);
        printed = canvas.PrintPixels(part, deviceRect);
    } else {
        // Without a crop, the document's image prints itself onto the canvas.
        printed = Document->Image.Print(canvas, deviceRect);
    }
    // The job is ended before the printer state is read, and an abort is checked first, so a
    // cancelled job is not reported as an error.
    const bool ended = painter.end();
    if (Printer.printerState() == QPrinter::Aborted)
        return LocalText(3344);
    if (!ended || Printer.printerState() == QPrinter::Error)
        return LocalText(3343);
    if (!printed)
        return LocalText(3345);
    // A job that painted may still be refused; an empty refusal means it went through.
    const QString refusal = Printer.JobRefusal();
    return refusal.isEmpty() ? QString() : FillPlaceholder(GetLocalString(3340), refusal);
}
