/*
 * Tests the print dialog's layout logic: how it places the image on the sheet, how it reads and
 * rewrites the values typed into its boxes, and how it behaves when printing. Positions and sizes
 * are held in hundredths of a millimetre. The natural size comes from the image's pixel count and
 * its resolution, which is set to 300 dpi. Each test opens a fresh dialog for the fixture's Letter
 * printer and drives it with key and mouse events. TStatePrinter wraps a test printer so that a
 * job can end in a chosen printer state after it has been painted.
 */
#include "tests/print/KelPrintFixture.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPushButton>

#include <memory>
#include <string>

namespace {

// Qt's PDF output behind a print engine that reports the state the test
// gives it: how a print system that fails a job while it is painted or
// handed over shows it. (Qt's own engines fail only when they begin.)
class TStateEngine : public QPrintEngine {
public:
    // Holds only a reference to the wrapped engine, so that engine must outlive this object.
    TStateEngine(QPrintEngine& output, QPrinter::PrinterState state)
        : Output(output), State(state) {}
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
        Output.setProperty(key, value);
    }
    QVariant property(PrintEnginePropertyKey key) const override { return Output.property(key); }
    bool newPage() override { return Output.newPage(); }
    bool abort() override { return Output.abort(); }
    int metric(QPaintDevice::PaintDeviceMetric id) const override { return Output.metric(id); }
    // Asked only once the painter ended.
    QPrinter::PrinterState printerState() const override {
        // While the wrapped engine still reports Active, that state is passed through. Any other
        // state it ends in is replaced by the state given to the constructor, for example Error or
        // Aborted.
        return Output.printerState() == QPrinter::Active ? QPrinter::Active : State;
    }

private:
    QPrintEngine& Output;
    QPrinter::PrinterState State;
};

class TStatePrinter : public TKelPrinter {
public:
    TStatePrinter(const QString& file, QPrinter::PrinterState state)
        : Output(file), Engine(*Output.printEngine(), state) {
        // Painting still goes to the PDF paint engine, while state queries go through the wrapper.
        setEngines(&Engine, Output.paintEngine());
    }

private:
    TKelTestPrinter Output;
    TStateEngine Engine;
};

class PrintFormTest : public KelPrintFixture {
protected:
    // A 1500 x 1000 pixel image at 300 dpi: 127 x 84.67 mm, which fits the
    // printable area of the test printer's Letter sheet (177.8 x 241.3 mm).
    PrintFormTest() { OpenImage(1500, 1000); }
    void OpenImage(int width, int height) {
        // Each size gets its own file name, for example "1500x1000.png", so the images opened in a
        // loop do not overwrite each other.
        const std::string name = std::to_string(width) + "x" + std::to_string(height) + ".png";
        EXPECT_TRUE(
            GraphicsEditor->OpenFile(Path(WriteTestImage(Folder.Path() / name, width, height))));
        // The resolution is set after opening. The natural size is then pixels / 300 inches: 1500
        // px is 5 in, which is 127 mm or 12700.
        Document()->Properties.ResolutionX = Document()->Properties.ResolutionY = 300;
    }
    // The dialog as the print command makes it, shown without its own loop.
    std::unique_ptr<TKelGraphicsPrintForm> Open(TKelPrintUnit unit = TKelPrintUnit::Centimeters) {
        return Open(*Printer, unit);
    }
    std::unique_ptr<TKelGraphicsPrintForm> Open(TKelPrinter& printer,
                                                TKelPrintUnit unit = TKelPrintUnit::Centimeters) {
        auto form = std::make_unique<TKelGraphicsPrintForm>(printer, MainForm);
        SelectUnits(*form, unit);
        form->SetDocument(*Document());
        // The dialog is shown with show() rather than exec(), so the test keeps control and sends
        // events to it directly.
        form->show();
        return form;
    }
    static TKelPrintPlacement Placement(const TKelGraphicsPrintForm& form) {
        // The fields are in the order left, top, width, height, so a whole layout can be compared
        // in one expectation.
        return {form.PrintLeft, form.PrintTop, form.PrintWidth, form.PrintHeight};
    }
};

TEST_F(PrintFormTest, OpensAtNaturalSizeCentredOnTheSheet) {
    const auto form = Open();
    // 1500 px at 300 dpi is 5 in, or 127 mm, giving 12700. 1000 px gives 84.667 mm, rounded to
    // 8467.
    EXPECT_EQ(form->NaturalWidth, 12700);
    EXPECT_EQ(form->NaturalHeight, 8467);
    // Centred on the 21590 x 27940 sheet: (21590 − 12700) / 2 = 4445, and (27940 − 8467) / 2 =
    // 9736.5, which becomes 9736.
    EXPECT_EQ(Placement(*form), (TKelPrintPlacement{4445, 9736, 12700, 8467}));
    EXPECT_EQ(form->LeftEdit->text(), QStringLiteral("4.445"));
    EXPECT_EQ(form->TopEdit->text(), QStringLiteral("9.736"));
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("12.7"));
    EXPECT_EQ(form->HeightEdit->text(), QStringLiteral("8.467"));
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("100%"));
    EXPECT_FALSE(form->CenterImageCheckBox->isChecked());
    EXPECT_FALSE(form->ScaleToFitMediaCheckBox->isChecked());
    EXPECT_EQ(form->windowTitle(), Text(21));
    EXPECT_EQ(form->WidthUnitsComboBox->itemText(2), Text(759) + QLatin1Char('.'));
}

TEST_F(PrintFormTest, OpensFittedWhenTheNaturalSizeIsLargerThanThePrintableArea) {
    // 3000 x 2000 at 300 dpi: 254 x 169.33 mm, centred it would start 1.9 cm
    // off the sheet's left edge.
    OpenImage(3000, 2000);
    const auto form = Open();
    // 3000 px at 300 dpi is 10 in, 254 mm, which is wider than the 177.8 mm printable width.
    EXPECT_EQ(form->NaturalWidth, 25400);
    EXPECT_EQ(form->NaturalHeight, 16933);
    EXPECT_TRUE(form->ScaleToFitMediaCheckBox->isChecked());
    EXPECT_TRUE(form->CenterImageCheckBox->isChecked());
    EXPECT_FALSE(form->CenterImageCheckBox->isEnabled());
    EXPECT_FALSE(form->WidthEdit->isEnabled());
    // The 1 in left and bottom margins on both sides: 165.1 x 110.06 mm.
    EXPECT_EQ(Placement(*form), (TKelPrintPlacement{2540, 8467, 16510, 11006}));
    EXPECT_EQ(form->LeftEdit->text(), QStringLiteral("2.54"));
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("65%"));

    // Only a side longer than the printable area's makes it start fitted.
    struct TCase {
        int Width, Height; // pixels at 300 dpi
        bool Fitted;
    };
    // The printable area is 177.8 x 241.3 mm. 2000 px is 169.3 mm and fits; 2400 px is 203.2 mm
    // and does not. 2800 px is 237.1 mm and fits; 2900 px is 245.5 mm and does not.
    const TCase cases[] = {
        {2000, 1000, false}, {2400, 1000, true}, {1000, 2800, false}, {1000, 2900, true}};
    for (const TCase& c : cases) {
        OpenImage(c.Width, c.Height);
        const auto opened = Open();
        EXPECT_EQ(opened->ScaleToFitMediaCheckBox->isChecked(), c.Fitted) << c.Width;
        // A fitted layout is the one whose width differs from the natural width.
        EXPECT_EQ(opened->PrintWidth == opened->NaturalWidth, !c.Fitted) << c.Width;
        const int32_t width = opened->NaturalWidth;
        const int32_t height = opened->NaturalHeight;
        // Else centred on the Letter sheet, 215.9 x 279.4 mm.
        const TKelPrintPlacement expected =
            c.Fitted ? FitToMedia(Printer->GetSheet(), width, height)
                     : TKelPrintPlacement{(21590 - width) / 2, (27940 - height) / 2, width, height};
        EXPECT_EQ(Placement(*opened), expected) << c.Width;
    }
}

TEST_F(PrintFormTest, UnitsComeFromTheSystemsMeasurementSetting) {
    EXPECT_EQ(DefaultUnitsIndex(QLocale::MetricSystem), 1);
    EXPECT_EQ(DefaultUnitsIndex(QLocale::ImperialUSSystem), 2);
    // The UK imperial setting gets the same unit as the metric one.
    EXPECT_EQ(DefaultUnitsIndex(QLocale::ImperialUKSystem), 1);
    TKelGraphicsPrintForm form(*Printer, MainForm);
    const int expected = DefaultUnitsIndex(QLocale::system().measurementSystem());
    for (const QComboBox* list : {form.LeftUnitsComboBox, form.TopUnitsComboBox,
                                  form.WidthUnitsComboBox, form.HeightUnitsComboBox})
        EXPECT_EQ(list->currentIndex(), expected);
    // A language switch renames the units and keeps the choice.
    form.WidthUnitsComboBox->setCurrentIndex(3);
    // After the language switch the list keeps index 3 and shows that unit's name in the new
    // language, followed by a point.
    SetLanguage(1049);
    EXPECT_EQ(form.WidthUnitsComboBox->currentIndex(), 3);
    EXPECT_EQ(form.WidthUnitsComboBox->currentText(), Text(760) + QLatin1Char('.'));
}

TEST_F(PrintFormTest, TypedWidthSetsTheHeightAndLeavesTheScale) {
    const auto form = Open();
    Type(form->WidthEdit, QStringLiteral("10"));
    // Height follows the aspect ratio: 10000 × 8467 / 12700 ≈ 6667.
    EXPECT_EQ(form->PrintWidth, 10000);
    EXPECT_EQ(form->PrintHeight, 6667);
    EXPECT_EQ(form->HeightEdit->text(), QStringLiteral("6.667"));
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("10")) << "the box typed in stays";
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("100%"));
    // Centring is off, so the left edge stays at its opening value.
    EXPECT_EQ(form->PrintLeft, 4445) << "not centred";

    Type(form->HeightEdit, QStringLiteral("5"));
    EXPECT_EQ(form->PrintHeight, 5000);
    // Width follows the new height: 5000 × 12700 / 8467 ≈ 7500.
    EXPECT_EQ(form->PrintWidth, 7500);
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("7.5"));
}

TEST_F(PrintFormTest, TypedScaleSetsBothSidesAndIsRewrittenOnLeaving) {
    const auto form = Open();
    form->CenterImageCheckBox->setChecked(true);
    Type(form->ScaleEdit, QStringLiteral("50%"));
    // Half of 12700 is 6350. Both edges are then recentred: (21590 − 6350) / 2 = 7620 and (27940 −
    // 4234) / 2 = 11853.
    EXPECT_EQ(form->PrintWidth, 6350);
    EXPECT_EQ(form->PrintHeight, 4234); // 4233.5: halves to even
    EXPECT_EQ(form->PrintLeft, 7620) << "centred again";
    EXPECT_EQ(form->PrintTop, 11853);
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("6.35"));
    Leave(form->ScaleEdit);
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("50%"));

    // Passing through the scale box, unchanged and stale, keeps a typed width.
    Type(form->WidthEdit, QStringLiteral("10"));
    Leave(form->WidthEdit);
    Leave(form->ScaleEdit);
    // Leaving the scale box while it still shows the old 50% does not apply that scale again over
    // the typed width.
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("50%"));
    EXPECT_EQ(form->PrintWidth, 10000);

    Type(form->ScaleEdit, QStringLiteral("2."));
    Leave(form->ScaleEdit);
    // The dangling separator is dropped when the box is left. 2% of 12700 is 254.
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("2%"));
    EXPECT_EQ(form->PrintWidth, 254);
}

TEST_F(PrintFormTest, TypingOverASelectionReplacesIt) {
    const auto form = Open();
    // As a double click or Tab into the box selects it.
    form->ScaleEdit->setFocus();
    form->ScaleEdit->selectAll();
    // keyClicks sends the keys one at a time, and the first key replaces the selected text.
    QTest::keyClicks(form->ScaleEdit, QStringLiteral("50%"));
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("50%"));
    EXPECT_EQ(form->PrintWidth, form->NaturalWidth / 2);

    // A sign replaces the whole text too.
    form->LeftEdit->setFocus();
    form->LeftEdit->setSelection(0, static_cast<int>(form->LeftEdit->text().size()));
    QTest::keyClicks(form->LeftEdit, QStringLiteral("-1"));
    EXPECT_EQ(form->LeftEdit->text(), QStringLiteral("-1"));
    // Negative positions are accepted: −1 cm is −1000.
    EXPECT_EQ(form->PrintLeft, -1000);
}

TEST_F(PrintFormTest, ScaleToFitMediaTakesOverCentringAndSize) {
    const auto form = Open();
    form->ScaleToFitMediaCheckBox->setChecked(true);
    EXPECT_TRUE(form->CenterImageCheckBox->isChecked());
    EXPECT_FALSE(form->CenterImageCheckBox->isEnabled());
    for (const QLineEdit* edit :
         {form->LeftEdit, form->TopEdit, form->ScaleEdit, form->WidthEdit, form->HeightEdit})
        EXPECT_FALSE(edit->isEnabled());
    // The 1 in left and bottom margins on both sides: 165.1 x 228.6 mm.
    EXPECT_EQ(Placement(*form), (TKelPrintPlacement{2540, 8467, 16510, 11007}));
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("130%"));

    form->ScaleToFitMediaCheckBox->setChecked(false);
    EXPECT_TRUE(form->CenterImageCheckBox->isEnabled());
    EXPECT_TRUE(form->CenterImageCheckBox->isChecked());
    EXPECT_TRUE(form->WidthEdit->isEnabled());
    // Centring stays checked, so the position boxes stay disabled.
    EXPECT_FALSE(form->LeftEdit->isEnabled());
    // Centred on the sheet now, not between the symmetric margins.
    EXPECT_EQ(Placement(*form), (TKelPrintPlacement{2540, 8466, 16510, 11007}));
    Type(form->WidthEdit, QStringLiteral("10"));
    // (21590 − 10000) / 2 = 5795 and (27940 − 6667) / 2 = 10636.
    EXPECT_EQ(Placement(*form), (TKelPrintPlacement{5795, 10636, 10000, 6667}));
}

TEST_F(PrintFormTest, OutsideThePrintableAreaItAsksAndMendsTheLayoutOnNo) {
    struct TCase {
        const char* Left;
        const char* Width;
        TKelPrintPlacement Mended;
    };
    // The first case is too large and is fitted when the user answers No. The second sits on the
    // margin at left 0, and No moves it to the layout given.
    const TCase cases[] = {
        {"-1.905", "25.4", {2540, 8467, 16510, 11007}}, // too large: fitted
        {"0", "10", {2540, 1270, 10000, 6667}},         // on the margin: moved
    };
    for (const TCase& c : cases) {
        const auto form = Open();
        Type(form->WidthEdit, QString::fromLatin1(c.Width));
        Type(form->LeftEdit, QString::fromLatin1(c.Left));
        TMessageAnswer question(QMessageBox::No);
        QTest::mouseClick(form->PrintButton, Qt::LeftButton);
        ASSERT_TRUE(question.Answer.WasAnswered()) << c.Left;
        EXPECT_EQ(question.Text, Text(761));
        EXPECT_EQ(Placement(*form), c.Mended) << c.Left;
        EXPECT_TRUE(form->isVisible());
        // Answering No leaves no PDF file behind.
        EXPECT_FALSE(QFile::exists(PdfFile)) << "nothing printed";
    }
}

TEST_F(PrintFormTest, PrintsAnywayOnYes) {
    const auto form = Open();
    Type(form->LeftEdit, QStringLiteral("0"));
    TMessageAnswer question(QMessageBox::Yes);
    QTest::mouseClick(form->PrintButton, Qt::LeftButton);
    EXPECT_TRUE(question.Answer.WasAnswered());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Answering Yes prints despite the layout, and the dialog is accepted.
    EXPECT_GT(QFileInfo(PdfFile).size(), 0);
}

TEST_F(PrintFormTest, AFailedPrintNamesThePrinterAndTheReasonAndTheDialogStays) {
    const QString missing = Path(Folder.Path() / "missing" / "x.pdf");
    const auto failed = [](const QString& target, int reason) {
        // The expected message is the failure text with %s replaced by the target, then a new
        // line, then the reason's text.
        return Text(3070).replace(QStringLiteral("%s"), target) + QLatin1Char('\n') + Text(reason);
    };
    struct Case {
        const char* Name;
        std::unique_ptr<TKelPrinter> Printer;
        QString Message;
    };
    // Each case brings its own printer. The TStatePrinter cases write the PDF normally but report
    // Error or Aborted once the painter has ended.
    Case cases[] = {
        {"a file that cannot be written", std::make_unique<TKelTestPrinter>(missing),
         failed(missing, 3341)},
        {"an error after painting", std::make_unique<TStatePrinter>(PdfFile, QPrinter::Error),
         failed(PdfFile, 3343)},
        {"a cancelled job", std::make_unique<TStatePrinter>(PdfFile, QPrinter::Aborted),
         failed(PdfFile, 3344)},
        // A printer made while the system had none, once a queue was added.
        {"neither a queue nor a file", std::make_unique<TKelTestPrinter>(QString()),
         Text(3346).replace(QStringLiteral("%s"), Text(524) + QStringLiteral("..."))},
    };
    for (Case& c : cases) {
        const auto form = Open(*c.Printer);
        // Fitting keeps the image inside the printable area, so the only box answered is the
        // error, not the layout question.
        form->ScaleToFitMediaCheckBox->setChecked(true);
        TMessageAnswer error(QMessageBox::Ok);
        QTest::mouseClick(form->PrintButton, Qt::LeftButton);
        EXPECT_TRUE(error.Answer.WasAnswered()) << c.Name;
        EXPECT_EQ(error.Text, c.Message) << c.Name;
        EXPECT_TRUE(form->isVisible()) << c.Name;
        // After a failure the dialog stays open and is not accepted.
        EXPECT_NE(form->result(), QDialog::Accepted) << c.Name;
    }
}

TEST_F(PrintFormTest, UnitsChangeShowsTheSameLengthInTheNewUnit) {
    const auto form = Open();
    struct TCase {
        TKelPrintUnit Unit;
        const char* Width;
    };
    const TCase cases[] = {{TKelPrintUnit::Millimeters, "127"},
                           {TKelPrintUnit::Inches, "5"},
                           {TKelPrintUnit::Points, "360"},
                           {TKelPrintUnit::Centimeters, "12.7"}};
    for (const TCase& c : cases) {
        form->WidthUnitsComboBox->setCurrentIndex(static_cast<int>(c.Unit));
        // The same 127 mm is shown as 127 mm, 5 in and 5 × 72 = 360 pt. The stored width stays
        // 12700 throughout.
        EXPECT_EQ(form->WidthEdit->text(), QString::fromLatin1(c.Width));
        EXPECT_EQ(form->PrintWidth, 12700);
        EXPECT_EQ(form->HeightEdit->text(), QStringLiteral("8.467")) << "its own unit";
    }
}

TEST_F(PrintFormTest, KeysAreFilteredAndTheSeparatorFollowsTheLanguage) {
    SetLanguage(1031); // German: the decimal comma
    const auto form = Open();
    Type(form->WidthEdit, QStringLiteral(".1.5x"));
    // A leading separator, a second separator and a letter are all dropped, and the typed point is
    // shown as a comma: 1,5 cm is 1500.
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("1,5"));
    EXPECT_EQ(form->PrintWidth, 1500);
    Type(form->LeftEdit, QStringLiteral("-3-"));
    // A minus sign is kept only at the start.
    EXPECT_EQ(form->LeftEdit->text(), QStringLiteral("-3"));
    EXPECT_EQ(form->PrintLeft, -3000);
    Type(form->ScaleEdit, QStringLiteral("%25%5"));
    // The percent sign is taken only once, after the digits, and nothing is taken after it. 25% of
    // 12700 is 3175.
    EXPECT_EQ(form->ScaleEdit->text(), QStringLiteral("25%"));
    EXPECT_EQ(form->PrintWidth, 3175);
    Type(form->WidthEdit, QStringLiteral("-2%"));
    // The width box refuses both the minus sign and the percent sign.
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("2"));
    Leave(form->WidthEdit);
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("2"));
    // 2 × 8467 / 12700 ≈ 1.333 cm, written with the language's comma.
    EXPECT_EQ(form->HeightEdit->text(), QStringLiteral("1,333"));
}

TEST_F(PrintFormTest, ReturnPrintsAndEscapeCancelsFromAnEditBox) {
    struct TCase {
        Qt::Key Key;
        bool Printed;
    };
    const TCase cases[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, false}};
    for (const TCase& c : cases) {
        QFile::remove(PdfFile);
        const auto form = Open();
        form->CenterImageCheckBox->setChecked(true);
        Type(form->WidthEdit, QStringLiteral("10")); // inside the printable area: no question
        // From an edit box, Return and Enter print and close the dialog, while Escape rejects it
        // without printing.
        QTest::keyClick(form->WidthEdit, c.Key);
        EXPECT_FALSE(form->isVisible()) << c.Key;
        EXPECT_EQ(form->result(), c.Printed ? QDialog::Accepted : QDialog::Rejected) << c.Key;
        EXPECT_EQ(QFileInfo(PdfFile).size() > 0, c.Printed) << c.Key;
    }
}

TEST_F(PrintFormTest, TabMovesOnAndDeleteDeletesInAnEditBox) {
    const auto form = Open();
    Type(form->LeftEdit, QStringLiteral("2"));
    QTest::keyClick(form->LeftEdit, Qt::Key_Tab);
    EXPECT_EQ(form->focusWidget(), form->LeftUnitsComboBox);

    Type(form->WidthEdit, QStringLiteral("15"));
    QTest::keyClick(form->WidthEdit, Qt::Key_Home);
    // With the DEL character as its text, as X11 sends the key; QTest sends
    // none.
    QTest::sendKeyEvent(QTest::Click, form->WidthEdit, Qt::Key_Delete, '\x7f', Qt::NoModifier);
    // Home then Delete removes the "1" of "15", leaving 5 cm, which is 5000.
    EXPECT_EQ(form->WidthEdit->text(), QStringLiteral("5"));
    EXPECT_EQ(form->PrintWidth, 5000);
}

TEST_F(PrintFormTest, UnderADecimalCommaAPointIsReadTooAndWhatIsNoNumberIsRefused) {
    using F = TKelGraphicsPrintForm;
    struct TCase {
        uint16_t Language;
        // Member pointers choose which box to paste into and which field to check, so one loop
        // covers every box.
        QLineEdit* F::*Edit;
        const char* Pasted;
        int32_t F::*Field;
        int32_t Value;    // 0.01 mm once pasted
        const char* Left; // the text once the box is left
        bool Refused;
    };
    const TCase cases[] = {
        {1031, &F::WidthEdit, "12.5", &F::PrintWidth, 12500, "12,5", false},
        {1031, &F::WidthEdit, "12,5", &F::PrintWidth, 12500, "12,5", false},
        {1049, &F::LeftEdit, "-1.5", &F::PrintLeft, -1500, "-1,5", false},
        {1049, &F::ScaleEdit, "50.0%", &F::PrintWidth, 6350, "50%", false},
        {1033, &F::WidthEdit, "12.5", &F::PrintWidth, 12500, "12.5", false},
        // No number: the layout stays, the text is red until the box is
        // left, and then the box shows the value in effect again.
        {1031, &F::WidthEdit, "1.2,5", &F::PrintWidth, 12700, "12,7", true},
        {1049, &F::TopEdit, "1,2,3", &F::PrintTop, 9736, "9,736", true},
        {1031, &F::ScaleEdit, "x", &F::PrintWidth, 12700, "100%", true},
        {1033, &F::WidthEdit, "12,5", &F::PrintWidth, 12700, "12.7", true},
    };
    for (const TCase& c : cases) {
        SetLanguage(c.Language);
        const auto form = Open();
        QLineEdit* edit = (*form).*c.Edit;
        const QColor normal = edit->palette().color(QPalette::Text);
        // The whole text arrives at once and stays exactly as pasted, even when it is refused.
        Paste(edit, QString::fromLatin1(c.Pasted));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.Pasted)) << c.Pasted;
        EXPECT_EQ((*form).*c.Field, c.Value) << c.Pasted;
        // A refused value shows up as a changed text colour, and the layout keeps the value that
        // was in effect before.
        EXPECT_EQ(edit->palette().color(QPalette::Text) != normal, c.Refused) << c.Pasted;
        Leave(edit);
        // When the box is left, its text is rewritten with the current language's separator, or
        // put back to the value in effect.
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.Left)) << c.Pasted;
        EXPECT_EQ((*form).*c.Field, c.Value) << c.Pasted;
        EXPECT_EQ(edit->palette().color(QPalette::Text), normal) << c.Pasted;
    }
}

TEST_F(PrintFormTest, ThePrinterButtonOpensTheSystemDialogOnTheProgramsPrinter) {
    const auto form = Open();
    form->ScaleToFitMediaCheckBox->setChecked(true);
    // Cleared so the test can see that the layout is computed again after the system dialog
    // closes.
    form->PrintLeft = 0;
    QPrinter* shownFor = nullptr;
    const TModalAnswer<QPrintDialog> setup([&shownFor](QPrintDialog& dialog) {
        shownFor = dialog.printer();
        dialog.accept();
    });
    QTest::mouseClick(form->PrinterButton, Qt::LeftButton);
    ASSERT_TRUE(setup.WasAnswered());
    // The system dialog works on the fixture's own printer object.
    EXPECT_EQ(shownFor, Printer);
    // The fitted layout is redone, restoring the 1 in left margin.
    EXPECT_EQ(form->PrintLeft, 2540) << "laid out again for the printer's sheet";
}

} // namespace
