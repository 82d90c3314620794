// Run by print-through-cups, which starts a private print server with a
// cups-pdf queue: the photo goes through the print dialog to that queue, and
// the PDF the queue writes is checked.
#include "tests/print/KelPdfCheck.h"
#include "tests/print/KelPrintFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>

#include <cstdlib>

namespace {

class CupsPrintTest : public KelEditorFixture {
protected:
    CupsPrintTest() { SetKelPrinter(std::make_unique<TKelPrinter>()); }
    ~CupsPrintTest() override { SetKelPrinter(nullptr); }

    // The first PDF in folder, waiting up to two minutes for the queue.
    static QString WaitForPdf(const QString& folder) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 120000) {
            const QStringList found =
                QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            if (!found.isEmpty()) {
                const QString file = QDir(folder).filePath(found.first());
                // cups-pdf writes through Ghostscript; wait until the size settles.
                const qint64 size = QFileInfo(file).size();
                QTest::qWait(500);
                if (size > 0 && QFileInfo(file).size() == size)
                    return file;
            }
            QTest::qWait(200);
        }
        return QString();
    }
};

TEST_F(CupsPrintTest, ThePhotoLandsWhereTheDialogSaid) {
    const char* output = std::getenv("VERLOME_CUPS_OUTPUT");
    const char* queue = std::getenv("VERLOME_CUPS_QUEUE");
    ASSERT_NE(output, nullptr) << "run by print-through-cups";
    ASSERT_NE(queue, nullptr);
    TKelPrinter& printer = *KelPrinter();
    ASSERT_TRUE(printer.HasPrinters());
    ASSERT_EQ(printer.printerName(), QString::fromLocal8Bit(queue));
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);

    const QString photo = QStringLiteral(VERLOME_SOURCE_DIR "/samples/rocket.jpg");
    ASSERT_TRUE(GraphicsEditor->OpenFile(photo));
    // Any question (the image outside the printable area) would be a fault.
    TMessageAnswer question(QMessageBox::No);
    const TModalAnswer<TKelGraphicsPrintForm> answer(PrintAtTwentyThirty);
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    EXPECT_FALSE(question.Answer.WasAnswered()) << question.Text.toStdString();

    const QString pdf = WaitForPdf(QString::fromLocal8Bit(output));
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue";
    std::printf("the queue wrote %s\n", qPrintable(pdf));
    ExpectPhotoOnPage(pdf, QImage(photo), QRectF(20, 30, 100, 100.0 * 427 / 640));
}

} // namespace
