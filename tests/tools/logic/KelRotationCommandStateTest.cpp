#include "tools/logic/KelRotationCommandState.h"

#include "ToolTestSupport.h"
#include "tests/tools/engine/TestImage.h"

#include "tools/logic/KelFlipToolCore.h"
#include "tools/logic/KelHistorySteps.h"
#include "tools/logic/KelResizeToolCore.h"
#include "tools/logic/KelSnapshotCompressor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr long double Degree = std::numbers::pi_v<long double> / 180;

// Sharing is decided by the background worker: wait for it.
void Settle() {
    TKelSnapshotCompressor::Instance().WaitIdle();
}

// Compression kept pending while this lives.
class THeldCompression {
public:
    THeldCompression() { TKelSnapshotCompressor::Instance().Hold(true); }
    ~THeldCompression() { TKelSnapshotCompressor::Instance().Hold(false); }
    THeldCompression(const THeldCompression&) = delete;
    THeldCompression& operator=(const THeldCompression&) = delete;
};

// Paints a block into the working picture in place, as a brush would, and
// commits it as one step.
class TBrush : public TKelGraphicsToolCore {
public:
    TBrush() : TKelGraphicsToolCore(nullptr) {}
    bool Paint(TKelGraphicsDocument& document, const TRect& block) {
        Attach(document);
        TKelPixels& image = *document.EditableImage();
        for (int y = block.Top; y < block.Bottom; ++y)
            for (int x = block.Left; x < block.Right; ++x)
                image.PixelAddress(x, y)[0] = 0x3C;
        document.ChangedRect = block;
        Detach();
        return true;
    }
};

// A document of noise with the tools, and the picture before and after
// every state of its history, recorded as the states were pushed, so that
// undo and redo can be checked at every step.
class TSession {
public:
    TSession() {
        OpenPattern(Document, 64, 48);
        TKelPixelBuffer noise;
        MakeNoiseImage(noise, 64, 48, 11);
        EXPECT_TRUE(Document.ReplaceImages(noise, &noise));
    }

    // Runs operation, which must push one state, and records the pictures
    // around it.
    void Push(const std::function<bool()>& operation) {
        auto before = std::make_unique<TKelPixelBuffer>();
        KeepPicture(Document, *before);
        const size_t position = static_cast<size_t>(Document.History.Position());
        ASSERT_TRUE(operation());
        ASSERT_EQ(static_cast<size_t>(Document.History.Position()), position + 1);
        auto after = std::make_unique<TKelPixelBuffer>();
        KeepPicture(Document, *after);
        // A new state drops the undone ones.
        Before.resize(position);
        After.resize(position);
        Before.push_back(std::move(before));
        After.push_back(std::move(after));
    }

    void Turn(long double degrees) {
        Push([&] { return Rotation.RenderStep(Document, degrees * Degree); });
    }

    // The rotation state at index of the history; nullptr for another kind.
    const TKelRotationCommandState* State(int index) const {
        return dynamic_cast<const TKelRotationCommandState*>(Document.History.States(index));
    }

    // Undo back to the start, then redo to the end: the picture at every
    // step is exactly the one recorded.
    void CheckUndoAndRedo() {
        ASSERT_EQ(static_cast<size_t>(Document.History.Count()), Before.size());
        for (size_t i = Before.size(); i-- > 0;) {
            UndoStep(Document);
            EXPECT_TRUE(SamePixels(Document.Image.Pixels(), Before[i].get()))
                << "undo of state " << i;
        }
        for (size_t i = 0; i < After.size(); ++i) {
            RedoStep(Document);
            EXPECT_TRUE(SamePixels(Document.Image.Pixels(), After[i].get()))
                << "redo of state " << i;
        }
    }

    TRecordingHooks Hooks;
    TKelRotationToolCore Rotation{&Hooks};
    TKelFlipToolCore Flip{&Rotation, &Hooks};
    TKelResizeToolCore Resize;
    TBrush Brush;
    TKelGraphicsDocument Document;
    std::vector<std::unique_ptr<TKelPixelBuffer>> Before;
    std::vector<std::unique_ptr<TKelPixelBuffer>> After;
};

TEST(KelRotationCommandState, ARunOfStepsKeepsEachPictureOnce) {
    TSession session;
    for (int step = 0; step < 5; ++step)
        session.Turn(-0.7L);
    Settle();
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(session.State(i)->PixelsBefore.SharesWith(session.State(i - 1)->PixelsAfter))
            << i;
        EXPECT_FALSE(session.State(i)->PixelsAfter.SharesWith(session.State(i)->PixelsBefore)) << i;
    }
    session.CheckUndoAndRedo();
    // The shared copies stay whole for another round.
    session.CheckUndoAndRedo();
}

TEST(KelRotationCommandState, AStepThatChangesNothingKeepsOnePicture) {
    TSession session;
    session.Rotation.Delta = 0;
    session.Rotation.Engine.NeedsRender = false;
    session.Push([&] { return session.Rotation.ExecuteRotation(session.Document, 0); });
    EXPECT_TRUE(session.State(0)->PixelsAfter.SharesWith(session.State(0)->PixelsBefore));
    session.CheckUndoAndRedo();
}

TEST(KelRotationCommandState, EveryPixelChangeBetweenStepsEndsTheSharing) {
    struct TCase {
        const char* Name;
        // Changes the picture between two steps, maybe pushing a state.
        std::function<void(TSession&)> Change;
        // The second step shares its picture before with the state before
        // it.
        bool Shared;
    };
    const TCase cases[] = {
        {"nothing", [](TSession&) {}, true},
        {"another picture of the same size",
         [](TSession& session) {
             TKelPixelBuffer other;
             MakeNoiseImage(other, session.Document.Image.Width(), session.Document.Image.Height(),
                            99);
             EXPECT_TRUE(session.Document.ReplaceImages(other, nullptr));
         },
         false},
        {"the same picture again",
         [](TSession& session) {
             TKelPixelBuffer same;
             KeepPicture(session.Document, same);
             EXPECT_TRUE(session.Document.ReplaceImages(same, nullptr));
         },
         true},
        {"one pixel changed in place, behind every notification's back",
         [](TSession& session) {
             TKelPixels& pixels = *session.Document.EditableImage();
             pixels.PixelAddress(pixels.Width / 2, pixels.Height - 1)[2] ^= 0x10;
         },
         false},
        {"a flip",
         [](TSession& session) {
             session.Push([&] { return session.Flip.Flip(session.Document, FlipKindHorizontal); });
         },
         false},
        {"a resize",
         [](TSession& session) {
             session.Push([&] {
                 return session.Resize.Perform(session.Document, session.Document.Image.Width() - 3,
                                               session.Document.Image.Height() + 2);
             });
         },
         false},
        // A rotation step itself: it shares with the step before it, and
        // the next step with it.
        {"a quarter turn",
         [](TSession& session) {
             session.Push([&] { return session.Rotation.TurnClockwise(session.Document); });
         },
         true},
        {"undo and redo",
         [](TSession& session) {
             UndoStep(session.Document);
             RedoStep(session.Document);
         },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSession session;
        session.Turn(2);
        c.Change(session);
        TKelPixelBuffer changed;
        KeepPicture(session.Document, changed);
        session.Turn(-3);
        Settle();

        const int last = session.Document.History.Count() - 1;
        const TKelRotationCommandState* previous = session.State(last - 1);
        EXPECT_EQ(previous != nullptr &&
                      previous->PixelsAfter.SharesWith(session.State(last)->PixelsBefore),
                  c.Shared);
        // Undo of the second step gives the picture as changed, exactly.
        UndoStep(session.Document);
        EXPECT_TRUE(SamePixels(session.Document.Image.Pixels(), &changed));
        RedoStep(session.Document);
        session.CheckUndoAndRedo();
    }
}

TEST(KelRotationCommandState, AStepKeepsTheCommittedCopyAsItsPictureAfterWithoutACopy) {
    TSession session;
    {
        const THeldCompression held;
        session.Turn(2);
        // The snapshot holds the document's picture itself, and so do its
        // committed pixels.
        EXPECT_TRUE(session.Document.CommittedPixels.Shared());
        EXPECT_TRUE(session.Document.CommittedPixels.SharesMemoryWith(session.Document.Image));
        const uint8_t* kept = session.Document.CommittedPixels.Pixels()->Bits;
        // What comes next commits into memory of its own: another step (to
        // -2 degrees: a picture of the same size), an edit in place, undo
        // and redo.
        session.Turn(-4);
        ASSERT_EQ(session.Document.CommittedPixels.Pixels()->Bounds(), session.After[0]->Bounds());
        EXPECT_NE(session.Document.CommittedPixels.Pixels()->Bits, kept);
        session.Push([&] { return session.Brush.Paint(session.Document, Rect(3, 2, 20, 9)); });
        session.Turn(0.5L);
        session.CheckUndoAndRedo();
        session.CheckUndoAndRedo();
    }
    Settle();
    // Compressed: the snapshots let the picture's memory go, only the
    // document's picture and its committed pixels hold it.
    EXPECT_TRUE(session.Document.CommittedPixels.SharesMemoryWith(session.Document.Image));
    session.Document.Image.Release();
    EXPECT_FALSE(session.Document.CommittedPixels.Shared());
    session.Document.Image.Share(session.Document.CommittedPixels);
    session.CheckUndoAndRedo();
}

TEST(KelRotationCommandState, AStepAfterAnUndoSharesWithTheStepBefore) {
    TSession session;
    session.Turn(1);
    session.Turn(1.5L);
    UndoStep(session.Document);
    session.Turn(-2);
    Settle();
    ASSERT_EQ(session.Document.History.Count(), 2);
    EXPECT_TRUE(session.State(1)->PixelsBefore.SharesWith(session.State(0)->PixelsAfter));
    session.CheckUndoAndRedo();
}

TEST(KelRotationCommandState, EverythingWorksWhileCompressionIsPending) {
    {
        const THeldCompression held;
        TSession session;
        session.Turn(2);
        session.Turn(-0.5L);
        session.Push([&] { return session.Rotation.TurnClockwise(session.Document); });
        EXPECT_GT(TKelSnapshotCompressor::Instance().Pending(), 0u);
        session.CheckUndoAndRedo();

        // Esc during a rendering: the step leaves no trace.
        TKelPixelBuffer before;
        KeepPicture(session.Document, before);
        session.Hooks.Tool = &session.Rotation;
        session.Hooks.EscAfterEvents = session.Hooks.Events + 1;
        EXPECT_FALSE(session.Rotation.RenderStep(session.Document, 3 * Degree));
        EXPECT_TRUE(SamePixels(session.Document.Image.Pixels(), &before));
        EXPECT_EQ(session.Document.History.Count(), 3);
        EXPECT_FALSE(session.Document.History.CanRedo());

        // Saving renders again with the filter, as one more step.
        session.Push([&] {
            session.Rotation.DocumentSaving(session.Document);
            return true;
        });
        session.CheckUndoAndRedo();
        // The session closes with its snapshots still waiting.
    }
    Settle();

    TSession session;
    {
        const THeldCompression held;
        session.Turn(1);
        session.Turn(1);
    }
    Settle();
    EXPECT_TRUE(session.State(1)->PixelsBefore.SharesWith(session.State(0)->PixelsAfter));
    session.CheckUndoAndRedo();
}

} // namespace
