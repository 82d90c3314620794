// Run by print-through-cups, which starts a private print server with a
// cups-pdf queue, a queue that refuses every job and a queue whose name looks
// like HTML: the photo goes through the print dialog to those queues, the PDF
// the good queue writes is checked, and a refusal must be reported.
#include "tests/print/KelPdfCheck.h"
#include "tests/print/KelPrintFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPrintDialog>
#include <QPushButton>

#include <cstdlib>

namespace {

QString Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? QString::fromLocal8Bit(value) : QString();
}

class CupsPrintTest : public KelEditorFixture {
protected:
    CupsPrintTest() {
        SetKelPrinter(std::make_unique<TKelPrinter>());
        // Each test waits for its own PDF.
        QDir folder(Output);
        for (const QString& pdf : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files))
            folder.remove(pdf);
    }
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

    // The message a refusal by queue must give, up to the print system's own
    // words, which follow it.
    static QString RefusalStart(const QString& queue) {
        return Text(3070).replace(QStringLiteral("%s"), queue) + QLatin1Char('\n') +
               Text(3340).section(QStringLiteral("%s"), 0, 0);
    }

    const QString Output = Environment("VERLOME_CUPS_OUTPUT");
    const QString Queue = Environment("VERLOME_CUPS_QUEUE");
    const QString Photo = QStringLiteral(VERLOME_SOURCE_DIR "/samples/rocket.jpg");
};

// What a message box showed, and whether as plain text.
struct TShownMessage {
    QString Text;
    bool Plain = false;
    bool Shown = false;
};

// Presses Print in form and answers the message that follows.
TShownMessage PrintAndReadMessage(TKelGraphicsPrintForm& form) {
    TShownMessage shown;
    const TModalAnswer<QMessageBox> message([&shown](QMessageBox& box) {
        shown = {box.text(), box.textFormat() == Qt::PlainText, true};
        box.accept();
    });
    QTest::mouseClick(form.PrintButton, Qt::LeftButton);
    return shown;
}

TEST_F(CupsPrintTest, ThePhotoLandsWhereTheDialogSaid) {
    ASSERT_FALSE(Output.isEmpty()) << "run by print-through-cups";
    TKelPrinter& printer = *KelPrinter();
    ASSERT_TRUE(printer.HasPrinters());
    ASSERT_EQ(printer.printerName(), Queue);
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);

    ASSERT_TRUE(GraphicsEditor->OpenFile(Photo));
    // Any question (the image outside the printable area) would be a fault.
    TMessageAnswer question(QMessageBox::No);
    const TModalAnswer<TKelGraphicsPrintForm> answer(PrintAtTwentyThirty);
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    EXPECT_FALSE(question.Answer.WasAnswered()) << question.Text.toStdString();

    const QString pdf = WaitForPdf(Output);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF from the queue";
    std::printf("the queue wrote %s\n", qPrintable(pdf));
    ExpectPhotoOnPage(pdf, QImage(Photo), QRectF(20, 30, 100, 100.0 * 427 / 640));
}

TEST_F(CupsPrintTest, ARefusedJobIsReportedAndAnotherPrinterCanBeChosen) {
    const QString refusing = Environment("VERLOME_CUPS_REFUSING");
    ASSERT_FALSE(refusing.isEmpty()) << "run by print-through-cups";
    TKelPrinter& printer = *KelPrinter();
    printer.setPrinterName(refusing);
    ASSERT_EQ(printer.printerName(), refusing);
    ASSERT_TRUE(GraphicsEditor->OpenFile(Photo));

    TShownMessage refusal;
    bool stayedOpen = false;
    QString chosen;
    TShownMessage second;
    const TModalAnswer<TKelGraphicsPrintForm> answer([&](TKelGraphicsPrintForm& form) {
        refusal = PrintAndReadMessage(form);
        stayedOpen = form.isVisible() && form.result() != QDialog::Accepted;
        // Nothing more to do, and no job of this test may reach the next one.
        if (!stayedOpen)
            return;
        // The user picks the good queue in the system's dialog and prints again.
        const TModalAnswer<QPrintDialog> setup([&](QPrintDialog& dialog) {
            auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
            if (printers != nullptr) {
                printers->setCurrentIndex(printers->findText(Queue));
                chosen = printers->currentText();
            }
            dialog.accept();
        });
        QTest::mouseClick(form.PrinterButton, Qt::LeftButton);
        second = PrintAndReadMessage(form);
        if (form.isVisible())
            form.reject();
    });
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    ASSERT_TRUE(refusal.Shown) << "the refusal went unreported";
    EXPECT_TRUE(refusal.Text.startsWith(RefusalStart(refusing))) << refusal.Text.toStdString();
    EXPECT_GT(refusal.Text.size(), RefusalStart(refusing).size()) << "no reason given";
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(chosen, Queue);
    EXPECT_FALSE(second.Shown) << second.Text.toStdString();
    EXPECT_EQ(printer.printerName(), Queue);
    EXPECT_FALSE(WaitForPdf(Output).isEmpty()) << "no PDF from the queue chosen second";
}

TEST_F(CupsPrintTest, AQueueNamedLikeHtmlIsShownAsItIsAndItsFailureReported) {
    const QString html = Environment("VERLOME_CUPS_HTML_QUEUE");
    if (html.isEmpty())
        GTEST_SKIP() << "the print server refused a queue named like HTML";
    TKelPrinter& printer = *KelPrinter();
    printer.setPrinterName(html);
    ASSERT_EQ(printer.printerName(), html);
    ASSERT_TRUE(GraphicsEditor->OpenFile(Photo));

    QString listed;
    QStringList richLabels;
    TShownMessage shown;
    const TModalAnswer<TKelGraphicsPrintForm> answer([&](TKelGraphicsPrintForm& form) {
        const TModalAnswer<QPrintDialog> setup([&](QPrintDialog& dialog) {
            if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
                listed = printers->currentText();
            // The queue's location is HTML-like too.
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text()))
                    richLabels << label->text();
            dialog.accept();
        });
        QTest::mouseClick(form.PrinterButton, Qt::LeftButton);
        shown = PrintAndReadMessage(form);
        if (form.isVisible())
            form.reject();
    });
    Key(Qt::Key_P);
    ASSERT_TRUE(answer.WasAnswered());
    EXPECT_EQ(listed, html);
    EXPECT_TRUE(richLabels.isEmpty()) << richLabels.join(QLatin1Char('|')).toStdString();
    // CUPS takes the name but refuses its jobs; either the job went through
    // or the message says why not, naming the queue literally.
    if (shown.Shown) {
        EXPECT_TRUE(shown.Plain);
        EXPECT_TRUE(shown.Text.startsWith(RefusalStart(html))) << shown.Text.toStdString();
        EXPECT_GT(shown.Text.size(), RefusalStart(html).size()) << "no reason given";
    } else {
        EXPECT_FALSE(WaitForPdf(Output).isEmpty()) << "the job was lost without a word";
    }
}

} // namespace
