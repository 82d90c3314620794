// Numbered UTF-8 texts of one language.
#pragma once

#include <string>
#include <vector>

struct TKelLocalString {
    int Number = 0;
    std::string Text; // UTF-8
};

class TKelLocalStringList {
public:
    // Replaces the text of an existing number; otherwise appends a new entry
    // and clears Sorted.
    void SetString(int number, std::string text);
    // The text of number; false and an empty text when there is none.
    bool GetString(int number, std::string& text) const;
    // Replaces every entry by strings, the later of two equal numbers winning,
    // and sorts. Same result as Clear, SetString for each, Sort, without the
    // quadratic cost of appending one by one to an unsorted list.
    void Assign(std::vector<TKelLocalString> strings);
    // Ascending by number; lookups become binary searches.
    void Sort();
    void Clear();

    int Count() const { return static_cast<int>(Strings.size()); }
    bool Sorted() const { return IsSorted; }

private:
    // Index of number, or -1: a binary search when sorted, a linear scan
    // from the start otherwise.
    int IndexOf(int number) const;

    std::vector<TKelLocalString> Strings;
    bool IsSorted = false;
};
