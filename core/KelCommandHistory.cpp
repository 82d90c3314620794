/*
 * Keeps a linear undo history: StateList holds the states in order and Current counts the done
 * ones, so those below Current can be undone and those from Current on redone. Adding a state
 * first drops the redo part, and SavedPosition is forgotten once the states it lies beyond are
 * dropped.
 */
#include "core/KelCommandHistory.h"

void TKelCommandHistoryList::Add(std::unique_ptr<TKelCommandState> state) {
    if (state == nullptr)
        return;
    DropRedo();
    StateList.push_back(std::move(state));
    ++Current;
}

void TKelCommandHistoryList::Undo() {
    if (!CanUndo())
        return;
    // Current counts done states, so it is lowered first: with 3 done, StateList[2] is undone.
    --Current;
    StateList[Current]->Undo();
}

void TKelCommandHistoryList::Redo() {
    if (!CanRedo())
        return;
    StateList[Current]->Redo();
    ++Current;
}

void TKelCommandHistoryList::DropRedo() {
    if (SavedPosition && *SavedPosition > Current)
        SavedPosition.reset();
    while (StateList.size() > Current)
        StateList.pop_back();
}

void TKelCommandHistoryList::Clear() {
    Current = 0;
    DropRedo();
}

TKelCommandState* TKelCommandHistoryList::States(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return StateList[static_cast<size_t>(index)].get();
}
