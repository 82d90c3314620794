/*
 * Finds and opens the program's HTML help, and runs the Help module. A help context maps to a page
 * name, which is looked up first in the current language's folder and then in "en". ShowHelp opens
 * the page with the desktop's URL handler and shows a warning when the page is missing or nothing
 * opens it. The module adds the Help menu commands and shows the getting-started page once,
 * through a deferred call. It keeps that one-time flag in its own settings node.
 */
#include "info/KelHelp.h"

#include "app/framework/KelApplication.h"
#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "core/KelLanguageId.h"
#include "core/KelProgramFolder.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "core/KelStringNumbers.h"
#include "info/KelUrlOpener.h"

#include <QMenu>
#include <QMessageBox>

#include <system_error>

namespace {

// {3F084D7D-FB21-44A5-BA4F-B6FF3AE0B41D}
constexpr TGuid SectionGuid{
    0x3F084D7D, 0xFB21, 0x44A5, {0xBA, 0x4F, 0xB6, 0xFF, 0x3A, 0xE0, 0xB4, 0x1D}};

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::string HelpPageName(int context) {
    switch (context) {
    case HelpGettingStarted:
        return "getting-started.html";
    case HelpTechnicalSupport:
        return "support.html";
    case HelpInfo:
        return "info.html";
    default:
        return "index.html";
    }
}

std::string HelpLanguageFolder(uint16_t languageId) {
    const std::string locale = LocaleNameFromLanguageId(languageId);
    // A locale such as "de_DE" gives the folder "de"; a locale without "_" is used whole, and an
    // empty one gives "en".
    const std::string language = locale.substr(0, locale.find('_'));
    return language.empty() ? "en" : language;
}

std::filesystem::path HelpPagePath(const std::filesystem::path& helpFolder, uint16_t languageId,
                                   int context) {
    const std::string page = HelpPageName(context);
    const std::filesystem::path own = helpFolder / HelpLanguageFolder(languageId) / page;
    // The English path is returned even when that file is also absent; ShowHelp checks for the
    // file before opening it.
    return IsFile(own) ? own : helpFolder / "en" / page;
}

std::filesystem::path GetHelpFolder() {
    return GetProgramFolder() / "help";
}

TKelHelp::TKelHelp() {
    SetHelpFile(GetHelpFolder());
    CreateMenuItems();
}

void TKelHelp::SetHelpFile(const std::filesystem::path& path) {
    HelpFile = path;
}

void TKelHelp::CreateMenuItems() {
    QMenu* help = MainForm->HelpMenuItem;
    ContentsMenuItem = MainForm->CreateCommandItem(
        LocalText(128), TMainForm::ShortcutWithStandard(Qt::Key_F1, QKeySequence::HelpContents),
        this, &TKelHelp::ContentsMenuItemClick, -1, help);
    ContentsMenuSeparator = MainForm->CreateSeparatorItem(help);
    GettingStartedMenuItem = MainForm->CreateCommandItem(
        LocalText(165), {}, this, &TKelHelp::GettingStartedMenuItemClick, -1, help);
    TechnicalSupportMenuItem = MainForm->CreateCommandItem(
        LocalText(131), {}, this, &TKelHelp::TechnicalSupportMenuItemClick, -1, help);
    HelpMenuSeparator = MainForm->CreateSeparatorItem(help);
    InfoMenuItem =
        MainForm->CreateCommandItem(LocalText(107), {}, this, &TKelHelp::InfoMenuItemClick, -1);
}

bool TKelHelp::ShowHelp(int context) {
    const std::filesystem::path page = HelpPagePath(HelpFile, CurrentLanguageId(), context);
    const QString path = QString::fromStdString(page.string());
    const bool present = IsFile(page);
    // present chooses between the two messages: the page exists but no handler opened it, or the
    // page is missing. The "%s" in the message is replaced by the path.
    if (present && OpenUrl(QUrl::fromLocalFile(path)))
        return true;
    // A browser that never opens reports nothing, so say what went wrong.
    if (TKelApplication* application = KelApplication())
        application->MessageBox(LocalText(present ? NoHelpViewerString : HelpPageMissingString)
                                    .replace(QStringLiteral("%s"), path),
                                QMessageBox::Warning, QMessageBox::Ok);
    return false;
}

void TKelHelp::Localize() {
    ContentsMenuItem->setText(LocalText(128));
    GettingStartedMenuItem->setText(LocalText(165));
    TechnicalSupportMenuItem->setText(LocalText(131));
    InfoMenuItem->setText(LocalText(107));
}

void TKelHelp::ShowGettingStartedOnce() {
    ShowHelp(HelpGettingStarted);
    // SaveSettings writes the flag cleared here, so later runs skip the page.
    ShowGettingStarted = false;
}

void TKelHelp::Initialize() {
    if (ShowGettingStarted) {
        if (TKelApplication* application = KelApplication())
            application->PostDeferredCall(TKelMethod::Of<&TKelHelp::ShowGettingStartedOnce>(this));
    }
    TKelModule::Initialize();
}

void TKelHelp::LoadSettings(TKelSDFReader& reader) {
    TKelModule::LoadSettings(reader);
    if (!reader.FindGuidNode(1, SectionGuid))
        return;
    // The flag is read only while it is still true, so the file cannot turn an existing false back
    // to true; a missing node leaves the flag unchanged.
    if (ShowGettingStarted)
        reader.ReadBoolean(1, ShowGettingStarted);
    reader.LeaveNode();
}

void TKelHelp::SaveSettings(TKelSDFWriter& writer) {
    TKelModule::SaveSettings(writer);
    writer.WriteGuidNode(1, SectionGuid);
    writer.WriteBoolean(1, ShowGettingStarted);
    writer.EndNode();
}
