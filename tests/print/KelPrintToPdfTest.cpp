#include "tests/print/KelPdfCheck.h"
#include "tests/print/KelPrintFixture.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>

#include <cstdlib>

namespace {

// Through the print command and the dialog, as a user types it, onto a
// PDF file written by Qt without any print server.
class PrintToPdfTest : public KelPrintFixture {
protected:
    void SetUp() override {
        if (HavePopplerTools())
            return;
        if (std::getenv("CI") != nullptr)
            FAIL() << "pdfimages and pdftoppm are missing: run scripts/setup";
        GTEST_SKIP() << "pdfimages and pdftoppm are missing: run scripts/setup";
    }
};

TEST_F(PrintToPdfTest, ThePhotoLandsWhereTheDialogSaid) {
    const QString photo = QStringLiteral(VERLOME_SOURCE_DIR "/samples/rocket.jpg");
    ASSERT_TRUE(GraphicsEditor->OpenFile(photo));
    // Narrow margins (0.25 in), so that 20 mm from the left is printable.
    Printer->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    const TModalAnswer<TKelGraphicsPrintForm> answer(PrintAtTwentyThirty);
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    ASSERT_GT(QFileInfo(PdfFile).size(), 0);
    // 640 x 427 pixels 100 mm wide: 66.72 mm high.
    ExpectPhotoOnPage(PdfFile, QImage(photo), QRectF(20, 30, 100, 100.0 * 427 / 640));
}

// The cropped picture is what the view shows and a save writes: only it is
// printed, here fitted to the printable area.
TEST_F(PrintToPdfTest, OnlyTheCropIsPrinted) {
    const QString photo = QStringLiteral(VERLOME_SOURCE_DIR "/samples/rocket.jpg");
    ASSERT_TRUE(GraphicsEditor->OpenFile(photo));
    const QRect crop(100, 50, 320, 200);
    Document()->SetCropRect(Rect(crop.left(), crop.top(), crop.right() + 1, crop.bottom() + 1));
    QRectF placed;
    const TModalAnswer<TKelGraphicsPrintForm> answer([&placed](TKelGraphicsPrintForm& form) {
        form.ScaleToFitMediaCheckBox->setChecked(true);
        placed = QRectF(form.PrintLeft, form.PrintTop, form.PrintWidth, form.PrintHeight);
        QTest::mouseClick(form.PrintButton, Qt::LeftButton);
    });
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    // Fitted between the 1 in margins of the Letter sheet: 165.1 mm wide.
    EXPECT_EQ(placed.width(), 16510);
    ExpectPhotoOnPage(PdfFile, QImage(photo).copy(crop),
                      QRectF(placed.left() / 100, placed.top() / 100, placed.width() / 100,
                             placed.height() / 100));
}

TEST_F(PrintToPdfTest, WithoutPrintersThePhotoGoesToTheNamedPdfFileAsLaidOut) {
    const QString photo = QStringLiteral(VERLOME_SOURCE_DIR "/samples/rocket.jpg");
    ASSERT_TRUE(GraphicsEditor->OpenFile(photo));
    Printer->Printers.clear();
    Module()->OnAddPrinter = [] {};
    // The PDF file gets the program's printer's paper and margins.
    Printer->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    const QString chosen = Path(Folder.Path() / "rocket print");
    TMessageAnswer question(QMessageBox::Yes);
    const TModalAnswer<TKelSaveDialog> save(
        [&chosen](TKelSaveDialog& dialog) { TypeFileName(dialog, chosen); });
    const TModalAnswer<TKelGraphicsPrintForm> answer(PrintAtTwentyThirty);
    Key(Qt::Key_P);
    ASSERT_TRUE(question.Answer.WasAnswered());
    ASSERT_TRUE(save.WasAnswered());
    ASSERT_TRUE(answer.WasAnswered());
    EXPECT_FALSE(QFileInfo::exists(PdfFile)) << "not through the program's printer";
    ExpectPhotoOnPage(chosen + QStringLiteral(".pdf"), QImage(photo),
                      QRectF(20, 30, 100, 100.0 * 427 / 640));
}

} // namespace
