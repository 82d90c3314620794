/*
 * Tests the SDF reader against hand-written bytes, against files built with the writer, and
 * against files cut or damaged at every point. WriteSample and SampleFile build one fixed tree,
 * and Flatten turns any parsed tree into a list of entries sorted by data position, so two parses
 * can be compared by value. Navigation tests enter nodes with FindNode or FindGuidNode, read
 * values at the current node, and return with LeaveNode. A read at an id that holds another kind
 * of value returns true and leaves the output as it was. Damage tests require every entry whose
 * data ends before the first damaged byte to parse exactly as in the intact file.
 */
#include "core/KelSDFReader.h"
#include "core/KelFileStream.h"
#include "core/KelMemoryStream.h"
#include "core/KelSDFWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// GuidA and GuidB differ only in their last byte, so a lookup that tells them apart has to compare
// the whole GUID.
constexpr TGuid GuidA{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr TGuid GuidB{0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 9}};

// {7AF6D7FF-618B-41D9-882E-419D500DF28B}
constexpr TGuid MainWindowGuid{
    0x7AF6D7FF, 0x618B, 0x41D9, {0x88, 0x2E, 0x41, 0x9D, 0x50, 0x0D, 0xF2, 0x8B}};

// When closeNodes is false, the two EndNode calls for GUID A and for node 2 are skipped. Integer 5
// and node 2 then end up inside the still-open GUID A node instead of at top level. The EndNode
// after the boolean closes node 4 in both cases.
void WriteSample(TKelSDFWriter& w, bool closeNodes) {
    Bytes block(44);
    // Fills the block with 100, 101, ... 143, so the three-byte buffer under node 2 reads back as
    // 100, 101, 102.
    std::iota(block.begin(), block.end(), uint8_t{100});
    w.WriteGuidNode(1, GuidB);
    w.WriteInteger(1, 20);
    w.EndNode();
    w.WriteGuidNode(1, GuidA);
    w.WriteInteger(1, 10);
    w.WriteWideString(2, u"Gr\u00FC\u00DFe");
    w.WriteBuffer(3, block.data(), block.size());
    w.WriteIntegerNode(4, 99);
    w.WriteBoolean(1, true);
    w.EndNode();
    w.WriteInteger(5, 55);
    if (closeNodes)
        w.EndNode();
    w.WriteIntegerNode(2, -5);
    w.WriteBuffer(1, block.data(), 3);
    if (closeNodes)
        w.EndNode();
}

// Sections: GUID B {1: 20}; GUID A {1: 10, 2: text, 3: 44 bytes,
// node 4 (99) {1: true}, 5: 55}; integer node 2 (-5) {1: 3 bytes}.
Bytes SampleFile(bool closeNodes = true) {
    // The writer borrows the memory stream, and Bytes returns everything it wrote.
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    WriteSample(writer, closeNodes);
    return stream.Bytes();
}

// One parsed entry, with the data position of its parent node (none at top).
struct TEntry {
    // IsNode tells nodes from plain elements, because both are flattened into one list.
    bool IsNode;
    // Size is the entry's own declared data length. For a node this is its value, so End marks
    // where that value stops.
    uint32_t Id, Type, Size;
    uint64_t DataPosition;
    // Holds the parent node's data position, which identifies the parent; it is empty for
    // top-level entries.
    std::optional<uint64_t> ParentPosition;
    uint64_t End() const { return DataPosition + Size; }
    // The defaulted equality compares every field, parent included, so an entry that moves to
    // another parent no longer compares equal.
    bool operator==(const TEntry&) const = default;
};

// Every entry of the tree in file order.
std::vector<TEntry> Flatten(const TKelSDFItems& top) {
    std::vector<TEntry> entries;
    // An explicit stack of item lists paired with their parent's position; the visit order does
    // not matter because of the sort below.
    std::vector<std::pair<const TKelSDFItems*, std::optional<uint64_t>>> pending{{&top, {}}};
    while (!pending.empty()) {
        const auto [items, parent] = pending.back();
        pending.pop_back();
        for (const TKelSDFElement& e : items->Elements)
            entries.push_back({false, e.Id, e.Type, e.Size, e.DataPosition, parent});
        for (const auto& node : items->Nodes) {
            entries.push_back({true, node->Id, node->Type, node->Size, node->DataPosition, parent});
            pending.emplace_back(&node->Items, node->DataPosition);
        }
    }
    // The stack visits child lists last in, first out, so sorting by data position puts the
    // entries back in file order.
    std::sort(entries.begin(), entries.end(),
              [](const TEntry& a, const TEntry& b) { return a.DataPosition < b.DataPosition; });
    return entries;
}

// Keeps entries whose data ends at or before offset. An entry at position 20 with size 4 ends at
// 24: it is kept for offset 24 but not for 23.
std::vector<TEntry> EntriesEndingBy(const std::vector<TEntry>& entries, uint64_t offset) {
    std::vector<TEntry> kept;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept),
                 [offset](const TEntry& e) { return e.End() <= offset; });
    return kept;
}

// These bytes are the ones the writer test expects for the same section, except that the 44-byte
// block is filled with 0x33 here.
TEST(KelSDFReader, ReadsTheMainWindowSection) {
    Bytes file{0xD5, 0x01, 0x0D, 0x10, 0xFF, 0xD7, 0xF6, 0x7A, 0x8B, 0x61, 0xD9, 0x41,
               0x88, 0x2E, 0x41, 0x9D, 0x50, 0x0D, 0xF2, 0x8B, 0x55, 0x02, 0x0E, 0x2C};
    file.insert(file.end(), 44, 0x33);
    file.insert(file.end(), {0x55, 0x01, 0x05, 0x04, 0x09, 0x04, 0x00, 0x00, 0x00});
    TKelMemoryStream stream(file);
    TKelSDFReader reader(stream);

    ASSERT_TRUE(reader.FindGuidNode(1, MainWindowGuid));
    std::array<uint8_t, 44> placement{};
    // Asking for 40 bytes fails because the block declares 44; only the exact size succeeds.
    EXPECT_FALSE(reader.ReadBuffer(2, placement.data(), 40));
    EXPECT_TRUE(reader.ReadBuffer(2, placement.data(), 44));
    EXPECT_TRUE(
        std::all_of(placement.begin(), placement.end(), [](uint8_t b) { return b == 0x33; }));
    int32_t language = 0;
    EXPECT_TRUE(reader.ReadInteger(1, language));
    EXPECT_EQ(language, 1033);
    int32_t untouched = 7;
    // Id 2 holds a block, so the read reports that the id is present but leaves the integer
    // untouched.
    EXPECT_TRUE(reader.ReadInteger(2, untouched)) << "present, though no integer";
    EXPECT_EQ(untouched, 7);
    // Leaving the only open node returns to the top level, where CurrentNode is null.
    reader.LeaveNode();
    EXPECT_EQ(reader.CurrentNode(), nullptr);
}

TEST(KelSDFReader, NavigatesNodesAndReadsTheirOwnValues) {
    TKelMemoryStream stream(SampleFile());
    TKelSDFReader reader(stream);
    int32_t value = 0;

    EXPECT_EQ(reader.FindElement(0), nullptr) << "the top level has no value";
    EXPECT_FALSE(reader.ReadInteger(1, value)) << "top level holds only nodes";
    // LeaveNode at the top level changes nothing; CurrentNode stays null.
    reader.LeaveNode();
    EXPECT_EQ(reader.CurrentNode(), nullptr);

    // Both top-level GUID nodes use id 1, so FindNode lands on GUID B, the first of them, whose
    // integer is 20.
    ASSERT_TRUE(reader.FindNode(1));
    EXPECT_TRUE(reader.ReadInteger(1, value));
    EXPECT_EQ(value, 20) << "FindNode takes the first node with the id";
    reader.LeaveNode();

    ASSERT_TRUE(reader.FindGuidNode(1, GuidA));
    EXPECT_FALSE(reader.FindNode(2)) << "node 2 is at top level only";
    ASSERT_TRUE(reader.FindNode(4));
    // Id 0 reads the node's own value, which is the 99 passed to WriteIntegerNode.
    EXPECT_TRUE(reader.ReadInteger(0, value));
    EXPECT_EQ(value, 99);
    bool flag = false;
    EXPECT_TRUE(reader.ReadBoolean(1, flag));
    EXPECT_TRUE(flag);
    reader.LeaveNode();
    EXPECT_TRUE(reader.ReadInteger(5, value));
    EXPECT_EQ(value, 55) << "entries after a closed child belong to the parent again";
    reader.LeaveNode();

    // Back at the top level, FindNode(2) finds the integer node that was written after GUID A was
    // closed.
    ASSERT_TRUE(reader.FindNode(2));
    EXPECT_TRUE(reader.ReadInteger(0, value));
    EXPECT_EQ(value, -5);
    std::array<uint8_t, 3> bytes{};
    EXPECT_TRUE(reader.ReadBuffer(1, bytes.data(), 3));
    EXPECT_EQ(bytes, (std::array<uint8_t, 3>{100, 101, 102}));
}

TEST(KelSDFReader, FindGuidNodeEntersTheMatchingGuidWhereverItStands) {
    // Node 1 holding 15 bytes of GUID A, node 1 with an integer equal to A's
    // first field, then B, then A.
    TKelMemoryStream stream;
    // The first node holds only 15 of GUID A's 16 bytes and is closed by the zero byte written
    // after them, so matching on a prefix would wrongly enter it.
    const std::array<uint8_t, 4> shortHead{0xD5, 0x01, 0x0D, 0x0F};
    stream.Write(shortHead.data(), shortHead.size());
    stream.Write(GuidA.Bytes().data(), 15);
    const uint8_t end = 0;
    stream.Write(&end, 1);
    TKelSDFWriter writer(stream);
    // Its value equals GUID A's first field, so a comparison of that field alone would also match
    // here.
    writer.WriteIntegerNode(1, 0x11223344);
    writer.EndNode();
    writer.WriteGuidNode(1, GuidB);
    writer.WriteInteger(1, 2);
    writer.EndNode();
    writer.WriteGuidNode(1, GuidA);
    writer.WriteInteger(1, 1);
    writer.EndNode();
    TKelSDFReader reader(stream);

    int32_t value = 0;
    // GUID A stands last, so the search has to pass over both decoys and over B.
    ASSERT_TRUE(reader.FindGuidNode(1, GuidA));
    EXPECT_TRUE(reader.ReadInteger(1, value));
    EXPECT_EQ(value, 1);
    reader.LeaveNode();
    ASSERT_TRUE(reader.FindGuidNode(1, GuidB));
    EXPECT_TRUE(reader.ReadInteger(1, value));
    EXPECT_EQ(value, 2);
    reader.LeaveNode();
    EXPECT_FALSE(reader.FindGuidNode(2, GuidA)) << "id must match too";
    EXPECT_FALSE(reader.FindGuidNode(1, MainWindowGuid));
    EXPECT_EQ(reader.CurrentNode(), nullptr);
}

// Each file holds one element with id 1. An expected 7 means the read returned true but kept the
// starting value, because the size does not fit the type or the type holds no integer.
TEST(KelSDFReader, IntegersByTypeAndSize) {
    const struct {
        const char* Name;
        Bytes File;
        int32_t Expected; // 7 is the value before the read
    } cases[] = {
        {"signed 8-bit", {0x55, 0x01, 0x01, 0x01, 0xFF}, -1},
        {"unsigned 8-bit", {0x55, 0x01, 0x02, 0x01, 0xFF}, 255},
        {"signed 16-bit", {0x55, 0x01, 0x03, 0x02, 0xFE, 0xFF}, -2},
        {"unsigned 16-bit", {0x55, 0x01, 0x04, 0x02, 0xFE, 0xFF}, 65534},
        {"signed 32-bit", {0x55, 0x01, 0x05, 0x04, 0xFE, 0xFF, 0xFF, 0x7F}, 0x7FFFFFFE},
        {"32-bit type with 2 bytes", {0x55, 0x01, 0x05, 0x02, 0x01, 0x00}, 7},
        {"8-bit type with 2 bytes", {0x55, 0x01, 0x01, 0x02, 0x01, 0x00}, 7},
        {"16-bit type with 4 bytes", {0x55, 0x01, 0x03, 0x04, 1, 0, 0, 0}, 7},
        {"text", {0x55, 0x01, 0x0C, 0x02, 0x41, 0x00}, 7},
        {"unknown type 7", {0x55, 0x01, 0x07, 0x04, 1, 0, 0, 0}, 7},
        {"cut short reads as far as it goes", {0x55, 0x01, 0x05, 0x04, 0x34, 0x12}, 0x1234},
    };
    // The truncated case declares four bytes but carries two, and expects the value formed from
    // the two bytes that are present.
    for (const auto& c : cases) {
        TKelMemoryStream stream(c.File);
        TKelSDFReader reader(stream);
        int32_t value = 7;
        EXPECT_TRUE(reader.ReadInteger(1, value)) << c.Name;
        EXPECT_EQ(value, c.Expected) << c.Name;
        // Id 2 is absent in every case, so this read reports false.
        EXPECT_FALSE(reader.ReadInteger(2, value)) << c.Name;
    }
}

TEST(KelSDFReader, BooleanFollowsTheInteger) {
    // id 1: 8-bit 2; id 2: 16-bit 0; id 3: a one-byte block (no integer).
    TKelMemoryStream stream({0x55, 0x01, 0x01, 0x01, 0x02, 0x55, 0x02, 0x03, 0x02, 0x00, 0x00, 0x55,
                             0x03, 0x0E, 0x01, 0x01});
    TKelSDFReader reader(stream);
    bool flag = false;
    // An integer of 2 reads as true, and a 16-bit zero then reads as false.
    EXPECT_TRUE(reader.ReadBoolean(1, flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(reader.ReadBoolean(2, flag));
    EXPECT_FALSE(flag);
    flag = true;
    // The block at id 3 counts as present but sets nothing.
    EXPECT_TRUE(reader.ReadBoolean(3, flag));
    EXPECT_TRUE(flag) << "unchanged";
    EXPECT_FALSE(reader.ReadBoolean(4, flag));
}

TEST(KelSDFReader, WideStrings) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    writer.WriteWideString(1, u"");
    // The emoji lies outside the 16-bit range. It is stored as a surrogate pair and must come back
    // as the same two code units.
    writer.WriteWideString(2, u"Gr\u00FC\u00DFe \U0001F4F7");
    writer.WriteInteger(3, 1);
    TKelSDFReader reader(stream);

    std::u16string text = u"old";
    EXPECT_TRUE(reader.ReadWideString(1, text));
    EXPECT_EQ(text, u"");
    EXPECT_TRUE(reader.ReadWideString(2, text));
    EXPECT_EQ(text, u"Gr\u00FC\u00DFe \U0001F4F7");
    text = u"old";
    // Id 3 holds an integer: the read reports the id present but keeps the earlier "old".
    EXPECT_TRUE(reader.ReadWideString(3, text));
    EXPECT_EQ(text, u"old") << "an integer does not replace the text";
    EXPECT_FALSE(reader.ReadWideString(4, text));

    // An odd size reads whole code units only.
    TKelMemoryStream odd({0x55, 0x01, 0x0C, 0x03, 0x41, 0x00, 0x42});
    TKelSDFReader oddReader(odd);
    EXPECT_TRUE(oddReader.ReadWideString(1, text));
    EXPECT_EQ(text, u"A");
}

TEST(KelSDFReader, BufferNeedsTheExactSizeWhateverTheType) {
    // id 1: 32-bit integer 0x04030201.
    TKelMemoryStream stream({0x55, 0x01, 0x05, 0x04, 0x01, 0x02, 0x03, 0x04});
    TKelSDFReader reader(stream);
    std::array<uint8_t, 5> bytes{};
    // Sizes 3 and 5 both fail because the element declares 4. The array stays all zero, so a
    // failed read writes nothing.
    EXPECT_FALSE(reader.ReadBuffer(1, bytes.data(), 3));
    EXPECT_FALSE(reader.ReadBuffer(1, bytes.data(), 5));
    EXPECT_EQ(bytes, (std::array<uint8_t, 5>{}));
    // The exact size fills only the first four bytes; the fifth stays 0.
    EXPECT_TRUE(reader.ReadBuffer(1, bytes.data(), 4));
    EXPECT_EQ(bytes, (std::array<uint8_t, 5>{1, 2, 3, 4, 0}));
    EXPECT_FALSE(reader.ReadBuffer(2, bytes.data(), 4));
}

TEST(KelSDFReader, EntryKindsAndEnds) {
    const struct {
        const char* Name;
        Bytes File;
        std::vector<uint32_t> TopElementIds;
        size_t TopNodes;
    } cases[] = {
        {"end at top level stops parsing",
         {0x55, 0x01, 0x05, 0x04, 1, 0, 0, 0, 0x00, 0x55, 0x02, 0x05, 0x04, 2, 0, 0, 0},
         {1},
         0},
        {"kind 2 is a node too", {0x90, 0x01, 0x00, 0x50, 0x02}, {2}, 1},
        {"unknown type skipped by its size",
         {0x55, 0x01, 0x07, 0x03, 9, 9, 9, 0x55, 0x02, 0x05, 0x04, 2, 0, 0, 0},
         {1, 2},
         0},
        {"cut inside the fields",
         {0x55, 0x01, 0x05, 0x04, 1, 0, 0, 0, 0x57, 0x02, 0x05, 0xFF},
         {1},
         0},
        {"empty", {}, {}, 0},
    };
    for (const auto& c : cases) {
        TKelMemoryStream stream(c.File);
        TKelSDFReader reader(stream);
        std::vector<uint32_t> ids;
        // Collects only the ids of top-level elements. Nodes are counted apart, since the kind 2
        // case must land among the nodes.
        for (const TKelSDFElement& e : reader.Items().Elements)
            ids.push_back(e.Id);
        EXPECT_EQ(ids, c.TopElementIds) << c.Name;
        EXPECT_EQ(reader.Items().Nodes.size(), c.TopNodes) << c.Name;
    }
}

TEST(KelSDFReader, ParsesFromTheStartOfABorrowedStream) {
    TKelMemoryStream stream;
    TKelSDFWriter writer(stream);
    writer.WriteInteger(1, 5);
    // The writer leaves the stream at its end, 8 bytes in. The reader still has to parse from
    // offset 0 to find the integer.
    ASSERT_EQ(stream.Position(), 8u);
    TKelSDFReader reader(stream);
    int32_t value = 0;
    EXPECT_TRUE(reader.ReadInteger(1, value));
    EXPECT_EQ(value, 5);
}

TEST(KelSDFReader, WithoutAStreamFindsNothing) {
    // With no stream the tree is empty, so every lookup and every read fails.
    TKelSDFReader reader(nullptr);
    int32_t value = 0;
    EXPECT_FALSE(reader.FindNode(1));
    EXPECT_FALSE(reader.ReadInteger(1, value));
    EXPECT_TRUE(reader.Items().Elements.empty());
}

TEST(KelSDFReader, FileRoundTrip) {
    // The process id keeps test runs happening at the same time from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("verlome-sdf-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "verlome.cfg").string();
    {
        // The writer takes ownership of the file stream. Both are destroyed when this block ends,
        // before the file is reopened for reading.
        auto file = std::make_unique<TKelFileStream>(path, TKelFileMode::Create);
        ASSERT_TRUE(file->IsOpen());
        TKelSDFWriter writer(std::move(file));
        WriteSample(writer, true);
        EXPECT_TRUE(writer.Good());
    }
    auto file = std::make_unique<TKelFileStream>(path, TKelFileMode::OpenRead);
    ASSERT_TRUE(file->IsOpen());
    TKelSDFReader reader(std::move(file));
    // The parse of the file must equal, entry for entry, a parse of the same sample held in
    // memory.
    EXPECT_EQ(Flatten(reader.Items()), [] {
        TKelMemoryStream memory(SampleFile());
        return Flatten(TKelSDFReader(memory).Items());
    }());
    ASSERT_TRUE(reader.FindGuidNode(1, GuidA));
    std::u16string text;
    EXPECT_TRUE(reader.ReadWideString(2, text));
    EXPECT_EQ(text, u"Gr\u00FC\u00DFe");
    // This removal runs only if every ASSERT above passed, since a failing ASSERT returns from the
    // test early.
    std::filesystem::remove_all(folder);
}

TEST(KelSDFReader, UnclosedNodesLeaveTheTopLevelCurrent) {
    TKelMemoryStream stream(SampleFile(false));
    TKelSDFReader reader(stream);
    EXPECT_EQ(reader.CurrentNode(), nullptr);
    // GUID A is entered and left again. Node 2 is then missing at the top level because it was
    // written inside GUID A.
    EXPECT_TRUE(reader.FindGuidNode(1, GuidA));
    reader.LeaveNode();
    EXPECT_FALSE(reader.FindNode(2)) << "node 2 was written inside the unclosed GUID A node";
}

TEST(KelSDFReader, EveryTruncationKeepsTheCompleteEntries) {
    const Bytes file = SampleFile();
    TKelMemoryStream whole(file);
    const std::vector<TEntry> all = Flatten(TKelSDFReader(whole).Items());
    // The eleven entries are GUID B and its integer; GUID A with its integer, text, block, node 4,
    // node 4's boolean and integer 5; then node 2 and its three-byte buffer.
    ASSERT_EQ(all.size(), 11u);

    // Tries every prefix length, from an empty stream up to the whole file.
    for (size_t cut = 0; cut <= file.size(); ++cut) {
        TKelMemoryStream stream(Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
        TKelSDFReader reader(stream);
        const std::vector<TEntry> got = Flatten(reader.Items());
        const std::vector<TEntry> complete = EntriesEndingBy(all, cut);
        // The complete entries, and at most the one whose data the cut splits.
        ASSERT_GE(got.size(), complete.size()) << "cut " << cut;
        ASSERT_LE(got.size(), complete.size() + 1) << "cut " << cut;
        // The parsed list must be a prefix of the full one. An entry whose data the cut splits may
        // appear only as the next entry, still carrying its declared size.
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << "cut " << cut;
        EXPECT_EQ(reader.CurrentNode(), nullptr);
        // Once GUID B's 16-byte value is fully present, the node must be findable by its GUID.
        if (all[0].End() <= cut) {
            EXPECT_TRUE(reader.FindGuidNode(1, GuidB)) << "cut " << cut;
        }
    }
}

TEST(KelSDFReader, DataBeyondTheEndReadsWhatIsThere) {
    // A 44-byte block of which 4 bytes exist.
    TKelMemoryStream stream({0x55, 0x02, 0x0E, 0x2C, 1, 2, 3, 4});
    TKelSDFReader reader(stream);
    std::array<uint8_t, 45> bytes;
    bytes.fill(0xEE);
    // The requested size matches the declared one, so the read succeeds. It copies the 4 bytes
    // that exist, and bytes[4] onward keep 0xEE.
    EXPECT_TRUE(reader.ReadBuffer(2, bytes.data(), 44));
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(bytes[4], 0xEE);
    EXPECT_EQ(bytes[44], 0xEE);
}

TEST(KelSDFReader, HugeDeclaredSizesInATinyFile) {
    // A text element declaring 4 GiB - 1 bytes, 23 of which follow (30 bytes).
    Bytes file{0x57, 0x01, 0x0C, 0xFF, 0xFF, 0xFF, 0xFF};
    for (int i = 0; i < 11; ++i)
        file.insert(file.end(), {static_cast<uint8_t>('a' + i), 0x00});
    file.push_back('z');
    // 7 header bytes, plus 11 two-byte characters, plus the stray 'z' make 30.
    ASSERT_EQ(file.size(), 30u);
    TKelMemoryStream stream(file);
    TKelSDFReader reader(stream);
    std::u16string text;
    EXPECT_TRUE(reader.ReadWideString(1, text));
    // Eleven whole code units are present; the lone 'z' cannot complete a twelfth.
    EXPECT_EQ(text, u"abcdefghijk");
    std::array<uint8_t, 16> bytes{};
    // A 16-byte request does not match the declared size, so the read fails.
    EXPECT_FALSE(reader.ReadBuffer(1, bytes.data(), bytes.size()));

    // A node declaring 4 GiB of value: nothing after it can be reached.
    TKelMemoryStream nodeStream(
        {0xD7, 0x01, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x01, 0x05, 0x04, 1, 0, 0, 0});
    TKelSDFReader nodeReader(nodeStream);
    // Only 8 bytes follow a node value declared as 4 GiB, so no GUID search matches. FindNode by
    // id still enters the node, and it has no children.
    EXPECT_FALSE(nodeReader.FindGuidNode(1, GuidA));
    ASSERT_TRUE(nodeReader.FindNode(1));
    EXPECT_TRUE(nodeReader.Items().Nodes[0]->Items.Elements.empty());
}

TEST(KelSDFReader, DeepNestingIsFreedWithoutRecursion) {
    // Every 0xC0 byte opens a node with id, type and size 0.
    const size_t depth = 300'000;
    // 300,000 bytes of 0xC0 and no end bytes give a chain in which each node is the only child of
    // the one before.
    TKelMemoryStream stream(Bytes(depth, 0xC0));
    auto reader = std::make_unique<TKelSDFReader>(stream);
    size_t count = 0;
    // Follows the first child downward; the count equals the depth only if every level was parsed.
    for (const TKelSDFItems* items = &reader->Items(); !items->Nodes.empty();
         items = &items->Nodes.front()->Items)
        ++count;
    EXPECT_EQ(count, depth);
    // Destroys the 300,000-level tree here, so a stack overflow during destruction would end this
    // test.
    reader.reset();
}

// Reads everything a component might ask for at the current level; the
// caller's buffers must come back intact around what was asked.
void Probe(TKelSDFReader& reader, size_t fileSize) {
    // Ids 0 to 5 cover the node's own value at 0 and every id the sample uses.
    for (uint32_t id = 0; id <= 5; ++id) {
        int32_t value = 0;
        bool flag = false;
        reader.ReadInteger(id, value);
        reader.ReadBoolean(id, flag);
        std::u16string text;
        if (reader.ReadWideString(id, text)) {
            // Each code unit takes two bytes of file, so the text can be at most half as long as
            // the file.
            EXPECT_LE(text.size() * 2, fileSize);
        }
        // The read puts 44 bytes at offset 1 of 46, which leaves one guard byte on each side that
        // no read may touch.
        std::array<uint8_t, 46> guarded;
        guarded.fill(0xEE);
        reader.ReadBuffer(id, guarded.data() + 1, 44);
        EXPECT_EQ(guarded.front(), 0xEE);
        EXPECT_EQ(guarded.back(), 0xEE);
    }
}

TEST(KelSDFReader, RandomDamageKeepsWhatPrecedesIt) {
    const Bytes file = SampleFile();
    TKelMemoryStream whole(file);
    const std::vector<TEntry> all = Flatten(TKelSDFReader(whole).Items());

    // A fixed seed makes every round repeatable.
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round) {
        Bytes damaged = file;
        size_t firstChange = damaged.size();
        // Each round makes one to four changes.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) {
            const size_t at = random() % (damaged.size() + 1);
            const uint8_t byte = static_cast<uint8_t>(random());
            // Values 0 and 1 cut the file or insert a byte; the other two of the four values
            // overwrite, so overwrites happen half the time.
            switch (random() % 4) {
            case 0:
                damaged.resize(at);
                break;
            case 1:
                damaged.insert(damaged.begin() + static_cast<long>(at), byte);
                break;
            default:
                // An overwrite aimed at the end position has no byte to replace and is skipped.
                if (at < damaged.size())
                    damaged[at] = byte;
                break;
            }
            // Keeps the lowest position any change touched; the bytes before it are unchanged.
            firstChange = std::min(firstChange, at);
        }

        TKelMemoryStream stream(damaged);
        TKelSDFReader reader(stream);
        const std::vector<TEntry> got = Flatten(reader.Items());
        // Every parsed entry needs at least one byte of file, so there can be no more entries than
        // bytes.
        ASSERT_LE(got.size(), damaged.size()) << "round " << round;
        // Entries that end before the first change must parse exactly as they do in the intact
        // file.
        ASSERT_EQ(EntriesEndingBy(got, firstChange), EntriesEndingBy(all, firstChange))
            << "round " << round;

        Probe(reader, damaged.size());
        // Probes the top level, then GUID A and node 4 when the damage left them findable.
        if (reader.FindGuidNode(1, GuidA)) {
            Probe(reader, damaged.size());
            if (reader.FindNode(4))
                Probe(reader, damaged.size());
        }
    }
}

} // namespace
