// The program as a host application's plug-in starts it: a child process
// runs the real entry point with an exchange file as its argument, a script
// of timed steps presses buttons and answers questions like a user, and the
// test checks the exit status and the file the host would read back.
#include "app/KelProgram.h"
#include "app/framework/KelMainForm.h"
#include "demo/KelDemonstration.h"
#include "demo/script/KelDemoPlayback.h"
#include "editor/KelGraphicsEditor.h"
#include "editor/document/KelGraphicsDocument.h"
#include "tests/core/KelTestFolder.h"
#include "tests/program/KelProgramRun.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A step waits until Ready, then Act runs once, from the event loop, so that
// a dialog it opens can be answered by the steps after it.
struct TStep {
    std::function<bool()> Ready;
    std::function<void()> Act;
};

struct TScript {
    std::vector<TStep> Steps;
    size_t Next = 0;
    fs::path LogFile;
};

// The child's script; set after the fork, before the program starts.
TScript* Script = nullptr;

void Log(const std::string& line) {
    std::ofstream(Script->LogFile, std::ios::app) << line << '\n';
}

void RunSteps() {
    if (Script->Next >= Script->Steps.size() || !Script->Steps[Script->Next].Ready())
        return;
    const std::function<void()> act = Script->Steps[Script->Next++].Act;
    QTimer::singleShot(0, QCoreApplication::instance(), act);
}

// Runs inside QApplication's constructor: only queue what starts later.
void StartScript() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            auto* timer = new QTimer(QCoreApplication::instance());
            QObject::connect(timer, &QTimer::timeout, &RunSteps);
            timer->start(10);
        },
        Qt::QueuedConnection);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutLE32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A 3 x 2 exchange file: rows of red, green and blue bytes padded to 12.
std::string ExchangeBytes(const std::vector<uint8_t>& rgbRows) {
    std::string bytes(36, '\0');
    bytes.replace(0, 4, "PSPF");
    PutLE32(bytes, 4, 32);
    PutLE32(bytes, 8, 3);
    PutLE32(bytes, 20, 3);
    PutLE32(bytes, 24, 2);
    PutLE32(bytes, 28, 12);
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 9; ++i)
            bytes += static_cast<char>(rgbRows[static_cast<size_t>(row * 9 + i)]);
        bytes += std::string(3, '\0');
    }
    return bytes;
}

const std::vector<uint8_t> Picture{10, 20, 30, 40, 50, 60, 70, 80, 90,
                                   11, 21, 31, 41, 51, 61, 71, 81, 91};
// The picture mirrored left to right.
const std::vector<uint8_t> Mirrored{70, 80, 90, 40, 50, 60, 10, 20, 30,
                                    71, 81, 91, 41, 51, 61, 11, 21, 31};

// Steps shared by the scenarios.
bool EditorReady() {
    return GraphicsEditor != nullptr && GraphicsEditor->OkButton != nullptr &&
           MainForm != nullptr && MainForm->isVisible();
}

TStep Press(QAction* TKelGraphicsEditor::*button) {
    return {EditorReady, [button] {
                Log("title " + MainForm->windowTitle().toStdString());
                QWidget* widget =
                    GraphicsEditor->StandardToolbar->widgetForAction(GraphicsEditor->*button);
                QTest::mouseClick(widget, Qt::LeftButton);
            }};
}

// As a tool would change the picture.
TStep ChangePicture() {
    return {EditorReady, [] {
                TKelGraphicsDocument* document = GraphicsEditor->CurrentGraphicsDocument();
                document->FlipHorizontal();
                document->Saved = false;
            }};
}

TStep CloseWindow() {
    return {EditorReady, [] { MainForm->close(); }};
}

TStep Answer(QMessageBox::StandardButton button) {
    return {[] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; },
            [button] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                Log("asked " + box->text().toStdString());
                QTest::mouseClick(box->button(button), Qt::LeftButton);
            }};
}

TStep ExpectStillOpen() {
    return {[] { return QApplication::activeModalWidget() == nullptr; },
            [] { Log(MainForm->isVisible() ? "still open" : "closed"); }};
}

// The exchange file turns into a folder of that name: no write can succeed.
TStep BreakExchangeFile(const fs::path& file) {
    return {EditorReady, [file] {
                fs::remove(file);
                fs::create_directory(file);
            }};
}

// The host's image is the open document again.
TStep ExpectReopened(const fs::path& exchange) {
    return {[] { return QApplication::activeModalWidget() == nullptr; },
            [exchange] {
                TKelDocument* document = GraphicsEditor->CurrentDocument();
                Log(document != nullptr && document->FileName == exchange.string()
                        ? "reopened"
                        : "not reopened");
            }};
}

TStep CloseDocument() {
    return {EditorReady, [] {
                GraphicsEditor->CurrentDocument()->CloseQuery();
                Log(GraphicsEditor->CurrentDocument() == nullptr ? "no document" : "document");
            }};
}

TStep PlayDemonstration(const fs::path& folder, const std::string& name) {
    return {EditorReady, [folder, name] {
                DemonstrationModule->DemoFolder = folder;
                Log(DemonstrationModule->PlayDemoFile(name) ? "playing" : "not playing");
            }};
}

// Logs "reopened" at the program's end when the host's image is open.
void LogReopenedAtQuit(const fs::path& exchange) {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [exchange] {
        TKelDocument* document = GraphicsEditor->CurrentDocument();
        Log(document != nullptr && document->FileName == exchange.string() ? "reopened at the end"
                                                                           : "not reopened");
    });
}

// From now on every message box is answered No (Ok where it has no No) and
// every other dialog is accepted, each logged: a question or a dialog would
// mean another picture was about to take the host's one's place.
void AnswerEveryDialog() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        static QPointer<QWidget> answered;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == answered)
            return;
        answered = modal;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            Log("asked " + box->text().toStdString());
            QAbstractButton* no = box->button(QMessageBox::No);
            QTest::mouseClick(no != nullptr ? no : box->button(QMessageBox::Ok), Qt::LeftButton);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            Log(std::string("dialog ") + dialog->metaObject()->className());
            dialog->accept();
        }
    });
    timer->start(10);
}

// Tries to put another picture in the host's one's place, then logs which
// picture is open.
TStep Attempt(const std::string& what, const fs::path& exchange, std::function<void()> act) {
    return {[] { return EditorReady() && QApplication::activeModalWidget() == nullptr; },
            [what, exchange, act] {
                act();
                const TKelDocument* document = GraphicsEditor->CurrentDocument();
                Log(what + ": " +
                    (document != nullptr && document->FileName == exchange.string()
                         ? "the host's picture"
                         : "another picture"));
            }};
}

void DropOnTheWindow(const fs::path& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainForm, &drop);
}

void OpenRecentFile(const fs::path& file) {
    const QString path = QString::fromStdString(file.string());
    GraphicsEditor->AddRecentFile(path);
    for (QAction* item : MainForm->FileMenuItem->actions())
        if (item->data().toString() == path)
            item->trigger();
}

class CompanionModeTest : public ::testing::Test {
protected:
    CompanionModeTest() {
        // No demonstration list at start: it would wait for the user.
        WriteDemonstrationSettings(Folder.Path(), false);
        std::ofstream(Exchange, std::ios::binary) << ExchangeBytes(Picture);
        // An old time, so a write shows.
        fs::last_write_time(Exchange, fs::file_time_type::clock::now() - std::chrono::hours(1));
        Written = fs::last_write_time(Exchange);
    }

    // Runs the program in a child process with the exchange file; its exit
    // status (-1 reads as 255).
    int RunProgram(std::vector<TStep> steps, const std::vector<std::string>& before = {}) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_CONFIG_HOME", Folder.Path().c_str(), 1);
            Script = new TScript{std::move(steps), 0, LogFile};
            qAddPreRoutine(&StartScript);
            static std::vector<std::string> words;
            words = {"verlome"};
            words.insert(words.end(), before.begin(), before.end());
            words.push_back(Exchange.string());
            static std::vector<char*> argv;
            for (std::string& word : words)
                argv.push_back(word.data());
            argv.push_back(nullptr);
            int argc = static_cast<int>(words.size());
            _exit(VerlomeMain(argc, argv.data()));
        }
        int status = 0;
        for (int waited = 0; waitpid(child, &status, WNOHANG) == 0; ++waited) {
            if (waited == 6000) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                ADD_FAILURE() << "the program did not end";
                return -1000;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        return WEXITSTATUS(status);
    }
    std::string LogText() const { return ReadBytes(LogFile); }

    TKelTestFolder Folder;
    const fs::path Exchange = Folder.Path() / "host image.pspf";
    const fs::path LogFile = Folder.Path() / "steps.log";
    fs::file_time_type Written;
};

TEST_F(CompanionModeTest, OkWritesTheImageBackAndEndsWithZero) {
    EXPECT_EQ(RunProgram({Press(&TKelGraphicsEditor::OkButton)}), 0);
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Picture));
    EXPECT_NE(fs::last_write_time(Exchange), Written) << "written even without a change";
    EXPECT_EQ(LogText(), "title Verlome Plug-in[*]\n");
}

TEST_F(CompanionModeTest, OkReturnsTheChangedImage) {
    EXPECT_EQ(RunProgram({ChangePicture(), Press(&TKelGraphicsEditor::OkButton)}), 0);
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Mirrored));
}

TEST_F(CompanionModeTest, CancelLeavesTheFileAndEndsWithMinusOne) {
    EXPECT_EQ(RunProgram({ChangePicture(), Press(&TKelGraphicsEditor::CancelButton)}), 255);
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Picture));
    EXPECT_EQ(fs::last_write_time(Exchange), Written);
}

TEST_F(CompanionModeTest, ClosingAChangedImageAsks) {
    const std::string question = "asked Do you want to save the changes to the image?\n";
    EXPECT_EQ(RunProgram({ChangePicture(), CloseWindow(), Answer(QMessageBox::Yes)}), 0);
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Mirrored));
    EXPECT_EQ(LogText(), question);

    fs::remove(LogFile);
    std::ofstream(Exchange, std::ios::binary) << ExchangeBytes(Picture);
    EXPECT_EQ(RunProgram({ChangePicture(), CloseWindow(), Answer(QMessageBox::No)}), 255);
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Picture));
    EXPECT_EQ(LogText(), question);
}

TEST_F(CompanionModeTest, CancellingTheQuestionKeepsTheProgramOpen) {
    EXPECT_EQ(RunProgram({ChangePicture(), CloseWindow(), Answer(QMessageBox::Cancel),
                          ExpectStillOpen(), Press(&TKelGraphicsEditor::CancelButton)}),
              255);
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Picture));
}

TEST_F(CompanionModeTest, ClosingAnUnchangedImageEndsWithMinusOneWithoutAsking) {
    EXPECT_EQ(RunProgram({CloseWindow()}), 255);
    EXPECT_EQ(fs::last_write_time(Exchange), Written);
    EXPECT_EQ(LogText(), "");
}

// The host would otherwise take an unwritten file for the edited image.
TEST_F(CompanionModeTest, AFailedWriteIsShownAndNeverEndsWithZero) {
    const int status = RunProgram(
        {BreakExchangeFile(Exchange), Press(&TKelGraphicsEditor::OkButton), Answer(QMessageBox::Ok),
         ExpectStillOpen(), ChangePicture(), CloseWindow(), Answer(QMessageBox::Yes),
         Answer(QMessageBox::Ok), ExpectStillOpen(), Press(&TKelGraphicsEditor::CancelButton)});
    EXPECT_EQ(status, 255);
    const std::string log = LogText();
    const std::string failed = "asked Cannot save the file “" + Exchange.string() + "”.";
    size_t at = log.find(failed);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("still open", at), std::string::npos) << log;
    at = log.find(failed, at + 1);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("still open", at), std::string::npos) << log;
}

// Nothing the user picks takes the host's picture's place: neither a photo
// dropped on the window, a recent file, the folder's next or previous photo
// nor Open. OK then writes the host's file and nothing else.
TEST_F(CompanionModeTest, NothingReplacesTheHostsPicture) {
    const fs::path photo = Folder.Path() / "a photo.jpg";
    fs::copy_file(fs::path(VERLOME_SOURCE_DIR) / "samples" / "rocket.jpg", photo);
    Folder.Write("z photo.png", ReadBytes(fs::path(VERLOME_SOURCE_DIR) / "samples" / "coffee.png"));
    const std::string photoBytes = ReadBytes(photo);
    const TStep answer{[] { return true; }, [] { AnswerEveryDialog(); }};
    EXPECT_EQ(
        RunProgram({ChangePicture(), answer,
                    Attempt("drop", Exchange, [photo] { DropOnTheWindow(photo); }),
                    Attempt("recent", Exchange, [photo] { OpenRecentFile(photo); }),
                    Attempt("next", Exchange, [] { GraphicsEditor->NextImageClick(); }),
                    Attempt("previous", Exchange,
                            [] {
                                // As if the host's picture stood among the folder's.
                                GraphicsEditor->FolderIndex = 1;
                                GraphicsEditor->PrevImageClick();
                            }),
                    Attempt("open", Exchange,
                            [] { QTest::keyClick(MainForm, Qt::Key_O, Qt::ControlModifier); }),
                    Press(&TKelGraphicsEditor::OkButton)}),
        0);
    // No question, no dialog, and the host's picture all along; then OK.
    const std::string log = LogText();
    EXPECT_EQ(log.substr(0, log.find("title ")),
              "drop: the host's picture\nrecent: the host's picture\n"
              "next: the host's picture\nprevious: the host's picture\n"
              "open: the host's picture\n");
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Mirrored));
    EXPECT_EQ(ReadBytes(photo), photoBytes);
}

// A demonstration closes the host's image; whenever it ends, the image is
// back, so that OK and Cancel still answer for it.
const std::string DemoHeader = "\xEF\xBB\xBF[Info]\r\nTitle=Test\r\n[Script]\r\n";

TEST_F(CompanionModeTest, ADemonstrationFromTheMenuGivesTheImageBackWhenItEnds) {
    struct TCase {
        const char* Script;
        const char* Said;
    };
    for (const TCase& c :
         {TCase{"RotationTool\r\nPause 0.1\r\n", "The demonstration has finished."},
          TCase{"NoSuchWord\r\n", "Unknown command"}}) {
        fs::remove(LogFile);
        Folder.Write("demos/a.dsc", DemoHeader + c.Script);
        EXPECT_EQ(RunProgram({ChangePicture(), PlayDemonstration(Folder.Path() / "demos", "a"),
                              Answer(QMessageBox::Yes), Answer(QMessageBox::Ok),
                              ExpectReopened(Exchange), Press(&TKelGraphicsEditor::OkButton)}),
                  0);
        const std::string log = LogText();
        EXPECT_NE(log.find("asked The open image will be closed before the demonstration "
                           "starts. Continue?\nplaying\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("asked " + std::string(c.Said)), std::string::npos) << log;
        EXPECT_NE(log.find("reopened\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("not reopened"), std::string::npos) << log;
        // Saved before it closed, and by OK after.
        EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Mirrored));
        std::ofstream(Exchange, std::ios::binary) << ExchangeBytes(Picture);
    }
}

TEST_F(CompanionModeTest, ADemonstrationStoppedWithEscGivesTheImageBack) {
    Folder.Write("demos/a.dsc", DemoHeader + "Pause 60\r\n");
    const TStep escape{[] { return DemonstrationModule->Playback().IsPlaying(); },
                       [] { QTest::keyClick(MainForm, Qt::Key_Escape); }};
    EXPECT_EQ(RunProgram({PlayDemonstration(Folder.Path() / "demos", "a"), Answer(QMessageBox::Yes),
                          escape, Answer(QMessageBox::Yes), ExpectReopened(Exchange),
                          Press(&TKelGraphicsEditor::CancelButton)}),
              255);
    const std::string log = LogText();
    EXPECT_NE(log.find("asked Do you want to stop the demonstration?\nreopened\n"),
              std::string::npos)
        << log;
}

// Played alone, the demonstration ends the program; the image is back first.
TEST_F(CompanionModeTest, PlayDemoGivesTheImageBackBeforeTheProgramEnds) {
    struct TCase {
        const char* Script;
        int Status;
    };
    // The pause lets the step below connect before the end.
    for (const TCase& c :
         {TCase{"Pause 0.5\r\nRotationTool\r\n", 0}, TCase{"Pause 0.5\r\nNoSuchWord\r\n", 1}}) {
        fs::remove(LogFile);
        const fs::path demo = Folder.Write("demos/a.dsc", DemoHeader + c.Script);
        const TStep atQuit{[] { return true; }, [this] { LogReopenedAtQuit(Exchange); }};
        EXPECT_EQ(RunProgram({atQuit}, {"--play-demo", demo.string()}), c.Status);
        EXPECT_EQ(LogText(), "reopened at the end\n");
    }
}

// OK during a demonstration: the picture it opened is not the host's, so
// nothing is written and the program stays.
TEST_F(CompanionModeTest, OkDuringADemonstrationWritesNothing) {
    const fs::path picture = Folder.Write("demos/pic.pspf", ExchangeBytes(Mirrored));
    Folder.Write("demos/a.dsc",
                 DemoHeader + "ImageOpen \"" + picture.string() + "\"\r\nPause 60\r\n");
    const TStep ok{[] {
                       TKelDocument* document = GraphicsEditor->CurrentDocument();
                       return DemonstrationModule->Playback().IsPlaying() && document != nullptr &&
                              document->SkipSavePrompt;
                   },
                   [] {
                       QTest::mouseClick(GraphicsEditor->StandardToolbar->widgetForAction(
                                             GraphicsEditor->OkButton),
                                         Qt::LeftButton);
                   }};
    const TStep escape{[] { return DemonstrationModule->Playback().IsPlaying(); },
                       [] { QTest::keyClick(MainForm, Qt::Key_Escape); }};
    EXPECT_EQ(RunProgram({PlayDemonstration(Folder.Path() / "demos", "a"), Answer(QMessageBox::Yes),
                          ok, ExpectStillOpen(), escape, Answer(QMessageBox::Yes),
                          ExpectReopened(Exchange), Press(&TKelGraphicsEditor::CancelButton)}),
              255);
    const std::string log = LogText();
    EXPECT_NE(log.find("still open\nasked Do you want to stop"), std::string::npos) << log;
    EXPECT_EQ(ReadBytes(picture), ExchangeBytes(Mirrored));
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Picture));
}

// With no image open (a demonstration closed it), OK does nothing and
// Cancel ends as always: the host's file stays as it was.
TEST_F(CompanionModeTest, OkAndCancelWithNoImageOpenAreSafe) {
    EXPECT_EQ(RunProgram({CloseDocument(), Press(&TKelGraphicsEditor::OkButton), ExpectStillOpen(),
                          Press(&TKelGraphicsEditor::CancelButton)}),
              255);
    EXPECT_EQ(LogText(), "no document\ntitle Verlome Plug-in[*]\nstill open\ntitle Verlome "
                         "Plug-in[*]\n");
    EXPECT_EQ(ReadBytes(Exchange), ExchangeBytes(Picture));
    EXPECT_EQ(fs::last_write_time(Exchange), Written);
}

} // namespace
