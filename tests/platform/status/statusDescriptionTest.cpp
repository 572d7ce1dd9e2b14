// Generic status descriptions: kinds and values of entries, order, replacement, the raised clone.
#include "moss/tStatus2.h"
#include "scar/tGenericStatusDescription.h"
#include "scar/tGenericStatusDescriptionWithF64.h"
#include "statusEntryExpectations.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using tEntry = tStatusDescriptionEntry;

// One row of the setter table: the call to make on a fresh description and the entry it must
// leave. The number in the expected entry also serves as the key for the lookup.
struct tSetterCase
{
    const char* name;
    // Takes the F64 variant so that one function type can serve the f64 rows together with the
    // integer and list rows.
    std::function<void(tGenericStatusDescriptionWithF64&)> set;
    tEntry expected;
};

// The builders below fill the one value field that belongs to their value kind. That is enough,
// because expectSameEntry does not look at the other fields.
tEntry u32Usage(u32 number, u32 value)
{
    tEntry e = makeExpectedEntry(number, tEntry::kUsage, tEntry::kValueU32);
    e.u32Value = value;
    return e;
}

tEntry u64Usage(u32 number, u64 value)
{
    tEntry e = makeExpectedEntry(number, tEntry::kUsage, tEntry::kValueU64);
    e.u64Value = value;
    return e;
}

tEntry f64Usage(u32 number, f64 value)
{
    tEntry e = makeExpectedEntry(number, tEntry::kUsage, tEntry::kValueF64);
    e.f64Value = value;
    return e;
}

// An empty vector is a valid expectation: it stands for a list entry that exists but has no
// elements.
tEntry listUsage(u32 number, std::vector<u32> values)
{
    tEntry e = makeExpectedEntry(number, tEntry::kUsage, tEntry::kValueU32List);
    e.listValue = std::move(values);
    return e;
}

// Differs from the usage builders in the entry's kind, which is what a call to
// setAttributeAndCorrespondingValue must record.
tEntry i32Attribute(u32 number, i32 value)
{
    tEntry e = makeExpectedEntry(number, tEntry::kAttribute, tEntry::kValueI32);
    e.i32Value = value;
    return e;
}

tEntry u32Attribute(u32 number, u32 value)
{
    tEntry e = makeExpectedEntry(number, tEntry::kAttribute, tEntry::kValueU32);
    e.u32Value = value;
    return e;
}

// Shared source for the list setters. The count passed with it decides how much is taken: 2 gives
// {0, 1} and 1 gives {0}.
const u32 kAllowed[] = {0, 1};

std::vector<tSetterCase> setterCases()
{
    using D = tGenericStatusDescriptionWithF64;
    // The type of each argument selects the overload and with it the value kind, so the explicit
    // u32, u64 and i32 matter. The values sit where a wrong width would show: 0x1'0000'0001 cut to
    // 32 bits becomes 1, and 4000000000 does not fit an i32. A null list with count 0 is a
    // complete, empty list.
    return {
        {"U32Usage", [](D& d) { d.set(50, u32{16}); }, u32Usage(50, 16)},
        {"U32UsageMaximum", [](D& d) { d.set(52, u32{0xFFFFFFFFu}); }, u32Usage(52, 0xFFFFFFFFu)},
        {"U64UsageAbove32Bits", [](D& d) { d.set(190, u64{0x1'0000'0001}); },
         u64Usage(190, 0x1'0000'0001)},
        {"U64UsageMaximum", [](D& d) { d.set(191, std::numeric_limits<u64>::max()); },
         u64Usage(191, std::numeric_limits<u64>::max())},
        {"F64Usage", [](D& d) { d.set(37, -10.25); }, f64Usage(37, -10.25)},
        {"F64UsageInfinity", [](D& d) { d.set(38, std::numeric_limits<f64>::infinity()); },
         f64Usage(38, std::numeric_limits<f64>::infinity())},
        {"ListUsage", [](D& d) { d.set(197, kAllowed, 2); }, listUsage(197, {0, 1})},
        {"EmptyListUsage", [](D& d) { d.set(197, nullptr, 0); }, listUsage(197, {})},
        {"I32AttributeNegative", [](D& d) { d.setAttributeAndCorrespondingValue(6411, i32{-3}); },
         i32Attribute(6411, -3)},
        {"I32AttributeMinimum",
         [](D& d) { d.setAttributeAndCorrespondingValue(6413, std::numeric_limits<i32>::min()); },
         i32Attribute(6413, std::numeric_limits<i32>::min())},
        {"U32Attribute", [](D& d) { d.setAttributeAndCorrespondingValue(6253, u32{4000000000u}); },
         u32Attribute(6253, 4000000000u)},
    };
}

class tDescriptionSetter : public ::testing::TestWithParam<tSetterCase>
{
};

TEST_P(tDescriptionSetter, EntryIsFoundByNumberWithItsKindAndValue)
{
    const tSetterCase& c = GetParam();
    tGenericStatusDescriptionWithF64 description;
    c.set(description);
    EXPECT_TRUE(description.isComplete());
    ASSERT_EQ(description.getEntryCount(), 1u);
    expectSameEntry(description.findEntry(c.expected.number), c.expected);
    // Lookup by index and by number must lead to the same stored object, not to two equal ones.
    EXPECT_EQ(description.getEntry(0), description.findEntry(c.expected.number));
}

// The description is destroyed before the status is read, so the entry can be found only if raise
// made a copy. A copied status must then give the same entry.
TEST_P(tDescriptionSetter, RaisedStatusKeepsItsOwnCopy)
{
    const tSetterCase& c = GetParam();
    tStatus2 status;
    {
        auto description = std::make_unique<tGenericStatusDescriptionWithF64>();
        c.set(*description);
        // The negative code on a fresh status makes this raise take effect, so its description is
        // recorded.
        status.raise(-200561, "tarnu", __FILE__, __LINE__, description.get());
        EXPECT_NE(status.getDescription(), description.get());
    }
    expectSameEntry(status.findEntry(c.expected.number), c.expected);
    tStatus2 copy(status);
    expectSameEntry(copy.findEntry(c.expected.number), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, tDescriptionSetter, ::testing::ValuesIn(setterCases()),
                         [](const ::testing::TestParamInfo<tSetterCase>& param) {
                             // The row's name becomes part of the test name, so it must be unique
                             // and use letters, digits or underscores, as GoogleTest demands.
                             return std::string(param.param.name);
                         });

// Usages and attributes share one sequence. The numbers are set out of numeric order, since sorted
// storage would give 51, 52, 199, 6410 and fail.
TEST(tDescriptionEntries, KeepTheOrderOfFirstSetting)
{
    tGenericStatusDescription description;
    description.set(199, u32{32});
    description.set(52, u32{4});
    description.setAttributeAndCorrespondingValue(6410, i32{10425});
    description.set(51, u32{3});

    const u32 expected[] = {199, 52, 6410, 51};
    ASSERT_EQ(description.getEntryCount(), 4u);
    for (u32 i = 0; i < 4; ++i) {
        // Stops the test before the next line would dereference a null entry.
        ASSERT_NE(description.getEntry(i), nullptr);
        EXPECT_EQ(description.getEntry(i)->number, expected[i]) << "index " << i;
    }
    // An index equal to the count and a number never set both give null, so callers can probe
    // without checking first.
    EXPECT_EQ(description.getEntry(4), nullptr);
    EXPECT_EQ(description.findEntry(50), nullptr);
}

// Seven calls on three numbers must leave three entries at their first indexes. Number 50 goes
// from u32 usage to i32 attribute to list {0}, and the last call decides kind and value.
TEST(tDescriptionEntries, SettingANumberAgainReplacesKindAndValueInPlace)
{
    tGenericStatusDescriptionWithF64 description;
    description.set(50, u32{1});
    description.set(51, kAllowed, 2);
    description.set(52, u32{3});

    description.set(51, u32{7});                                // list -> scalar
    description.setAttributeAndCorrespondingValue(50, i32{-1}); // usage -> attribute
    description.set(52, 2.5);
    description.set(50, kAllowed, 1); // attribute -> list

    EXPECT_TRUE(description.isComplete());
    ASSERT_EQ(description.getEntryCount(), 3u);
    expectSameEntry(description.getEntry(0), listUsage(50, {0}));
    expectSameEntry(description.getEntry(1), u32Usage(51, 7));
    // expectSameEntry compares just the u32 here, so the old list needs its own check to show that
    // it was dropped.
    EXPECT_TRUE(description.getEntry(1)->listValue.empty());
    expectSameEntry(description.getEntry(2), f64Usage(52, 2.5));
}

// A null pointer with a nonzero count cannot be read as a list. It removes the entry 197 already
// had, adds none for 195 and marks the description incomplete, while the unrelated 198 stays.
TEST(tDescriptionEntries, NullListWithACountRecordsNothingAndIsIncomplete)
{
    tGenericStatusDescription description;
    description.set(198, u32{2});
    description.set(197, kAllowed, 2);
    description.set(197, nullptr, 2); // replaces: the old list must not remain as if current
    description.set(195, nullptr, 1);

    EXPECT_FALSE(description.isComplete());
    ASSERT_EQ(description.getEntryCount(), 1u);
    expectSameEntry(description.findEntry(198), u32Usage(198, 2));
    EXPECT_EQ(description.findEntry(197), nullptr);
    EXPECT_EQ(description.findEntry(195), nullptr);
}

TEST(tDescriptionClone, CopiesEveryEntryAndTheCompleteness)
{
    tGenericStatusDescriptionWithF64 description;
    description.set(37, 1.5);
    description.set(197, kAllowed, 2);
    // Records no entry but makes the description incomplete, so the clone has that flag to carry
    // over; hence two entries are expected below, not three.
    description.set(195, nullptr, 1);

    // The caller owns the clone, and the smart pointer releases it through the interface type.
    std::unique_ptr<iStatusDescription> clone(description.cloneDescription());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->getEntryCount(), 2u);
    expectSameEntry(clone->getEntry(0), f64Usage(37, 1.5));
    expectSameEntry(clone->getEntry(1), listUsage(197, {0, 1}));
    EXPECT_NE(clone->getEntry(1), description.getEntry(1));

    // The clone must keep the concrete type, not just the interface: isComplete and the f64 setter
    // are reached through it below.
    auto* generic = dynamic_cast<tGenericStatusDescriptionWithF64*>(clone.get());
    ASSERT_NE(generic, nullptr);
    EXPECT_FALSE(generic->isComplete());

    // The clone is independent: changing it leaves the original alone.
    generic->set(37, 9.0);
    expectSameEntry(description.findEntry(37), f64Usage(37, 1.5));
}

} // namespace
