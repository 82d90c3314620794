// A small self-laid-out message dialog: an optional icon, the message
// wrapped at 400 pixels, an optional check box and any number of buttons.
#pragma once

#include "editor/KelMessageBoxLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QString>
#include <QStringList>

class QCheckBox;

enum class TKelMessageIcon { None, Application, Error, Question, Warning, Information };

class TKelMessageBox : public QDialog {
public:
    // Lays itself out at once; checked (when given) sets the check box.
    TKelMessageBox(QWidget* parent, const QString& caption, const QString& message,
                   const QStringList& buttons, TKelMessageIcon icon, const QString& checkText,
                   bool checked);

    // The index of the pressed button; closing the window counts as the
    // second button (1).
    int Execute();
    bool IsChecked() const;

    const TKelMessageBoxLayout& Layout() const { return Geometry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString Message;
    QIcon Icon;
    TKelMessageBoxLayout Geometry;
    QCheckBox* CheckBox = nullptr;
};

// Shows a TKelMessageBox over the active window (or the main window) and
// returns the index of the pressed button. With checkText a check box shows,
// set from and written back to checked when given.
int ShowMessageBox(const QString& caption, const QString& message, const QStringList& buttons,
                   bool* checked = nullptr, const QString& checkText = {},
                   TKelMessageIcon icon = TKelMessageIcon::None);

// Qt's own caption of a standard button ("&Yes", "&No", "Cancel" ...), in
// the language of the Qt translations loaded.
QString StandardButtonText(QDialogButtonBox::StandardButton button);
