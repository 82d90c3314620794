/*
 * Tests the about box: the rows that ProgramAboutInfo returns, the logo background loaded at
 * double pixel density, and TKelAboutForm built from rows over a temporary help folder. The form
 * tests check tabs per page, label places scaled by the background's width, link captions and
 * clicks, the closing keys, and the TKelAbout module's menu command. The fixture writes help pages
 * into its folder and installs a URL opener that records each address instead of opening it. It
 * clears that opener with an empty one in its destructor. Each form comes from MakeForm, which
 * pairs the rows with the picture name "About" and the fixture's help folder.
 */
#include "info/KelAbout.h"

#include "app/framework/KelMainForm.h"
#include "info/KelHelp.h"
#include "info/KelLogoBackground.h"
#include "info/KelUrlOpener.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelModalAnswer.h"

#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

#include <vector>

namespace {

// Fields not set here keep TKelAboutInfo's own defaults. The form tests below show Page -1 as a
// row on every tab and 0, 1 or 2 as a row on that tab only.
TKelAboutInfo Row(TKelAboutText text, uint8_t flags, uint32_t left, uint32_t top, int32_t page) {
    TKelAboutInfo row;
    row.Text = std::move(text);
    row.Flags = flags;
    row.Left = left;
    row.Top = top;
    row.Page = page;
    return row;
}

// Only the first seven rows are checked field by field, so the ASSERT_GE guards the indexing. Rows
// after them are only searched for credits.
TEST(KelAboutRows, TheAboutPageIsTitleVersionTwoLinksAndTheNotice) {
    const std::vector<TKelAboutInfo> rows = ProgramAboutInfo();
    ASSERT_GE(rows.size(), 7u);
    const struct {
        TKelAboutText::TKind Kind;
        int Number;
        uint8_t Flags;
        uint32_t Left, Top, Width;
        float Advance;
        int32_t Page;
    } expected[] = {
        {TKelAboutText::String, 156, AboutBold, 150, 90, 0, 0, -1},
        {TKelAboutText::Version, 0, AboutBold | AboutSameLine, 0, 0, 0, 0, -1},
        {TKelAboutText::String, 54, AboutRightAligned | AboutAppendColon, 4, 126, 75, 0.5f, 0},
        {TKelAboutText::HelpPage, HelpInfo, AboutSameLine | AboutLink, 0, 0, 0, 0, 0},
        {TKelAboutText::String, 56, AboutRightAligned | AboutAppendColon, 0, 0, 75, 0.5f, 0},
        {TKelAboutText::HelpPage, HelpTechnicalSupport, AboutSameLine | AboutLink, 0, 0, 0, 0, 0},
        {TKelAboutText::String, 3091, AboutWhite, 0, 275, 0, 0, -1},
    };
    // The index is streamed into every failure so a mismatch names its row.
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const TKelAboutInfo& row = rows[i];
        EXPECT_EQ(row.Text.Kind, e.Kind) << i;
        EXPECT_EQ(row.Text.Number, e.Number) << i;
        EXPECT_EQ(row.Flags, e.Flags) << i;
        EXPECT_EQ(row.Left, e.Left) << i;
        EXPECT_EQ(row.Top, e.Top) << i;
        EXPECT_EQ(row.Width, e.Width) << i;
        EXPECT_EQ(row.Advance, e.Advance) << i;
        EXPECT_EQ(row.Page, e.Page) << i;
    }
    // The credits name every library the program links and every photographer
    // of the bundled samples.
    QStringList credits;
    // Credits are the literal rows on page 1, the second tab. Joining them with newlines means
    // each name must lie within a single row's text to be found.
    for (const TKelAboutInfo& row : rows) {
        if (row.Page == 1 && row.Text.Kind == TKelAboutText::Literal)
            credits << row.Text.Text;
    }
    for (const char* name : {"Qt 6", "libjpeg-turbo", "libpng", "libtiff", "Exiv2", "zstd",
                             "OpenCV", "CUPS", "SpaceX", "Rachel Michetti", "Lukas Baubkus"})
        EXPECT_TRUE(credits.join(u'\n').contains(QString::fromLatin1(name))) << name;
}

// The picture is 499 units wide in its own scale but holds a 998 by 668 bitmap at pixel ratio 2. A
// failed load leaves a null picture and width 0, even after an earlier successful load.
TEST(KelLogoBackground, ThePictureIsDrawnAtTwiceItsSize) {
    TKelLogoBackground background;
    ASSERT_TRUE(background.LoadPicture(QStringLiteral("About")));
    EXPECT_EQ(background.PictureWidth(), 499);
    EXPECT_EQ(background.GetPicture().size(), QSize(998, 668));
    EXPECT_EQ(background.GetPicture().devicePixelRatio(), 2.0);
    EXPECT_FALSE(background.LoadPicture(QStringLiteral("NoSuchPicture")));
    EXPECT_TRUE(background.GetPicture().isNull());
    EXPECT_EQ(background.PictureWidth(), 0);
}

class KelAboutTest : public KelAppFixture {
protected:
    // The support page exists only in English, so the German case below must fall back to it. The
    // English title's &amp; is expected as a plain "&" in the link caption.
    KelAboutTest() {
        Folder.Write("help/en/info.html",
                     "<html><head><title>Verlome &amp; you</title></head></html>");
        Folder.Write("help/de/info.html",
                     "<html><head><title>Info auf Deutsch</title></head></html>");
        Folder.Write("help/en/support.html", "<html><head><title>Support</title></head></html>");
    }
    ~KelAboutTest() override { SetUrlOpener({}); }

    std::unique_ptr<TKelAboutForm> MakeForm(const std::vector<TKelAboutInfo>& rows) {
        return std::make_unique<TKelAboutForm>(TKelAboutInformation{rows, QStringLiteral("About")},
                                               Folder.Path() / "help");
    }
    // isVisibleTo is judged against the background, so this works on a form that was never shown.
    // Texts come back in the order of form.Labels, which follows the rows.
    static std::vector<QString> Visible(const TKelAboutForm& form) {
        std::vector<QString> texts;
        for (const TKelAboutLabel* label : form.Labels) {
            if (label->isVisibleTo(form.LogoBackground))
                texts.push_back(label->text());
        }
        return texts;
    }
    // Builds the same file URL string that a help-page link shows as its tool tip.
    QString PageUrl(const char* relative) const {
        return QUrl::fromLocalFile(
                   QString::fromStdString((Folder.Path() / "help" / relative).string()))
            .toString();
    }

    std::vector<QUrl> Opened;
    // The opener returns true, so every open counts as a success. As a member initializer it is
    // installed before the constructor body writes the pages.
    TKelUrlOpener Previous = SetUrlOpener([this](const QUrl& url) {
        Opened.push_back(url);
        return true;
    });
};

// Title, tab captions and size must not change with the language. 499 by 334 is the picture's
// width and half its 668 bitmap height.
TEST_F(KelAboutTest, TheTabsShowTheirPagesCaptions) {
    for (const uint16_t language : {1033, 1031, 1049}) {
        SetLanguage(language);
        const auto form = MakeForm(ProgramAboutInfo());
        EXPECT_EQ(form->windowTitle(), Text(47));
        ASSERT_EQ(form->AboutTabControl->count(), 3);
        EXPECT_EQ(form->AboutTabControl->tabText(0), Text(47)) << language;
        EXPECT_EQ(form->AboutTabControl->tabText(1), Text(53)) << language;
        EXPECT_EQ(form->AboutTabControl->tabText(2), Text(167)) << language;
        EXPECT_EQ(form->size(), QSize(499, 334));
        EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "a fixed border";
    }
    // A German caption is checked by its literal text, so a wrong language lookup cannot pass
    // unnoticed.
    SetLanguage(1031);
    EXPECT_EQ(MakeForm(ProgramAboutInfo())->AboutTabControl->tabText(2), QStringLiteral("Lizenz"));
}

// Rows with page -1 show on every tab. Returning to tab 0 at the end checks that tab 1's labels
// are hidden again.
TEST_F(KelAboutTest, EachTabShowsItsOwnLabelsAndThoseOfEveryPage) {
    const std::vector<TKelAboutInfo> rows{
        Row(TKelAboutText::Of(QStringLiteral("everywhere")), 0, 10, 10, -1),
        Row(TKelAboutText::Of(QStringLiteral("first")), 0, 10, 40, 0),
        Row(TKelAboutText::Of(QStringLiteral("second")), 0, 10, 70, 1),
        Row(TKelAboutText::Of(QStringLiteral("third")), 0, 10, 100, 2),
        Row(TKelAboutText::Of(QStringLiteral("second too")), 0, 10, 130, 1),
    };
    const auto form = MakeForm(rows);
    ASSERT_EQ(form->AboutTabControl->count(), 3);
    const struct {
        int Tab;
        std::vector<QString> Shown;
    } cases[] = {
        {0, {"everywhere", "first"}},
        {1, {"everywhere", "second", "second too"}},
        {2, {"everywhere", "third"}},
        {0, {"everywhere", "first"}},
    };
    for (const auto& c : cases) {
        form->AboutTabControl->setCurrentIndex(c.Tab);
        EXPECT_EQ(Visible(*form), c.Shown) << c.Tab;
    }
}

// No row is on page 1 or 2, so only the first tab is made.
TEST_F(KelAboutTest, OnlyOneTabWhenEveryRowIsOnTheFirstPageOrOnAll) {
    const auto form = MakeForm({Row(TKelAboutText::LocalString(156), AboutBold, 150, 90, -1),
                                Row(TKelAboutText::ProgramVersion(), AboutSameLine, 0, 0, 0)});
    EXPECT_EQ(form->AboutTabControl->count(), 1);
    EXPECT_EQ(form->AboutTabControl->tabText(0), Text(47));
}

TEST_F(KelAboutTest, EscapeAndEnterCloseTheDialog) {
    const struct {
        Qt::Key Key;
        int Result;
    } cases[] = {{Qt::Key_Escape, QDialog::Rejected},
                 {Qt::Key_Return, QDialog::Accepted},
                 {Qt::Key_Enter, QDialog::Accepted}};
    // The result is set to -1 before each key so that a value left from an earlier close cannot
    // pass. Key A and Right must leave the dialog open. On the tab bar, Right may switch tabs but
    // must not close anything.
    for (const auto& c : cases) {
        // Pressed on the dialog, or on the tab bar that has the focus.
        for (const bool onTabs : {false, true}) {
            const auto form = MakeForm(ProgramAboutInfo());
            form->setResult(-1);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            QWidget* target = onTabs ? static_cast<QWidget*>(form->AboutTabControl) : form.get();
            QTest::keyClick(target, Qt::Key_A);
            QTest::keyClick(target, Qt::Key_Right);
            EXPECT_TRUE(form->isVisible()) << "other keys leave it open";
            QTest::keyClick(target, c.Key);
            EXPECT_FALSE(form->isVisible()) << c.Key << " " << onTabs;
            EXPECT_EQ(form->result(), c.Result) << c.Key << " " << onTabs;
        }
    }
}

// Row places are scaled by the background's width over the picture's 499. At a width of 491, the
// title's 150 becomes 148.
TEST_F(KelAboutTest, LabelsLieWhereTheRowsPlaceThemOnThePicture) {
    const auto form = MakeForm(ProgramAboutInfo());
    const int width = form->LogoBackground->width();
    ASSERT_GT(width, 400);
    const TKelAboutLabel& title = *form->Labels.at(0);
    const TKelAboutLabel& version = *form->Labels.at(1);
    EXPECT_EQ(title.text(), Text(156));
    EXPECT_EQ(title.pos(), QPoint(AboutMulDiv(150, width, 499), AboutMulDiv(90, width, 499)));
    EXPECT_TRUE(title.font().bold());
    EXPECT_EQ(version.text(), QStringLiteral(VERLOME_VERSION));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))
                    .match(version.text())
                    .hasMatch());
    // geometry().right() is the title's last pixel column, so +1 is the first column after it, and
    // one average character of space follows. With the layout test's numbers that is 150 + 60 + 6
    // = 216.
    EXPECT_EQ(version.x(), title.geometry().right() + 1 +
                               QFontMetrics(form->LogoBackground->font()).averageCharWidth());
    EXPECT_EQ(version.y(), title.y());

    // Right-aligned caption rows get a colon appended, and their given width of 75 is scaled like
    // their place.
    const TKelAboutLabel& webCaption = *form->Labels.at(2);
    EXPECT_EQ(webCaption.text(), Text(54) + u':');
    EXPECT_EQ(webCaption.width(), AboutMulDiv(75, width, 499));
    EXPECT_TRUE(webCaption.alignment() & Qt::AlignRight);
    const TKelAboutLabel& notice = *form->Labels.at(6);
    EXPECT_EQ(notice.text(), Text(3091));
    EXPECT_EQ(notice.y(), AboutMulDiv(275, width, 499));
    EXPECT_EQ(notice.palette().color(QPalette::WindowText), QColor(Qt::white));
}

// A help-page link shows the page's HTML title, and an address link shows its host. The tool tip
// holds the full address, and a click hands that address to the opener.
TEST_F(KelAboutTest, LinksShowAPagesTitleOrAnAddresssHostAndOpenTheAddress) {
    const std::vector<TKelAboutInfo> rows{
        Row(TKelAboutText::HelpPageOf(HelpInfo), AboutLink, 10, 10, 0),
        Row(TKelAboutText::Of(QStringLiteral("https://example.org/verlome/support")), AboutLink, 10,
            40, 0),
        Row(TKelAboutText::HelpPageOf(HelpTechnicalSupport), AboutLink, 10, 70, 0),
    };
    const struct {
        uint16_t Language;
        QString Captions[3];
        QString Addresses[3];
    } cases[] = {
        {1033,
         {"Verlome & you", "example.org", "Support"},
         {PageUrl("en/info.html"), "https://example.org/verlome/support",
          PageUrl("en/support.html")}},
        // No German support page: the English one stands in.
        {1031,
         {"Info auf Deutsch", "example.org", "Support"},
         {PageUrl("de/info.html"), "https://example.org/verlome/support",
          PageUrl("en/support.html")}},
    };
    for (const auto& c : cases) {
        SetLanguage(c.Language);
        const auto form = MakeForm(rows);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        for (size_t i = 0; i < 3; ++i) {
            TKelAboutLabel& link = *form->Labels[i];
            EXPECT_EQ(link.text(), c.Captions[i]) << i;
            EXPECT_EQ(link.toolTip(), c.Addresses[i]) << i;
            EXPECT_TRUE(link.font().underline());
            EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(Qt::blue));
            EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
            // Cleared before each click so each check sees only that link's address.
            Opened.clear();
            QTest::mouseClick(&link, Qt::LeftButton);
            EXPECT_EQ(Opened, std::vector<QUrl>{QUrl(c.Addresses[i])}) << i;
        }
    }
    // A plain row gets no link behaviour, so clicking it must not reach the opener.
    const auto form = MakeForm({Row(TKelAboutText::Of(QStringLiteral("plain")), 0, 10, 10, 0)});
    form->show();
    Opened.clear();
    QTest::mouseClick(form->Labels[0], Qt::LeftButton);
    EXPECT_TRUE(Opened.empty()) << "only links open anything";
}

// The module puts a separator and its About command into the main form's help menu. The caption is
// checked again after a language change.
TEST_F(KelAboutTest, HelpAboutShowsTheBoxModally) {
    Application->CreateForm(MainForm);
    TKelAbout* about = nullptr;
    Application->CreateModule(about);
    about->SetAboutInfo({ProgramAboutInfo(), QStringLiteral("About")});
    about->Initialize();
    const QList<QAction*> help = MainForm->HelpMenuItem->actions();
    ASSERT_EQ(help.size(), 2);
    EXPECT_TRUE(help.at(0)->isSeparator());
    EXPECT_EQ(help.at(1), about->AboutMenuItem);
    EXPECT_EQ(about->AboutMenuItem->text(), Text(47));
    SetLanguage(1049);
    EXPECT_EQ(about->AboutMenuItem->text(), Text(47));

    QString title;
    int tabs = 0;
    // TModalAnswer handles the modal form: it records the title and tab count while the form is
    // open and then closes it with Escape.
    TModalAnswer<TKelAboutForm> answer([&](TKelAboutForm& form) {
        title = form.windowTitle();
        tabs = form.AboutTabControl->count();
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    about->AboutMenuItem->trigger();
    EXPECT_TRUE(answer.WasAnswered());
    EXPECT_EQ(title, Text(47));
    EXPECT_EQ(tabs, 3);
}

} // namespace
