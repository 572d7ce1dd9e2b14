// The library's version functions and its check of a client's accepted version range.
#include "support/tDiagnosticCapture.h"
#include "tarn/frame/libraryVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One call of compareVersion and its expected result. The accepted range is given as packed
// versions with the upper end first, in the order of the function's parameters. The status goes in
// as statusBefore and is compared with statusAfter, and messageExpected tells whether exactly one
// diagnostic or none is sent.
struct tVersionCase
{
    // Also becomes part of the test's name, so it may hold only letters and digits and must differ
    // from case to case.
    const char* name;
    u32 upper;
    u32 lower;
    i32 statusBefore;
    i32 statusAfter;
    bool messageExpected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const tVersionCase& versionCase, std::ostream* out)
{
    *out << versionCase.name;
}

class VersionCheck : public ::testing::TestWithParam<tVersionCase>
{
};

TEST_P(VersionCheck, MergesTheCodeAndReportsFailuresOnce)
{
    const tVersionCase& c = GetParam();
    tDiagnosticCapture capture;
    i32 status = c.statusBefore;
    nTARN100::compareVersion(tSSVersion(c.upper), tSSVersion(c.lower), status, "client");
    EXPECT_EQ(status, c.statusAfter);
    EXPECT_EQ(capture.messages().size(), c.messageExpected ? 1u : 0u);
}

// The installed range runs from 0x01004E28 to 0x0100C000, and sharing one end of it is enough to
// pass. A range wholly below gives -50253, one wholly above -50252. An upper end under the lower
// one gives -50000 even where both lie inside the installed range. A failure replaces the warning
// 7, but the earlier error -5 stays and keeps the call silent.
INSTANTIATE_TEST_SUITE_P(
    Ranges, VersionCheck,
    ::testing::Values(tVersionCase{"wholeInstalledRange", 0x0100C000, 0x01004E28, 0, 0, false},
                      tVersionCase{"oldestOnly", 0x01004E28, 0x01004E28, 0, 0, false},
                      tVersionCase{"currentOnly", 0x0100C000, 0x0100C000, 0, 0, false},
                      tVersionCase{"wideRange", 0xFFFFFFFF, 0, 0, 0, false},
                      tVersionCase{"belowOldest", 0x01004E27, 0x01004E27, 0, -50253, true},
                      tVersionCase{"aboveCurrent", 0x0100C001, 0x0100C001, 0, -50252, true},
                      tVersionCase{"emptyRange", 1, 2, 0, -50000, true},
                      tVersionCase{"emptyRangeInsideInstalled", 0x01008000, 0x0100A000, 0, -50000,
                                   true},
                      tVersionCase{"warningKeptOnPass", 0x0100C000, 0x01004E28, 7, 7, false},
                      tVersionCase{"warningReplacedOnFailure", 1, 2, 7, -50000, true},
                      tVersionCase{"errorAlreadyThere", 1, 2, -5, -5, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(VersionCheckMessage, NamesTheComponentAndBothRanges)
{
    tDiagnosticCapture capture;
    i32 status = 0;
    // The low 16 bits 0x4E27 hold phase 1 in the top two bits and build 0x0E27 = 3623 in the rest,
    // printed as a3623. That is one build short of the oldest accepted.
    nTARN100::compareVersion(tSSVersion(0x01004E27), tSSVersion(0x01004E27), status, "mydriver");
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0],
              "[tarnu] version check failed.  Component mydriver desires the range 1.0.0a3623 - "
              "1.0.0a3623 however the installed range is 1.0.0a3624 - 1.0.0f0\n");
}

TEST(VersionCheckMessage, WithoutComponentNameSpeaksOfTheCallingComponent)
{
    tDiagnosticCapture capture;
    i32 status = 0;
    // A null name is allowed and only changes the wording. 0xC001 is phase 3 with build 1, printed
    // as f1, one build past the current version.
    nTARN100::compareVersion(tSSVersion(0x0100C001), tSSVersion(0x0100C001), status, nullptr);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0],
              "[tarnu] version check failed.  The calling component desires the range 1.0.0f1 - "
              "1.0.0f1 however the installed range is 1.0.0a3624 - 1.0.0f0\n");
}

TEST(LibraryVersions, AreTheInstalledConstantsAndLeaveTheStatusAlone)
{
    // Starts with an error to show that both functions return their version regardless and do not
    // touch the status.
    i32 status = -17;
    EXPECT_EQ(nTARN100::getCurrentVersion(status).getPacked(), 0x0100C000u);
    EXPECT_EQ(nTARN100::getOldestCompatibleVersion(status).getPacked(), 0x01004E28u);
    EXPECT_EQ(status, -17);
}

TEST(VersionPacking, FieldsLandInTheirBits)
{
    // Major takes 8 bits, minor and update 4 each, phase 2 and build 14. Here 0x01, 6 and 2 are
    // followed by 2 << 14 = 0x8000 plus 16 = 0x8010.
    const tSSVersion version(1, 6, 2, 2, 16);
    EXPECT_EQ(version.getPacked(), 0x01628010u);
    EXPECT_EQ(version.getMajor(), 1u);
    EXPECT_EQ(version.getMinor(), 6u);
    EXPECT_EQ(version.getUpdate(), 2u);
    EXPECT_EQ(version.getPhase(), 2u);
    EXPECT_EQ(version.getBuild(), 16u);
    EXPECT_EQ(tSSVersion(1, 0, 0, 3, 0).getPacked(), 0x0100C000u);
    EXPECT_EQ(tSSVersion(1, 0, 0, 1, 3624).getPacked(), 0x01004E28u);

    char text[tSSVersion::kTextCapacity];
    // All bits set gives each field its largest value and so the longest text, 15 characters and
    // the terminator, which kTextCapacity has to hold.
    tSSVersion(0xFFFFFFFFu).toStringInterface(text);
    EXPECT_STREQ(text, "255.15.15f16383");
    // Room for three characters and the terminator: 1.6.2b16 is cut short to fit and still ends
    // properly.
    char tiny[4];
    version.toStringInterface(tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "1.6");
}

} // namespace
