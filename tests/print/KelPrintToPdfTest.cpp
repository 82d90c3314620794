#include "tests/print/KelPdfCheck.h"
#include "tests/print/KelPrintFixture.h"

#include <QFileInfo>
#include <QPushButton>

#include <cstdlib>

namespace {

using PrintToPdfTest = KelPrintFixture;

// Through the print command and the dialog, as a user types it, onto a
// PDF file written by Qt without any print server.
TEST_F(PrintToPdfTest, ThePhotoLandsWhereTheDialogSaid) {
    if (!HavePopplerTools()) {
        if (std::getenv("CI") != nullptr)
            FAIL() << "pdfimages and pdftoppm are missing: run scripts/setup";
        GTEST_SKIP() << "pdfimages and pdftoppm are missing: run scripts/setup";
    }
    const QString photo = QStringLiteral(VERLOME_SOURCE_DIR "/samples/rocket.jpg");
    ASSERT_TRUE(GraphicsEditor->OpenFile(photo));
    // Narrow margins (0.25 in), so that 20 mm from the left is printable.
    Printer->setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    const TModalAnswer<TKelGraphicsPrintForm> answer([](TKelGraphicsPrintForm& form) {
        SelectUnits(form, TKelPrintUnit::Millimeters);
        Type(form.WidthEdit, QStringLiteral("100"));
        Type(form.LeftEdit, QStringLiteral("20"));
        Type(form.TopEdit, QStringLiteral("30"));
        QTest::mouseClick(form.PrintButton, Qt::LeftButton);
    });
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    ASSERT_GT(QFileInfo(PdfFile).size(), 0);
    // 640 x 427 pixels 100 mm wide: 66.72 mm high.
    ExpectPhotoOnPage(PdfFile, photo, QRectF(20, 30, 100, 100.0 * 427 / 640));
}

} // namespace
