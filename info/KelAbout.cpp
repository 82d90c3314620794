/*
 * Builds the about box's row list, and the About module that puts its command on the Help menu and
 * shows the dialog. ProgramAboutInfo returns rows in display order, and the form's layout reads
 * them in that order, so a same-line row continues whatever row comes just before it. The module
 * keeps the information given through SetAboutInfo. On each click it passes that information and
 * the help folder to a new modal form.
 */
#include "info/KelAbout.h"

#include "app/framework/KelLocalText.h"
#include "app/framework/KelMainForm.h"
#include "info/KelHelp.h"

#include <QMenu>

#include <memory>

namespace {

// Fills the fields in declaration order and leaves Height at 0, so every row built here takes its
// label's own measured height.
TKelAboutInfo Row(TKelAboutText text, uint8_t flags, uint32_t left, uint32_t top, uint32_t width,
                  float advance, int32_t page) {
    TKelAboutInfo row;
    row.Text = std::move(text);
    row.Flags = flags;
    row.Left = left;
    row.Top = top;
    row.Width = width;
    row.Advance = advance;
    row.Page = page;
    return row;
}

// An address the build names, else the help page of context.
TKelAboutText LinkTo(const char* address, int context) {
    const QString named = QString::fromUtf8(address);
    return named.isEmpty() ? TKelAboutText::HelpPageOf(context) : TKelAboutText::Of(named);
}

TKelAboutText Literal(const char16_t* text) {
    return TKelAboutText::Of(QString::fromUtf16(text));
}

// These page numbers match the tab data the form assigns and the cases of AboutPageCaption;
// EveryPage rows stay visible whichever tab is chosen.
constexpr int AboutPage = 0;
constexpr int CreditsPage = 1;
constexpr int LicensePage = 2;
constexpr int EveryPage = -1;

} // namespace

std::vector<TKelAboutInfo> ProgramAboutInfo() {
    using T = TKelAboutText;
    // Captions are right-aligned in a fixed width of 75 picture pixels and get a colon. The link
    // that follows on the same line therefore starts one average character past a shared right
    // edge.
    constexpr uint8_t Caption = AboutRightAligned | AboutAppendColon;
    constexpr uint8_t Link = AboutSameLine | AboutLink;
    constexpr uint8_t Wrap = AboutWordWrap;
    return {
        Row(T::LocalString(156), AboutBold, 150, 90, 0, 0, EveryPage),
        Row(T::ProgramVersion(), AboutBold | AboutSameLine, 0, 0, 0, 0, EveryPage),
        Row(T::LocalString(54), Caption, 4, 126, 75, 0.5f, AboutPage),
        Row(LinkTo(VERLOME_HOMEPAGE, HelpInfo), Link, 0, 0, 0, 0, AboutPage),
        Row(T::LocalString(56), Caption, 0, 0, 75, 0.5f, AboutPage),
        Row(LinkTo(VERLOME_SUPPORT_URL, HelpTechnicalSupport), Link, 0, 0, 0, 0, AboutPage),
        Row(T::LocalString(3091), AboutWhite, 0, 275, 0, 0, EveryPage),
        // The libraries the program links, with their licences; names stay
        // as their makers write them.
        Row(T::LocalString(3092), AboutBold, 16, 112, 0, 0, CreditsPage),
        Row(Literal(u"Qt 6: LGPL-3.0 or GPL-2.0"), Wrap, 0, 0, 240, 0.2f, CreditsPage),
        Row(Literal(u"libjpeg-turbo: IJG, BSD-3-Clause, zlib"), Wrap, 0, 0, 240, 0, CreditsPage),
        Row(Literal(u"libpng: PNG Reference Library License"), Wrap, 0, 0, 240, 0, CreditsPage),
        Row(Literal(u"libtiff: libtiff License"), Wrap, 0, 0, 240, 0, CreditsPage),
        Row(Literal(u"Exiv2: GPL-2.0-or-later"), Wrap, 0, 0, 240, 0, CreditsPage),
        Row(Literal(u"zstd: BSD-3-Clause"), Wrap, 0, 0, 240, 0, CreditsPage),
        Row(Literal(u"OpenCV: Apache-2.0"), Wrap, 0, 0, 240, 0, CreditsPage),
        Row(Literal(u"CUPS: Apache-2.0"), Wrap, 0, 0, 240, 0, CreditsPage),
        // The photographs bundled as samples, as their licences ask.
        Row(T::LocalString(3093), AboutBold, 262, 112, 0, 0, CreditsPage),
        Row(Literal(u"rocket.jpg: SpaceX, public domain"), Wrap, 0, 0, 232, 0.2f, CreditsPage),
        Row(Literal(u"coffee.png: Rachel Michetti, CC0"), Wrap, 0, 0, 232, 0, CreditsPage),
        Row(Literal(u"Kleiber_by_Lukas_Baubkus.jpg:\n\u00A9 2021 Lukas Baubkus, CC BY-SA 3.0"),
            Wrap, 0, 0, 232, 0, CreditsPage),
        Row(T::LocalString(3094), Wrap, 16, 112, 466, 0, LicensePage),
        Row(T::LocalString(3095), Wrap, 0, 0, 466, 0.4f, LicensePage),
    };
}

// Both actions go to the Help menu in this order, so the separator comes before the About command.
TKelAbout::TKelAbout() {
    AboutMenuSeparator = MainForm->CreateSeparatorItem(MainForm->HelpMenuItem);
    AboutMenuItem = MainForm->CreateCommandItem(
        LocalText(47), {}, this, &TKelAbout::AboutMenuItemClick, -1, MainForm->HelpMenuItem);
}

// The form is destroyed when exec returns, so each click builds the labels again from the current
// information and language.
void TKelAbout::AboutMenuItemClick() {
    const auto form = std::make_unique<TKelAboutForm>(Information, GetHelpFolder(), MainForm);
    form->exec();
}

void TKelAbout::Localize() {
    AboutMenuItem->setText(LocalText(47));
}
