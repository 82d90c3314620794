// Asks the demo editor's author for the language id of a new section.
#pragma once

#include "app/framework/KelForm.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TAddLangForm : public QDialog, public TKelForm {
public:
    explicit TAddLangForm(QWidget* parent = nullptr);

    QLabel* LangIdLabel = nullptr;
    QLineEdit* LangIdEdit = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
