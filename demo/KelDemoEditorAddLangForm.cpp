/*
 * Builds a small fixed-size dialog with one edit for the language id. Add is the default button
 * and accepts the dialog, while Cancel rejects it, so the caller reads LangIdEdit only after exec
 * returns Accepted.
 */
#include "demo/KelDemoEditorAddLangForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TAddLangForm::TAddLangForm(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Add Language"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LangIdLabel = new QLabel(QStringLiteral("LangID:"), this);
    LangIdEdit = new QLineEdit(this);
    LangIdLabel->setBuddy(LangIdEdit);
    AddButton = new QPushButton(QStringLiteral("Add"), this);
    AddButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(AddButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(LangIdLabel, 0, 0);
    layout->addWidget(LangIdEdit, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons, 1, 0, 1, 2);
    // The dialog takes its contents' size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
