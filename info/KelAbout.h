// Help > About: the about box with the program's picture, version, links,
// credits and licence.
#pragma once

#include "app/framework/KelModule.h"
#include "info/KelAboutForm.h"

#include <QAction>

// The rows the program's about box shows: name and version, the web site and
// support links, the notice line, the credits and the licence. The links are
// the help pages' Info and Technical Support pages unless the build names
// addresses of its own.
std::vector<TKelAboutInfo> ProgramAboutInfo();

class TKelAbout : public TKelModule {
public:
    // Appends the separator and the About command to the Help menu.
    TKelAbout();

    void SetAboutInfo(TKelAboutInformation information) { Information = std::move(information); }
    const TKelAboutInformation& GetAboutInfo() const { return Information; }

    // Shows the about box modally.
    void AboutMenuItemClick();
    void Localize() override;

    QAction* AboutMenuSeparator = nullptr;
    QAction* AboutMenuItem = nullptr;

private:
    TKelAboutInformation Information;
};
