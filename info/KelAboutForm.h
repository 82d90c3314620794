// The about box: a tab bar over the about picture, with labels laid out from
// the rows of the about information.
#pragma once

#include "app/framework/KelForm.h"
#include "info/KelAboutInfo.h"

#include <QDialog>
#include <QLabel>
#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

class QTabBar;
class TKelLogoBackground;

// What the about module shows: the rows and the picture's resource name.
struct TKelAboutInformation {
    std::vector<TKelAboutInfo> Rows;
    QString PictureName;
};

// The caption of page 0 (About), 1 (Credits) and 2 (License); empty for
// any other page.
QString AboutPageCaption(int page);
// The title of the HTML page at path; empty when it has none or cannot be read.
QString HelpPageTitle(const std::filesystem::path& path);

// One label over the picture; a link's hint (its tooltip) is its full address.
class TKelAboutLabel : public QLabel {
public:
    TKelAboutLabel(QWidget* parent, int page) : QLabel(parent), Page(page) {}
    const int Page;
    // Called when the label is clicked; links only.
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TKelAboutForm : public QDialog, public TKelForm {
public:
    // Builds the page from information; helpFolder holds the help pages that
    // help-page links point to. Initialized at once.
    TKelAboutForm(const TKelAboutInformation& information, const std::filesystem::path& helpFolder,
                  QWidget* parent = nullptr);

    // Shows the labels of the selected tab's page and those of every page.
    void AboutTabControlChange();
    // Opens the address in the label's hint with the desktop's handler.
    void LinkLabelClick(const TKelAboutLabel& label);
    void Localize() override;

    QTabBar* AboutTabControl = nullptr;
    TKelLogoBackground* LogoBackground = nullptr;
    // In row order.
    std::vector<TKelAboutLabel*> Labels;

protected:
    // Escape and Enter close the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The text a row shows: its string, literal or version, or for a help
    // page the page's file URL in the current language.
    static QString RowText(const TKelAboutInfo& row, const std::filesystem::path& helpFolder);
    // A label with the row's text and style, not yet placed.
    TKelAboutLabel* MakeLabel(const TKelAboutInfo& row, const std::filesystem::path& helpFolder);
    // Labels and tabs for every row, then places them.
    void AddLabels(const std::vector<TKelAboutInfo>& rows, const std::filesystem::path& helpFolder);
    int TabOfPage(int page) const;
};
