// The list of demonstrations: one picture and title per ".dsc" file of the
// demonstrations folder, "Show at startup", Start and Close.
#pragma once

#include "app/framework/KelForm.h"
#include "demo/script/KelDemoScript.h"

#include <QDialog>
#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

class TKelDemonstrationForm : public QDialog, public TKelForm {
public:
    static constexpr int ImageSize = 64;

    // Reads every demonstration of demoFolder, selects the one at
    // lastDemoIndex (clamped to the last) and checks "Show at startup" as
    // showAtStartup says. Initialized at once.
    TKelDemonstrationForm(const std::filesystem::path& demoFolder, int lastDemoIndex,
                          bool showAtStartup, QWidget* parent = nullptr);
    ~TKelDemonstrationForm() override;

    void Localize() override;
    // The script of the selected demonstration; nullptr when none is selected
    // or its script was taken.
    TKelDemoScript* SelectedScript() const;
    // Hands the selected script over to the caller; nullptr when none is selected.
    std::unique_ptr<TKelDemoScript> TakeSelectedScript();
    // The selected position; -1 when none.
    int SelectedIndex() const;
    bool ShowAtStartup() const { return FShowAtStartup; }

    // The list picture of a demonstration: the picture file fitted into the
    // list's square inside a grey frame; the neutral placeholder when the file
    // cannot be read as a picture.
    static QImage DemoThumbnail(const std::filesystem::path& pictureFile);
    static QImage PlaceholderThumbnail();

    QLabel* SelectLabel = nullptr;
    QListWidget* DemoListView = nullptr;
    QCheckBox* ShowAtStartupCheckBox = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* CloseButton = nullptr;

private:
    void FillList(const std::filesystem::path& demoFolder);
    void DemoListViewChange();
    void DemoListViewDblClick();

    // In list order, one per item.
    std::vector<std::unique_ptr<TKelDemoScript>> Scripts;
    bool FShowAtStartup = false;
};

// What the user started from the list.
struct TKelDemonstrationChoice {
    std::filesystem::path FileName;
    int Index = -1;
    std::unique_ptr<TKelDemoScript> Script;
};

// Shows the list modally over parent with lastDemoIndex preselected. On
// return lastDemoIndex is the selected position (-1 when none) and
// showAtStartup the check box's state; the demonstration chosen with Start,
// double click or Enter, or nothing when the list was closed.
std::optional<TKelDemonstrationChoice> ShowDemonstrationList(QWidget* parent,
                                                             const std::filesystem::path& folder,
                                                             int& lastDemoIndex,
                                                             bool& showAtStartup);
