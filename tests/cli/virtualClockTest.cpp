// tarn acquire on the virtual clock: ten minutes of samples, the same output for the same seed.
#include "tScratchFolder.h"
#include "tTarnRun.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(tAcquireOnTheVirtualClock, TenMinutesRepeatExactlyForTheSameSeed)
{
    tScratchFolder scratch;
    std::vector<tTarnRun> runs;
    std::vector<std::string> files;
    for (const char* name : {"first.csv", "second.csv"}) {
        runs.push_back(tTarnRun::run({"acquire", "-c", "2", "-r", "200", "-d", "600", "--pattern",
                                      "noise", "--raw", "--clock", "virtual", "--clock-seed", "9",
                                      "--progress", "never", "-o", scratch.path(name)}));
        ASSERT_EQ(runs.back().exitCode, 0) << runs.back().err;
        files.push_back(readWholeFile(scratch.path(name)));
    }
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(runs[0].err, runs[1].err);
    EXPECT_EQ(files[0], files[1]);
    // A header and every sample of the ten minutes.
    EXPECT_EQ(std::count(files[0].begin(), files[0].end(), '\n'), 1 + 200 * 600);
}

TEST(tAcquireOnTheVirtualClock, ASeedWithoutTheClockIsRefused)
{
    const tTarnRun run = tTarnRun::run({"acquire", "-n", "10", "--clock-seed", "3"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--clock"), std::string::npos) << run.err;
}

} // namespace
