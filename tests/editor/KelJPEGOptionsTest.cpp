/*
 * Checks the JPEG options dialog: the quality value kept in step across an edit box, a preset
 * combo box and a track bar, the rejection of an invalid quality on OK, and the notes shown for a
 * lossless save or a possible trim of partial edge blocks in three languages. Two free functions
 * are tested on their own first, PresetIndex for the preset a value falls under and ValidQuality
 * for parsing typed text. A last test goes through the editor's Save As with modal dialogs
 * answered by TModalAnswer, then compares the trimmed output with what jpegtran writes for the
 * same flip.
 */
#include "editor/KelJPEGOptions.h"

#include "core/KelLocalizer.h"
#include "imaging/KelPixelBuffer.h"
#include "imaging/codec/KelImageFile.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/editor/KelEditorFixture.h"
#include "tests/editor/KelModalAnswer.h"
#include "tests/imaging/codec/JpegSegments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Presets begin at 30, 60, 80 and 100 for indices 1 to 4; anything below 30, negatives too, gives
// 0 and anything above 100 gives 4.
TEST(JPEGQuality, PresetIndexIsTheHighestPresetNotAbove) {
    const struct {
        int Value, Index;
    } cases[] = {{-5, 0}, {0, 0},  {9, 0},  {10, 0}, {29, 0},  {30, 1}, {59, 1},
                 {60, 2}, {75, 2}, {80, 3}, {99, 3}, {100, 4}, {150, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(PresetIndex(c.Value), c.Index) << c.Value;
}

// Reads an optional plus sign and leading digits and always writes what it read; the text is valid
// only if it is all digits and the value lies in 0 to 100.
TEST(JPEGQuality, ValidQualityReadsAsFarAsItCan) {
    const struct {
        const char* Text;
        bool Valid;
        int Value;
    } cases[] = {
        {"75", true, 75},    {"0", true, 0},    {"100", true, 100},
        {"+7", true, 7},     {"", false, 0},    {"abc", false, 0},
        {"150", false, 150}, {"-3", false, -3}, {"12abc", false, 12},
        {"7 5", false, 7},   {"+-5", false, 0}, {"99999999999999999999", false, 2147483647},
    };
    // value starts at -99 so each case also proves it was overwritten; for example "12abc" leaves
    // 12 and returns false, while an overlong number stops at 2147483647.
    for (const auto& c : cases) {
        int value = -99;
        EXPECT_EQ(ValidQuality(QString::fromLatin1(c.Text), value), c.Valid) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

// A fresh form per test, with helpers to type into the edit box and to check all three quality
// controls at once.
class JPEGOptionsTest : public KelAppFixture {
protected:
    void ExpectShows(const char* edit, int preset, int trackBar) {
        EXPECT_EQ(Form.QualityEdit->text(), QString::fromLatin1(edit));
        EXPECT_EQ(Form.QualityComboBox->currentIndex(), preset);
        EXPECT_EQ(Form.QualityTrackBar->value(), trackBar);
    }
    void Type(const char* text) {
        // The edit is cleared before keyClicks types, so every character fires its own text
        // change, the empty text between counting as invalid.
        Form.QualityEdit->clear();
        QTest::keyClicks(Form.QualityEdit, QString::fromLatin1(text));
    }

    TKelJPEGOptionsForm Form;
};

TEST_F(JPEGOptionsTest, OpensWithTheQualityInAllThreeControls) {
    Form.SetQuality(80);
    ExpectShows("80", 3, 80);
    EXPECT_EQ(Form.windowTitle(), Text(205));
    EXPECT_EQ(Form.QualityComboBox->itemText(3), Text(211));
    // The display check box exists on the form but is kept hidden.
    EXPECT_FALSE(Form.DisplayCheckbox->isVisibleTo(&Form));
}

TEST_F(JPEGOptionsTest, TypingMovesThePresetAndTheTrackBar) {
    Form.SetQuality(80);
    Type("75");
    ExpectShows("75", 2, 75);
    // 5 lies below the first preset boundary of 30, so the combo box goes to index 0.
    Type("5");
    ExpectShows("5", 0, 5);
    // Invalid text leaves the others alone.
    Type("abc");
    // The edit shows the typed text, but the combo box and the track bar keep the last valid
    // value, 5.
    ExpectShows("abc", 0, 5);
}

TEST_F(JPEGOptionsTest, APresetSetsTheEditAndTheTrackBar) {
    Form.SetQuality(80);
    // Index 1 is the preset of 30, written into the edit and the track bar.
    Form.QualityComboBox->setCurrentIndex(1);
    ExpectShows("30", 1, 30);
}

TEST_F(JPEGOptionsTest, TheTrackBarSetsTheEditAndThePreset) {
    Form.SetQuality(80);
    Form.QualityTrackBar->setFocus();
    // Home and End take the track bar to its ends, 0 and 100, and the other two controls follow.
    QTest::keyClick(Form.QualityTrackBar, Qt::Key_Home);
    ExpectShows("0", 0, 0);
    QTest::keyClick(Form.QualityTrackBar, Qt::Key_End);
    ExpectShows("100", 4, 100);
}

TEST_F(JPEGOptionsTest, OkWithAValidQualityAccepts) {
    // The form is shown so that OK can accept it; GetQuality then returns the value set.
    Form.show();
    Form.SetQuality(42);
    QTest::mouseClick(Form.OkButton, Qt::LeftButton);
    EXPECT_EQ(Form.result(), QDialog::Accepted);
    EXPECT_EQ(Form.GetQuality(), 42);
}

TEST_F(JPEGOptionsTest, OkWithAnInvalidQualitySaysSoAndPutsTheNearestValueInPlace) {
    const struct {
        const char* Typed;
        int Expected;
    } cases[] = {{"150", 100}, {"abc", 0}, {"-20", 0}};
    // Each bad entry is clamped to the nearest value in range: 150 becomes 100, while "abc" and
    // -20 become 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        Form.show();
        Form.SetQuality(80);
        Type(c.Typed);
        QString shown;
        // The answer must exist before the click, since the message box is modal and the click
        // only returns once the box is closed.
        const TModalAnswer<QMessageBox> answer([&shown](QMessageBox& box) {
            shown = box.text();
            box.button(QMessageBox::Ok)->click();
        });
        QTest::mouseClick(Form.OkButton, Qt::LeftButton);
        EXPECT_TRUE(answer.WasAnswered());
        EXPECT_EQ(shown, Text(216));
        EXPECT_TRUE(Form.isVisible()) << "the dialog stays open";
        // After the warning the three controls show the clamped value and the preset it falls
        // under.
        ExpectShows(std::to_string(c.Expected).c_str(), PresetIndex(c.Expected), c.Expected);
    }
}

} // namespace

namespace {

TEST_F(JPEGOptionsTest, ALosslessSaveSaysSoAndTheQualityStandsAside) {
    QStringList texts;
    // Each language is set and then Localize is called, the form not changing its texts by itself.
    for (const uint16_t language : {uint16_t{1033}, uint16_t{1031}, uint16_t{1049}}) {
        SCOPED_TRACE(language);
        SetLanguage(language);
        Form.Localize();
        Form.SetLossless(true);
        EXPECT_TRUE(Form.LosslessLabel->isVisibleTo(&Form));
        EXPECT_FALSE(Form.QualityGroupBox->isEnabled());
        texts.append(Form.LosslessLabel->text());
        // The whole line fits its place, above the buttons, inside the dialog.
        EXPECT_LE(Form.LosslessLabel->heightForWidth(Form.LosslessLabel->width()),
                  Form.LosslessLabel->height());
        EXPECT_GE(Form.OkButton->y(), Form.LosslessLabel->geometry().bottom());
        EXPECT_LE(Form.OkButton->geometry().bottom(), Form.height());

        Form.SetLossless(false);
        EXPECT_FALSE(Form.LosslessLabel->isVisibleTo(&Form));
        EXPECT_TRUE(Form.QualityGroupBox->isEnabled());
        // Hiding the lossless note brings the form back to its plain size of 352 x 163.
        EXPECT_EQ(Form.size(), QSize(352, 163));
    }
    SetLanguage(1033);
    EXPECT_EQ(texts.size(), 3);
    EXPECT_FALSE(texts[0].isEmpty());
    // Different texts per language show that the note is really localized rather than left in one
    // language.
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_NE(texts[0], texts[2]);
}

} // namespace

namespace {

TEST_F(JPEGOptionsTest, AnImperfectTurnOffersToTrimTheEdgeBlocks) {
    // GetTrim is false while no trim has been offered.
    EXPECT_FALSE(Form.GetTrim()) << "nothing offered";
    for (const uint16_t language : {uint16_t{1033}, uint16_t{1031}, uint16_t{1049}}) {
        SCOPED_TRACE(language);
        SetLanguage(language);
        Form.Localize();
        // Offers a trim to 48 x 70 with the tick off; the lossless note stays hidden since this is
        // a different case.
        Form.OfferTrim(48, 70, false);
        EXPECT_FALSE(Form.LosslessLabel->isVisibleTo(&Form));
        EXPECT_TRUE(Form.TrimLabel->isVisibleTo(&Form));
        EXPECT_EQ(Form.TrimLabel->text(), Text(3280));
        EXPECT_TRUE(Form.TrimCheckBox->isVisibleTo(&Form));
        EXPECT_TRUE(Form.TrimCheckBox->text().contains(QStringLiteral("48 x 70")))
            << Form.TrimCheckBox->text().toStdString();
        EXPECT_FALSE(Form.TrimCheckBox->isChecked());
        EXPECT_TRUE(Form.QualityGroupBox->isEnabled()) << "encoded anew unless trimmed";
        EXPECT_FALSE(Form.GetTrim());
        // Each line fits its place; the buttons come below them, inside the dialog.
        EXPECT_LE(Form.TrimLabel->heightForWidth(Form.TrimLabel->width()),
                  Form.TrimLabel->height());
        EXPECT_LE(Form.TrimCheckBox->sizeHint().width(), Form.TrimCheckBox->width());
        EXPECT_GE(Form.TrimCheckBox->y(), Form.TrimLabel->geometry().bottom());
        EXPECT_GE(Form.OkButton->y(), Form.TrimCheckBox->geometry().bottom());
        EXPECT_LE(Form.OkButton->geometry().bottom(), Form.height());

        // Ticking the trim makes the save lossless, so the quality group is disabled; unticking
        // enables it again.
        Form.TrimCheckBox->click();
        EXPECT_TRUE(Form.GetTrim());
        EXPECT_FALSE(Form.QualityGroupBox->isEnabled()) << "lossless once trimmed";
        Form.TrimCheckBox->click();
        EXPECT_TRUE(Form.QualityGroupBox->isEnabled());
    }
    SetLanguage(1033);
    // The third argument offers the trim already ticked.
    Form.OfferTrim(10, 20, true);
    EXPECT_TRUE(Form.GetTrim());
    EXPECT_FALSE(Form.QualityGroupBox->isEnabled());
}

// Through the window: a photo whose turn would cut its partial edge blocks
// says so when saved as JPEG, and the ticked trim writes exactly what
// jpegtran -trim makes of the same turn.
class JPEGOptionsSaveTest : public KelEditorFixture {};

// 50 = 3 x 16 + 2, so flipping horizontally leaves a partial column of 2 pixels; trimming it gives
// 48 x 30, the height being untouched by a horizontal flip.
TEST_F(JPEGOptionsSaveTest, TheTrimTickedInTheDialogKeepsTheTurnLossless) {
    // 50 x 30 at 4:2:0, in 16 x 16 blocks; a pattern, so that no other move
    // of the picture looks the same.
    TKelPixelBuffer pattern;
    ASSERT_TRUE(pattern.SetFormat(PF_BGR24, Rect(0, 0, 50, 30)));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            uint8_t* p = pattern.PixelAddress(x, y);
            // The products wrap through the uint8_t cast; x * 3 + y * 4 reaches 263 at the far
            // corner.
            p[0] = static_cast<uint8_t>(x * 5);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = static_cast<uint8_t>(x * 3 + y * 4);
        }
    const std::filesystem::path photo = Folder.Path() / "photo.jpg";
    std::string error;
    // Saved with default options, so the photo is a plain JPEG that the flip then acts upon.
    ASSERT_TRUE(SaveImageFile(photo.string(), IF_JPEG, pattern, pattern.Bounds(), nullptr,
                              TKelSaveOptions{}, error))
        << error;
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(photo)));
    ASSERT_TRUE(Document()->FlipHorizontal());

    // The first pass saves without the tick to encoded.jpg, the second with it to trimmed.jpg,
    // each through Save As with both modal dialogs answered.
    for (const bool tick : {false, true}) {
        SCOPED_TRACE(tick);
        const std::string name = tick ? "trimmed.jpg" : "encoded.jpg";
        const TModalAnswer<TKelSaveDialog> dialog([&name](TKelSaveDialog& d) {
            // Filter index 1 picks the format in the save dialog before the name is typed.
            d.SetFilterIndex(1);
            TypeFileName(d, QString::fromStdString(name));
        });
        QString offer;
        const TModalAnswer<TKelJPEGOptionsForm> options([&](TKelJPEGOptionsForm& form) {
            // The offer text is read only when the check box shows, so an empty offer makes the
            // check below fail.
            if (form.TrimCheckBox->isVisible())
                offer = form.TrimCheckBox->text();
            if (tick)
                form.TrimCheckBox->click();
            QTest::mouseClick(form.OkButton, Qt::LeftButton);
        });
        GraphicsEditor->SaveAsClick();
        EXPECT_TRUE(offer.contains(QStringLiteral("48 x 30"))) << offer.toStdString();
        // The format layer reports a lossless and trimmed save exactly when the box was ticked.
        EXPECT_EQ(GraphicsEditor->Formats->LastSaveLossless, tick);
        EXPECT_EQ(GraphicsEditor->Formats->LastSaveTrimmed, tick);
    }
    EXPECT_EQ(Document()->Image.Width(), 50) << "the picture in memory keeps its size";

    const std::filesystem::path theirs = Folder.Path() / "theirs.jpg";
    // Needs jpegtran on the PATH; the paths are single-quoted for the shell and the run must exit
    // with 0.
    ASSERT_EQ(std::system(("jpegtran -trim -copy none -flip horizontal '" + photo.string() +
                           "' > '" + theirs.string() + "'")
                              .c_str()),
              0);
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    // CodedPicture is applied to both files before comparing, so the editor's trimmed save must
    // match jpegtran's output in what it returns.
    EXPECT_EQ(CodedPicture(bytes(Folder.Path() / "trimmed.jpg")), CodedPicture(bytes(theirs)));
    TKelImageInfo info;
    ASSERT_TRUE(ReadImageInfo((Folder.Path() / "encoded.jpg").string(), info, nullptr, error));
    // The save without the tick re-encodes the full 50-pixel width.
    EXPECT_EQ(info.Width, 50) << "not trimmed unless ticked";
}

} // namespace
