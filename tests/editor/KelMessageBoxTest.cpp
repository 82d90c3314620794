/*
 * Shows the real message box with TModalAnswer answering it, checking which index ShowMessageBox
 * returns for a pressed button, a close or Escape, and how the check box state comes back. Boxes
 * built directly, never shown, check that their size follows Layout, that long text wraps at 400
 * pixels, and that standard buttons carry Qt's own texts.
 */
#include "editor/KelMessageBox.h"

#include "tests/editor/KelModalAnswer.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Finds every push button anywhere below box, the dialog's buttons included.
QList<QPushButton*> Buttons(const QWidget& box) {
    return box.findChildren<QPushButton*>();
}

TEST(MessageBox, ReturnsTheIndexOfThePressedButton) {
    const TModalAnswer<TKelMessageBox> answer([](TKelMessageBox& box) {
        ASSERT_EQ(Buttons(box).size(), 3);
        // Clicking the third of three buttons makes ShowMessageBox return index 2.
        QTest::mouseClick(Buttons(box)[2], Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Caption"), QStringLiteral("Message"),
                             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              2);
}

TEST(MessageBox, ClosingCountsAsTheSecondButton) {
    const TModalAnswer<TKelMessageBox> answer([](TKelMessageBox& box) { box.close(); });
    // Both closing the box and pressing Escape return 1, even with a single button.
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Caption"), QStringLiteral("Message"),
                             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
              1);
    const TModalAnswer<TKelMessageBox> escape(
        [](TKelMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    EXPECT_EQ(
        ShowMessageBox(QStringLiteral("Caption"), QStringLiteral("Message"), {QStringLiteral("A")}),
        1);
}

TEST(MessageBox, WithoutButtonsItIsSizedToTheText) {
    const TKelMessageBox box(nullptr, QStringLiteral("Caption"), QStringLiteral("Short."), {},
                             TKelMessageIcon::None, {}, false);
    EXPECT_TRUE(Buttons(box).isEmpty());
    // The size follows the same sums as LayoutMessageBox: 32 of margins across and 66 added down.
    EXPECT_EQ(box.width(), box.Layout().Text.Width() + 32);
    EXPECT_EQ(box.height(), box.Layout().Text.Height() + 66);
}

TEST(MessageBox, ALongMessageWrapsAt400PixelsAndGrows) {
    const QString shortText = QStringLiteral("One line.");
    const QString longText = QStringLiteral("A long message that goes on. ").repeated(30);
    const TKelMessageBox one(nullptr, {}, shortText, {StandardButtonText(QDialogButtonBox::Ok)},
                             TKelMessageIcon::Information, {}, false);
    const TKelMessageBox many(nullptr, {}, longText, {StandardButtonText(QDialogButtonBox::Ok)},
                              TKelMessageIcon::Information, {}, false);
    // Thirty repeats wrap to lines between 300 and 400 pixels wide and at least five times the
    // height of one line.
    EXPECT_LE(many.Layout().Text.Width(), 400);
    EXPECT_GT(many.Layout().Text.Width(), 300);
    EXPECT_GE(many.Layout().Text.Height(), 5 * one.Layout().Text.Height());
    EXPECT_GT(many.height(), one.height());
}

TEST(MessageBox, TheCheckBoxStateComesBack) {
    bool checked = false;
    const TModalAnswer<TKelMessageBox> answer([](TKelMessageBox& box) {
        auto* check = box.findChild<QCheckBox*>();
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isChecked());
        // Clicking 5 pixels from the left hits the box's indicator rather than relying on the
        // label.
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
        QTest::mouseClick(Buttons(box)[0], Qt::LeftButton);
    });
    EXPECT_EQ(ShowMessageBox(QStringLiteral("Caption"), QStringLiteral("Message"),
                             {QStringLiteral("OK")}, &checked, QStringLiteral("Do not ask again"),
                             TKelMessageIcon::Question),
              0);
    // ShowMessageBox writes the final tick into checked alongside returning the pressed index.
    EXPECT_TRUE(checked);
}

TEST(MessageBox, StandardButtonsHaveQtsOwnTexts) {
    for (const auto button :
         {QDialogButtonBox::Yes, QDialogButtonBox::No, QDialogButtonBox::Cancel})
        EXPECT_FALSE(StandardButtonText(button).isEmpty());
    // The text may carry a & mnemonic marker, removed before it is compared.
    EXPECT_EQ(QString(StandardButtonText(QDialogButtonBox::Yes)).remove(QLatin1Char('&')),
              QStringLiteral("Yes"));
}

} // namespace
