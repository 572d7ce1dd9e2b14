// Every allocation of raising, copying, merging, describing and rendering a status made to fail.
#include "moss/tStatus2.h"
#include "scar/tGenericStatusDescription.h"
#include "scar/tGenericStatusDescriptionWithF64.h"
#include "statusEntryExpectations.h"
#include "support/tScopedFaultInjection.h"
#include "wold/memory/tMemFaultInjector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tEntry = tStatusDescriptionEntry;

// Every scenario but SettingEntries ends with these values in a status, and expectCompleteOrAbsent
// compares against them. The targets of the copy and merge tests start out with a different code,
// file and line, so a leftover record cannot pass for this one.
constexpr i32 kCode = -200562;
constexpr const char* kFile = "/src/digital.cpp";
constexpr i32 kLine = 77;
const u32 kAllowed[] = {0, 1};

// The list mirrors fill(): same numbers, same values, same order, because the checks compare entry
// by entry at the same index. Change both together. It allocates, so it may only be called while
// no failure is armed.
std::vector<tEntry> expectedEntries()
{
    std::vector<tEntry> entries;
    tEntry offending = makeExpectedEntry(195, tEntry::kUsage, tEntry::kValueF64);
    offending.f64Value = 2.0;
    entries.push_back(offending);
    tEntry allowed = makeExpectedEntry(197, tEntry::kUsage, tEntry::kValueU32List);
    allowed.listValue.assign(kAllowed, kAllowed + 2);
    entries.push_back(allowed);
    tEntry position = makeExpectedEntry(190, tEntry::kUsage, tEntry::kValueU64);
    // 2^32 needs 33 bits, so a value cut down to 32 bits anywhere on the way would read 0 and fail
    // the comparison.
    position.u64Value = 0x1'0000'0000;
    entries.push_back(position);
    tEntry reference = makeExpectedEntry(6410, tEntry::kAttribute, tEntry::kValueI32);
    reference.i32Value = 10425;
    entries.push_back(reference);
    tEntry ports = makeExpectedEntry(198, tEntry::kUsage, tEntry::kValueU32);
    ports.u32Value = 2;
    entries.push_back(ports);
    return entries;
}

// The argument types pick the overload and with it the value type that expectedEntries() names:
// 2.0 gives kValueF64, u64{...} gives kValueU64, u32{2} gives kValueU32. Dropping a cast would
// change what is stored.
void fill(tGenericStatusDescriptionWithF64& description)
{
    description.set(195, 2.0);
    description.set(197, kAllowed, 2);
    description.set(190, u64{0x1'0000'0000});
    description.setAttributeAndCorrespondingValue(6410, i32{10425});
    description.set(198, u32{2});
}

// A status with the full record of the raise above.
struct tRaisedStatus
{
    // The description dies at the end of this constructor, so later checks of the status depend on
    // raise having kept a copy of its own.
    tRaisedStatus()
    {
        tGenericStatusDescriptionWithF64 description;
        fill(description);
        status.raise(kCode, "tarnu", kFile, kLine, &description);
    }
    tStatus2 status;
};

// The record, when there is one, is that of the raise above, and its description, when there is
// one, holds every entry. A failed allocation must have cost one of the two.
void expectCompleteOrAbsent(const tStatus2& status, bool injected)
{
    // The code is checked before anything may return early: it must survive whichever allocation
    // failed.
    EXPECT_EQ(status.getCode(), kCode);
    const tStatusImplementation* record = status.getImplementation();
    // Without a record there is nothing further to compare. That outcome is allowed only if an
    // allocation was made to fail.
    if (record == nullptr) {
        EXPECT_TRUE(injected) << "record lost without a failed allocation";
        return;
    }
    EXPECT_EQ(record->code, kCode);
    EXPECT_STREQ(record->component, "tarnu");
    EXPECT_STREQ(record->file, kFile);
    EXPECT_EQ(record->line, kLine);
    const iStatusDescription* description = status.getDescription();
    if (description == nullptr) {
        EXPECT_TRUE(injected) << "description lost without a failed allocation";
        return;
    }
    // Getting here means that record and description are both present, which an injected failure
    // must have prevented. A run that lost memory but still looks whole would hide the loss from
    // the caller.
    EXPECT_FALSE(injected) << "a failed allocation left no trace";
    const std::vector<tEntry> expected = expectedEntries();
    // ASSERT leaves this function on a mismatch, so the loop below never asks for an entry beyond
    // those the description has.
    ASSERT_EQ(description->getEntryCount(), expected.size());
    for (u32 i = 0; i < expected.size(); ++i)
        expectSameEntry(description->getEntry(i), expected[i]);
}

// Runs act once to count its allocations, then again for every k with the k-th allocation
// failing once and with every allocation from the k-th on failing. Each run gets a fresh state,
// built before and checked after the injection window; nothing else allocates inside it.
template <class tState, class tAct, class tCheck>
void forEveryInjectionPoint(tAct act, tCheck check)
{
    // The injector's arming and counter are shared by the whole program, so whatever an earlier
    // test left there is cleared before counting.
    tMemFaultInjector::disarm();
    tMemFaultInjector::resetCount();
    // Through a volatile pointer, so that the compiler cannot drop the pair.
    void* volatile probe = ::operator new(1);
    ::operator delete(probe);
    // Exactly 1 is expected: the new counts and the delete does not. With 0, the later runs would
    // count and fail nothing.
    ASSERT_EQ(tMemFaultInjector::allocationCount(), 1u)
        << "this program's operator new does not consult tMemFaultInjector; the test support "
           "library must replace it";
    u64 count = 0;
    {
        // First run, with nothing armed: it yields the number of allocations in act and shows that
        // the scenario passes its own check when memory suffices.
        tState state;
        tMemFaultInjector::resetCount();
        act(state);
        // Read before check runs, because the check allocates too and would inflate the count.
        count = tMemFaultInjector::allocationCount();
        check(state, false);
    }
    // With a count of 0 the loop below would not run at all and the test would pass without having
    // tried a single failure.
    ASSERT_GT(count, 0u) << "the scenario allocates nothing, so no failure can be injected";
    // k counts from 1, as the allocations do. A scenario with 3 allocations gives 6 further runs:
    // k = 1, 2, 3, each failing once and then failing from there on.
    for (u64 k = 1; k <= count; ++k) {
        // The two modes reach different code: after a single failure later allocations succeed and
        // work may go on half done, while a lasting failure also hits whatever is allocated during
        // recovery.
        for (const bool once : {true, false}) {
            SCOPED_TRACE(testing::Message() << (once ? "failing allocation " : "failing from ") << k
                                            << " of " << count);
            // Building the state allocates, so it comes before the reset and the arming. Otherwise
            // k would count the setup rather than act.
            tState state;
            tMemFaultInjector::resetCount();
            if (once)
                tMemFaultInjector::failNth(k);
            else
                tMemFaultInjector::failFromNth(k);
            act(state);
            // Disarm right after act, since the assertions and check below allocate and must not
            // be the ones to fail.
            tMemFaultInjector::disarm();
            const bool injected = tMemFaultInjector::failuresInjected() > 0;
            // Up to its k-th allocation the run repeats the first one, so the failure must have
            // happened. If it did not, the number of allocations varies between runs and k no
            // longer points at a known place.
            EXPECT_TRUE(injected);
            check(state, injected);
        }
    }
}

TEST(tStatusOutOfMemory, RaiseWithDescription)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    struct tState
    {
        // Filled during construction, so that the injection window holds only the allocations of
        // raise itself.
        tState() { fill(description); }
        tGenericStatusDescriptionWithF64 description;
        tStatus2 status;
    };
    forEveryInjectionPoint<tState>(
        [](tState& s) { s.status.raise(kCode, "tarnu", kFile, kLine, &s.description); },
        [](tState& s, bool injected) {
            expectCompleteOrAbsent(s.status, injected);
            // The local description is untouched by a failed clone.
            EXPECT_TRUE(s.description.isComplete());
            // The caller's description must keep all five entries whether or not the status
            // managed to copy it.
            EXPECT_EQ(s.description.getEntryCount(), expectedEntries().size());
        });
}

TEST(tStatusOutOfMemory, CopyAssignment)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    struct tState
    {
        tState() { target.raise(50410, "tarnu", "/src/other.cpp", 1); }
        tRaisedStatus source;
        tStatus2 target;
    };
    forEveryInjectionPoint<tState>([](tState& s) { s.target = s.source.status; },
                                   [](tState& s, bool injected) {
                                       expectCompleteOrAbsent(s.target, injected);
                                       // The source is checked with false even after an injected
                                       // failure: losing parts is excusable in the target only,
                                       // never in the object being read.
                                       expectCompleteOrAbsent(s.source.status, false);
                                   });
}

TEST(tStatusOutOfMemory, MergeOverAWarningWithRecord)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    struct tState
    {
        // A positive code is a warning and a negative one an error, so merging -200562 over 50410
        // has to replace the code, and the warning's record has to go with it.
        tState() { target.raise(50410, "tarnu", "/src/other.cpp", 1); }
        tRaisedStatus source;
        tStatus2 target;
    };
    forEveryInjectionPoint<tState>([](tState& s) { s.target.merge(s.source.status); },
                                   [](tState& s, bool injected) {
                                       // The warning's record must not survive as the error's.
                                       expectCompleteOrAbsent(s.target, injected);
                                   });
}

TEST(tStatusOutOfMemory, SettingEntries)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    struct tState
    {
        tGenericStatusDescriptionWithF64 description;
    };
    forEveryInjectionPoint<tState>([](tState& s) { fill(s.description); },
                                   [](tState& s, bool injected) {
                                       const tGenericStatusDescription& d = s.description;
                                       // A failed set has no other way to report here, so
                                       // isComplete must turn false exactly when an allocation
                                       // failed.
                                       EXPECT_EQ(d.isComplete(), !injected);
                                       // What was kept is correct and in the order of setting.
                                       u32 index = 0;
                                       // index moves on only for entries that were kept. If 197 is
                                       // lost, 190 is expected at index 1 instead of 2, so a gap
                                       // is accepted but a changed order is not.
                                       for (const tEntry& e : expectedEntries()) {
                                           const tEntry* found = d.findEntry(e.number);
                                           if (found == nullptr) {
                                               EXPECT_TRUE(injected) << "entry " << e.number;
                                               continue;
                                           }
                                           expectSameEntry(found, e);
                                           EXPECT_EQ(d.getEntry(index), found);
                                           ++index;
                                       }
                                       // Equal counts rule out duplicates and half-added entries
                                       // that the search by number would not meet.
                                       EXPECT_EQ(d.getEntryCount(), index);
                                   });
}

TEST(tStatusOutOfMemory, Rendering)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    struct tState
    {
        // Rendered here, outside the injection window. raised must stay declared before expected,
        // because members are initialized in the order of declaration.
        tState() : expected(raised.status.toString()) {}
        tRaisedStatus raised;
        std::string expected;
        std::string text;
    };
    forEveryInjectionPoint<tState>([](tState& s) { s.text = s.raised.status.toString(); },
                                   [](tState& s, bool injected) {
                                       // If the reference text were empty, a failed and a
                                       // successful rendering would look the same.
                                       ASSERT_FALSE(s.expected.empty());
                                       // Either the whole text or, when memory ran out, none.
                                       EXPECT_EQ(s.text, injected ? std::string() : s.expected);
                                   });
}

} // namespace
