/*
 * Exercises TKelApplication directly with small probe components. It covers the start-up pass that
 * loads, initializes and localizes each component, the creation list and its order, the main
 * window and deferred calls, idle handlers, saving the settings file, and message box captions and
 * text formats. TLoggingModule writes each call it receives into a shared TCallLog, so a test
 * compares the log with the expected call order. The settings tests write raw bytes into the file
 * the application reads, which lies under the temporary config folder the fixture sets.
 */
#include "app/framework/KelApplication.h"

#include "core/KelFileStream.h"
#include "core/KelSDFReader.h"
#include "core/KelSDFWriter.h"
#include "tests/app/framework/KelAppFixture.h"
#include "tests/app/framework/KelLoggingModule.h"
#include "tests/core/KelFileSizeLimit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string Contents(const std::filesystem::path& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Writes one node with a text value into the settings.
class TWritingModule : public TKelModule {
public:
    // Writes a node keyed 7 that holds wide string 1, which
    // SavedSettingsCreateTheFolderAndReadBack finds again. EndNode closes the node that
    // WriteIntegerNode opened.
    void SaveSettings(TKelSDFWriter& writer) override {
        writer.WriteIntegerNode(7, 1);
        writer.WriteWideString(1, u"written");
        writer.EndNode();
    }
};

class KelApplicationTest : public KelAppFixture {
protected:
    std::filesystem::path SettingsFile() const { return Application->GetSettingsFileName(); }
    void WriteSettingsFile(const std::string& bytes) const {
        // The folder is created first because the fixture's config home starts empty.
        std::filesystem::create_directories(SettingsFile().parent_path());
        std::ofstream(SettingsFile(), std::ios::binary) << bytes;
    }

    TCallLog Log;
};

TEST_F(KelApplicationTest, StartUpPassLoadsAndInitializesEachComponentBeforeTheNext) {
    const struct {
        const char* Name;
        bool WithFile;
        TCallLog Expected;
    } cases[] = {
        {"settings file",
         true,
         {"A.LoadSettings", "A.Initialize", "A.Localize", "B.LoadSettings", "B.Initialize",
          "B.Localize", "A.AfterStartup", "B.AfterStartup"}},
        {"no settings file",
         false,
         {"A.Initialize", "A.Localize", "B.Initialize", "B.Localize", "A.AfterStartup",
          "B.AfterStartup"}},
    };
    // Each case starts a new application and clears the settings folder, so the earlier case
    // leaves no file behind.
    for (const auto& c : cases) {
        Application.reset();
        Application = std::make_unique<TKelApplication>();
        std::filesystem::remove_all(SettingsFile().parent_path());
        if (c.WithFile)
            WriteSettingsFile(std::string(1, '\0'));
        TLoggingModule* a = nullptr;
        TLoggingModule* b = nullptr;
        Application->CreateModule(a, Log, "A");
        // Takes no part: skipped by the passes.
        Application->CreateModule<QObject>();
        Application->CreateModule(b, Log, "B");
        // Clears the calls logged during creation, so only the pass itself is compared.
        Log.clear();

        Application->LoadAllSettings();
        // Each component loads, initializes and localizes before the next one starts; AfterStartup
        // runs for all of them only at the end.
        EXPECT_EQ(Log, c.Expected) << c.Name;
    }
}

TEST_F(KelApplicationTest, ASettingsFileOfSeveralMebibytesCountsAsAbsent) {
    // 5u << 20 is 5 × 1048576 = 5242880 bytes. A file that large counts as absent, so no
    // LoadSettings appears in the log.
    WriteSettingsFile(std::string(5u << 20, '\0'));
    TLoggingModule* module = nullptr;
    Application->CreateModule(module, Log, "A");
    Application->LoadAllSettings();
    EXPECT_EQ(Log, (TCallLog{"A.Initialize", "A.Localize", "A.AfterStartup"}));
}

// Remembers whether the reference already held it while it was constructed,
// and creates a second component from its constructor.
class TProbe : public QObject {
public:
    static inline TProbe* Reference = nullptr;
    static inline QObject* Inner = nullptr;
    // Reference == this during construction shows that CreateModule stored the pointer before
    // calling the constructor.
    explicit TProbe(bool fail) : HeldBeforeConstruction(Reference == this) {
        KelApplication()->CreateModule(Inner);
        if (fail)
            throw std::runtime_error("probe failed");
    }
    bool HeldBeforeConstruction;
};

// The QObject fills position 0, the probe then takes 1 and what its constructor creates takes 2,
// so a component is listed before the ones its constructor makes.
TEST_F(KelApplicationTest, CreateModuleHoldsTheReferenceFromTheStartAndKeepsCreationOrder) {
    TProbe::Inner = nullptr;
    Application->CreateModule<QObject>();
    TProbe* probe = Application->CreateModule(TProbe::Reference, false);

    EXPECT_TRUE(probe->HeldBeforeConstruction);
    ASSERT_EQ(Application->GetComponentCount(), 3);
    EXPECT_EQ(Application->GetComponent(1), probe);
    EXPECT_EQ(Application->GetComponent(2), TProbe::Inner);
}

TEST_F(KelApplicationTest, AFailedConstructionClearsTheReferenceAndPassesTheErrorOn) {
    TProbe::Inner = nullptr;
    QObject* first = Application->CreateModule<QObject>();
    // Here the error leaves CreateModule, whereas a failure inside a module's creation steps goes
    // to OnException.
    EXPECT_THROW(Application->CreateModule(TProbe::Reference, true), std::runtime_error);

    EXPECT_EQ(TProbe::Reference, nullptr);
    // What the failed constructor made stays.
    ASSERT_EQ(Application->GetComponentCount(), 2);
    EXPECT_EQ(Application->GetComponent(0), first);
    EXPECT_EQ(Application->GetComponent(1), TProbe::Inner);
}

TEST_F(KelApplicationTest, AComponentDeletedByOthersLeavesTheList) {
    QObject* gone = Application->CreateModule<QObject>();
    QObject* kept = Application->CreateModule<QObject>();
    // Deleting a component outside the application removes it from the list, and later indices
    // shift down.
    delete gone;
    ASSERT_EQ(Application->GetComponentCount(), 1);
    EXPECT_EQ(Application->GetComponent(0), kept);
}

TEST_F(KelApplicationTest, TheFirstWindowCreatedIsTheMainWindow) {
    QWidget* first = nullptr;
    QWidget* second = nullptr;
    EXPECT_EQ(Application->GetMainWindow(), nullptr);
    // A plain QObject created earlier does not count; only the first CreateForm sets the main
    // window.
    Application->CreateModule<QObject>();
    Application->CreateForm(first);
    Application->CreateForm(second);
    EXPECT_EQ(Application->GetMainWindow(), first);
}

TEST_F(KelApplicationTest, DeferredCallsNeedAMainWindowAndRunAfterTheCurrentEvent) {
    int calls = 0;
    struct TCounter {
        int& Calls;
        void Count() { ++Calls; }
    } counter{calls};
    const TKelMethod count = TKelMethod::Of<&TCounter::Count>(&counter);

    // Without a main window the call is dropped, not kept for later.
    Application->PostDeferredCall(count);
    ProcessEvents();
    EXPECT_EQ(calls, 0) << "no main window: dropped";

    QWidget* window = nullptr;
    Application->CreateForm(window);
    Application->PostDeferredCall(count);
    // PostDeferredCall only queues the call; it runs in the next event processing.
    EXPECT_EQ(calls, 0) << "not at once";
    ProcessEvents();
    EXPECT_EQ(calls, 1);

    Application->PostDeferredCall(count);
    // The call already queued is dropped together with the window.
    delete window;
    ProcessEvents();
    EXPECT_EQ(calls, 1) << "main window gone before the call was due";
    Application->PostDeferredCall(count);
    ProcessEvents();
    // Calls posted after the deletion are dropped as well, since no new main window takes its
    // place.
    EXPECT_EQ(calls, 1) << "the main window is not replaced";
}

// Idle handlers that log their calls; B can remove C while running.
class KelIdleTest : public KelAppFixture {
public:
    void A() { Log += "A"; }
    void B() {
        Log += "B";
        if (RemoveC)
            Application->RemoveIdleHandler(Method<&KelIdleTest::C>());
    }
    void C() { Log += "C"; }
    // Builds a method reference bound to this fixture; removal finds an entry by comparing such
    // references.
    template <auto Handler> TKelMethod Method() { return TKelMethod::Of<Handler>(this); }

    std::string Log;
    bool RemoveC = false;
};

TEST_F(KelIdleTest, HandlersRunOncePerIdleMomentInListOrder) {
    Application->AddIdleHandler(Method<&KelIdleTest::A>());
    Application->AddIdleHandler(Method<&KelIdleTest::B>());
    Application->AddIdleHandler(Method<&KelIdleTest::A>());
    Application->RemoveIdleHandler(Method<&KelIdleTest::C>());
    Application->Idle();
    EXPECT_EQ(Log, "ABA") << "added twice runs twice; removing an absent one changes nothing";

    Application->RemoveIdleHandler(Method<&KelIdleTest::A>());
    Log.clear();
    Application->Idle();
    // With A, B and A registered, removing A drops the later A, leaving A then B.
    EXPECT_EQ(Log, "AB") << "the last equal entry goes";
}

// Removal during a dispatch takes effect at once, so C, registered after B, never runs.
TEST_F(KelIdleTest, AHandlerRemovedDuringADispatchIsNotCalledAfterwards) {
    Application->AddIdleHandler(Method<&KelIdleTest::B>());
    Application->AddIdleHandler(Method<&KelIdleTest::C>());
    RemoveC = true;
    Application->Idle();
    EXPECT_EQ(Log, "B");
}

// With one handler and a 200 ms loop, idle is dispatched when the loop waits, and the dispatch
// must not post work that wakes the loop again.
TEST_F(KelIdleTest, TheEventLoopDispatchesWhenItWaitsAndDoesNotWakeItself) {
    Application->AddIdleHandler(Method<&KelIdleTest::A>());
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    // A dispatch that woke the loop again would run thousands of times here.
    EXPECT_GE(Log.size(), 1u);
    EXPECT_LE(Log.size(), 5u);
}

// Exceptions from idle handlers and deferred calls go to OnException instead of leaving through
// the Qt event loop.
TEST_F(KelIdleTest, FailuresInTheLoopsOwnCallsAreReportedInsteadOfThrownIntoIt) {
    std::vector<std::string> reported;
    Application->OnException = [&](const std::exception& error) {
        reported.emplace_back(error.what());
    };
    struct TFailing {
        void Idle() { throw std::runtime_error("idle"); }
        void Deferred() { throw std::runtime_error("deferred"); }
    } failing;
    QWidget* window = nullptr;
    // A main window is needed, or the deferred call below would be dropped.
    Application->CreateForm(window);

    const TKelMethod idle = TKelMethod::Of<&TFailing::Idle>(&failing);
    Application->AddIdleHandler(idle);
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
    // Removed before the deferred part, so the idle failure stops repeating.
    Application->RemoveIdleHandler(idle);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), "idle");

    Application->PostDeferredCall(TKelMethod::Of<&TFailing::Deferred>(&failing));
    ProcessEvents();
    EXPECT_EQ(reported.back(), "deferred");
}

// A module that writes nothing: SaveAllSettings succeeds without touching the file, and neither
// its content nor its write time changes.
TEST_F(KelApplicationTest, NothingWrittenLeavesTheOldFileAlone) {
    WriteSettingsFile("old settings");
    const auto written = std::filesystem::last_write_time(SettingsFile());
    TLoggingModule* module = nullptr;
    Application->CreateModule(module, Log, "A");
    std::string error;
    EXPECT_TRUE(Application->SaveAllSettings(error));
    EXPECT_EQ(Contents(SettingsFile()), "old settings");
    EXPECT_EQ(std::filesystem::last_write_time(SettingsFile()), written);
}

TEST_F(KelApplicationTest, SavedSettingsCreateTheFolderAndReadBack) {
    Application->CreateModule<TWritingModule>();
    std::string error;
    ASSERT_TRUE(Application->SaveAllSettings(error)) << error;

    TKelSDFReader reader(
        std::make_unique<TKelFileStream>(SettingsFile().string(), TKelFileMode::OpenRead));
    ASSERT_TRUE(reader.FindNode(7));
    std::u16string text;
    EXPECT_TRUE(reader.ReadWideString(1, text));
    EXPECT_EQ(text, u"written");
}

TEST_F(KelApplicationTest, AFailedSettingsWriteLeavesTheOldFileIntact) {
    WriteSettingsFile("old");
    Application->CreateModule<TWritingModule>();
    std::string error;
    bool saved = true;
    {
        // With a file size limit of 4 in force for this scope, the save fails and reports an
        // error, and the old file keeps its three bytes.
        const TFileSizeLimit limit(4);
        saved = Application->SaveAllSettings(error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Contents(SettingsFile()), "old");
}

// Both the folder and the file take the executable's name under XDG_CONFIG_HOME, which the fixture
// points at its temporary folder.
TEST_F(KelApplicationTest, SettingsFileIsNamedAfterTheExecutableInTheConfigFolder) {
    EXPECT_EQ(SettingsFile(),
              Folder.Path() / "verlome_app_framework_tests" / "verlome_app_framework_tests.cfg");
}

TEST_F(KelApplicationTest, TitleChangesAreAnnouncedAndCaptionMessageBoxes) {
    int announced = 0;
    Application->OnTitleChange = [&] { ++announced; };
    Application->SetTitle(QStringLiteral("Straight"));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Application->GetTitle(), QStringLiteral("Straight"));

    QString caption;
    // The box is modal, so the check runs from a zero-delay timer inside the box's own loop and
    // clicks No to close it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        box->button(QMessageBox::No)->click();
    });
    const auto pressed = Application->MessageBox(QStringLiteral("Go on?"), QMessageBox::Question,
                                                 QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(pressed, QMessageBox::No);
    // Message boxes take the application title as their caption.
    EXPECT_EQ(caption, QStringLiteral("Straight"));
}

// Text from outside (here a file name) is shown as written, never as HTML,
// in message boxes and labels; a label that asks for HTML keeps it.
TEST_F(KelApplicationTest, OutsideTextIsShownAsPlainText) {
    // Read as HTML, this name would render a heading, italics and an image.
    const QString name = QStringLiteral("Cannot open <h1>BIG<i>x.jpg <img src=\"/dev/zero\">");
    Qt::TextFormat boxFormat = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxFormat = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    Application->MessageBox(name, QMessageBox::Critical, QMessageBox::Ok);
    EXPECT_EQ(boxFormat, Qt::PlainText);

    QWidget window;
    auto* guessed = new QLabel(name, &window);
    auto* link = new QLabel(QStringLiteral("<a href=\"x\">Options</a>"), &window);
    link->setTextFormat(Qt::RichText);
    window.show();
    // A label given no format and then shown reports PlainText, while the label set to RichText
    // keeps it.
    EXPECT_EQ(guessed->textFormat(), Qt::PlainText);
    EXPECT_EQ(link->textFormat(), Qt::RichText);
}

TEST_F(KelApplicationTest, FormattingLocaleFollowsKnownLanguageIds) {
    TKelApplication::SetFormattingLocale(1031);
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_DE"));
    // An unknown id leaves the default locale as the previous call set it.
    TKelApplication::SetFormattingLocale(9999);
    EXPECT_EQ(QLocale().name(), QStringLiteral("de_DE")) << "unknown id: unchanged";
}

} // namespace
