/*
 * Tests a property bag, keyed by numeric id, that holds typed values and shared objects. A held
 * object is released exactly once, whichever way its record goes. Only records stored through
 * SetInterface give back an object, and Assign shares objects with the copy. An object released by
 * Clear may write into the same bag.
 */
#include "core/KelProperties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

// Counts its own destruction, so a second release would show.
struct Counted {
    explicit Counted(int* released) : Released(released) {}
    ~Counted() { ++*Released; }
    int* Released;
};

TEST(KelProperties, HeldObjectIsReleasedExactlyOnce) {
    const struct {
        const char* Name;
        // Each Drop ends record 7 in a different way while the bag also holds record 1.
        std::function<void(std::unique_ptr<TKelProperties>&)> Drop;
    } cases[] = {
        {"overwritten by a value", [](auto& bag) { bag->SetInteger(7, 1); }},
        {"overwritten by an object", [](auto& bag) { bag->SetInterface(7, nullptr); }},
        {"removed", [](auto& bag) { bag->Remove(7); }},
        {"cleared", [](auto& bag) { bag->Clear(); }},
        {"assigned over", [](auto& bag) { bag->Assign(nullptr); }},
        {"destroyed", [](auto& bag) { bag.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int released = 0;
        auto bag = std::make_unique<TKelProperties>();
        bag->SetInteger(1, 10);
        ASSERT_TRUE(bag->SetInterface(7, std::make_shared<Counted>(&released)));
        EXPECT_EQ(released, 0);

        c.Drop(bag);
        EXPECT_EQ(released, 1);
        // A later Clear must not release the object a second time.
        if (bag) {
            bag->Clear();
            EXPECT_EQ(released, 1);
        }
    }
}

TEST(KelProperties, InterfaceRecordGivesBackItsObjectOnly) {
    int released = 0;
    const auto object = std::make_shared<Counted>(&released);
    TKelProperties bag;
    bag.SetString(0, "name");
    bag.SetInterface(1, object);

    // GetValue gives an empty value for an object record, and GetInterface gives null for a string
    // record or an absent id. The bag holds one extra reference, hence a use count of 2.
    EXPECT_EQ(bag.Items(1)->Type, PT_INTERFACE);
    EXPECT_EQ(bag.GetInterface(1), object);
    EXPECT_EQ(bag.GetValue(1), TKelPropertyValue());
    EXPECT_EQ(bag.GetInterface(0), nullptr);
    EXPECT_EQ(bag.GetInterface(2), nullptr);
    EXPECT_EQ(object.use_count(), 2);
}

TEST(KelProperties, TypeSixteenBytesFromElsewhereAreNotAnObject) {
    // A 64-bit metadata value whose tag type happens to be 16.
    TKelProperties bag;
    const uint64_t fileBytes = 0xDEADBEEFDEADBEEF;
    // Bytes stored through SetValue with type PT_INTERFACE stay plain data. GetInterface returns
    // null for them, and overwriting then removing the record leaves the bag empty.
    ASSERT_TRUE(bag.SetValue(0x0201, PT_INTERFACE, sizeof fileBytes, &fileBytes));

    EXPECT_EQ(bag.GetInterface(0), nullptr);
    bag.SetValue(0x0201, PT_INTERFACE, sizeof fileBytes, &fileBytes);
    bag.Remove(0x0201);
    EXPECT_EQ(bag.Count(), 0);
}

TEST(KelProperties, AssignTakesAReferenceOfItsOwn) {
    int released = 0;
    TKelProperties source;
    source.SetInteger(0, 5);
    source.SetInterface(1, std::make_shared<Counted>(&released));
    source.SetString(2, "text");

    TKelProperties copy;
    copy.Assign(&source);
    TKelCustomProperties plain;
    // copy is a TKelProperties and plain a TKelCustomProperties; both copy the source.
    plain.Assign(&source);

    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.GetInterface(1), source.GetInterface(1));
    EXPECT_EQ(copy.GetValue(2), TKelPropertyValue(std::string("text")));
    // After the source and plain are cleared, copy still holds its own reference. Assigning copy
    // to itself keeps it as well, so only clearing copy releases the object.
    source.Clear();
    plain.Clear();
    EXPECT_EQ(released, 0);
    copy.Assign(&copy);
    EXPECT_EQ(released, 0);
    copy.Clear();
    EXPECT_EQ(released, 1);
}

// Releases an object whose destructor stores into the bag that held it.
struct StoresOnRelease {
    explicit StoresOnRelease(TKelProperties* bag) : Bag(bag) {}
    ~StoresOnRelease() { Bag->SetInteger(9, 99); }
    TKelProperties* Bag;
};

TEST(KelProperties, ReleasedObjectMayChangeTheBag) {
    TKelProperties bag;
    bag.SetInterface(1, std::make_shared<StoresOnRelease>(&bag));
    bag.SetInteger(2, 2);

    // Clearing releases the object, whose destructor stores record 9 into this bag. The bag ends
    // with exactly that record, so the new record survives the Clear that caused it.
    bag.Clear();

    ASSERT_EQ(bag.Count(), 1);
    EXPECT_EQ(bag.Items(0)->Id, 9u);
    EXPECT_EQ(bag.GetValue(0), TKelPropertyValue(99));
}

} // namespace
