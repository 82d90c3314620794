/*
 * Checks that loading Qt's own translations for a language changes the texts Qt draws itself: the
 * Cancel button of its file dialog, the Yes button of a message box and the name of the Control
 * key. It needs the Qt translation files on the machine, and it ends by switching back to English.
 */
#include "app/framework/KelQtTranslations.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString CancelOfFileDialog() {
    QFileDialog dialog;
    // A native dialog has no Qt button box to read, so Qt's own dialog is forced. The '&' mnemonic
    // marker is removed before comparing.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* buttons = dialog.findChild<QDialogButtonBox*>();
    return buttons != nullptr && buttons->button(QDialogButtonBox::Cancel) != nullptr
               ? buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'))
               : QString();
}

QString YesOfMessageBox() {
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    return box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&'));
}

TEST(QtTranslations, QtsOwnTextsFollowTheProgramsLanguage) {
    struct TCase {
        uint16_t LanguageId;
        const char* Cancel;
        const char* Yes;
        const char* Control;
    };
    const TCase cases[] = {
        {1031, "Abbrechen", "Ja", "Strg+O"},
        {1049, "\u041E\u0442\u043C\u0435\u043D\u0430", "\u0414\u0430", "Ctrl+O"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.LanguageId);
        // Fails when the translation files for the language cannot be loaded.
        ASSERT_TRUE(LoadQtTranslations(c.LanguageId)) << "qt6-translations-l10n is installed";
        EXPECT_EQ(CancelOfFileDialog(), QString::fromUtf8(c.Cancel));
        EXPECT_EQ(YesOfMessageBox(), QString::fromUtf8(c.Yes));
        EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText),
                  QString::fromUtf8(c.Control));
    }
    // Back to English, the previous translation gone.
    LoadQtTranslations(1033);
    EXPECT_EQ(CancelOfFileDialog(), QStringLiteral("Cancel"));
    EXPECT_EQ(YesOfMessageBox(), QStringLiteral("Yes"));
}

} // namespace
