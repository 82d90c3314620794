/*
 * Tests the undo history list through LoggedState, which appends each Undo, Redo and destruction
 * to one shared string, so both the order of calls and the order of frees can be checked. The
 * fixture adds states with Push and keeps raw pointers that the history still owns. ExpectStep
 * compares Position, Count, both Can flags and both peeks against one expected row. Position
 * counts the states that are done: PeekUndo is the state just before Position and PeekRedo the one
 * at Position, so {1, 2, a, b} means a is done and b is undone.
 */
#include "core/KelCommandHistory.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Writes "u" + name for Undo, "r" + name for Redo and "~" + name when freed.
class LoggedState : public TKelCommandState {
public:
    LoggedState(std::string* log, char name, bool throws) : Log(log), Name(name), Throws(throws) {}
    ~LoggedState() override { *Log += std::string("~") + Name; }
    void Undo() override { Act('u'); }
    void Redo() override { Act('r'); }

private:
    // The letter is logged before the throw, so a failing state still leaves its mark, as in
    // "uXrX" in the failure test.
    void Act(char what) {
        *Log += std::string(1, what) + Name;
        if (Throws)
            throw std::runtime_error("state failed");
    }
    std::string* Log;
    char Name;
    bool Throws;
};

// One expected snapshot; CanUndo and CanRedo are not stored but derived from Position and Count in
// ExpectStep.
struct Step {
    int Position;
    int Count;
    TKelCommandState* PeekUndo;
    TKelCommandState* PeekRedo;
};

class KelCommandHistory : public ::testing::Test {
protected:
    // Adds a new logged state and returns it, still owned by the history.
    TKelCommandState* Push(char name, bool throws = false) {
        auto state = std::make_unique<LoggedState>(&Log, name, throws);
        TKelCommandState* raw = state.get();
        History.Add(std::move(state));
        return raw;
    }

    void ExpectStep(const Step& step) {
        EXPECT_EQ(History.Position(), step.Position);
        EXPECT_EQ(History.Count(), step.Count);
        // For example {1, 2, ...} expects both CanUndo and CanRedo to be true, and {0, 1, ...}
        // only CanRedo.
        EXPECT_EQ(History.CanUndo(), step.Position > 0);
        EXPECT_EQ(History.CanRedo(), step.Position < step.Count);
        EXPECT_EQ(History.PeekUndo(), step.PeekUndo);
        EXPECT_EQ(History.PeekRedo(), step.PeekRedo);
    }

    // Declared first so that it outlives the states that write to it.
    std::string Log;
    TKelCommandHistoryList History;
};

TEST_F(KelCommandHistory, EmptyHistoryDoesNothing) {
    ExpectStep({0, 0, nullptr, nullptr});
    History.Undo();
    History.Redo();
    // A null state is ignored: the count stays at zero.
    History.Add(nullptr);
    ExpectStep({0, 0, nullptr, nullptr});
    EXPECT_EQ(History.States(0), nullptr);
}

TEST_F(KelCommandHistory, AddAfterUndoDropsTheRedoBranch) {
    TKelCommandState* a = Push('A');
    ExpectStep({1, 1, a, nullptr});
    TKelCommandState* b = Push('B');
    ExpectStep({2, 2, b, nullptr});
    History.Undo();
    ExpectStep({1, 2, a, b});
    EXPECT_EQ(Log, "uB");
    TKelCommandState* c = Push('C');
    // Adding C at position 1 of 2 frees the undone B before C is stored, so the count stays 2 and
    // the log gains "~B".
    ExpectStep({2, 2, c, nullptr});

    EXPECT_EQ(Log, "uB~B");
    EXPECT_EQ(History.States(0), a);
    EXPECT_EQ(History.States(1), c);
    EXPECT_EQ(History.States(2), nullptr);
    EXPECT_EQ(History.States(-1), nullptr);
}

TEST_F(KelCommandHistory, RedoBranchIsFreedFromTheEndBack) {
    for (char name : std::string("ABCD"))
        Push(name);
    History.Undo();
    History.Undo();
    History.Undo();
    Log.clear();

    Push('E');

    // The three undone states are freed from the last one back, so D goes first and B last; A and
    // E remain.
    EXPECT_EQ(Log, "~D~C~B");
    EXPECT_EQ(History.Position(), 2);
    EXPECT_EQ(History.Count(), 2);
}

TEST_F(KelCommandHistory, DropRedoFreesTheUndoneStatesAndKeepsTheRest) {
    TKelCommandState* a = Push('A');
    Push('B');
    Push('C');
    // With nothing undone, DropRedo frees nothing and changes nothing.
    History.DropRedo();
    ExpectStep({3, 3, History.States(2), nullptr});
    EXPECT_EQ(Log, "");

    History.Undo();
    History.Undo();
    Log.clear();
    History.DropRedo();
    EXPECT_EQ(Log, "~C~B");
    ExpectStep({1, 1, a, nullptr});
    History.Redo();
    History.Undo();
    ExpectStep({0, 1, nullptr, a});
    EXPECT_EQ(Log, "~C~BuA");
}

TEST_F(KelCommandHistory, UndoPastTheStartDoesNothing) {
    TKelCommandState* a = Push('A');
    History.Undo();
    ExpectStep({0, 1, nullptr, a});
    History.Undo();
    ExpectStep({0, 1, nullptr, a});
    EXPECT_EQ(Log, "uA");
}

TEST_F(KelCommandHistory, UndoThenRedoCallsEachOnce) {
    TKelCommandState* a = Push('A');
    EXPECT_EQ(Log, "");
    History.Undo();
    ExpectStep({0, 1, nullptr, a});
    History.Redo();
    ExpectStep({1, 1, a, nullptr});
    History.Redo();
    ExpectStep({1, 1, a, nullptr});
    EXPECT_EQ(Log, "uArA");
}

TEST_F(KelCommandHistory, FailingUndoHasMovedBackFailingRedoHasNotMoved) {
    TKelCommandState* a = Push('A');
    TKelCommandState* bad = Push('X', true);

    // A throwing Undo has already moved Position back to 1, while a throwing Redo leaves it at 1,
    // so X stays the next state to redo; only A's calls then succeed.
    EXPECT_THROW(History.Undo(), std::runtime_error);
    ExpectStep({1, 2, a, bad});
    EXPECT_THROW(History.Redo(), std::runtime_error);
    ExpectStep({1, 2, a, bad});
    History.Undo();
    ExpectStep({0, 2, nullptr, a});
    History.Redo();
    ExpectStep({1, 2, a, bad});
    EXPECT_EQ(Log, "uXrXuArA");
}

// After every step: does the history stand where the file was saved?
TEST_F(KelCommandHistory, TheSavedPositionIsFoundAgainUntilItsStatesAreFreed) {
    // An empty history counts as saved.
    EXPECT_TRUE(History.AtSavedPosition()) << "a new history holds what was opened";
    struct TStep {
        // A letter adds that state; '<' undoes, '>' redoes, '*' marks the
        // position saved, '0' clears.
        char Action;
        bool AtSaved;
    };
    // Trace: the mark is set at position 2, reached again after undoing C and after redoing up to
    // B. Adding D at position 1 frees B and C, so position 2 now holds D and is no longer the
    // saved one, even after '>' returns there. '0' clears, and the cleared history is not at the
    // saved position.
    const TStep steps[] = {
        {'A', false}, {'B', false}, {'*', true},  {'C', false}, {'<', true},  {'<', false},
        {'<', false}, {'<', false}, {'>', false}, {'>', true},  {'>', false}, {'<', true},
        {'<', false}, {'D', false}, {'<', false}, {'>', false}, {'*', true},  {'0', false},
    };
    std::string done;
    for (const TStep& step : steps) {
        done += step.Action;
        SCOPED_TRACE(done);
        if (step.Action == '<')
            History.Undo();
        else if (step.Action == '>')
            History.Redo();
        else if (step.Action == '*')
            History.MarkSaved();
        else if (step.Action == '0')
            History.Clear();
        else
            Push(step.Action);
        EXPECT_EQ(History.AtSavedPosition(), step.AtSaved);
    }
}

TEST(KelCommandHistoryList, DestructionFreesEveryState) {
    std::string log;
    {
        TKelCommandHistoryList history;
        history.Add(std::make_unique<LoggedState>(&log, 'A', false));
        history.Add(std::make_unique<LoggedState>(&log, 'B', false));
        history.Undo();
        log.clear();
    }
    // Four characters are two frees of two characters each, the undone B included; the order of
    // the two is not checked.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_NE(log.find("~A"), std::string::npos);
    EXPECT_NE(log.find("~B"), std::string::npos);
}

} // namespace
