/*
 * Tests a list of numbered strings. SetString replaces an existing entry or appends a new one, and
 * Sort enables a sorted lookup. An out-of-order append clears the sorted flag, and GetString must
 * still find every entry after that. Assign and Clear reset the list.
 */
#include "core/KelLocalStringList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns the found text, or the text in angle brackets when GetString returns false, so a check
// sees both the result and what GetString left in the text.
std::string Lookup(const TKelLocalStringList& list, int number) {
    std::string text = "stale";
    return list.GetString(number, text) ? text : "<" + text + ">";
}

TEST(KelLocalStringList, SetStringReplacesOrAppends) {
    TKelLocalStringList list;
    list.SetString(7, "seven");
    list.SetString(3, "three");
    list.SetString(7, "SEVEN");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Lookup(list, 7), "SEVEN");
    EXPECT_EQ(Lookup(list, 3), "three");
    // Not found: false and an empty text, whatever the text held before.
    EXPECT_EQ(Lookup(list, 5), "<>");
}

TEST(KelLocalStringList, SortedLookupFindsEveryNumberAndNoOther) {
    TKelLocalStringList list;
    // The numbers go in out of order and include a negative number, zero and the int maximum.
    for (int number : {100, -3, 7, 5, 2147483647, 0})
        list.SetString(number, std::to_string(number));
    list.Sort();
    ASSERT_TRUE(list.Sorted());
    for (int number : {100, -3, 7, 5, 2147483647, 0})
        EXPECT_EQ(Lookup(list, number), std::to_string(number)) << number;
    // Each miss sits just beside a stored number or at one end of the int range.
    for (int missing : {-2147483647 - 1, -4, 1, 6, 8, 99, 101, 2147483646})
        EXPECT_EQ(Lookup(list, missing), "<>") << missing;
}

TEST(KelLocalStringList, ReplacingKeepsSortedAndAppendingClearsIt) {
    TKelLocalStringList list;
    list.SetString(2, "two");
    list.SetString(1, "one");
    list.Sort();
    // Replacing an existing number leaves the order unchanged, so the sorted flag stays set.
    list.SetString(2, "TWO");
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(Lookup(list, 2), "TWO");

    // Appended out of order: the linear scan must still find it.
    list.SetString(0, "zero");
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(Lookup(list, 0), "zero");
    EXPECT_EQ(Lookup(list, 1), "one");
}

TEST(KelLocalStringList, AssignKeepsTheLaterOfEqualNumbersAndSorts) {
    TKelLocalStringList list;
    list.SetString(9, "dropped");
    // The 9 set earlier is dropped, and of the three 5s only 'third' remains.
    list.Assign({{5, "first"}, {1, "one"}, {5, "second"}, {3, "three"}, {5, "third"}});
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Lookup(list, 5), "third");
    EXPECT_EQ(Lookup(list, 1), "one");
    EXPECT_EQ(Lookup(list, 3), "three");
    EXPECT_EQ(Lookup(list, 9), "<>");
}

TEST(KelLocalStringList, ClearDropsEntriesAndSorted) {
    TKelLocalStringList list;
    list.SetString(1, "one");
    list.Sort();
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.Sorted());
    EXPECT_EQ(Lookup(list, 1), "<>");
}

} // namespace
