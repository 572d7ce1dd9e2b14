// The command line's help, version and bad usage: exit code 0 for help and version, 2 for a
// command line that cannot be used, 1 for an operation that failed, each with a message that
// names what was wrong.
#include "tTarnRun.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below. The message is only a fragment, looked up anywhere in standard
// error, so a row needs just the offending word or option and survives a rewording around it.
struct tUsageCase
{
    std::vector<std::string> arguments;
    int exitCode;
    std::string message; // in standard error
};

// Empty on purpose: it only ties the parameter type to the test, and GetParam then hands out one
// row at a time.
class tUsage : public testing::TestWithParam<tUsageCase>
{
};

TEST_P(tUsage, ExitsWithItsCodeAndNamesWhatWasWrong)
{
    const tUsageCase& usage = GetParam();
    const tTarnRun run = tTarnRun::run(usage.arguments);
    // These checks are EXPECT rather than ASSERT, so one bad row reports all its mismatches in a
    // single run, each with the full error text.
    EXPECT_EQ(run.exitCode, usage.exitCode) << run.err;
    EXPECT_NE(run.err.find(usage.message), std::string::npos) << run.err;
    // A backward search that starts at position 0 can match only there, so this is a "starts with"
    // test: a message with anything ahead of the prefix gives npos and fails.
    EXPECT_EQ(run.err.rfind("tarn: ", 0), 0u) << run.err;
    // A failure never renders a success status as its reason.
    EXPECT_EQ(run.err.find("Success"), std::string::npos) << run.err;
}

// The folder is missing, not just the file. Opening a file for output would create an absent file
// but not an absent folder, so the same path serves for inputs that cannot be read and outputs
// that cannot be written.
constexpr const char* kMissing = "/nonexistent-folder/file";

// Exit code 1 marks the rows whose options are acceptable but whose file cannot be used. Where two
// options conflict, the row fixes which one is named: with 10 samples a pretrigger of 20 does not
// fit, so --pretrigger is blamed; with 50 samples it fits, but a trigger at 10 comes before 20
// pretrigger samples, so --trigger is. Google Test numbers the rows by position, so an insertion
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    BadUsage, tUsage,
    testing::Values(
        tUsageCase{{}, 2, "a command is required"}, tUsageCase{{"bogus"}, 2, "bogus"},
        tUsageCase{{"--bogus"}, 2, "--bogus"}, tUsageCase{{"version", "extra"}, 2, "extra"},
        tUsageCase{{"classes", "--nope"}, 2, "--nope"},
        tUsageCase{{"devices", "extra"}, 2, "extra"},
        tUsageCase{{"help", "nope"}, 2, "unknown command 'nope'"},
        tUsageCase{{"inspect"}, 2, "FILE is required"}, tUsageCase{{"inspect", "a", "b"}, 2, "b"},
        tUsageCase{{"inspect", kMissing}, 1, "does not exist"},
        tUsageCase{{"acquire"}, 2, "--samples or --duration"},
        tUsageCase{{"acquire", "--rate"}, 2, "--rate"},
        tUsageCase{{"acquire", "-n", "10", "--rate", "fast"}, 2, "--rate"},
        tUsageCase{{"acquire", "-n", "10", "--rate", "0"}, 2, "--rate"},
        tUsageCase{{"acquire", "-n", "many"}, 2, "--samples"},
        tUsageCase{{"acquire", "-n", "10", "-d", "1"}, 2, "excludes"},
        tUsageCase{{"acquire", "-n", "10", "--pattern", "zigzag"}, 2, "zigzag"},
        tUsageCase{{"acquire", "-n", "10", "--raw-type", "i64"}, 2, "i64"},
        tUsageCase{{"acquire", "-n", "10", "--raw-type", "f32"}, 2, "--raw"},
        tUsageCase{{"acquire", "-n", "10", "--channels", "0"}, 2, "--channels"},
        tUsageCase{{"acquire", "-n", "10", "--channels", "257"}, 2, "--channels"},
        tUsageCase{{"acquire", "-n", "10", "--range", "-1"}, 2, "--range"},
        tUsageCase{{"acquire", "-n", "10", "--amplitude", "2"}, 2, "--amplitude"},
        tUsageCase{{"acquire", "-n", "10", "--pretrigger", "5"}, 2, "--pretrigger"},
        tUsageCase{
            {"acquire", "-n", "10", "--trigger", "100", "--pretrigger", "20"}, 2, "--pretrigger"},
        tUsageCase{
            {"acquire", "-n", "50", "--trigger", "10", "--pretrigger", "20"}, 2, "--trigger"},
        tUsageCase{{"acquire", "--continuous", "--trigger", "10"}, 2, "--trigger"},
        tUsageCase{{"acquire", "-n", "100", "--buffer", "5", "--read-size", "10"}, 2, "--buffer"},
        tUsageCase{{"acquire", "-n", "100", "--read-size", "70000"}, 2, "--read-size"},
        tUsageCase{{"acquire", "-n", "10", "--format", "xml", "-o", "x"}, 2, "xml"},
        tUsageCase{{"acquire", "-n", "10", "-o", "samples.dat"}, 2, "--format"},
        tUsageCase{{"acquire", "-n", "10", "--progress", "sometimes"}, 2, "sometimes"},
        tUsageCase{{"acquire", "-n", "10", "extra"}, 2, "extra"},
        tUsageCase{{"acquire", "--task", "t.json", "--channels", "2"}, 2, "excludes --task"},
        tUsageCase{{"acquire", "--task", "t.json", "--continuous"}, 2, "excludes --task"},
        tUsageCase{{"acquire", "--task", std::string(kMissing) + ".json"}, 1, "does not exist"},
        tUsageCase{{"acquire", "-n", "10", "-o", std::string(kMissing) + ".csv"},
                   1,
                   std::string(kMissing) + ".csv"},
        tUsageCase{{"acquire", "-n", "10", "--plot", std::string(kMissing) + ".svg"},
                   1,
                   std::string(kMissing) + ".svg"}));

// Help on the program and on every command, on standard output, and the version flag.
class tHelp : public testing::TestWithParam<std::vector<std::string>>
{
};

TEST_P(tHelp, PrintsUsageAndSucceeds)
{
    const tTarnRun run = tTarnRun::run(GetParam());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The fragment stops after the program's name, so it fits both the general help and the help
    // of a single command.
    EXPECT_NE(run.out.find("Usage: tarn"), std::string::npos) << run.out;
    // Help that was asked for is a result, not a complaint: standard error has to stay completely
    // empty.
    EXPECT_EQ(run.err, "");
}

// Covers the long and short flag, the help command with and without a command's name, the flag
// after a command, and help asked about itself.
INSTANTIATE_TEST_SUITE_P(EveryCommand, tHelp,
                         testing::Values(std::vector<std::string>{"--help"},
                                         std::vector<std::string>{"-h"},
                                         std::vector<std::string>{"help"},
                                         std::vector<std::string>{"help", "acquire"},
                                         std::vector<std::string>{"version", "--help"},
                                         std::vector<std::string>{"classes", "-h"},
                                         std::vector<std::string>{"inspect", "--help"},
                                         std::vector<std::string>{"devices", "--help"},
                                         std::vector<std::string>{"acquire", "--help"},
                                         std::vector<std::string>{"help", "--help"}));

TEST(tVersion, FlagAndCommandPrintTheLibraryVersions)
{
    for (const char* form : {"--version", "version"}) {
        const tTarnRun run = tTarnRun::run({form});
        EXPECT_EQ(run.exitCode, 0) << form << run.err;
        // The whole output is compared, line ends included, so a change of either version or any
        // extra line has to be made here as well.
        EXPECT_EQ(run.out, "tarn 1.0.0f0\noldest compatible 1.0.0a3624\n") << form;
    }
}

TEST(tAcquireHelp, NamesEveryOption)
{
    // The exit code is left to tHelp, which runs the same arguments. A missing option does not
    // stop the loop, so one run lists all that are absent.
    const tTarnRun run = tTarnRun::run({"acquire", "--help"});
    for (const char* option : {"--channels", "--rate", "--samples", "--duration", "--pattern",
                               "--range", "--trigger", "--pretrigger", "--continuous",
                               "--read-size", "--raw", "--output", "--format", "--plot", "--task"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

} // namespace
