// A status as text, and the message table that the text draws on.
#include "moss/tStatus2.h"
#include "moss/tStatusMessageTable.h"
#include "scar/tGenericStatusDescriptionWithF64.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

::testing::AssertionResult contains(const std::string& text, const std::string& part)
{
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

std::string messageOf(i32 code)
{
    const char* message = tStatusMessageTable::find(code);
    return message == nullptr ? std::string() : std::string(message);
}

TEST(tStatusText, NamesCodeMessageOriginAndEntries)
{
    const u32 allowed[] = {0, 1};
    tGenericStatusDescriptionWithF64 description;
    description.set(190, u64{12345678901});
    description.setAttributeAndCorrespondingValue(6411, i32{-3});
    description.set(197, allowed, 2);
    description.set(37, 1.5);
    tStatus2 status;
    status.raise(-200278, "tarnu", "/home/build/source/tarn/input/readPath.cpp", 123, &description);

    const std::string text = status.toString();
    ASSERT_FALSE(messageOf(-200278).empty());
    EXPECT_TRUE(contains(text, "error -200278"));
    EXPECT_TRUE(contains(text, messageOf(-200278)));
    EXPECT_TRUE(contains(text, "tarnu"));
    EXPECT_TRUE(contains(text, "readPath.cpp:123"));
    EXPECT_TRUE(lacks(text, "/home/build"));
    EXPECT_TRUE(contains(text, "usage 190: 12345678901"));
    EXPECT_TRUE(contains(text, "attribute 6411: -3"));
    EXPECT_TRUE(contains(text, "usage 197: [0, 1]"));
    EXPECT_TRUE(contains(text, "usage 37: 1.5"));
    EXPECT_TRUE(lacks(text, "lost"));
}

TEST(tStatusText, LongFileNameIsNotCut)
{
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
    description.set(197, nullptr, 3);
    tStatus2 status;
    status.raise(-200563, "tarnu", "digital.cpp", 12, &description);
    EXPECT_TRUE(contains(status.toString(), "usage 198: 5"));
    EXPECT_TRUE(contains(status.toString(), "lost"));
}

TEST(tStatusMessageTable, IsSortedStrictlyByCodeAndFindsEveryEntry)
{
    const tStatusMessageTable::tEntry* begin = tStatusMessageTable::begin();
    const tStatusMessageTable::tEntry* end = tStatusMessageTable::end();
    ASSERT_LT(begin, end);
    for (const tStatusMessageTable::tEntry* e = begin; e != end; ++e) {
        if (e + 1 != end) {
            EXPECT_LT(e->code, (e + 1)->code) << "at code " << e->code;
        }
        ASSERT_NE(e->message, nullptr) << "code " << e->code;
        EXPECT_STRNE(e->message, "") << "code " << e->code;
        EXPECT_EQ(tStatusMessageTable::find(e->code), e->message) << "code " << e->code;
    }
}

TEST(tStatusMessageTable, UnknownCodesHaveNoMessage)
{
    for (i32 code :
         {-200283, -1, 1, 50401, std::numeric_limits<i32>::min(), std::numeric_limits<i32>::max()})
        EXPECT_EQ(tStatusMessageTable::find(code), nullptr) << "code " << code;
}

// Every code that the library raises or interprets, and the platform's own codes.
class tKnownCode : public ::testing::TestWithParam<i32>
{
};

TEST_P(tKnownCode, HasAMessage)
{
    EXPECT_FALSE(messageOf(GetParam()).empty());
}

INSTANTIATE_TEST_SUITE_P(Library, tKnownCode,
                         ::testing::Values(-50000, -50252, -50253, -50006, -50007, -50104, -50256,
                                           -50352, -50503, -88306, -88700, -88709, -88702, -88710,
                                           -89000, -200277, -200278, -200279, -200281, -200282,
                                           -200284, -200286, -200287, -200288, -200289, -200292,
                                           -200293, -200294, -200295, -200297, -200462, -200463,
                                           -200464, -200561, -200562, -200563, -200565, -200564,
                                           -200566, -223800, 50202, 50400, 50410, 50411, 88800,
                                           200021, 200022, 223800, 223801, 223802));

INSTANTIATE_TEST_SUITE_P(Platform, tKnownCode, ::testing::Values(-50001, -50002, -50004, -50005));

} // namespace
