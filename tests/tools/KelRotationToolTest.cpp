/*
 * Drives the rotation tool through the editor's real widgets, keys, mouse and demonstration words,
 * and checks where each angle ends up: the angle field, the picture, the crop, the view's zoom and
 * the undo history. The fixture finds the tool among the application's components once, in its
 * constructor, and keeps its frame for every test. Its helpers open generated pictures, type
 * angles, click and draw in image coordinates, and grab what the view shows; most of them call
 * Idle first, so earlier updates such as a button being enabled are in place before they act.
 * RotationGridTest adds a flat grey picture for the grid overlay, and RotationPreviewTest adds a
 * gradient picture and waits on the preview worker. Renderings are interrupted through
 * TDuringRendering, which acts from a timer while the tool reports itself busy.
 */
#include "tools/KelRotationTool.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "demo/KelDemoPoints.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "demo/script/KelDemoScriptAction.h"
#include "editor/KelZoomSteps.h"
#include "tests/editor/KelEditorFixture.h"
#include "tests/editor/document/EditorTestSupport.h"
#include "tests/tools/KelComponentOf.h"
#include "tests/tools/KelDemoWords.h"
#include "tests/tools/KelRedPixels.h"
#include "tests/tools/level/LevelScenes.h"
#include "tools/KelFlipFrame.h"
#include "tools/KelFlipTool.h"
#include "tools/KelNumberSpinEdit.h"
#include "tools/KelPaintBox.h"
#include "tools/KelRotationToolFrame.h"
#include "tools/engine/KelRotationGeometry.h"
#include "tools/engine/KelRotationPreview.h"
#include "tools/logic/KelRotationToolCore.h"
#include "view/KelGraphicsView.h"

#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes a width x height PNG of the test pattern, so that a wrong pixel
// anywhere shows.
fs::path WritePatternImage(const fs::path& path, int width, int height) {
    // Each pixel's channels are taken in reverse order, as in WritePixels, so index 2 becomes red
    // and index 0 blue in the saved file.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto p = PatternPixel(x, y);
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    // EXPECT rather than ASSERT: gtest's ASSERT macros only compile in functions returning void,
    // so a failed save is recorded and the path is still returned.
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
    return path;
}

// Writes a PNG of pixels (B, G, R).
fs::path WritePixels(const fs::path& path, const TKelPixels& pixels) {
    // Same channel reversal as the pattern writer: the buffer stores each pixel as B, G, R, and
    // qRgb wants R, G, B.
    QImage image(pixels.Width, pixels.Height, QImage::Format_RGB888);
    for (int y = 0; y < pixels.Height; ++y)
        for (int x = 0; x < pixels.Width; ++x) {
            const uint8_t* p = pixels.PixelAddress(x, y);
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
    return path;
}

// Runs action once, from inside the first pending-events call of a
// rendering that starts later: what a user does while the tool works.
class TDuringRendering {
public:
    // The zero-interval timer fires on every turn of the event loop, but the lambda returns early
    // until the tool reports Busy, so the action waits for a rendering that processes pending
    // events.
    TDuringRendering(TKelRotationTool& tool, std::function<void()> action) {
        Timer.setInterval(0);
        QObject::connect(&Timer, &QTimer::timeout, [this, &tool, action = std::move(action)] {
            if (!tool.Rotation().Busy)
                return;
            // Stopped before the action runs, because the action itself may process events (key
            // clicks, closing the window), and a running timer would fire again inside it.
            Timer.stop();
            Ran = true;
            action();
        });
        Timer.start();
    }
    // Set before the action, so a test can assert that the rendering took long enough to reach the
    // event loop at all; if it stays false, the action never ran.
    bool Ran = false;

private:
    // Owned by this object, so it stops and drops the lambda that captures this when the object
    // goes out of scope at the end of the test.
    QTimer Timer;
};

// Fixture for the rotation tool's tests. Tool and Frame are found once and stay valid across every
// Open, because the frame belongs to the tool and not to a document.
class RotationToolTest : public KelEditorFixture {
protected:
    RotationToolTest() {
        // Stops at the first component that is a rotation tool; if none is, Tool stays null and
        // the EXPECT below records the failure.
        for (int i = 0; i < Application->GetComponentCount() && Tool == nullptr; ++i)
            Tool = dynamic_cast<TKelRotationTool*>(Application->GetComponent(i));
        EXPECT_NE(Tool, nullptr);
        Frame = Tool->Frame;
    }

    // Every call writes to the same a.png in the test folder, so each Open replaces the previous
    // pattern and starts a fresh document with an empty history.
    void Open(int width, int height) {
        // The picture before is not asked about.
        if (Document() != nullptr)
            Document()->Saved = true;
        // A failed ASSERT here only returns from this helper; the calling test continues with
        // whatever document is open.
        ASSERT_TRUE(GraphicsEditor->OpenFile(
            Path(WritePatternImage(Folder.Path() / "a.png", width, height))));
        // Idle lets the tool rebuild its frame and previews for the new document before the test
        // looks at them.
        Idle();
    }
    void Click(QWidget* widget) {
        // A widget that is still disabled ignores the click, so pending enablement updates are
        // handled first.
        Idle();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    void Check(QCheckBox* box) {
        Idle();
        // On the box itself: a click beside the caption does nothing.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
        // Check assumes the box starts unchecked: called on a checked box it unchecks it, and this
        // assertion fails.
        ASSERT_TRUE(box->isChecked());
    }
    void TypeAngle(const QString& degrees) {
        Idle();
        // Selecting all first makes the typed text replace the field, so typing "270" over "0.0"
        // leaves "270" rather than inserting into the old value.
        Frame->AngleRxSpinEdit->selectAll();
        QTest::keyClicks(Frame->AngleRxSpinEdit, degrees);
    }
    // Draws a line over the view between two image points (image pixels).
    void DrawLine(const TPoint& start, const TPoint& end, Qt::MouseButton button = Qt::LeftButton) {
        Idle();
        // Goes through the view's map mode, so the points follow the current zoom and scroll;
        // tests that need exact pixels call ActualSizeClick first.
        const auto client = [](const TPoint& imagePoint) {
            const TPoint device = View()->MapMode().LogicalToDevice(imagePoint);
            return QPoint(device.X, device.Y);
        };
        // One press, a single move and one release: the tool sees one drag from start to end with
        // no points in between.
        QTest::mousePress(View(), button, {}, client(start));
        QTest::mouseMove(View(), client(end));
        QTest::mouseRelease(View(), button, {}, client(end));
    }
    // Opens a horizon leaning tilt degrees clockwise from a file name.
    void OpenHorizon(double tilt, const std::string& name = "horizon.png") {
        if (Document() != nullptr)
            Document()->Saved = true;
        TKelPixelBuffer scene;
        // Renders a 600 x 400 horizon scene at the given tilt into a buffer and writes it as a
        // PNG, so each caller can pick its own file name.
        LevelScenes::Render(LevelScenes::Horizon, tilt, 600, 400, 6, scene);
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WritePixels(Folder.Path() / name, scene))));
        Idle();
    }
    // The raw text, not the value: comparisons include the locale's separator and the single
    // decimal the field keeps.
    QString Field() const { return Frame->AngleRxSpinEdit->text(); }
    // The field is drawn with red in it.
    bool FieldMarked() const { return RedPixels(*Frame->AngleRxSpinEdit) > 0; }
    // The view shows the whole picture at the zoom a photo of its size
    // opens at.
    static bool Fitted() {
        // True only when the view's zoom equals the fit zoom computed from the view's and the
        // picture's sizes and neither scroll bar shows; if FitZoom fails, it is false too.
        TKelZoom zoom;
        return FitZoom(View()->width(), View()->height(), Document()->Image.Width(),
                       Document()->Image.Height(), zoom) &&
               View()->CompareZoom(zoom.Numerator, zoom.Denominator) == 0 &&
               View()->HorzScrollBar().isHidden() && View()->VertScrollBar().isHidden();
    }
    // The program in language, with the angle field as it is made when the
    // program starts in it.
    void Speak(uint16_t language) {
        SetLanguage(language);
        // QLocale() is the default locale at the time of the call, so the field parses and shows
        // numbers with whatever default is in effect after SetLanguage.
        Frame->AngleRxSpinEdit->setLocale(QLocale());
    }
    static TKelCommandHistoryList& History() { return *GraphicsEditor->GetHistory(); }
    static void KeepPicture(TKelPixelBuffer& copy) {
        // A failed copy ends only this helper; the test then compares against an incomplete buffer
        // and fails there.
        ASSERT_TRUE(CopyToBuffer(Document()->Image, copy));
    }

    TKelRotationTool* Tool = nullptr;
    TKelRotationToolFrame* Frame = nullptr;
};

// Checks the tool's state at start-up and after the first picture: tooltips and captions come from
// Text ids, and the buttons are disabled until a document exists.
TEST_F(RotationToolTest, StartsAsTheActiveToolWithBothOptionsOff) {
    EXPECT_EQ(GraphicsEditor->ActiveTool, Tool);
    EXPECT_FALSE(Frame->ResampleTBXCheckBox->isChecked());
    EXPECT_FALSE(Frame->AutoCropTBXCheckBox->isChecked());
    EXPECT_TRUE(Tool->Button->toolTip().startsWith(QStringLiteral("<p>") + Text(2300) +
                                                   QStringLiteral("</p>")));
    EXPECT_TRUE(Tool->Button->toolTip().contains(Text(3124))) << "the keys are listed";
    EXPECT_TRUE(Tool->Button->toolTip().contains(Text(3130))) << "and what the preview does";
    EXPECT_TRUE(Frame->AngleRxSpinEdit->toolTip().contains(Text(2301)));
    EXPECT_TRUE(Frame->AngleRxSpinEdit->toolTip().contains(Text(3130)));
    EXPECT_EQ(Frame->ApplyButton->text(), Text(3));
    // Without a document there is nothing to turn.
    EXPECT_FALSE(Tool->Button->isEnabled());
    EXPECT_FALSE(Frame->ApplyButton->isEnabled());
    Open(40, 30);
    // Opening a picture enables the tool and its Apply button, and the field shows the angle
    // already applied, 0.0.
    EXPECT_TRUE(Tool->Button->isChecked());
    EXPECT_TRUE(Frame->ApplyButton->isEnabled());
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
}

// An angle of 270 degrees is applied as a quarter turn: the 40 x 30 picture becomes 30 x 40 and
// the field shows the same turn as -90.0, one history step.
TEST_F(RotationToolTest, TypedAngleIsAppliedAndShownNormalised) {
    Open(40, 30);
    // Esc outside an execution changes nothing for the next one.
    Key(Qt::Key_Escape, Qt::NoModifier);
    TypeAngle(QStringLiteral("270"));
    Click(Frame->ApplyButton);
    EXPECT_EQ(Field(), QStringLiteral("-90.0"));
    EXPECT_EQ(Document()->Image.Width(), 30);
    EXPECT_EQ(Document()->Image.Height(), 40);
    EXPECT_EQ(History().Count(), 1);
}

TEST_F(RotationToolTest, PreviewClicksTurnThePictureExactly) {
    struct TCase {
        // A pointer to a member of the frame, so one loop can click each of the three quarter-turn
        // paint boxes.
        TKelPaintBox* TKelRotationToolFrame::*Box;
        int Width;
        int Height;
        const char* Shown;
    };
    const TCase cases[] = {
        {&TKelRotationToolFrame::ClockwisePaintBox, 300, 400, "90.0"},
        // The angle stays at -pi, shown as 180.
        {&TKelRotationToolFrame::HalfTurnPaintBox, 400, 300, "180.0"},
        {&TKelRotationToolFrame::AntiClockwisePaintBox, 300, 400, "-90.0"},
    };
    for (const TCase& c : cases) {
        // Reopened in every pass, so each case starts from 400 x 300, angle 0 and an empty
        // history.
        Open(400, 300);
        Click(Frame->*c.Box);
        EXPECT_EQ(Document()->Image.Width(), c.Width);
        EXPECT_EQ(Document()->Image.Height(), c.Height);
        EXPECT_EQ(Field(), QLatin1String(c.Shown));
        EXPECT_EQ(History().Count(), 1);
    }
}

TEST_F(RotationToolTest, PreviewsShowTheTurnsOfThePictureUnscaledInTheMiddle) {
    Open(400, 300);
    ASSERT_NE(Frame->Previews[0], nullptr);
    // 400 x 300 fitted into 118 pixels wide gives 118 x 300 / 400 = 88.5, shown as 89 high.
    EXPECT_EQ(Frame->Previews[0]->Width(), 118) << "fitted into the box less 2 pixels";
    EXPECT_EQ(Frame->Previews[0]->Height(), 89);
    Click(Frame->ClockwisePaintBox);
    // Rebuilt from the turned picture: the thumbnail is upright now.
    EXPECT_EQ(Frame->Previews[0]->Height(), 118);
    ASSERT_NE(Frame->Previews[3], nullptr);
    // Odd indices hold landscape thumbnails and index 2 an upright one, so each preview shows the
    // current picture turned by a different number of quarter turns.
    EXPECT_EQ(Frame->Previews[3]->Width(), 118);
    EXPECT_EQ(Frame->Previews[2]->Width(), 89);
    EXPECT_EQ(Frame->Previews[1]->Width(), 118);

    const QImage box = Frame->ClockwisePaintBox->grab().toImage();
    const TKelPixels& preview = *Frame->Previews[3]->Pixels();
    // The preview's left edge inside the box when it is centred horizontally; the vertical offset
    // below is worked out the same way.
    const int left = (box.width() - preview.Width) / 2;
    const auto p = PixelAt(preview, 5, 60);
    EXPECT_EQ(box.pixel(left + 5, (box.height() - preview.Height) / 2 + 60),
              qRgb(p[2], p[1], p[0]));
    // The pixel just left of the preview is background, so the thumbnail does not fill the whole
    // box.
    EXPECT_NE(box.pixel(left - 1, box.height() / 2), qRgb(p[2], p[1], p[0]));
}

TEST_F(RotationToolTest, TheFrameWorksWhileTheToolIsActiveAndItsSmallButtonsFollowTheEditor) {
    // Written before a.png is opened, so the folder holds a second picture for the next and
    // previous buttons to reach.
    WritePatternImage(Folder.Path() / "b.png", 20, 10);
    Open(40, 30);
    Click(Frame->ClockwisePaintBox);
    // With no active tool, the tool's button stays enabled so it can be picked again, but Apply
    // and the frame's small buttons are disabled.
    GraphicsEditor->SetActiveTool(nullptr);
    Idle();
    EXPECT_FALSE(Tool->Button->isChecked());
    EXPECT_TRUE(Tool->Button->isEnabled());
    EXPECT_FALSE(Frame->ApplyButton->isEnabled());
    EXPECT_FALSE(Frame->UndoTBXButton->isEnabled()) << "with the whole frame";

    // Selecting the tool again re-enables the small buttons, which follow the editor: one step to
    // undo, none to redo, no picture before a.png.
    Tool->Select();
    Idle();
    EXPECT_TRUE(Frame->UndoTBXButton->isEnabled());
    EXPECT_FALSE(Frame->RedoTBXButton->isEnabled());
    EXPECT_FALSE(Frame->PrevTBXButton->isEnabled()) << "a.png comes first";
    EXPECT_TRUE(Frame->NextTBXButton->isEnabled());

    // Undoing through the frame brings back the 40-wide picture and the field shows the applied
    // angle of 0.0 again.
    Click(Frame->UndoTBXButton);
    EXPECT_EQ(Document()->Image.Width(), 40);
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
    Idle();
    EXPECT_TRUE(Frame->RedoTBXButton->isEnabled());

    // Marked saved so that moving on to b.png does not stop to ask about the turned a.png.
    Document()->Saved = true;
    Click(Frame->NextTBXButton);
    EXPECT_EQ(Document()->FileName, (Folder.Path() / "b.png").string());
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
    // b.png is 20 x 10, so its thumbnail is twice as wide as tall.
    EXPECT_EQ(Frame->Previews[0]->Width(), 2 * Frame->Previews[0]->Height()) << "the new picture's";
    Idle();
    EXPECT_TRUE(Frame->PrevTBXButton->isEnabled());
}

TEST_F(RotationToolTest, ALineDrawnOverThePictureLevelsIt) {
    struct TCase {
        TPoint Start;
        TPoint End;
        // Anticlockwise positive here, while the field shows clockwise degrees: a delta of -2.86
        // appears as 2.9.
        long double DeltaDegrees; // anticlockwise positive
        const char* Shown;
    };
    const TCase cases[] = {
        // Rising to the right by 10 over 200: a clockwise step of about 2.86.
        {{100, 210}, {300, 200}, std::atan(10.0L / -200) * 180 / Pi, "2.9"},
        // Exactly diagonal: taken as a plumb line.
        {{100, 100}, {200, 200}, -45, "45.0"},
    };
    for (const TCase& c : cases) {
        Open(400, 300);
        // At actual size the image points passed to DrawLine land on the picture at a known scale.
        GraphicsEditor->ActualSizeClick();
        DrawLine(c.Start, c.End);
        EXPECT_NEAR(static_cast<double>(Tool->Rotation().Delta * 180 / Pi),
                    static_cast<double>(c.DeltaDegrees), 1e-9);
        EXPECT_EQ(Field(), QLatin1String(c.Shown));
        EXPECT_EQ(History().Count(), 1);
        // Apply renders at exactly the tenths the field shows.
        Click(Frame->ApplyButton);
        // Engine.Angle is negated to compare with the clockwise field: Apply renders at 2.9
        // exactly, not at the 2.862 the line gave.
        EXPECT_NEAR(static_cast<double>(-Tool->Rotation().Engine.Angle * 180 / Pi),
                    std::stod(c.Shown), 1e-12);
    }
}

// None of these four drags adds a history step or changes the picture.
TEST_F(RotationToolTest, LinesThatNeedNoTurnOrAreNotTheToolsTurnNothing) {
    Open(400, 300);
    GraphicsEditor->ActualSizeClick();
    // A horizontal line is already level, so it needs no turn.
    DrawLine({100, 200}, {300, 200});
    // The same kind of slanted line, but with the right button, is not taken by the tool.
    DrawLine({100, 100}, {300, 120}, Qt::RightButton);
    // The drag must start on the picture.
    DrawLine({-5, 100}, {300, 120});
    GraphicsEditor->SetActiveTool(nullptr);
    // With no active tool, the line that would have levelled the picture does nothing.
    DrawLine({100, 100}, {300, 120});
    EXPECT_EQ(History().Count(), 0);
    EXPECT_EQ(Document()->Image.Width(), 400);
}

// Auto Crop is checked before Apply so the rendering sets a crop, which undo must remove and redo
// restore along with pixels and field.
TEST_F(RotationToolTest, UndoAndRedoBringBackPictureCropAndAngle) {
    Open(80, 60);
    TKelPixelBuffer before;
    KeepPicture(before);
    Check(Frame->AutoCropTBXCheckBox);
    TypeAngle(QStringLiteral("10"));
    Click(Frame->ApplyButton);
    TKelPixelBuffer after;
    KeepPicture(after);
    const TRect crop = Document()->CropRect;
    ASSERT_TRUE(Document()->HasCropRect());

    Click(Frame->UndoTBXButton);
    // The undone picture matches the copy taken before the turn pixel for pixel, and the crop is
    // gone.
    EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &before));
    EXPECT_FALSE(Document()->HasCropRect());
    EXPECT_EQ(Field(), QStringLiteral("0.0"));

    Click(Frame->RedoTBXButton);
    // Redo restores the rendered pixels and the same crop rectangle, and the field shows the
    // applied 10.0 again.
    EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &after));
    EXPECT_EQ(Document()->CropRect, crop);
    EXPECT_EQ(Field(), QStringLiteral("10.0"));
}

TEST_F(RotationToolTest, AFittedViewStaysFittedAfterATurnItsUndoAndRedo) {
    const struct {
        const char* Name;
        // Each turn is a different way of making one history step, run in the same loop below.
        std::function<void()> Turn;
    } turns[] = {
        {"quarter turn", [this] { Click(Frame->ClockwisePaintBox); }},
        {"line",
         [this] {
             // In a 1600-wide picture this line rises 100 over 1400, about 4.1 degrees; Idle lets
             // the render and the refit finish.
             DrawLine({100, 500}, {1500, 400});
             Idle();
         }},
        {"typed angle",
         [this] {
             TypeAngle(QStringLiteral("5"));
             Click(Frame->ApplyButton);
         }},
    };
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.Name);
        // Larger than the view: it opens at best fit.
        Open(1600, 1000);
        ASSERT_TRUE(Fitted());
        ASSERT_GT(View()->CompareZoom(1, 1), 0) << "zoomed out";
        turn.Turn();
        ASSERT_EQ(History().Count(), 1);
        // Every turn changes the height, so the fit has to be worked out again after the turn.
        ASSERT_NE(Document()->Image.Height(), 1000);
        EXPECT_TRUE(Fitted());
        // The undo key brings back the 1000-high picture, and the view must be refitted to it as
        // well.
        Key(Qt::Key_Z);
        EXPECT_EQ(Document()->Image.Height(), 1000);
        EXPECT_TRUE(Fitted());
        Key(Qt::Key_Y);
        EXPECT_TRUE(Fitted());
    }

    // Another zoom stays, over the turn and its undo.
    Open(1600, 1000);
    // A quarter zoom chosen by hand is not the fit zoom, and the turn and its undo must leave it
    // as it is.
    View()->SetZoom(1, 4);
    ASSERT_FALSE(Fitted());
    Click(Frame->ClockwisePaintBox);
    EXPECT_EQ(View()->CompareZoom(1, 4), 0);
    Key(Qt::Key_Z);
    EXPECT_EQ(View()->CompareZoom(1, 4), 0);

    // A photo that fits at 1:1 as opened, and only upright after the turn:
    // shown whole at best fit, and at 1:1 again after the undo.
    Open(1, 1);
    const int height = View()->height() + 40;
    ASSERT_LE(height, View()->width()) << "a view wider than tall";
    // One example: a view 800 x 600 gives a 640 x 560 picture, shown whole at 1:1; turned, it is
    // 560 x 640, too tall for 600, so it needs best fit.
    Open(height, View()->height() - 40);
    ASSERT_EQ(View()->CompareZoom(1, 1), 0);
    Click(Frame->ClockwisePaintBox);
    EXPECT_TRUE(Fitted());
    EXPECT_GT(View()->CompareZoom(1, 1), 0);
    Key(Qt::Key_Z);
    EXPECT_EQ(View()->CompareZoom(1, 1), 0);
    EXPECT_TRUE(Fitted());
}

// Auto and the key A over the view suggest; only Apply turns.
TEST_F(RotationToolTest, AutoPutsTheLevellingAngleIntoTheFieldAndAppliesNothing) {
    // Two ways to ask for the level angle, run against fresh horizons of their own.
    const std::vector<std::pair<std::string, std::function<void()>>> triggers{
        {"button", [this] { Click(Frame->AutoButton); }},
        {"key",
         [this] {
             Idle();
             QTest::keyClick(View(), Qt::Key_A);
         }},
    };
    for (const auto& [name, trigger] : triggers) {
        SCOPED_TRACE(name);
        // A horizon leaning 2 degrees clockwise needs 2 degrees anticlockwise.
        OpenHorizon(2, name + ".png");
        TKelPixelBuffer before;
        KeepPicture(before);
        trigger();
        bool number = false;
        const double shown = Field().toDouble(&number);
        ASSERT_TRUE(number) << Field().toStdString();
        // The detector's angle is shown in clockwise degrees, so an anticlockwise correction of 2
        // degrees shows near -2.
        EXPECT_NEAR(shown, -2, 0.2);
        TKelLevelSuggestion suggestion;
        const std::optional<long double> level =
            Tool->Rotation().LevelAngle(*Document(), &suggestion);
        ASSERT_TRUE(level.has_value());
        // The field holds the suggestion rounded to tenths: a level of -2.04 gives -20.4,
        // nearbyint makes it -20, shown as -2.0.
        EXPECT_EQ(Field(),
                  QString::number(std::nearbyint(static_cast<double>(*level) * 10) / 10, 'f', 1));
        // How sure the detector is goes with the suggestion.
        EXPECT_EQ(MainForm->statusBar()->currentMessage(),
                  Text(3300).replace(QStringLiteral("%s"),
                                     QLocale().toString(suggestion.Confidence, 'f', 2)));
        EXPECT_EQ(History().Count(), 0);
        // Engine.Angle still 0 and the picture unchanged: Auto only fills the field.
        EXPECT_EQ(Tool->Rotation().Engine.Angle, 0);
        EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &before));

        Click(Frame->ApplyButton);
        EXPECT_EQ(History().Count(), 1);
        // Apply then renders at exactly the shown, rounded angle, not at the detector's unrounded
        // one.
        EXPECT_NEAR(static_cast<double>(-Tool->Rotation().Engine.Angle * 180 / Pi), shown, 1e-12);
    }
}

TEST_F(RotationToolTest, AutoOnAPictureWithoutLinesSaysSoAndKeepsTheField) {
    // A single colour has no lines to level by.
    QImage flat(300, 200, QImage::Format_RGB888);
    flat.fill(qRgb(90, 140, 200));
    ASSERT_TRUE(flat.save(Path(Folder.Path() / "flat.png")));
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Folder.Path() / "flat.png")));
    // 3 is typed first so the test can see that a failed Auto leaves the field as it was.
    TypeAngle(QStringLiteral("3"));
    Click(Frame->AutoButton);
    // Text(3102) is the message for a picture with no lines found.
    EXPECT_EQ(MainForm->statusBar()->currentMessage(), Text(3102));
    EXPECT_EQ(Frame->AngleRxSpinEdit->value(), 3);
    EXPECT_EQ(History().Count(), 0);
    EXPECT_EQ(Tool->Rotation().Engine.Angle, 0);
}

// Dunes leaning 1.5 degrees give the detector a guess far off that it is not
// sure of: Auto proposes nothing and says why, with the confidence.
TEST_F(RotationToolTest, AutoProposesNoAngleForAGuessItIsNotSureOf) {
    TKelPixelBuffer dunes;
    // Rendered like the horizon but with dunes, for which the detector finds a line yet reports
    // low confidence.
    LevelScenes::Render(LevelScenes::Dunes, 1.5, 600, 400, 6, dunes);
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(WritePixels(Folder.Path() / "dunes.png", dunes))));
    TKelLevelSuggestion guess;
    // LevelAngle gives no angle when the confidence is below LeastLevelConfidence, but still fills
    // in the suggestion it found.
    EXPECT_FALSE(Tool->Rotation().LevelAngle(*Document(), &guess).has_value());
    ASSERT_TRUE(guess.Found);
    ASSERT_LT(guess.Confidence, LeastLevelConfidence);
    TypeAngle(QStringLiteral("3"));
    Click(Frame->AutoButton);
    const QString message = MainForm->statusBar()->currentMessage();
    // The message is Text(3301) with the confidence in two decimals, and its text names the reason
    // in the current language.
    EXPECT_EQ(message, Text(3301).replace(QStringLiteral("%s"),
                                          QLocale().toString(guess.Confidence, 'f', 2)));
    EXPECT_TRUE(message.contains(QStringLiteral("No reliable level line")))
        << message.toStdString();
    EXPECT_EQ(Frame->AngleRxSpinEdit->value(), 3);
    EXPECT_EQ(History().Count(), 0);
    EXPECT_EQ(Tool->Rotation().Engine.Angle, 0);
}

// A belongs to the rotation tool only while it is the active tool.
TEST_F(RotationToolTest, TheKeyAIsIgnoredWhileAnotherToolIsActive) {
    // A 2-degree horizon, so A would change the field if it were handled.
    OpenHorizon(2);
    GraphicsEditor->SetActiveTool(nullptr);
    Idle();
    QTest::keyClick(View(), Qt::Key_A);
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
    Tool->Select();
    Idle();
    // With the tool active again, A with Control held is still not the tool's key.
    QTest::keyClick(View(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Field(), QStringLiteral("0.0")) << "Ctrl+A is not A";
}

TEST_F(RotationToolTest, EnterInTheAngleFieldAppliesLikeTheButton) {
    Open(40, 30);
    // Return on the main keys and Enter on the keypad each add one step and show the typed angle
    // with one decimal.
    for (const auto& [key, angle] :
         {std::pair{Qt::Key_Return, "5"}, std::pair{Qt::Key_Enter, "12"}}) {
        const int steps = History().Count();
        TypeAngle(QString::fromLatin1(angle));
        QTest::keyClick(Frame->AngleRxSpinEdit, key);
        EXPECT_EQ(History().Count(), steps + 1);
        EXPECT_EQ(Field(), QString::fromLatin1(angle) + QStringLiteral(".0"));
    }
    // Not while Apply is off: the tool is not the active one.
    GraphicsEditor->SetActiveTool(nullptr);
    Idle();
    ASSERT_FALSE(Frame->ApplyButton->isEnabled());
    const int steps = History().Count();
    QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Return);
    EXPECT_EQ(History().Count(), steps);
}

TEST_F(RotationToolTest, TheAngleTakesThePointOrTheLanguagesSeparator) {
    const struct {
        uint16_t Language;
        const char* Typed;
        const char* Shown;
    } cases[] = {
        {1033, "-1.5", "-1.5"}, {1031, "-1.5", "-1,5"}, {1031, "-1,5", "-1,5"},
        {1049, "-1.5", "-1,5"}, {1049, "-1,5", "-1,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Language) + " " + c.Typed);
        Speak(c.Language);
        Open(40, 30);
        TypeAngle(QString::fromLatin1(c.Typed));
        EXPECT_FALSE(FieldMarked());
        // AngleValue is compared exactly with -1.5L: the typed text is parsed to the same value
        // whichever separator was used.
        EXPECT_EQ(Frame->AngleValue(), -1.5L) << "previewed and applied as typed";
        Click(Frame->ApplyButton);
        EXPECT_EQ(History().Count(), 1);
        // The rendered angle, converted to clockwise degrees, matches the typed -1.5 within 1e-12.
        EXPECT_NEAR(static_cast<double>(AngleToClockwiseDegrees(Tool->Rotation().Engine.Angle)),
                    -1.5, 1e-12);
        EXPECT_EQ(Field(), QLatin1String(c.Shown));
    }
    // Puts the first case's language back after the loop, so the program does not stay in the last
    // one tried.
    Speak(1033);
}

TEST_F(RotationToolTest, TextThatIsNoAngleStaysMarkedAndTurnsNothing) {
    const struct {
        uint16_t Language;
        const char* Typed;
    } cases[] = {
        {1033, "1.2.3"},
        {1031, "1.2.3"},
        {1031, "1,5,0"},
        {1049, "1,5.0"},
        // A comma where the language has none is no group separator: not 15.
        {1033, "1,5"},
        {1033, "abc"},
        {1033, "1a5"},
        // Not yet a number: refused once Enter or Apply asks for it.
        {1033, "-"},
        // More decimals than the field keeps: not taken for 1.5.
        {1033, "1.55"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Language) + " " + c.Typed);
        Speak(c.Language);
        Open(40, 30);
        // A valid 2 typed first but never applied: after Esc the field goes back to the applied 0,
        // not to 2.
        TypeAngle(QStringLiteral("2"));
        TypeAngle(QString::fromLatin1(c.Typed));
        // Every key is accepted as typed; the field keeps the text and only marks it.
        EXPECT_EQ(Field(), QLatin1String(c.Typed)) << "as typed, no key refused";
        // A lone minus sign is left unmarked while typing and is refused only when Enter or Apply
        // asks for the number.
        EXPECT_EQ(FieldMarked(), c.Typed != std::string("-"));
        const QString said = Text(3200).replace(QStringLiteral("%s"), QLatin1String(c.Typed));
        QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Return);
        EXPECT_EQ(MainForm->statusBar()->currentMessage(), said);
        // Cleared between the two checks, so the message after Apply proves that Apply itself
        // reported the text.
        MainForm->statusBar()->clearMessage();
        Click(Frame->ApplyButton);
        EXPECT_EQ(MainForm->statusBar()->currentMessage(), said);
        EXPECT_EQ(History().Count(), 0);
        EXPECT_EQ(Tool->Rotation().Engine.Angle, 0);
        EXPECT_EQ(Field(), QLatin1String(c.Typed)) << "leaving the field keeps it";
        EXPECT_TRUE(FieldMarked());
        // Esc gives the applied angle back.
        QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Escape);
        // The value goes back to 0, the last applied angle, and the mark disappears.
        EXPECT_EQ(Frame->AngleValue(), 0);
        EXPECT_FALSE(FieldMarked());
    }
    Speak(1033);
}

TEST_F(RotationToolTest, TheSizePanelsShowTheSizeASaveWrites) {
    Open(80, 60);
    // The editor's width and height status panels read as integers.
    const auto shown = [] {
        return std::make_pair(GraphicsEditor->WStatusPanel->text().toInt(),
                              GraphicsEditor->HStatusPanel->text().toInt());
    };
    // With Auto Crop on, the 10-degree rendering gets a crop smaller than the rendered picture.
    Check(Frame->AutoCropTBXCheckBox);
    TypeAngle(QStringLiteral("10"));
    Click(Frame->ApplyButton);
    Idle();
    ASSERT_TRUE(Document()->HasCropRect());
    const TRect crop = Document()->CropRect;
    EXPECT_NE(std::make_pair(crop.Width(), crop.Height()),
              std::make_pair(Document()->Image.Width(), Document()->Image.Height()));
    // The panels show the crop's size, not the size of the whole rendered picture.
    EXPECT_EQ(shown(), std::make_pair(crop.Width(), crop.Height()));

    // Answers the save dialog that SaveAsClick opens by typing the file name.
    const TModalAnswer<TKelSaveDialog> dialog(
        [](TKelSaveDialog& d) { TypeFileName(d, QStringLiteral("cropped.png")); });
    GraphicsEditor->SaveAsClick();
    const QImage saved(Path(Folder.Path() / "cropped.png"));
    // The saved file's size matches the panels, so the crop shown is what the save writes.
    EXPECT_EQ(std::make_pair(saved.width(), saved.height()), shown());

    // Saving rendered the turn once more, filtered: two steps back to the
    // picture as opened, which has no crop.
    Trigger(GraphicsEditor->UndoAllMenuItem);
    Idle();
    EXPECT_FALSE(Document()->HasCropRect());
    // After undoing everything, the panels show the picture as opened, 80 x 60.
    EXPECT_EQ(shown(), std::make_pair(80, 60));
}

TEST_F(RotationToolTest, SavingANearestRenderingRendersItFilteredOnce) {
    Open(80, 60);
    TypeAngle(QStringLiteral("3"));
    Click(Frame->ApplyButton);
    ASSERT_EQ(History().Count(), 1);
    // Answers both the save dialog and, on the second save, the question whether to replace the
    // file, with Yes.
    const auto saveAs = [this] {
        const TModalAnswer<TKelSaveDialog> dialog(
            [](TKelSaveDialog& d) { TypeFileName(d, QStringLiteral("level.png")); });
        const TMessageAnswer replace(QMessageBox::Yes);
        GraphicsEditor->SaveAsClick();
        ASSERT_TRUE(dialog.WasAnswered());
    };
    saveAs();
    // The first save renders the turn once more with filtering, which adds a second history step;
    // the field still shows 3.0.
    EXPECT_EQ(History().Count(), 2);
    EXPECT_EQ(Field(), QStringLiteral("3.0"));
    EXPECT_FALSE(Frame->ResampleTBXCheckBox->isChecked()) << "the option is put back";
    saveAs();
    // A second save of the same document adds no step, since the filtered rendering is already
    // there.
    EXPECT_EQ(History().Count(), 2);
    EXPECT_TRUE(Document()->Saved);
}

TEST_F(RotationToolTest, EscDuringARenderingPutsEverythingBackAndLeavesNothingToRedo) {
    // A large picture, so a rendering takes long enough to process events while Busy.
    Open(3000, 2000);
    Check(Frame->AutoCropTBXCheckBox);
    TypeAngle(QStringLiteral("20"));
    // A first turn at 20 degrees with its crop becomes the state that Esc must bring back.
    Click(Frame->ApplyButton);
    TKelPixelBuffer before;
    KeepPicture(before);
    const TRect crop = Document()->CropRect;

    TypeAngle(QStringLiteral("25"));
    // Esc goes to the main window from inside the 25-degree rendering.
    TDuringRendering esc(*Tool, [] { QTest::keyClick(MainForm, Qt::Key_Escape); });
    Click(Frame->ApplyButton);
    ASSERT_TRUE(esc.Ran);
    EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &before));
    EXPECT_EQ(Document()->CropRect, crop);
    EXPECT_EQ(Field(), QStringLiteral("20.0"));
    // The interrupted turn leaves no step and nothing to redo, so the history is as after the
    // first Apply.
    EXPECT_EQ(History().Count(), 1);
    EXPECT_FALSE(GraphicsEditor->CanRedo());
    Idle();
    EXPECT_FALSE(Frame->RedoTBXButton->isEnabled());
}

TEST_F(RotationToolTest, DuringARenderingTheWindowRepaintsButTakesNoCommand) {
    Open(1200, 800);
    // A first step, so undo would have something to take back if it were allowed during the
    // rendering.
    Click(Frame->ClockwisePaintBox);
    auto* bar = MainForm->statusBar()->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // Positions the bar was painted at while the tool was busy.
    std::vector<int> painted;
    struct TPaintWatch : QObject {
        std::function<void()> OnPaint;
        // Returns false so each paint still reaches the bar; the filter only watches it.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                OnPaint();
            return false;
        }
    } watch;
    watch.OnPaint = [&] {
        if (Tool->Rotation().Busy)
            painted.push_back(bar->value());
    };
    bar->installEventFilter(&watch);

    TypeAngle(QStringLiteral("5"));
    // Undo from the toolbar, Ctrl+Z, a second Apply and closing the window are all tried while the
    // tool renders.
    TDuringRendering user(*Tool, [this] {
        QTest::mouseClick(
            GraphicsEditor->StandardToolbar->widgetForAction(GraphicsEditor->UndoToolButton),
            Qt::LeftButton);
        QTest::keyClick(MainForm, Qt::Key_Z, Qt::ControlModifier);
        QTest::mouseClick(Frame->ApplyButton, Qt::LeftButton);
        MainForm->close();
    });
    Click(Frame->ApplyButton);
    ASSERT_TRUE(user.Ran);
    // The window is still open and the history holds exactly the quarter turn and the 5-degree
    // turn, at its end.
    EXPECT_TRUE(MainForm->isVisible());
    EXPECT_EQ(History().Count(), 2);
    EXPECT_EQ(History().Position(), 2);
    EXPECT_EQ(Field(), QStringLiteral("5.0"));
    // At 5 degrees the rendered picture is wider than the 1200-pixel original, so the rendering
    // finished.
    EXPECT_GT(Document()->Image.Width(), 1200) << "rendered at 5 degrees";
    // At least one paint during the rendering showed progress above zero, so the window repainted
    // while busy.
    EXPECT_TRUE(std::any_of(painted.begin(), painted.end(), [&](int value) { return value > 0; }));
    EXPECT_EQ(bar->value(), 0) << "back at the start afterwards";
}

TEST_F(RotationToolTest, WritesTheSamePixelsAsTheCommandLineTool) {
    // A copy, so that nothing is written beside the sample.
    const fs::path rocket = Folder.Path() / "rocket.jpg";
    // Copied into the test folder so that nothing is written beside the sample.
    fs::copy_file(fs::path(VERLOME_SOURCE_DIR) / "samples" / "rocket.jpg", rocket);
    const fs::path byCli = Folder.Path() / "cli.png";
    QProcess cli;
    // The command-line tool writes its result to cli.png in the same test folder from the same
    // copy.
    cli.start(QString::fromStdString((fs::path(VERLOME_BIN_DIR) / "verlome-cli").string()),
              {Path(rocket), QStringLiteral("--autocrop"), QStringLiteral("--rotate"),
               QStringLiteral("1.5"), QStringLiteral("--cw"), QStringLiteral("-o"), Path(byCli)});
    // Gives the process up to 60000 milliseconds; its error output is printed if it fails.
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    // Resample stays off, as in verlome-cli: both render nearest while
    // working and once filtered, at the whole angle, before writing.
    ASSERT_TRUE(GraphicsEditor->OpenFile(Path(rocket)));
    // The editor then follows the same steps: Auto Crop, 1.5 degrees applied, then the clockwise
    // quarter turn.
    Check(Frame->AutoCropTBXCheckBox);
    TypeAngle(QStringLiteral("1.5"));
    Click(Frame->ApplyButton);
    Click(Frame->ClockwisePaintBox);
    const TModalAnswer<TKelSaveDialog> dialog([](TKelSaveDialog& d) {
        // Filter index 3 and the name without an extension; the file is then read back as gui.png.
        d.SetFilterIndex(3);
        TypeFileName(d, QStringLiteral("gui"));
    });
    GraphicsEditor->SaveAsClick();
    ASSERT_TRUE(dialog.WasAnswered());

    const QImage fromGui(Path(Folder.Path() / "gui.png"));
    const QImage fromCli(Path(byCli));
    ASSERT_FALSE(fromGui.isNull());
    EXPECT_EQ(fromGui.size(), fromCli.size());
    // Both images are converted to the same format first, so QImage's comparison depends only on
    // the pixels.
    EXPECT_TRUE(fromGui.convertToFormat(QImage::Format_RGB888) ==
                fromCli.convertToFormat(QImage::Format_RGB888));
}

// The crop's height against its width in the ratio width:height.
double RatioMiss(const TRect& crop, int width, int height) {
    // How far the crop's height is from the one the ratio asks for: a 360 x 270 crop against
    // 400:300 gives 360 x 300 / 400 = 270, a miss of 0.
    return std::fabs(crop.Height() - static_cast<double>(crop.Width()) * height / width);
}

TEST_F(RotationToolTest, KeepProportionsCropsToThePhotosRatioAfterItsQuarterTurns) {
    Open(400, 300);
    Idle();
    // Keep proportions is disabled until Auto Crop is checked.
    EXPECT_FALSE(Frame->KeepAspectCheckBox->isEnabled()) << "only with Auto Crop";
    EXPECT_EQ(Frame->KeepAspectCheckBox->text(), Text(3120));
    Check(Frame->AutoCropTBXCheckBox);
    EXPECT_TRUE(Frame->KeepAspectCheckBox->isEnabled());
    TypeAngle(QStringLiteral("7"));
    Click(Frame->ApplyButton);
    ASSERT_TRUE(Document()->HasCropRect());
    const TRect free = Document()->CropRect;
    // Without it, the largest rectangle free of corners at 7 degrees misses 400:300 by more than a
    // pixel.
    EXPECT_GT(RatioMiss(free, 400, 300), 1) << "the largest clean rectangle has a ratio of its own";

    // Checking the box sets KeepAspect in the engine, and Apply renders again at the same 7
    // degrees.
    Check(Frame->KeepAspectCheckBox);
    EXPECT_TRUE(Tool->Rotation().Engine.KeepAspect);
    Click(Frame->ApplyButton);
    const TRect kept = Document()->CropRect;
    EXPECT_LE(RatioMiss(kept, 400, 300), 1) << kept.Width() << "x" << kept.Height();
    EXPECT_LE(kept.Width(), free.Width());
    // The kept crop is no wider than the free one and still wider than 300 pixels.
    EXPECT_GT(kept.Width(), 300);
    // Centred in the rendered picture.
    EXPECT_LE(std::abs(kept.Left + kept.Right - Document()->Image.Width()), 1);
    EXPECT_LE(std::abs(kept.Top + kept.Bottom - Document()->Image.Height()), 1);
    // The crop shown is what a save writes.
    EXPECT_EQ(GraphicsEditor->WStatusPanel->text().toInt(), kept.Width());

    // Upright after a quarter turn: so is the crop.
    Click(Frame->ClockwisePaintBox);
    TypeAngle(QStringLiteral("95"));
    Click(Frame->ApplyButton);
    const TRect upright = Document()->CropRect;
    EXPECT_LE(RatioMiss(upright, 300, 400), 1) << upright.Width() << "x" << upright.Height();
    EXPECT_LT(upright.Width(), upright.Height());

    // Auto Crop off takes Keep proportions with it, until it is on again.
    Idle();
    // A direct click, not Check, because this one unchecks the box and Check asserts that it ends
    // checked.
    QTest::mouseClick(
        Frame->AutoCropTBXCheckBox, Qt::LeftButton, {},
        QPoint(Frame->AutoCropTBXCheckBox->height() / 2, Frame->AutoCropTBXCheckBox->height() / 2));
    Idle();
    EXPECT_FALSE(Frame->KeepAspectCheckBox->isEnabled());
    EXPECT_TRUE(Frame->KeepAspectCheckBox->isChecked()) << "the choice stays for later";
    // Not while another tool is active either.
    Check(Frame->AutoCropTBXCheckBox);
    GraphicsEditor->SetActiveTool(nullptr);
    Idle();
    EXPECT_FALSE(Frame->KeepAspectCheckBox->isEnabled());
}

TEST_F(RotationToolTest, KeepProportionsIsKeptInASectionOfItsOwnAcrossARestart) {
    // Both options are checked so the saved settings carry Keep proportions as on.
    Open(40, 30);
    Check(Frame->AutoCropTBXCheckBox);
    Check(Frame->KeepAspectCheckBox);
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    Tool->SaveSettings(writer);
    ASSERT_TRUE(writer.Good());
    ASSERT_FALSE(stream.Bytes().empty());

    // As after a restart: both options start off.
    Tool->Rotation().KeepAspectChange(false);
    TKelRotationToolFrame::ShowChecked(*Frame->KeepAspectCheckBox, false);
    stream.Seek(0);
    TKelSDFReader reader(stream);
    // Loading from the start of the stream brings back both the box and the engine's KeepAspect.
    Tool->LoadSettings(reader);
    EXPECT_TRUE(Frame->KeepAspectCheckBox->isChecked());
    EXPECT_TRUE(Tool->Rotation().Engine.KeepAspect);

    // Written before another module's section, it leaves that one to read
    // as before: what a program without the option sees.
    TKelMemoryStream both;
    TKelSDFWriter bothWriter(both);
    // The tool's section comes first in the stream, followed by the editor's section.
    Tool->SaveSettings(bothWriter);
    auto& formats = static_cast<TKelGraphicsFormats&>(GraphicsEditor->GetFormats());
    const int32_t quality = formats.JPEGQuality;
    // 37 is written and the real quality is put back at once, so reading 37 later proves the
    // editor's section was read past the tool's.
    formats.JPEGQuality = 37;
    GraphicsEditor->SaveSettings(bothWriter);
    formats.JPEGQuality = quality;
    both.Seek(0);
    TKelSDFReader bothReader(both);
    GraphicsEditor->LoadSettings(bothReader);
    EXPECT_EQ(formats.JPEGQuality, 37);
    formats.JPEGQuality = quality;

    // A file from before has no such section: the option keeps its default.
    TKelMemoryStream older;
    TKelSDFWriter olderWriter(older);
    GraphicsEditor->SaveSettings(olderWriter);
    older.Seek(0);
    TKelSDFReader olderReader(older);
    // Reset again before loading a stream written only by the editor: with no section of its own
    // the tool leaves both off.
    Tool->Rotation().KeepAspectChange(false);
    TKelRotationToolFrame::ShowChecked(*Frame->KeepAspectCheckBox, false);
    Tool->LoadSettings(olderReader);
    EXPECT_FALSE(Frame->KeepAspectCheckBox->isChecked());
    EXPECT_FALSE(Tool->Rotation().Engine.KeepAspect);
}

TEST_F(RotationToolTest, BracketKeysMoveThePendingAngleAndApplyMakesOneStep) {
    Open(120, 90);
    // Five presses at a tenth each move the pending angle to 0.5 without a history step.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(View(), Qt::Key_BracketRight);
    EXPECT_EQ(Field(), QStringLiteral("0.5"));
    EXPECT_EQ(History().Count(), 0) << "nothing is turned before Apply";
    EXPECT_EQ(Tool->Rotation().Engine.Angle, 0);
    Click(Frame->ApplyButton);
    EXPECT_EQ(History().Count(), 1);
    TKelPixelBuffer byKeys;
    KeepPicture(byKeys);

    // The same angle typed into a fresh copy must give the same pixels as the keys did.
    Open(120, 90);
    TypeAngle(QStringLiteral("0.5"));
    Click(Frame->ApplyButton);
    EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &byKeys));
    // 121 instead of 120 shows the 0.5-degree turn really changed the picture.
    EXPECT_EQ(Document()->Image.Width(), 121) << "a turn that changes the pixels";
}

TEST_F(RotationToolTest, BracketKeysStepByATenthOrWithShiftByADegree) {
    struct TCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        // Each case starts from 2.0 typed into the field, so the expected values are 2.0 plus or
        // minus a tenth or a degree.
        const char* Shown; // after the key, from 2.0
    };
    const TCase cases[] = {
        {Qt::Key_BracketLeft, Qt::NoModifier, "1.9"},
        {Qt::Key_BracketRight, Qt::NoModifier, "2.1"},
        {Qt::Key_BraceLeft, Qt::ShiftModifier, "1.0"},
        {Qt::Key_BraceRight, Qt::ShiftModifier, "3.0"},
        // What some layouts give for Shift and a bracket.
        {Qt::Key_BracketLeft, Qt::ShiftModifier, "1.0"},
        {Qt::Key_BracketRight, Qt::ShiftModifier, "3.0"},
        // AltGr types brackets on some layouts.
        {Qt::Key_BracketRight, Qt::AltModifier, "2.1"},
        // Command keys are not the tool's.
        {Qt::Key_BracketRight, Qt::ControlModifier, "2.0"},
        {Qt::Key_BracketLeft, Qt::MetaModifier, "2.0"},
    };
    Open(40, 30);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Shown);
        TypeAngle(QStringLiteral("2"));
        QTest::keyClick(View(), c.Key, c.Modifiers);
        // The value is formatted with QString::number, which uses a point, so the check does not
        // depend on the field's separator.
        EXPECT_EQ(QString::number(Frame->AngleRxSpinEdit->value(), 'f', 1), QLatin1String(c.Shown));
    }
    // Across zero without a -0.0.
    TypeAngle(QStringLiteral("0.1"));
    QTest::keyClick(View(), Qt::Key_BracketLeft);
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
    QTest::keyClick(View(), Qt::Key_BracketLeft);
    EXPECT_EQ(Field(), QStringLiteral("-0.1"));
    EXPECT_EQ(History().Count(), 0);
}

TEST_F(RotationToolTest, BracketKeysDoNothingWhileAnotherToolIsActive) {
    Open(40, 30);
    GraphicsEditor->SetActiveTool(nullptr);
    Idle();
    // The bracket keys leave the field at 0.0 while no tool is active, and work again once the
    // tool is selected.
    for (const Qt::Key key : {Qt::Key_BracketRight, Qt::Key_BracketLeft, Qt::Key_BraceRight})
        QTest::keyClick(View(), key);
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
    Tool->Select();
    Idle();
    QTest::keyClick(View(), Qt::Key_BracketRight);
    EXPECT_EQ(Field(), QStringLiteral("0.1"));
}

// Adds a flat grey picture and screen grabs of the view, so the grid is the only white that can
// appear.
class RotationGridTest : public RotationToolTest {
protected:
    // A flat grey picture shown at actual size: no white pixel of its own.
    void OpenGrey() {
        QImage flat(300, 200, QImage::Format_RGB888);
        flat.fill(Grey);
        ASSERT_TRUE(flat.save(Path(Folder.Path() / "grey.png")));
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Folder.Path() / "grey.png")));
        GraphicsEditor->ActualSizeClick();
        Idle();
    }
    // The view as it is on the screen.
    QImage Shown() {
        Idle();
        // Idles first so pending repaints are done, then grabs in RGB32 so pixel() values compare
        // directly with qRgb.
        return View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Counts pure white pixels; the grey picture has none, so any count above 0 comes from the
    // grid.
    static int WhitePixels(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        return count;
    }
    // A white pixel at point or one pixel beside it: where a third falls
    // depends on rounding.
    static bool WhiteNear(const QImage& image, const QPoint& point) {
        // Looks in the 3 x 3 block around the point, so the check allows a pixel of rounding
        // either way.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixel(point + QPoint(dx, dy)) == qRgb(255, 255, 255))
                    return true;
        return false;
    }
    // Where image point lies in the view.
    static QPoint At(int x, int y) {
        // Maps an image point into view coordinates through the same map mode the view paints
        // with.
        const TPoint device = View()->MapMode().LogicalToDevice(TPoint{x, y});
        return {device.X, device.Y};
    }
    static constexpr QRgb Grey = qRgb(128, 128, 128);
};

TEST_F(RotationGridTest, GridShowsThirdsAndFinerLinesOverThePicture) {
    OpenGrey();
    EXPECT_EQ(Frame->GridCheckBox->text(), Text(3122));
    // No white before the grid is checked; the picture and view are grey.
    EXPECT_EQ(WhitePixels(Shown()), 0);
    Check(Frame->GridCheckBox);
    const QImage shown = Shown();
    // Thirds: white over a dark outline, across the whole picture.
    for (const QPoint p : {At(100, 5), At(200, 195), At(5, 67), At(295, 133)})
        EXPECT_TRUE(WhiteNear(shown, p)) << p.x() << "," << p.y();
    // Just left and right of the white line the outline is darker than the grey picture.
    EXPECT_LT(qGray(shown.pixel(At(100, 30) + QPoint(1, 0))), 128);
    EXPECT_LT(qGray(shown.pixel(At(100, 30) - QPoint(1, 0))), 128);
    // A finer line half way through each third of the width: lighter than
    // the picture, between darker edges, but not white.
    for (const int x : {50, 150, 250}) {
        const QRgb line = shown.pixel(At(x, 20));
        EXPECT_GT(qGray(line), 128) << x;
        EXPECT_NE(line, qRgb(255, 255, 255)) << x;
        EXPECT_LT(qGray(shown.pixel(At(x, 20) + QPoint(1, 0))), 128) << x;
    }
    // Nothing between the lines, nor outside the picture.
    EXPECT_EQ(shown.pixel(At(75, 40)), Grey);
    EXPECT_EQ(shown.pixel(At(120, 120)), Grey);
    // Below the picture, at y 215, and left of it, at x -10, no white is drawn.
    EXPECT_NE(shown.pixel(At(100, 215)), qRgb(255, 255, 255));
    EXPECT_NE(shown.pixel(At(-10, 67)), qRgb(255, 255, 255));

    // The key G turns it off and on again.
    QTest::keyClick(View(), Qt::Key_G);
    EXPECT_FALSE(Frame->GridCheckBox->isChecked());
    EXPECT_EQ(WhitePixels(Shown()), 0);
    QTest::keyClick(View(), Qt::Key_G);
    EXPECT_TRUE(Frame->GridCheckBox->isChecked());
    EXPECT_GT(WhitePixels(Shown()), 0);
    // With Control held, G does not toggle the grid.
    QTest::keyClick(View(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(Frame->GridCheckBox->isChecked()) << "Ctrl+G is not G";
}

TEST_F(RotationGridTest, GridCoversTheCropShown) {
    OpenGrey();
    // The 10-degree rendering with Auto Crop gives a crop, and the grid must divide it rather than
    // the whole picture.
    Check(Frame->AutoCropTBXCheckBox);
    TypeAngle(QStringLiteral("10"));
    Click(Frame->ApplyButton);
    Check(Frame->GridCheckBox);
    const TRect crop = Document()->CropRect;
    ASSERT_TRUE(Document()->HasCropRect());
    const QImage shown = Shown();
    // A third of the crop's width in from its left edge, half way down.
    EXPECT_TRUE(WhiteNear(shown, At(crop.Left + crop.Width() / 3, crop.Top + crop.Height() / 2)));
    EXPECT_TRUE(
        WhiteNear(shown, At(crop.Left + crop.Width() / 2, crop.Top + 2 * crop.Height() / 3)));
}

TEST_F(RotationGridTest, GridGoesWithTheToolAndNeverReachesTheSavedPicture) {
    OpenGrey();
    Check(Frame->GridCheckBox);
    ASSERT_GT(WhitePixels(Shown()), 0);
    GraphicsEditor->SetActiveTool(nullptr);
    // With no active tool the grid is not drawn, though the box stays checked.
    EXPECT_EQ(WhitePixels(Shown()), 0) << "another tool is active";
    QTest::keyClick(View(), Qt::Key_G);
    EXPECT_TRUE(Frame->GridCheckBox->isChecked()) << "G is the rotation tool's key";
    Tool->Select();
    EXPECT_GT(WhitePixels(Shown()), 0);

    Document()->Saved = false;
    const TModalAnswer<TKelSaveDialog> dialog(
        [](TKelSaveDialog& d) { TypeFileName(d, QStringLiteral("saved.png")); });
    GraphicsEditor->SaveAsClick();
    ASSERT_TRUE(dialog.WasAnswered());
    const QImage saved =
        QImage(Path(Folder.Path() / "saved.png")).convertToFormat(QImage::Format_RGB32);
    // The saved file is the plain 300 x 200 grey picture; not one pixel differs from Grey.
    ASSERT_EQ(saved.size(), QSize(300, 200));
    int other = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x)
            other += saved.pixel(x, y) != Grey ? 1 : 0;
    EXPECT_EQ(other, 0);
    // The grid is still drawn after the save, so saving did not turn it off.
    EXPECT_GT(WhitePixels(Shown()), 0) << "still shown after the save";
}

} // namespace

class RotationPreviewTest : public RotationGridTest {
protected:
    // Releases the worker's hold so the next test never starts with a rendering held at its start.
    ~RotationPreviewTest() override { Tool->PreviewWorker().Hold(false); }

    // A smooth picture without a grey pixel, shown at actual size: a pixel
    // or two of difference in where it lands changes its colours by little.
    void OpenGradient(const char* name = "gradient.png") {
        if (Document() != nullptr)
            Document()->Saved = true;
        // Red runs from 0 to 199 with x and green from 50 to 199 with y, while blue is always 220,
        // so no pixel is the (127, 127, 127) the corner count looks for.
        QImage gradient(200, 150, QImage::Format_RGB888);
        for (int y = 0; y < gradient.height(); ++y)
            for (int x = 0; x < gradient.width(); ++x)
                gradient.setPixel(x, y, qRgb(x, y + 50, 220));
        ASSERT_TRUE(gradient.save(Path(Folder.Path() / name)));
        ASSERT_TRUE(GraphicsEditor->OpenFile(Path(Folder.Path() / name)));
        GraphicsEditor->ActualSizeClick();
        Idle();
    }
    // Until the preview asked for last is rendered and shown.
    QImage Settled() {
        // Waits for the worker to finish the last requested preview; Shown then idles, so that
        // preview has been painted.
        Tool->PreviewWorker().WaitIdle();
        return Shown();
    }
    void Nudge(int times, Qt::Key key = Qt::Key_BracketRight) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(View(), key);
    }
    // Counts the grey of the turned picture's empty corners; the gradient has no pixel of that
    // colour.
    static int CornerGreyPixels(const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(127, 127, 127) ? 1 : 0;
        return count;
    }
    // Pixels where some channel differs by more than tolerance.
    static int Differing(const QImage& a, const QImage& b, int tolerance) {
        // A size mismatch is recorded, and only the overlap of the two images is compared.
        EXPECT_EQ(a.size(), b.size());
        int count = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                count += std::abs(qRed(p) - qRed(q)) > tolerance ||
                                 std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                                 std::abs(qBlue(p) - qBlue(q)) > tolerance
                             ? 1
                             : 0;
            }
        return count;
    }
    // Number of preview renderings the worker has started so far.
    int Started() const { return Tool->PreviewWorker().Counts().Started; }
};

TEST_F(RotationPreviewTest, BracketKeysShowThePendingAngleAtOnceAndApplyMakesOneStep) {
    OpenGradient();
    const QImage before = Shown();
    TKelPixelBuffer untouched;
    KeepPicture(untouched);
    ASSERT_EQ(CornerGreyPixels(before), 0);

    Nudge(5);
    EXPECT_EQ(Field(), QStringLiteral("0.5"));
    const QImage preview = Settled();
    EXPECT_TRUE(Tool->HasPreview());
    EXPECT_GT(Differing(preview, before, 0), 0);
    // The corners that appear prove the preview shows the turned picture.
    EXPECT_GT(CornerGreyPixels(preview), 0) << "the grey corners of the turned picture";
    EXPECT_EQ(History().Count(), 0) << "a preview is no step";
    // The preview leaves the document's pixels untouched and adds no step.
    EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &untouched)) << "nor touches the picture";

    Click(Frame->ApplyButton);
    EXPECT_EQ(History().Count(), 1);
    EXPECT_FALSE(Tool->HasPreview());
    const QImage applied = Shown();
    EXPECT_GT(CornerGreyPixels(applied), 0);
    // The preview showed what Apply rendered: the same picture in the same
    // place, up to a pixel of rounding here and there on the gradient.
    const int pixels = applied.width() * applied.height();
    // With a tolerance of 6 per channel, fewer than one pixel in a hundred of the view differs
    // between the preview and the applied turn.
    EXPECT_LT(Differing(preview, applied, 6), pixels / 100);
    // The preview is closer to the applied picture than the unturned view was.
    EXPECT_GT(Differing(before, applied, 6), Differing(preview, applied, 6));
    TKelPixelBuffer byKeys;
    KeepPicture(byKeys);

    OpenGradient("typed.png");
    TypeAngle(QStringLiteral("0.5"));
    Click(Frame->ApplyButton);
    EXPECT_EQ(History().Count(), 1);
    // Typing 0.5 in a fresh copy gives the same pixels as the five bracket keys.
    EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &byKeys));
}

TEST_F(RotationPreviewTest, TypingAndTheFieldsArrowsPreviewToo) {
    OpenGradient();
    const QImage before = Shown();
    TypeAngle(QStringLiteral("4"));
    EXPECT_GT(CornerGreyPixels(Settled()), 0);
    // The field's own Down arrow steps by a whole degree: 4.0 becomes 3.0, and three more presses
    // reach 0.0.
    QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Down);
    EXPECT_EQ(Field(), QStringLiteral("3.0"));
    const QImage arrowed = Settled();
    EXPECT_GT(CornerGreyPixels(arrowed), 0);
    QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Down);
    QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Down);
    QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Down);
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
    // At the applied angle, 0.0, the view shows the picture as it is, pixel for pixel.
    EXPECT_EQ(Differing(Settled(), before, 0), 0) << "at the applied angle the picture as it is";
    EXPECT_EQ(History().Count(), 0);
}

TEST_F(RotationPreviewTest, EscOverTheViewOrTheFieldDropsThePendingAngle) {
    struct TCase {
        const char* Over;
        bool Field;
    };
    const TCase cases[] = {{"view", false}, {"field", true}};
    OpenGradient();
    // An applied angle of 1 degree, so Esc has a value other than 0 to return to.
    TypeAngle(QStringLiteral("1"));
    Click(Frame->ApplyButton);
    ASSERT_EQ(History().Count(), 1);
    const QImage applied = Shown();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Over);
        Nudge(7);
        // Seven tenths on top of the applied 1.0; each pass starts from 1.0 again because Esc
        // dropped the last.
        EXPECT_EQ(Field(), QStringLiteral("1.7"));
        EXPECT_GT(Differing(Settled(), applied, 0), 0);
        if (c.Field)
            QTest::keyClick(Frame->AngleRxSpinEdit, Qt::Key_Escape);
        else
            QTest::keyClick(View(), Qt::Key_Escape);
        // Esc over either the view or the field brings the field back to the applied angle and
        // removes the preview.
        EXPECT_EQ(Field(), QStringLiteral("1.0")) << "the applied angle again";
        EXPECT_FALSE(Tool->HasPreview());
        EXPECT_EQ(Differing(Settled(), applied, 0), 0);
        EXPECT_EQ(History().Count(), 1);
    }
}

TEST_F(RotationPreviewTest, HeldKeyRepeatsRenderOneAtATimeAndShowTheLastAngle) {
    OpenGradient();
    const int before = Started();
    const int replacedBefore = Tool->PreviewWorker().Counts().Replaced;
    // The first rendering waits at its start while thirty repeats of a
    // held key arrive at once.
    Tool->PreviewWorker().Hold(true);
    for (int i = 0; i < 30; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_BracketRight, Qt::NoModifier, QStringLiteral("]"),
                        i > 0);
        QApplication::sendEvent(View(), &press);
    }
    // Thirty tenths add up to 3.0 in the field.
    EXPECT_EQ(Field(), QStringLiteral("3.0"));
    EXPECT_EQ(Started() - before, 1) << "one rendering at a time";
    // The second press queues a rendering and each of the next 28 replaces the one waiting: 1
    // started, 1 waiting, 28 replaced, 30 presses.
    EXPECT_EQ(Tool->PreviewWorker().Counts().Replaced - replacedBefore, 28)
        << "each repeat took the place of the one waiting";
    Tool->PreviewWorker().Hold(false);
    const QImage shown = Settled();
    // Once released, the held rendering finishes and only the newest waiting one follows, two in
    // all.
    EXPECT_EQ(Started() - before, 2) << "the stale one, then the newest only";
    ASSERT_TRUE(Tool->HasPreview());

    // What a single step to 3.0 shows.
    QTest::keyClick(View(), Qt::Key_Escape);
    TypeAngle(QStringLiteral("3"));
    // The view after the held keys matches a single typed step to 3.0 pixel for pixel.
    EXPECT_EQ(Differing(Settled(), shown, 0), 0);
}

TEST_F(RotationPreviewTest, AnglesTheProgramSetsNeverStartAPreview) {
    OpenGradient();
    auto* flip = ComponentOf<TKelFlipTool>();
    ASSERT_NE(flip, nullptr);
    struct TCase {
        const char* Name;
        std::function<void()> Action;
    };
    const TCase cases[] = {
        {"quarter turn", [&] { Click(Frame->ClockwisePaintBox); }},
        {"undo", [&] { Key(Qt::Key_Z); }},
        {"apply", [&] { Click(Frame->ApplyButton); }},
        {"flip",
         [&] {
             flip->Select();
             Idle();
             QTest::mouseClick(flip->Frame->FlipHorizontalPaintBox, Qt::LeftButton);
             Tool->Select();
         }},
        {"open", [&] { OpenGradient("other.png"); }},
        {"set by a script", [&] { Tool->Rotation().SetAngle(0.3L); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int before = Started();
        // Each action changes or sets the angle; Settled waits so that any rendering started would
        // be counted.
        c.Action();
        Settled();
        EXPECT_EQ(Started(), before);
        EXPECT_FALSE(Tool->HasPreview());
    }
}

TEST_F(RotationPreviewTest, ThePreviewGoesWhenThePictureOrTheToolChanges) {
    OpenGradient();
    TypeAngle(QStringLiteral("1"));
    Click(Frame->ApplyButton);
    struct TCase {
        const char* Name;
        std::function<void()> Action;
    };
    const TCase cases[] = {
        {"another tool", [] { GraphicsEditor->SetActiveTool(nullptr); }},
        {"undo", [&] { Key(Qt::Key_Z); }},
        {"another photo", [&] { OpenGradient("other.png"); }},
        {"close", [] { GraphicsEditor->CloseClick(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A case that closed the document leaves none for the next pass, so a new picture is
        // opened.
        if (Document() == nullptr)
            OpenGradient("again.png");
        Tool->Select();
        Idle();
        // Three tenths and a settled preview before each action, so each case has a preview to
        // remove.
        Nudge(3);
        Settled();
        ASSERT_TRUE(Tool->HasPreview());
        const QImage preview = Shown();
        c.Action();
        Tool->PreviewWorker().WaitIdle();
        Idle();
        EXPECT_FALSE(Tool->HasPreview());
        // After the close the view is null, so the picture comparison is skipped.
        if (View() != nullptr) {
            EXPECT_GT(Differing(Shown(), preview, 0), 0) << "the view shows the picture again";
        }
    }
}

TEST_F(RotationPreviewTest, AutoCropShowsTheCropOutlineOfThePendingAngle) {
    OpenGradient();
    Check(Frame->AutoCropTBXCheckBox);
    // Ten tenths make a pending 1.0-degree turn.
    Nudge(10, Qt::Key_BracketRight);
    Settled();
    ASSERT_TRUE(Tool->HasPreview());
    TPoint offset;
    // ShownPreview gives the preview picture the view shows; its Crop is used directly as view
    // pixels in the checks below.
    const TKelPreviewPicture* preview = Tool->ShownPreview(*View(), offset);
    ASSERT_NE(preview, nullptr);
    const TRect outline = preview->Crop;
    ASSERT_FALSE(outline.IsEmpty());
    const QImage shown = Shown();
    // White along the outline's edges, inside the turned picture.
    EXPECT_TRUE(WhiteNear(shown, QPoint((outline.Left + outline.Right) / 2, outline.Top)));
    EXPECT_TRUE(WhiteNear(shown, QPoint(outline.Left, (outline.Top + outline.Bottom) / 2)));

    // Apply crops to what the outline showed, within a pixel or two.
    Click(Frame->ApplyButton);
    // The applied crop is mapped into view pixels so it can be compared with the outline.
    const TRect crop = View()->MapMode().LogicalRectToDevice(Document()->GetCropRect());
    EXPECT_NEAR(crop.Width(), outline.Width(), 2);
    EXPECT_NEAR(crop.Height(), outline.Height(), 2);
}

TEST_F(RotationPreviewTest, AutoCropAndKeepProportionsRedrawThePendingAngleAtOnce) {
    OpenGradient();
    // Fifty tenths give a pending 5.0-degree turn.
    Nudge(50);
    Settled();
    // Settles first, so each call returns the crop of the preview drawn after the last toggle.
    const auto crop = [this] {
        Settled();
        TPoint offset;
        const TKelPreviewPicture* preview = Tool->ShownPreview(*View(), offset);
        EXPECT_NE(preview, nullptr);
        return preview != nullptr ? preview->Crop : TRect{};
    };
    ASSERT_TRUE(crop().IsEmpty());
    // Unlike Check, this click does not assert the result, so it can also uncheck a box.
    const auto toggle = [this](QCheckBox* box) {
        Idle();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    };

    toggle(Frame->AutoCropTBXCheckBox);
    const TRect free = crop();
    EXPECT_FALSE(free.IsEmpty()) << "the outline shows without another key";
    // The free outline at 5 degrees misses the 200:150 ratio by more than a pixel.
    EXPECT_GT(RatioMiss(free, 200, 150), 1);
    toggle(Frame->KeepAspectCheckBox);
    const TRect kept = crop();
    EXPECT_LE(RatioMiss(kept, 200, 150), 1) << kept.Width() << "x" << kept.Height();
    toggle(Frame->KeepAspectCheckBox);
    // Unchecking Keep proportions brings back exactly the free outline.
    EXPECT_EQ(crop(), free);
    toggle(Frame->AutoCropTBXCheckBox);
    EXPECT_TRUE(crop().IsEmpty());
    // None of the toggles applied anything: the angle is still pending and the history empty.
    EXPECT_EQ(Field(), QStringLiteral("5.0")) << "still pending";
    EXPECT_EQ(History().Count(), 0);
}

TEST_F(RotationPreviewTest, ZoomedInThePreviewFollowsTheViewAndShowsWhatApplyRenders) {
    OpenGradient();
    // Twenty tenths give a pending 2.0-degree turn.
    Nudge(20);
    Settled();
    ASSERT_TRUE(Tool->HasPreview());
    GraphicsEditor->ZoomInClick();
    GraphicsEditor->ZoomInClick();
    // CompareZoom below 0 means the view is now enlarged beyond 1:1.
    ASSERT_LT(View()->CompareZoom(1, 1), 0) << "zoomed in";
    // The first paint at the new zoom asks for a rendering that fits it,
    // on the next turn of the event loop.
    Shown();
    Idle();
    const QImage preview = Settled();
    TPoint offset;
    ASSERT_NE(Tool->ShownPreview(*View(), offset), nullptr);
    EXPECT_GT(CornerGreyPixels(preview), 0);

    Click(Frame->ApplyButton);
    const QImage applied = Shown();
    const int pixels = applied.width() * applied.height();
    // Zoomed in, the tolerance is 8 per channel and fewer than one pixel in fifty of the view may
    // differ.
    EXPECT_LT(Differing(preview, applied, 8), pixels / 50);
}

TEST_F(RotationToolTest, TheAngleWordFillsTheFieldSoApplyRendersAndUndoTakesItBack) {
    ASSERT_NE(DemonstrationModule, nullptr);
    Open(40, 30);
    TKelPixelBuffer tenDegrees;
    // Negative radians, clockwise in the field: -0.1745 radians is 10 degrees and -0.4363 radians
    // is 25.
    for (const char* line :
         {"RotationToolAngle -0.174532925199433", "RotationToolAngle -0.436332312998582"}) {
        // Cleared first, so setting it shows the word's effect: the angle is not applied, but a
        // rendering is asked for.
        Tool->Rotation().Engine.NeedsRender = false;
        const long double before = Tool->Rotation().Engine.Angle;
        ASSERT_TRUE(DemoCommand(line)) << line;
        EXPECT_EQ(Tool->Rotation().Engine.Angle, before) << line;
        EXPECT_TRUE(Tool->Rotation().Engine.NeedsRender) << line;
        // A demonstration's angle is applied, never previewed.
        QTest::qWait(50);
        EXPECT_FALSE(Tool->HasPreview()) << line;
        ASSERT_TRUE(DemoCommand("RotationToolApply"));
        // Width is 0 until the first copy, so only the 10-degree picture is kept.
        if (tenDegrees.Width == 0)
            KeepPicture(tenDegrees);
    }
    EXPECT_EQ(Field(), QStringLiteral("25.0"));
    EXPECT_EQ(History().Count(), 2);
    GraphicsEditor->Undo();
    EXPECT_EQ(Field(), QStringLiteral("10.0"));
    // Undoing the 25-degree step brings back 10.0 and the 10-degree pixels exactly.
    EXPECT_TRUE(SamePixels(Document()->Image.Pixels(), &tenDegrees));
    GraphicsEditor->Undo();
    EXPECT_EQ(Field(), QStringLiteral("0.0"));
    EXPECT_EQ(Tool->Rotation().Engine.Angle, 0);
}

TEST_F(RotationToolTest, TheToolsWordsAndElementsAreRegistered) {
    Open(400, 300);
    const struct {
        const char* Line;
        int Width;
        const char* Shown;
    } cases[] = {{"RotationToolClockwise", 300, "90.0"},
                 {"RotationToolHalfTurn", 300, "-90.0"},
                 {"RotationToolAntiClockwise", 400, "-180.0"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(DemoCommand(c.Line)) << c.Line;
        EXPECT_EQ(Document()->Image.Width(), c.Width) << c.Line;
        EXPECT_EQ(Field(), QLatin1String(c.Shown)) << c.Line;
    }
    ASSERT_TRUE(DemoCommand("RotationToolResampleOn"));
    EXPECT_TRUE(Frame->ResampleTBXCheckBox->isChecked());
    ASSERT_TRUE(DemoCommand("RotationToolResampleOff"));
    EXPECT_FALSE(Frame->ResampleTBXCheckBox->isChecked());
    ASSERT_TRUE(DemoCommand("RotationToolAutoCropOn"));
    EXPECT_TRUE(Frame->AutoCropTBXCheckBox->isChecked());
    ASSERT_TRUE(DemoCommand("RotationToolAutoCropOff"));
    EXPECT_FALSE(Frame->AutoCropTBXCheckBox->isChecked());

    Idle();
    // The element names are found with any letter case, as the lower-case "rotationtoolapply"
    // shows.
    ExpectElementsAtTheirCentres({{"RotationToolAngle", Frame->AngleRxSpinEdit},
                                  {"rotationtoolapply", Frame->ApplyButton},
                                  {"RotationToolClockwise", Frame->ClockwisePaintBox},
                                  {"RotationToolResample", Frame->ResampleTBXCheckBox}});
}

TEST_F(RotationToolTest, RecordingWritesTheLinesOfTheToolsButtonsAndFrame) {
    Open(400, 300);
    TKelDemoPlayback& playback = DemonstrationModule->Playback();
    TKelDemoScript script;
    script.LoadFromLines({"[Script]"});
    playback.SetScript(script);
    // Recording starts on an empty script, so the lines compared below come only from the steps
    // taken after it.
    ASSERT_TRUE(playback.StartRecording(-1));
    Tool->Button->trigger();
    Click(Frame->ClockwisePaintBox);
    Click(Frame->ApplyButton);
    playback.StopRecording();
    // This click comes after recording stopped and adds no line.
    Click(Frame->ClockwisePaintBox);
    // The button click records a move, a message and the tool's word, and each frame click a move
    // followed by its word.
    EXPECT_EQ(*playback.Script.ScriptLines,
              (std::vector<std::string>{"MouseCurvedMove RotationTool", "Message \"RotationTool\"",
                                        "RotationTool", "MouseCurvedMove RotationToolClockwise",
                                        "RotationToolClockwise",
                                        "MouseCurvedMove RotationToolApply", "RotationToolApply"}));
}
