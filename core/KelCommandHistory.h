// The linear undo/redo history of a document.
#pragma once

#include <memory>
#include <optional>
#include <vector>

// One undoable change. The history never calls a state when it is added: the
// caller has made, or makes, the change itself.
class TKelCommandState {
public:
    virtual ~TKelCommandState() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

// An owning list of states, oldest first, and a position that separates the
// applied states (before it) from the undone ones (from it on).
class TKelCommandHistoryList {
public:
    bool CanUndo() const { return Current > 0; }
    bool CanRedo() const { return Current < StateList.size(); }

    // Takes ownership of state. The undone states are freed first, from the
    // last one back (the redo branch is lost). A null state is ignored.
    void Add(std::unique_ptr<TKelCommandState> state);
    // Moves the position back, then undoes that state. When the state throws,
    // the position has already moved back and the exception passes on.
    void Undo();
    // Redoes the next state, then moves the position forward. When the state
    // throws, the position has not moved and the exception passes on.
    void Redo();
    // Frees the undone states from the last one back, as Add would; the
    // position stays. For a step that was undone because it never finished:
    // nothing is left for Redo to bring back.
    void DropRedo();
    // Frees every state, the newest first: for a caller that never undoes.
    void Clear();

    // The present position is the one the document's file holds (it was
    // opened or saved here).
    void MarkSaved() { SavedPosition = Current; }
    // Undo and redo have come back to the marked position. Never again once
    // the states that led there are freed: a new step after undoing past it
    // may reach the same count with another picture.
    bool AtSavedPosition() const { return SavedPosition == Current; }

    // The state Undo would revert, or null.
    TKelCommandState* PeekUndo() const {
        return CanUndo() ? StateList[Current - 1].get() : nullptr;
    }
    // The state Redo would apply, or null.
    TKelCommandState* PeekRedo() const { return CanRedo() ? StateList[Current].get() : nullptr; }

    int Count() const { return static_cast<int>(StateList.size()); }
    // Number of states currently applied, 0 ... Count.
    int Position() const { return static_cast<int>(Current); }
    // The state at index, oldest first; null when out of range.
    TKelCommandState* States(int index) const;

private:
    std::vector<std::unique_ptr<TKelCommandState>> StateList;
    size_t Current = 0;
    // Empty when no position holds the file any more.
    std::optional<size_t> SavedPosition = 0;
};
