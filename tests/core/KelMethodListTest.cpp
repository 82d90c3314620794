/*
 * Tests a list of bound method callbacks. TKelMethod::Of binds an object pointer to a member
 * function, and equality needs both to match. The list calls its entries in order, removes an
 * entry by value, and copes with an entry removed while Call is running.
 */
#include "core/KelMethodList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Logs Name in lower case from First and upper case from Second. RemoveSecond takes this object's
// Second entry off List while the list is calling.
struct Recorder {
    std::string* Log;
    char Name;
    TKelMethodList* List = nullptr;
    void First() { *Log += Name; }
    void Second() { *Log += static_cast<char>(Name - 'a' + 'A'); }
    void RemoveSecond() {
        *Log += '-';
        List->Remove(TKelMethod::Of<&Recorder::Second>(this));
    }
};

TEST(KelMethodList, EqualityNeedsObjectAndOperation) {
    std::string log;
    Recorder a{&log, 'a'}, b{&log, 'b'};
    EXPECT_EQ(TKelMethod::Of<&Recorder::First>(&a), TKelMethod::Of<&Recorder::First>(&a));
    EXPECT_NE(TKelMethod::Of<&Recorder::First>(&a), TKelMethod::Of<&Recorder::First>(&b));
    EXPECT_NE(TKelMethod::Of<&Recorder::First>(&a), TKelMethod::Of<&Recorder::Second>(&a));
}

TEST(KelMethodList, CallsInOrderAndRemovesLastEqualEntry) {
    std::string log;
    Recorder a{&log, 'a'}, b{&log, 'b'};
    TKelMethodList list;
    list.Add(TKelMethod::Of<&Recorder::First>(&a));
    list.Add(TKelMethod::Of<&Recorder::First>(&b));
    list.Add(TKelMethod::Of<&Recorder::First>(&a));
    list.Call();
    EXPECT_EQ(log, "aba");

    // Remove takes the last equal entry and returns its index, 2 here, or -1 when nothing matches;
    // b then sits at index 1.
    EXPECT_EQ(list.Remove(TKelMethod::Of<&Recorder::First>(&a)), 2);
    EXPECT_EQ(list.Remove(TKelMethod::Of<&Recorder::Second>(&a)), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1), TKelMethod::Of<&Recorder::First>(&b));
}

TEST(KelMethodList, EntryRemovedDuringCallIsNotCalled) {
    std::string log;
    TKelMethodList list;
    Recorder a{&log, 'a', &list};
    list.Add(TKelMethod::Of<&Recorder::RemoveSecond>(&a));
    list.Add(TKelMethod::Of<&Recorder::Second>(&a));
    // RemoveSecond runs first and removes the entry after it, so Call never reaches that entry and
    // only '-' is logged.
    list.Call();
    EXPECT_EQ(log, "-");
    EXPECT_EQ(list.Count(), 1);
}

} // namespace
