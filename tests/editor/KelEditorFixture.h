// The program's modules in a window of a fixed size, and ways to drive the
// editor as a user does: key presses, toolbar buttons and answered dialogs.
#pragma once

#include "app/Model.h"
#include "app/framework/KelMainForm.h"
#include "demo/KelDemonstration.h"
#include "editor/KelDialogs.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelModalAnswer.h"
#include "tests/editor/KelTestImages.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <string>

class KelEditorFixture : public KelAppFixture {
protected:
    KelEditorFixture() {
        Application->CreateModule<TModule>();
        // As a settings file that asks for no demonstration list at start.
        DemonstrationModule->ShowAtStartup = false;
        Application->LoadAllSettings();
        MainForm->resize(800, 600);
        MainForm->show();
        MainForm->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(MainForm));
        Idle();
    }
    ~KelEditorFixture() override {
        // Nothing may ask on the way out.
        for (const auto& document : GraphicsEditor->Documents)
            document->Saved = true;
    }

    // The idle moment that refreshes every item's state.
    void Idle() {
        ProcessEvents();
        Application->Idle();
    }
    static QString Path(const std::filesystem::path& path) {
        return QString::fromStdString(path.string());
    }
    // A user acts after the idle moment that enabled the items.
    void Press(QAction* button) {
        Idle();
        QTest::mouseClick(GraphicsEditor->StandardToolbar->widgetForAction(button), Qt::LeftButton);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        Idle();
        QTest::keyClick(MainForm, static_cast<Qt::Key>(key), modifiers);
    }
    void Trigger(QAction* item) {
        Idle();
        item->trigger();
    }
    // Opens fileName through Ctrl+O and the open dialog.
    void OpenThroughDialog(const std::filesystem::path& fileName) {
        const TModalAnswer<TKelOpenDialog> answer(
            [&fileName](TKelOpenDialog& dialog) { TypeFileName(dialog, Path(fileName)); });
        Key(Qt::Key_O);
        EXPECT_TRUE(answer.WasAnswered());
        Idle();
    }
    // Puts name into a file dialog's name box and presses Enter. (Typed
    // letter by letter, the name would open the completion list, which takes
    // the Enter.)
    static void TypeFileName(QFileDialog& dialog, const QString& name) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Answers the next message box with button and keeps its text.
    struct TMessageAnswer {
        explicit TMessageAnswer(QMessageBox::StandardButton button)
            : Answer([this, button](QMessageBox& box) {
                  Text = box.text();
                  QTest::mouseClick(box.button(button), Qt::LeftButton);
              }) {}
        QString Text;
        TModalAnswer<QMessageBox> Answer;
    };

    static TKelGraphicsDocument* Document() { return GraphicsEditor->CurrentGraphicsDocument(); }
    static TKelGraphicsView* View() { return GraphicsEditor->CurrentGraphicsView(); }
};
