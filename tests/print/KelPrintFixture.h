// The whole program with a test printer that writes a PDF file, and ways to
// drive the print dialog as a user does.
#pragma once

#include "print/KelGraphicsPrint.h"
#include "print/KelGraphicsPrintForm.h"
#include "tests/editor/KelEditorFixture.h"
#include "tests/print/KelTestPrinter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

// Replaces the text of edit by typing text, key by key.
inline void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}
// Replaces the text of edit by pasting text with Ctrl+V.
inline void Paste(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}
// What leaving the box tells it.
inline void Leave(QLineEdit* edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}
inline void SelectUnits(TKelGraphicsPrintForm& form, TKelPrintUnit unit) {
    for (QComboBox* list : {form.LeftUnitsComboBox, form.TopUnitsComboBox, form.WidthUnitsComboBox,
                            form.HeightUnitsComboBox})
        list->setCurrentIndex(static_cast<int>(unit));
}
// What the end-to-end prints type: 100 mm wide at 20 mm from the left and
// 30 mm from the top; then Print. A photo larger than the printable area
// opens fitted and centred: those go off first.
inline void PrintAtTwentyThirty(TKelGraphicsPrintForm& form) {
    form.ScaleToFitMediaCheckBox->setChecked(false);
    form.CenterImageCheckBox->setChecked(false);
    SelectUnits(form, TKelPrintUnit::Millimeters);
    Type(form.WidthEdit, QStringLiteral("100"));
    Type(form.LeftEdit, QStringLiteral("20"));
    Type(form.TopEdit, QStringLiteral("30"));
    QTest::mouseClick(form.PrintButton, Qt::LeftButton);
}

class KelPrintFixture : public KelEditorFixture {
protected:
    KelPrintFixture() { SetKelPrinter(std::unique_ptr<TKelPrinter>(Printer)); }
    ~KelPrintFixture() override { SetKelPrinter(nullptr); }

    // The print module among the program's components.
    TKelGraphicsPrintModule* Module() const {
        for (int i = 0; i < Application->GetComponentCount(); ++i)
            if (auto* module = dynamic_cast<TKelGraphicsPrintModule*>(Application->GetComponent(i)))
                return module;
        return nullptr;
    }

    QString PdfFile = QString::fromStdString((Folder.Path() / "printed.pdf").string());
    TKelTestPrinter* Printer = new TKelTestPrinter(PdfFile);
};
