// A status as text, and the message table that the text draws on.
#include "moss/tStatus2.h"
#include "moss/tStatusMessageTable.h"
#include "scar/tGenericStatusDescriptionWithF64.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

::testing::AssertionResult contains(const std::string& text, const std::string& part)
{
    // An AssertionResult instead of a bool lets a failing EXPECT_TRUE print both strings.
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" not in \"" << text << "\"";
}

::testing::AssertionResult lacks(const std::string& text, const std::string& part)
{
    if (text.find(part) == std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << part << "\" in \"" << text << "\"";
}

// Maps a missing message to an empty string, since building a std::string from null is undefined.
// Every text contains the empty string, so a contains check with this result says something only
// when the message exists.
std::string messageOf(i32 code)
{
    const char* message = tStatusMessageTable::find(code);
    return message == nullptr ? std::string() : std::string(message);
}

TEST(tStatusText, NamesCodeMessageOriginAndEntries)
{
    const u32 allowed[] = {0, 1};
    tGenericStatusDescriptionWithF64 description;
    // 12345678901 is above the 32-bit maximum of 4294967295, so the digits come out right only if
    // the value stays 64 bits wide throughout.
    description.set(190, u64{12345678901});
    description.setAttributeAndCorrespondingValue(6411, i32{-3});
    description.set(197, allowed, 2);
    description.set(37, 1.5);
    tStatus2 status;
    // The path has directories on purpose: the checks below want the bare file name with its line,
    // and no trace of the build directory.
    status.raise(-50007, "tarnu", "/home/build/source/tarn/input/readPath.cpp", 123, &description);

    const std::string text = status.toString();
    // Guards the message check two lines down, which an empty message would satisfy for any text.
    ASSERT_FALSE(messageOf(-50007).empty());
    EXPECT_TRUE(contains(text, "error -50007"));
    EXPECT_TRUE(contains(text, messageOf(-50007)));
    EXPECT_TRUE(contains(text, "tarnu"));
    EXPECT_TRUE(contains(text, "readPath.cpp:123"));
    EXPECT_TRUE(lacks(text, "/home/build"));
    EXPECT_TRUE(contains(text, "requested sample 12345678901"));
    EXPECT_TRUE(contains(text, "offset -3"));
    EXPECT_TRUE(contains(text, "allowed values [0, 1]"));
    EXPECT_TRUE(contains(text, "low limit 1.5"));
    // Counterpart of SaysWhenDetailsWereLost: the hint must not appear when every entry was
    // stored.
    EXPECT_TRUE(lacks(text, "lost"));
}

TEST(tStatusText, LongFileNameIsNotCut)
{
    // The name without its directory is 300 + 4 = 304 characters, enough to overrun a 256-byte
    // buffer. substr(5) below removes the five characters of "/src/".
    const std::string file = "/src/" + std::string(300, 'f') + ".cpp";
    tStatus2 status;
    status.raise(-50001, "tarnu", file.c_str(), 4567);
    EXPECT_TRUE(contains(status.toString(), file.substr(5) + ":4567"));
}

TEST(tStatusText, WarningSuccessAndBareCodes)
{
    tStatus2 warning;
    warning.raise(50410, "tarnu", "overwrite.cpp", 7);
    EXPECT_TRUE(contains(warning.toString(), "warning 50410"));
    EXPECT_TRUE(contains(warning.toString(), messageOf(50410)));
    EXPECT_TRUE(contains(warning.toString(), "overwrite.cpp:7"));

    // A default-constructed status has never been raised, yet it still renders as a success with
    // code 0.
    EXPECT_TRUE(contains(tStatus2().toString(), "success 0"));

    // A bare code has no origin to show, and a code without message still reads as an error.
    const std::string bare = tStatus2(-12345).toString();
    EXPECT_TRUE(contains(bare, "error -12345"));
    EXPECT_TRUE(contains(bare, "without a registered message"));
    EXPECT_TRUE(lacks(bare, "["));
}

TEST(tStatusText, SaysWhenDetailsWereLost)
{
    tGenericStatusDescription description;
    description.set(198, u32{5});
    // A null list with a length of 3 cannot be stored, so this entry is lost without any shortage
    // of memory. The entry set before it must still be shown.
    description.set(197, nullptr, 3);
    tStatus2 status;
    status.raise(-50001, "tarnu", "digital.cpp", 12, &description);
    EXPECT_TRUE(contains(status.toString(), "ports 5"));
    EXPECT_TRUE(contains(status.toString(), "lost"));
}

TEST(tStatusMessageTable, FindsEveryRowOfEveryTable)
{
    const std::vector<tStatusMessageTable::tTable> tables = tStatusMessageTable::getTables();
    ASSERT_FALSE(tables.empty());
    for (const tStatusMessageTable::tTable& table : tables) {
        // Strictly less, so a table without rows fails too. The ASSERT also keeps the loop below
        // from running past the end when the two pointers are swapped.
        ASSERT_LT(table.begin, table.end) << table.owner;
        for (const tStatusListEntry* row = table.begin; row != table.end; ++row) {
            ASSERT_NE(row->message, nullptr) << "code " << row->code;
            EXPECT_STRNE(row->message, "") << "code " << row->code;
            // This compares addresses, not characters. A code listed in two rows with separate
            // messages would fail for one of them, so the check also catches codes that are
            // claimed twice.
            EXPECT_EQ(tStatusMessageTable::find(row->code), row->message) << "code " << row->code;
        }
    }
}

TEST(tStatusMessageTable, UnknownCodesHaveNoMessage)
{
    // The two limits probe the edges of the search, where arithmetic on a code, such as negating
    // the minimum, would overflow.
    for (i32 code :
         {-200283, -1, 1, 50401, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()})
        EXPECT_EQ(tStatusMessageTable::find(code), nullptr) << "code " << code;
}

} // namespace
