/*
 * Tests the form that lists the demonstration files of a folder, from their titles and pictures to
 * the selection and the buttons. The fixture writes a temporary folder of .dsc files built by
 * Demo, plus files the form must skip. Each test builds a TKelDemonstrationForm over a folder and
 * reads back titles, icons, selection and button states through the form's public widgets.
 * Languages are switched with SetLanguage, and every test that changes the language sets 1033
 * again at the end. The last test drives ShowDemonstrationList through a modal answer and checks
 * the choice, index and startup flag it hands back.
 */
#include "demo/KelDemonstrationForm.h"

#include "core/KelLocalizer.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelModalAnswer.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Prefixed to every file that Demo builds.
const char Bom[] = "\xEF\xBB\xBF";

// Builds a demonstration file with CRLF line ends: an [Info] section with a title and an Image
// key, a script of one Pause 1 line, and sections 1033 and 1031, each with its own Title. An empty
// image argument still writes the Image key, just with no value.
std::string Demo(const std::string& english, const std::string& german, const std::string& image) {
    return std::string(Bom) + "[Info]\r\nTitle=Info title\r\nImage=" + image +
           "\r\n[Script]\r\nPause 1\r\n[1033]\r\nTitle=" + english +
           "\r\n[1031]\r\nTitle=" + german + "\r\n";
}

// A folder of demonstrations, in file-name order (letter case ignored):
// a.dsc with a red wide picture, B.dsc without one, c.dsc naming a picture
// that is no picture, d.dsc naming a missing one; and files that are no
// demonstration: junk, an empty script, a folder, another extension.
class DemonstrationFormTest : public KelAppFixture {
protected:
    DemonstrationFormTest() {
        // The picture is three times as wide as it is high, so in the square thumbnail it becomes
        // a band with white above and below, as tested later.
        QImage wide(120, 40, QImage::Format_RGB888);
        wide.fill(Qt::red);
        EXPECT_TRUE(wide.save(QString::fromStdString((Demos.Path() / "wide.png").string())));
        Demos.Write("a.dsc", Demo("Horizon", "Horizont", "wide.png"));
        Demos.Write("B.dsc", Demo("Flip", "Spiegeln", ""));
        Demos.Write("c.dsc", Demo("Bad picture", "Schlechtes Bild", "junk.png"));
        Demos.Write("junk.png", "not a picture at all");
        Demos.Write("d.dsc", Demo("No picture", "Kein Bild", "missing.png"));
        // The length 10 is passed explicitly so the string keeps the leading zero byte and
        // everything after it, instead of stopping at the first zero.
        Demos.Write("binary.dsc", std::string("\0\x01\xff\xfe\x80junk", 10));
        Demos.Write("empty.dsc", "[Info]\r\nTitle=Nothing\r\n[Script]\r\n");
        Demos.Write("other.txt", Demo("Other", "Anderes", ""));
        // A directory whose name ends like a demonstration file, which must still not be listed.
        std::filesystem::create_directories(Demos.Path() / "folder.dsc");
    }

    // The captions of the list rows, top to bottom.
    static QStringList Titles(const TKelDemonstrationForm& form) {
        QStringList titles;
        for (int i = 0; i < form.DemoListView->count(); ++i)
            titles.append(form.DemoListView->item(i)->text());
        return titles;
    }
    // Renders the row's icon at ImageSize square and converts it to RGB888, so pixel colours and
    // whole images compare exactly with the placeholder.
    static QImage Picture(const TKelDemonstrationForm& form, int row) {
        return form.DemoListView->item(row)
            ->icon()
            .pixmap(QSize(TKelDemonstrationForm::ImageSize, TKelDemonstrationForm::ImageSize))
            .toImage()
            .convertToFormat(QImage::Format_RGB888);
    }

    TKelTestFolder Demos;
};

TEST_F(DemonstrationFormTest, ListsEveryReadableDemonstrationByFileNameInTheCurrentLanguage) {
    const struct {
        uint16_t Language;
        QStringList Titles;
    } cases[] = {
        {1033, {"Horizon", "Flip", "Bad picture", "No picture"}},
        {1031, {"Horizont", "Spiegeln", "Schlechtes Bild", "Kein Bild"}},
        // No Russian section: the base language's (English) titles.
        {1049, {"Horizon", "Flip", "Bad picture", "No picture"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        // The form is built after the language is set, so its titles and captions come from that
        // language.
        SetLanguage(c.Language);
        TKelDemonstrationForm form(Demos.Path(), 0, true);
        // Only the four demonstrations are listed; binary.dsc, empty.dsc, other.txt and the folder
        // are absent. Order ignores letter case, so B.dsc sits between a.dsc and c.dsc.
        EXPECT_EQ(Titles(form), c.Titles);
        EXPECT_EQ(form.windowTitle(), Text(37));
        EXPECT_EQ(form.SelectLabel->text(), Text(910));
        EXPECT_EQ(form.ShowAtStartupCheckBox->text(), Text(802));
        EXPECT_EQ(form.StartButton->text(), Text(75));
        EXPECT_EQ(form.CloseButton->text(), Text(13));
    }
    // An open list follows a change of language.
    SetLanguage(1033);
    TKelDemonstrationForm form(Demos.Path(), 0, true);
    // Changing the language after the form is built updates its rows and buttons in place.
    SetLanguage(1031);
    EXPECT_EQ(Titles(form).front(), "Horizont");
    EXPECT_EQ(form.StartButton->text(), Text(75));
    SetLanguage(1033);
}

TEST_F(DemonstrationFormTest, PicturesComeFromTheImageKeyElseThePlaceholder) {
    TKelDemonstrationForm form(Demos.Path(), 0, true);
    // Rows 0 to 3 are a.dsc, B.dsc, c.dsc and d.dsc.
    ASSERT_EQ(form.DemoListView->count(), 4);
    const QImage wide = Picture(form, 0);
    const QImage placeholder =
        TKelDemonstrationForm::PlaceholderThumbnail().convertToFormat(QImage::Format_RGB888);
    // ImageSize gives a 64 by 64 thumbnail.
    ASSERT_EQ(wide.size(), QSize(64, 64));
    // The wide picture fitted across and centred, white above and below, in
    // the grey frame.
    EXPECT_EQ(wide.pixelColor(32, 32), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(1, 32), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(32, 5), QColor(Qt::white));
    EXPECT_EQ(wide.pixelColor(32, 60), QColor(Qt::white));
    // The corners and the midpoints of the outer edges belong to the grey frame, 203 on each
    // channel.
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 63), QPoint(0, 32), QPoint(32, 0)})
        EXPECT_EQ(wide.pixelColor(p), QColor(203, 203, 203)) << p.x() << "," << p.y();
    EXPECT_NE(wide, placeholder);
    // No Image key, a file that is no picture, a missing file.
    for (int row = 1; row < 4; ++row)
        EXPECT_EQ(Picture(form, row), placeholder) << row;
}

TEST_F(DemonstrationFormTest, PreselectsTheLastIndexClampedAndStartNeedsASelection) {
    // The last index is clamped to the rows that exist: with four rows, 9 selects row 3 and -4
    // selects row 0.
    const struct { int LastIndex, Selected; } cases[] = {{0, 0}, {2, 2}, {3, 3}, {9, 3}, {-4, 0}};
    for (const auto& c : cases) {
        TKelDemonstrationForm form(Demos.Path(), c.LastIndex, false);
        EXPECT_EQ(form.SelectedIndex(), c.Selected) << c.LastIndex;
        EXPECT_TRUE(form.StartButton->isEnabled());
        ASSERT_NE(form.SelectedScript(), nullptr);
        // The last part of the selected script's file name must be the file at that row in list
        // order.
        EXPECT_EQ(QString::fromStdString(form.SelectedScript()->FileName).section('/', -1),
                  QStringList({"a.dsc", "B.dsc", "c.dsc", "d.dsc"})[c.Selected]);
    }
    TKelDemonstrationForm form(Demos.Path(), 1, false);
    EXPECT_EQ(form.SelectedScript()->FileName, (Demos.Path() / "B.dsc").string());
    // The script handed over is the caller's; the list keeps its caption.
    const std::unique_ptr<TKelDemoScript> taken = form.TakeSelectedScript();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->FileName, (Demos.Path() / "B.dsc").string());
    SetLanguage(1031);
    // After its script is taken, row 1 keeps the caption Flip instead of turning to Spiegeln,
    // while row 0, whose script the form still holds, turns German.
    EXPECT_EQ(form.DemoListView->item(1)->text(), "Flip");
    EXPECT_EQ(form.DemoListView->item(0)->text(), "Horizont");
    SetLanguage(1033);
    // Clearing the selection disables Start, and both getters report no selection: nullptr for the
    // script and -1 for the index.
    form.DemoListView->clearSelection();
    EXPECT_FALSE(form.StartButton->isEnabled());
    EXPECT_EQ(form.SelectedScript(), nullptr);
    EXPECT_EQ(form.SelectedIndex(), -1);

    TKelTestFolder empty;
    // An empty folder leaves Start disabled even though index 3 is asked for.
    TKelDemonstrationForm none(empty.Path(), 3, true);
    EXPECT_EQ(none.DemoListView->count(), 0);
    EXPECT_FALSE(none.StartButton->isEnabled());
    // A folder that does not exist gives an empty list rather than an error.
    TKelDemonstrationForm missing(empty.Path() / "no such folder", 0, true);
    EXPECT_EQ(missing.DemoListView->count(), 0);
}

// The demonstrations beside the program: all listed, each with its own
// picture, in every language.
TEST_F(DemonstrationFormTest, ListsTheShippedDemonstrationsWithTheirPictures) {
    const QImage placeholder =
        TKelDemonstrationForm::PlaceholderThumbnail().convertToFormat(QImage::Format_RGB888);
    for (const uint16_t language : {uint16_t{1033}, uint16_t{1031}, uint16_t{1049}}) {
        SCOPED_TRACE(language);
        SetLanguage(language);
        TKelDemonstrationForm form(std::filesystem::path(VERLOME_BIN_DIR) / "Images", 0, true);
        // Five is only a lower bound, so more demonstrations in that folder still pass.
        ASSERT_GE(form.DemoListView->count(), 5);
        for (int row = 0; row < form.DemoListView->count(); ++row) {
            EXPECT_NE(Picture(form, row), placeholder) << row;
            EXPECT_FALSE(form.DemoListView->item(row)->text().isEmpty()) << row;
        }
    }
    SetLanguage(1033);
}

// How the user closes the list, and what comes back.
TEST_F(DemonstrationFormTest, StartDoubleClickAndEnterChooseCloseAndEscapeDoNot) {
    // Each case gives the user's action, whether a choice comes back, the index written back and
    // the startup flag. Every case starts from index 2 with the flag set.
    const struct {
        const char* Name;
        std::function<void(TKelDemonstrationForm&)> Answer;
        bool Chosen;
        int Index;
        bool ShowAtStartup;
    } cases[] = {
        {"Start",
         [](TKelDemonstrationForm& f) { QTest::mouseClick(f.StartButton, Qt::LeftButton); }, true,
         2, true},
        {"double click",
         [](TKelDemonstrationForm& f) {
             // A single click first selects row 3; the double click on the same spot then starts
             // it.
             QListWidgetItem* item = f.DemoListView->item(3);
             const QPoint at = f.DemoListView->visualItemRect(item).center();
             QTest::mouseClick(f.DemoListView->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(f.DemoListView->viewport(), Qt::LeftButton, {}, at);
         },
         true, 3, true},
        {"Enter in the list",
         [](TKelDemonstrationForm& f) {
             // Focus goes to the list so that Return is delivered there.
             f.DemoListView->setFocus();
             QTest::keyClick(f.DemoListView, Qt::Key_Return);
         },
         true, 2, true},
        {"Close, after unchecking Show at startup",
         [](TKelDemonstrationForm& f) {
             // Unchecking the box is written back even though Close makes no choice.
             QTest::mouseClick(f.ShowAtStartupCheckBox, Qt::LeftButton);
             QTest::mouseClick(f.CloseButton, Qt::LeftButton);
         },
         false, 2, false},
        {"Escape", [](TKelDemonstrationForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, false, 2,
         true},
        {"Enter with nothing selected",
         [](TKelDemonstrationForm& f) {
             // With nothing selected, Return leaves the form open. The form is then closed with
             // reject, and the index comes back as -1.
             f.DemoListView->clearSelection();
             QTest::keyClick(f.DemoListView, Qt::Key_Return);
             EXPECT_TRUE(f.isVisible());
             f.reject();
         },
         false, -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int index = 2;
        bool showAtStartup = true;
        // Runs this case's action on the form once ShowDemonstrationList shows it modally.
        TModalAnswer<TKelDemonstrationForm> answer(c.Answer);
        // index and showAtStartup go in by reference and are overwritten with what the form ends
        // with.
        const auto choice = ShowDemonstrationList(nullptr, Demos.Path(), index, showAtStartup);
        EXPECT_TRUE(answer.WasAnswered());
        EXPECT_EQ(choice.has_value(), c.Chosen);
        EXPECT_EQ(index, c.Index);
        EXPECT_EQ(showAtStartup, c.ShowAtStartup);
        if (choice) {
            EXPECT_EQ(choice->Index, c.Index);
            const char* names[] = {"a.dsc", "B.dsc", "c.dsc", "d.dsc"};
            // The choice carries the chosen file's full path and a loaded script whose only line
            // is the Pause 1 that Demo wrote.
            EXPECT_EQ(choice->FileName, Demos.Path() / names[c.Index]);
            ASSERT_NE(choice->Script, nullptr);
            EXPECT_EQ(choice->Script->FileName, choice->FileName.string());
            ASSERT_NE(choice->Script->ScriptLines, nullptr);
            EXPECT_EQ(*choice->Script->ScriptLines, std::vector<std::string>{"Pause 1"});
        }
    }
}

} // namespace
