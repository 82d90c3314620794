/*
 * Keeps numbered texts in a vector that is either unordered and searched linearly, or sorted by
 * number and binary-searched. SetString appends out of order and clears the sorted state, and
 * Assign and Sort restore it. No number is held twice, because SetString replaces an existing
 * entry and Assign folds equal numbers together.
 */
#include "core/KelLocalStringList.h"

#include <algorithm>

namespace {
bool ByNumber(const TKelLocalString& a, const TKelLocalString& b) {
    return a.Number < b.Number;
}
} // namespace

int TKelLocalStringList::IndexOf(int number) const {
    const auto match = [number](const TKelLocalString& entry) { return entry.Number == number; };
    auto it = Strings.end();
    // lower_bound gives the first entry not below number. In 2, 5, 9 a search for 6 lands on 9,
    // which does not match, so the result is -1.
    if (IsSorted) {
        it =
            std::lower_bound(Strings.begin(), Strings.end(), TKelLocalString{number, {}}, ByNumber);
        if (it != Strings.end() && !match(*it))
            it = Strings.end();
    } else {
        it = std::find_if(Strings.begin(), Strings.end(), match);
    }
    return it != Strings.end() ? static_cast<int>(it - Strings.begin()) : -1;
}

void TKelLocalStringList::SetString(int number, std::string text) {
    const int index = IndexOf(number);
    if (index >= 0) {
        Strings[static_cast<size_t>(index)].Text = std::move(text);
        return;
    }
    Strings.push_back(TKelLocalString{number, std::move(text)});
    // An append can break the order, so lookups use the linear scan until Sort or Assign runs.
    IsSorted = false;
}

bool TKelLocalStringList::GetString(int number, std::string& text) const {
    const int index = IndexOf(number);
    text = index >= 0 ? Strings[static_cast<size_t>(index)].Text : std::string();
    return index >= 0;
}

void TKelLocalStringList::Assign(std::vector<TKelLocalString> strings) {
    // Stable, so within a run of equal numbers the last entry is the later line.
    std::stable_sort(strings.begin(), strings.end(), ByNumber);
    Strings.clear();
    Strings.reserve(strings.size());
    for (TKelLocalString& entry : strings) {
        // For example, (5,a), (2,b), (5,c) sorts to (2,b), (5,a), (5,c) and folds to (2,b), (5,c).
        if (!Strings.empty() && Strings.back().Number == entry.Number)
            Strings.back().Text = std::move(entry.Text);
        else
            Strings.push_back(std::move(entry));
    }
    IsSorted = true;
}

void TKelLocalStringList::Sort() {
    std::sort(Strings.begin(), Strings.end(), ByNumber);
    IsSorted = true;
}

void TKelLocalStringList::Clear() {
    Strings.clear();
    IsSorted = false;
}
