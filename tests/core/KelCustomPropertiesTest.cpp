/*
 * Tests the property bag, which keeps one record per id in insertion order, each record being a
 * 16-byte header of id, size, type and flags followed by the value bytes in the same block.
 * LoggingProperties overrides FreeValue to log each value at the moment it is released, which
 * shows which records Remove, replacement, Clear and Assign release and in what order. GetValue
 * decodes a record by position and type into a variant, giving monostate for undecoded types,
 * sizes that do not fit the type, and positions outside the list.
 */
#include "core/KelCustomProperties.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Value = TKelPropertyValue;

std::vector<uint32_t> Ids(const TKelCustomProperties& bag) {
    std::vector<uint32_t> ids;
    for (const TKelPropertyRecord& record : bag.Records())
        ids.push_back(record.Id);
    return ids;
}

// Logs every FreeValue with the value the record held at that moment.
class LoggingProperties : public TKelCustomProperties {
public:
    // Clear runs here so that FreeValue still reaches this override; once the base destructor
    // starts, virtual calls no longer dispatch to this class.
    ~LoggingProperties() override { Clear(); }
    std::vector<std::string> Freed;

protected:
    void FreeValue(TKelPropertyRecord& record) override {
        Freed.push_back(std::to_string(record.Id) + "=" +
                        std::string(reinterpret_cast<const char*>(record.Value()), record.Size));
    }
};

TEST(KelCustomProperties, RecordIsHeaderThenValueInOneBlock) {
    TKelCustomProperties bag;
    ASSERT_TRUE(bag.SetValue(0x010F, 2, 5, "Canon"));
    const TKelPropertyRecord* record = bag.Items(0);
    ASSERT_NE(record, nullptr);

    const auto* block = reinterpret_cast<const uint8_t*>(record);
    // The header takes 16 bytes: four 32-bit fields stored low byte first, as the expected array
    // spells out for id 0x010F.
    EXPECT_EQ(record->Value(), block + 16);
    const std::array<uint8_t, 21> expected{0x0F, 0x01, 0,   0, // Id
                                           5,    0,    0,   0, // Size
                                           2,    0,    0,   0, // Type
                                           0,    0,    0,   0, // Flags
                                           'C',  'a',  'n', 'o', 'n'};
    EXPECT_EQ(std::memcmp(block, expected.data(), expected.size()), 0);
    EXPECT_EQ(std::string(record->Bytes().begin(), record->Bytes().end()), "Canon");
}

TEST(KelCustomProperties, StoringAnIdAgainReplacesItAtItsPosition) {
    TKelCustomProperties bag;
    bag.SetInteger(3, 30);
    bag.SetInteger(7, 70);
    bag.SetInteger(9, 90);

    // Replacing id 7 keeps its position 1 even though the type changes from integer to text.
    ASSERT_TRUE(bag.SetString(7, "seventy"));

    EXPECT_EQ(Ids(bag), (std::vector<uint32_t>{3, 7, 9}));
    EXPECT_EQ(bag.IndexOf(7), 1);
    EXPECT_EQ(bag.Items(1)->Type, PT_TEXT);
    EXPECT_EQ(bag.Items(1)->Size, 7u);
    EXPECT_EQ(bag.GetValue(1), Value(std::string("seventy")));
}

TEST(KelCustomProperties, ReplacementMayCopyFromTheRecordItReplaces) {
    TKelCustomProperties bag;
    bag.SetString(1, "abcdef");
    const TKelPropertyRecord* old = bag.Items(0);
    // The new value points into the record being replaced, so the bytes must be copied before the
    // old block is released; offset 2, length 3 of "abcdef" gives "cde".
    ASSERT_TRUE(bag.SetValue(1, PT_TEXT, 3, old->Value() + 2));
    EXPECT_EQ(bag.GetValue(0), Value(std::string("cde")));
}

TEST(KelCustomProperties, GetValueReadsByPositionAndType) {
    TKelCustomProperties bag;
    bag.SetInteger(0, -5);
    bag.SetDouble(1, 2.5);
    bag.SetString(2, "x y");
    bag.SetString(3, "");
    // Type 3 is stored but not decoded by GetValue.
    bag.SetValue(4, 3, 2, "\x01\x02");        // a metadata SHORT: opaque here
    // A size that does not fit the type yields monostate rather than a partial value.
    bag.SetValue(5, PT_INT32, 2, "\x01\x02"); // too short for an integer
    bag.SetValue(6, PT_DOUBLE, 4, "\x01\x02\x03\x04");

    const struct {
        int Index;
        Value Expected;
    } cases[] = {
        {0, -5},
        {1, 2.5},
        {2, std::string("x y")},
        {3, std::string()},
        {4, std::monostate()},
        {5, std::monostate()},
        {6, std::monostate()},
        {-1, std::monostate()},
        {7, std::monostate()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bag.GetValue(c.Index), c.Expected) << "index " << c.Index;
    // An empty string is stored with Size 0 and still reads back as a string, not monostate.
    EXPECT_EQ(bag.Items(3)->Size, 0u);
}

TEST(KelCustomProperties, IndexOfAndItemsOutsideTheList) {
    TKelCustomProperties bag;
    EXPECT_EQ(bag.Count(), 0);
    EXPECT_EQ(bag.IndexOf(0), -1);
    EXPECT_EQ(bag.Items(0), nullptr);

    bag.SetInteger(4, 1);
    EXPECT_EQ(bag.IndexOf(5), -1);
    EXPECT_EQ(bag.Items(-1), nullptr);
    EXPECT_EQ(bag.Items(1), nullptr);
}

TEST(KelCustomProperties, RemoveDeletesOnlyThatRecord) {
    LoggingProperties bag;
    bag.SetString(1, "a");
    bag.SetString(2, "b");
    bag.SetString(3, "c");

    bag.Remove(2);
    // Removing an id that is not present frees nothing.
    bag.Remove(8);

    EXPECT_EQ(Ids(bag), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(bag.Freed, (std::vector<std::string>{"2=b"}));
}

TEST(KelCustomProperties, FreeValueSeesTheOldValueBeforeItGoes) {
    LoggingProperties bag;
    bag.SetString(1, "a");
    bag.SetString(2, "b");
    bag.SetString(1, "new");
    EXPECT_EQ(bag.Freed, (std::vector<std::string>{"1=a"}));

    bag.Clear();
    // Clear frees in record order; id 1 kept its first position when replaced, so it is freed
    // before 2.
    EXPECT_EQ(bag.Freed, (std::vector<std::string>{"1=a", "1=new", "2=b"}));
}

TEST(KelCustomProperties, ClearEmptiesAndTheNextStoreStartsAfresh) {
    TKelCustomProperties bag;
    bag.SetInteger(1, 1);
    bag.SetInteger(2, 2);

    bag.Clear();
    EXPECT_EQ(bag.Count(), 0);
    EXPECT_EQ(bag.Items(0), nullptr);
    bag.Clear();

    bag.SetInteger(2, 20);
    EXPECT_EQ(Ids(bag), (std::vector<uint32_t>{2}));
    EXPECT_EQ(bag.GetValue(0), Value(20));
}

TEST(KelCustomProperties, AssignCopiesEveryRecordInOrder) {
    TKelCustomProperties source;
    source.SetString(0x0110, "EOS");
    source.SetValue(0x0112, 3, 2, "\x06\x00");
    source.SetDouble(0, 1.5);

    LoggingProperties target;
    target.SetString(9, "old");
    target.Assign(&source);
    // Clearing the source afterwards shows that the target holds its own copies.
    source.Clear();

    // Assign releases the target's old records first.
    EXPECT_EQ(target.Freed, (std::vector<std::string>{"9=old"}));
    ASSERT_EQ(Ids(target), (std::vector<uint32_t>{0x0110, 0x0112, 0}));
    EXPECT_EQ(target.Items(1)->Type, 3u);
    EXPECT_EQ(std::memcmp(target.Items(1)->Value(), "\x06\x00", 2), 0);
    EXPECT_EQ(target.GetValue(2), Value(1.5));
}

TEST(KelCustomProperties, AssignFromNothingEmptiesAndFromItselfKeeps) {
    TKelCustomProperties bag;
    bag.SetInteger(1, 1);
    bag.SetString(2, "two");

    // Assigning from itself keeps the records; assigning from nullptr empties the bag.
    bag.Assign(&bag);
    EXPECT_EQ(Ids(bag), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(bag.GetValue(1), Value(std::string("two")));

    bag.Assign(nullptr);
    EXPECT_EQ(bag.Count(), 0);
}

TEST(KelCustomProperties, RefusesSizesItCannotRecord) {
    TKelCustomProperties bag;
    bag.SetInteger(1, 11);
    const char byte = 0;

    // Each refused call returns false and leaves existing records untouched, record 1 included; a
    // zero size with null data is accepted.
    EXPECT_FALSE(bag.SetValue(1, 7, TKelPropertyRecord::MaxSize + 1, &byte));
    EXPECT_FALSE(bag.SetValue(2, 7, SIZE_MAX, &byte));
    EXPECT_FALSE(bag.SetValue(3, 7, 1, nullptr));

    EXPECT_EQ(Ids(bag), (std::vector<uint32_t>{1}));
    EXPECT_EQ(bag.GetValue(0), Value(11));
    EXPECT_TRUE(bag.SetValue(4, 7, 0, nullptr));
}

} // namespace
