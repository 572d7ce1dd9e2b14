// The merge rule of status codes: bare codes, raises, merges of statuses, copies and stale records.
#include "moss/tStatus2.h"
#include "scar/tGenericStatusDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr const char* kComponent = "tarnu";
constexpr const char* kFirstFile = "/src/first.cpp";
// The two lines differ because raiseWithEntry also stores them as entry values, so 10 or 20 in a
// result names the raise it came from.
constexpr i32 kFirstLine = 10;
constexpr const char* kSecondFile = "/src/second.cpp";
constexpr i32 kSecondLine = 20;
// Each raise carries one entry whose number tells which raise it came from.
constexpr u32 kFirstEntry = 1;
constexpr u32 kSecondEntry = 2;

struct tCodePair
{
    i32 existing;
    i32 incoming;
    i32 expected;
};

// GoogleTest prints a parameter through this operator, so a failing row reads like (7, -9) -> -9.
std::ostream& operator<<(std::ostream& out, const tCodePair& c)
{
    return out << "(" << c.existing << ", " << c.incoming << ") -> " << c.expected;
}

class tMergeCodes : public ::testing::TestWithParam<tCodePair>
{
};

// The rule ranks error over warning over success, and among equals the first stays: 7 then 9 keeps
// 7, -1 then -2 keeps -1, but 7 then -9 gives -9.
TEST_P(tMergeCodes, BareCodesFollowTheRule)
{
    const tCodePair c = GetParam();
    EXPECT_EQ(tStatus2::mergeCodes(c.existing, c.incoming), c.expected);

    // A bare raise on a status gives the same result as the merge of the bare codes.
    tStatus2 status(c.existing);
    status.raiseCode(c.incoming);
    EXPECT_EQ(status.getCode(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, tMergeCodes,
                         ::testing::Values(tCodePair{-5, 7, -5}, tCodePair{0, 7, 7},
                                           tCodePair{7, 9, 7}, tCodePair{7, -9, -9},
                                           tCodePair{0, 0, 0}, tCodePair{-1, -2, -1},
                                           tCodePair{3, 0, 3}, tCodePair{-1, 0, -1},
                                           tCodePair{0, -3, -3}));

// Raise and merge share one rule; each case says which of the two raises must own the status.
enum class tWinner {
    // For the case where both codes are 0: nothing was reported, so no record may exist.
    kNone,
    kFirst,
    kSecond,
};

// The winner is listed apart from the code because the code cannot always tell: when 50410 is
// raised twice, just the record's file, line and entry show that the first raise was kept.
struct tRaiseCase
{
    const char* name;
    i32 existing; // raised first, with kFirstFile:kFirstLine, unless 0
    i32 incoming; // raised or merged second, with kSecondFile:kSecondLine
    i32 expectedCode;
    tWinner winner;
};

// Chooses how the second code arrives: raised directly on the status, or raised on another status
// that is then merged in.
enum class tOperation {
    kRaise,
    kMerge,
};

// The description is a local object that ends with this function, so what tests later find through
// the status is the status's own copy. The entry's number identifies the raise and its value
// repeats the line.
void raiseWithEntry(tStatus2& status, i32 code, const char* file, i32 line, u32 entry)
{
    tGenericStatusDescription description;
    description.set(entry, static_cast<u32>(line));
    status.raise(code, kComponent, file, line, &description);
}

class tRaiseAndMerge : public ::testing::TestWithParam<std::tuple<tRaiseCase, tOperation>>
{
};

TEST_P(tRaiseAndMerge, KeepsTheCodeAndRecordThatTheRuleSelects)
{
    const auto [c, operation] = GetParam();
    tStatus2 status;
    // With 0 the first raise is skipped, so the second operation meets a status that was never
    // touched.
    if (c.existing != 0)
        raiseWithEntry(status, c.existing, kFirstFile, kFirstLine, kFirstEntry);

    if (operation == tOperation::kRaise) {
        raiseWithEntry(status, c.incoming, kSecondFile, kSecondLine, kSecondEntry);
    } else {
        // The other status ends before the result is read: the record must have been copied.
        tStatus2 other;
        raiseWithEntry(other, c.incoming, kSecondFile, kSecondLine, kSecondEntry);
        status.merge(other);
    }

    EXPECT_EQ(status.getCode(), c.expectedCode);
    const tStatusImplementation* record = status.getImplementation();
    if (c.winner == tWinner::kNone) {
        EXPECT_EQ(record, nullptr);
        return;
    }
    ASSERT_NE(record, nullptr);
    const bool first = c.winner == tWinner::kFirst;
    // The record holds a code of its own, which must agree with the code of the status.
    EXPECT_EQ(record->code, c.expectedCode);
    EXPECT_STREQ(record->component, kComponent);
    EXPECT_STREQ(record->file, first ? kFirstFile : kSecondFile);
    EXPECT_EQ(record->line, first ? kFirstLine : kSecondLine);
    const tStatusDescriptionEntry* winnerEntry =
        status.findEntry(first ? kFirstEntry : kSecondEntry);
    ASSERT_NE(winnerEntry, nullptr);
    EXPECT_EQ(winnerEntry->u32Value, static_cast<u32>(first ? kFirstLine : kSecondLine));
    // The losing raise must leave nothing behind: a mix of one raise's record with the other's
    // entries would fail here.
    EXPECT_EQ(status.findEntry(first ? kSecondEntry : kFirstEntry), nullptr);
}

const tRaiseCase kRaiseCases[] = {
    {"ZeroOverSuccess", 0, 0, 0, tWinner::kNone},
    {"ZeroOverWarning", 50410, 0, 50410, tWinner::kFirst},
    {"ZeroOverError", -5, 0, -5, tWinner::kFirst},
    {"WarningOverSuccess", 0, 50410, 50410, tWinner::kSecond},
    {"ErrorOverSuccess", 0, -5, -5, tWinner::kSecond},
    {"WarningOverWarning", 50410, 50411, 50410, tWinner::kFirst},
    {"SameWarningTwice", 50410, 50410, 50410, tWinner::kFirst},
    {"ErrorOverWarning", 50410, -5, -5, tWinner::kSecond},
    {"WarningOverError", -5, 50410, -5, tWinner::kFirst},
    {"ErrorOverError", -5, -7, -5, tWinner::kFirst},
    {"SameErrorTwice", -5, -5, -5, tWinner::kFirst},
};

// Every row runs once as a raise and once as a merge, so 11 rows give 22 tests with names such as
// ErrorOverWarning_Merge.
INSTANTIATE_TEST_SUITE_P(Table, tRaiseAndMerge,
                         ::testing::Combine(::testing::ValuesIn(kRaiseCases),
                                            ::testing::Values(tOperation::kRaise,
                                                              tOperation::kMerge)),
                         [](const ::testing::TestParamInfo<tRaiseAndMerge::ParamType>& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) == tOperation::kRaise ? "_Raise"
                                                                                    : "_Merge");
                         });

// A bare code brings no component, file or line. The old record describes 50410, so keeping it
// would attach the wrong origin to -5.
TEST(tStatusRaise, BareCodeOverRecordDropsTheRecord)
{
    tStatus2 status;
    raiseWithEntry(status, 50410, kFirstFile, kFirstLine, kFirstEntry);
    status.raiseCode(-5);
    EXPECT_EQ(status.getCode(), -5);
    EXPECT_EQ(status.getImplementation(), nullptr);
    EXPECT_EQ(status.findEntry(kFirstEntry), nullptr);
}

TEST(tStatusRaise, WithItsOwnRecordAsSource)
{
    // Component and description handed to the raise belong to the record being replaced.
    tStatus2 status;
    raiseWithEntry(status, 50410, kFirstFile, kFirstLine, kFirstEntry);
    const tStatusImplementation* old = status.getImplementation();
    ASSERT_NE(old, nullptr);
    // The arguments point into the record that this call replaces, so raise must copy them before
    // it releases the old one; otherwise it would read freed memory.
    status.raise(-5, old->component, kSecondFile, kSecondLine, old->description);

    ASSERT_NE(status.getImplementation(), nullptr);
    EXPECT_STREQ(status.getImplementation()->component, kComponent);
    EXPECT_EQ(status.getImplementation()->line, kSecondLine);
    const tStatusDescriptionEntry* entry = status.findEntry(kFirstEntry);
    ASSERT_NE(entry, nullptr);
    // The new record has the second line, 20, but the description was taken from the old record,
    // so its entry still holds 10.
    EXPECT_EQ(entry->u32Value, static_cast<u32>(kFirstLine));
}

// The kept text must have the capacity minus one characters, which leaves one place for the
// terminator.
TEST(tStatusRaise, OverlongComponentIsCutAndTerminated)
{
    tStatus2 status;
    status.raise(-5, "a-component-name-longer-than-the-record", kFirstFile, kFirstLine);
    ASSERT_NE(status.getImplementation(), nullptr);
    const char* component = status.getImplementation()->component;
    EXPECT_EQ(std::strlen(component), tStatusImplementation::kComponentCapacity - 1);
    // Compares as many characters as were kept. The prefix has 16, so a capacity above 17 would
    // need a longer literal here.
    EXPECT_EQ(std::strncmp(component, "a-component-name", std::strlen(component)), 0);
}

// Copies own their record and description: they survive the original and differ in address.
void expectIndependentCopy(const tStatus2& copy, const tStatus2& original)
{
    EXPECT_EQ(copy.getCode(), original.getCode());
    ASSERT_NE(copy.getImplementation(), nullptr);
    ASSERT_NE(original.getImplementation(), nullptr);
    EXPECT_NE(copy.getImplementation(), original.getImplementation());
    // Two null descriptions would compare equal and fail, so the original must have been raised
    // with a description.
    EXPECT_NE(copy.getDescription(), original.getDescription());
    EXPECT_STREQ(copy.getImplementation()->file, original.getImplementation()->file);
    EXPECT_EQ(copy.getImplementation()->line, original.getImplementation()->line);
}

// Expects exactly the raise of -5 with the first file's line and entry, so callers must have set
// up the status with those values.
void expectFirstRaise(const tStatus2& status)
{
    EXPECT_EQ(status.getCode(), -5);
    ASSERT_NE(status.getImplementation(), nullptr);
    EXPECT_EQ(status.getImplementation()->line, kFirstLine);
    const tStatusDescriptionEntry* entry = status.findEntry(kFirstEntry);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->u32Value, static_cast<u32>(kFirstLine));
}

TEST(tStatusCopy, CopyConstructionIsDeep)
{
    // Allocated on the heap so that the original can be destroyed before the copy is read; a
    // shared record would then be gone.
    auto* original = new tStatus2;
    raiseWithEntry(*original, -5, kFirstFile, kFirstLine, kFirstEntry);
    tStatus2 copy(*original);
    expectIndependentCopy(copy, *original);
    delete original;
    expectFirstRaise(copy);
}

TEST(tStatusCopy, CopyAssignmentReplacesTheTargetsRecord)
{
    tStatus2 target;
    raiseWithEntry(target, 50410, kSecondFile, kSecondLine, kSecondEntry);
    {
        tStatus2 original;
        raiseWithEntry(original, -5, kFirstFile, kFirstLine, kFirstEntry);
        target = original;
        // Checked inside the block, while both statuses are alive and their addresses can be
        // compared; the content is checked again after the original has ended.
        expectIndependentCopy(target, original);
    }
    expectFirstRaise(target);
    EXPECT_EQ(target.findEntry(kSecondEntry), nullptr);
}

TEST(tStatusCopy, SelfAssignmentKeepsTheRecord)
{
    tStatus2 status;
    raiseWithEntry(status, -5, kFirstFile, kFirstLine, kFirstEntry);
    // The alias names the same object, so an assignment that frees the target's record before
    // copying the source would lose both. Merging the status into itself keeps -5 by the usual
    // rule.
    tStatus2& alias = status;
    status = alias;
    expectFirstRaise(status);
    status.merge(alias);
    expectFirstRaise(status);
}

TEST(tStatusCopy, MoveTransfersTheRecord)
{
    tStatus2 original;
    raiseWithEntry(original, -5, kFirstFile, kFirstLine, kFirstEntry);
    // Remembered so that the test can see the same record change owner twice; a move that made a
    // copy would give another address.
    const tStatusImplementation* record = original.getImplementation();

    tStatus2 moved(std::move(original));
    EXPECT_EQ(moved.getImplementation(), record);
    expectFirstRaise(moved);

    tStatus2 target;
    raiseWithEntry(target, 50410, kSecondFile, kSecondLine, kSecondEntry);
    target = std::move(moved);
    EXPECT_EQ(target.getImplementation(), record);
    expectFirstRaise(target);

    // A moved-from status is usable again.
    moved.raise(-7, kComponent, kSecondFile, kSecondLine);
    // Were the old -5 still in the moved-from status, the first error would win and -7 would not
    // appear.
    EXPECT_EQ(moved.getCode(), -7);
}

TEST(tStatusStaleRecord, CodeChangedThroughCodeRefHidesTheOldRecord)
{
    tStatus2 status;
    raiseWithEntry(status, 50410, kFirstFile, kFirstLine, kFirstEntry);
    i32& code = status.codeRef();
    // Writing through the reference bypasses raise, so the status still has a record made for
    // 50410 while its code is now -50352. The getters must then behave as if there were no record.
    code = tStatus2::mergeCodes(code, -50352);

    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_EQ(status.getImplementation(), nullptr);
    EXPECT_EQ(status.getDescription(), nullptr);
    EXPECT_EQ(status.findEntry(kFirstEntry), nullptr);
    // The text output must not name the stale record's file either.
    EXPECT_EQ(status.toString().find("first.cpp"), std::string::npos);

    // Nor does a copy, a move or a merge carry the stale record on.
    tStatus2 copy(status);
    EXPECT_EQ(copy.getCode(), -50352);
    EXPECT_EQ(copy.getImplementation(), nullptr);
    tStatus2 merged;
    merged.merge(status);
    EXPECT_EQ(merged.getCode(), -50352);
    EXPECT_EQ(merged.getImplementation(), nullptr);
    tStatus2 moved(std::move(status));
    EXPECT_EQ(moved.getCode(), -50352);
    EXPECT_EQ(moved.getImplementation(), nullptr);
}

TEST(tStatusStaleRecord, ARaiseAfterCodeRefStoresAFreshRecord)
{
    tStatus2 status;
    raiseWithEntry(status, 50410, kFirstFile, kFirstLine, kFirstEntry);
    // Setting the code to 0 lets the next warning win. Without it, 50410 would stand, 50411 would
    // be ignored and the first record would remain.
    status.codeRef() = 0;
    raiseWithEntry(status, 50411, kSecondFile, kSecondLine, kSecondEntry);
    ASSERT_NE(status.getImplementation(), nullptr);
    EXPECT_EQ(status.getImplementation()->line, kSecondLine);
    EXPECT_EQ(status.findEntry(kFirstEntry), nullptr);
    EXPECT_NE(status.findEntry(kSecondEntry), nullptr);
}

} // namespace
