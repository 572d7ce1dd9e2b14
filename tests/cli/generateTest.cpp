// tarn generate against the simulated output device: a waveform for a count, a CSV file's samples
// in volts and raw (checked by the device against the counter pattern), regeneration with a slow
// writer, and every bad usage with its exit code and a message naming what was wrong.
#include "tScratchFolder.h"
#include "tTarnRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

class tGenerate : public testing::Test
{
protected:
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = _scratch.path(name);
        std::ofstream(path) << text;
        return path;
    }

    // The counter pattern, channel c of sample n holding n + c, as CSV; in volts at range 10 V
    // of i16 when volts is set.
    std::string counterCsv(unsigned samples, unsigned channels, bool volts)
    {
        std::ostringstream text;
        text.precision(17);
        for (unsigned c = 0; c < channels; ++c)
            text << (c > 0 ? "," : "") << "ch" << c;
        text << "\r\n";
        for (unsigned n = 0; n < samples; ++n) {
            for (unsigned c = 0; c < channels; ++c) {
                text << (c > 0 ? ", " : "");
                if (volts)
                    text << static_cast<double>(n + c) * 10.0 / 32767.0;
                else
                    text << n + c;
            }
            text << "\n";
        }
        return write(volts ? "volts.csv" : "raw.csv", text.str());
    }

    tScratchFolder _scratch;
};

// The summary's figure before the given words, such as "fresh".
unsigned long long figureBefore(const std::string& out, const std::string& words)
{
    const std::size_t at = out.find(" " + words);
    if (at == std::string::npos)
        return ~0ull;
    std::size_t start = at;
    while (start > 0 && out[start - 1] >= '0' && out[start - 1] <= '9')
        --start;
    return std::stoull(out.substr(start, at - start));
}

TEST_F(tGenerate, WaveformForACountReachesTheDeviceFresh)
{
    for (const char* pattern : {"counter", "sine", "square", "noise"}) {
        const tTarnRun run =
            tTarnRun::run({"generate", "-n", "3000", "-r", "30000", "-c", "3", "--pattern", pattern,
                           "--raw-type", "u16", "--write-size", "250"});
        ASSERT_EQ(run.exitCode, 0) << pattern << run.err;
        EXPECT_EQ(figureBefore(run.out, "samples written"), 3000u) << run.out;
        EXPECT_EQ(figureBefore(run.out, "generated of 3000"), 3000u) << run.out;
        EXPECT_EQ(figureBefore(run.out, "fresh"), 3000u) << run.out;
        for (const char* none : {"regenerated", "missing", "corrupted"})
            EXPECT_EQ(figureBefore(run.out, none), 0u) << pattern << " " << none << run.out;
    }
}

// Volts go through the output scalers to i16 raw values; the device finds the counter in them.
TEST_F(tGenerate, CsvSamplesReachTheDeviceAsTheirRawValues)
{
    struct tCase
    {
        bool volts;
        std::vector<std::string> extra;
    };
    const tCase cases[] = {{true, {}}, {false, {"--raw"}}};
    for (const tCase& item : cases) {
        std::vector<std::string> arguments = {
            "generate", "-i",   counterCsv(1500, 2, item.volts), "--pattern", "counter",
            "-r",       "20000"};
        arguments.insert(arguments.end(), item.extra.begin(), item.extra.end());
        const tTarnRun run = tTarnRun::run(arguments);
        ASSERT_EQ(run.exitCode, 0) << item.volts << run.err;
        EXPECT_EQ(figureBefore(run.out, "generated of 1500"), 1500u) << run.out;
        EXPECT_EQ(figureBefore(run.out, "fresh"), 1500u) << run.out;
        EXPECT_EQ(figureBefore(run.out, "corrupted"), 0u) << run.out;
    }
    // Values the device does not expect are found corrupted, and that is a failure.
    const std::string shifted = write("shifted.csv", "a\n1\n2\n3\n4\n");
    const tTarnRun wrong =
        tTarnRun::run({"generate", "-i", shifted, "--raw", "--pattern", "counter", "-c", "1"});
    EXPECT_EQ(wrong.exitCode, 2) << "--channels comes from the file";
    const tTarnRun corrupted =
        tTarnRun::run({"generate", "-i", shifted, "--raw", "--pattern", "counter"});
    EXPECT_EQ(corrupted.exitCode, 1) << corrupted.out;
    EXPECT_EQ(figureBefore(corrupted.out, "corrupted"), 4u) << corrupted.out;
    EXPECT_NE(corrupted.err.find("4 corrupted"), std::string::npos) << corrupted.err;
    // Without a pattern the file's samples are generated unchecked.
    const tTarnRun unchecked = tTarnRun::run({"generate", "-i", shifted, "--raw"});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
    EXPECT_NE(unchecked.out.find("not checked"), std::string::npos) << unchecked.out;
}

// A writer that pauses after its first write while running: the device generates the rest from
// the buffer's earlier contents, and counts them regenerated, not missing.
TEST_F(tGenerate, RegenerationWithASlowWriterRegeneratesTheBuffer)
{
    const tTarnRun run = tTarnRun::run({"generate", "-n", "4000", "-r", "4000", "-c", "1",
                                        "--pattern", "counter", "--buffer", "400", "--write-size",
                                        "100", "--regenerate", "--write-pause", "3000"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const unsigned long long written = figureBefore(run.out, "samples written");
    const unsigned long long regenerated = figureBefore(run.out, "regenerated");
    EXPECT_EQ(figureBefore(run.out, "generated of 4000"), 4000u) << run.out;
    EXPECT_LT(written, 4000u) << run.out;
    EXPECT_GT(regenerated, 0u) << run.out;
    EXPECT_EQ(figureBefore(run.out, "fresh") + regenerated, 4000u) << run.out;
    EXPECT_EQ(figureBefore(run.out, "samples generated past the written data"), 4000u - written)
        << run.out;
    EXPECT_GE(figureBefore(run.out, "underflows"), 1u) << run.out;
}

TEST_F(tGenerate, ProgressIsDrawnWhenAsked)
{
    const tTarnRun run =
        tTarnRun::run({"generate", "-n", "2000", "-r", "20000", "--progress", "always", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("2000/2000 samples"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("underflows"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
}

TEST_F(tGenerate, BadUsageNamesWhatWasWrong)
{
    struct tCase
    {
        std::string name;
        std::string text; // the CSV file's contents; empty: none
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    const std::string missing = _scratch.path("absent.csv");
    const tCase cases[] = {
        {"header.csv", "1,2\n3,4\n", {"--raw"}, 2, "line 1: the first row must be a header"},
        {"empty.csv", "\n\n", {}, 2, ": no header row"},
        {"only.csv", "a,b\n", {}, 2, ": no samples after the header"},
        {"ragged.csv", "a,b\n1,2\n3\n", {"--raw"}, 2, "line 3: 1 values where the header has 2"},
        {"word.csv", "a,b\n1,x\n", {"--raw"}, 2, "line 2: column 'b': 'x' is not a finite number"},
        {"blank.csv", "a,b\n1,\n", {"--raw"}, 2, "column 'b': '' is not a finite number"},
        {"volts.csv", "a\n0.5\n10.5\n", {}, 2, "line 3: column 'a': 10.5 V is outside the range"},
        {"raw.csv", "a\n40000\n", {"--raw"}, 2, "40000 is not a raw value of the raw type"},
        {"half.csv", "a\n1.5\n", {"--raw"}, 2, "1.5 is not a raw value"},
        {"float.csv", "a\n0.25\n", {"--raw-type", "f32"}, 2, "f32 values are not scaled"},
        {"count.csv", "a\n1\n", {"-n", "5"}, 2, "the file's rows are the samples"},
        {"", "", {"-i", missing}, 1, missing + ": No such file or directory"},
        {"", "", {"--pattern", "triangle", "-n", "10"}, 2, "--pattern: triangle not in"},
        {"", "", {"-n"}, 2, "--samples"},
        {"", "", {"-n", "10", "extra"}, 2, "extra"},
        {"", "", {}, 2, "needs --samples, --duration or --input"},
        {"", "", {"-n", "10", "--raw"}, 2, "--raw"},
        {"",
         "",
         {"-n", "100", "--write-size", "20", "--buffer", "10"},
         2,
         "--buffer: 10 samples do not hold one write"},
        {"", "", {"-n", "10", "-r", "0"}, 2, "--rate"},
    };
    for (const tCase& item : cases) {
        std::vector<std::string> arguments = {"generate"};
        if (!item.name.empty()) {
            arguments.push_back("-i");
            arguments.push_back(write(item.name, item.text));
        }
        arguments.insert(arguments.end(), item.arguments.begin(), item.arguments.end());
        const tTarnRun run = tTarnRun::run(arguments);
        EXPECT_EQ(run.exitCode, item.exitCode) << item.name << " " << item.message << run.err;
        EXPECT_NE(run.err.find(item.message), std::string::npos)
            << item.name << ": " << item.message << " in\n"
            << run.err;
        // A fault in the file's contents names the file.
        if (item.message.find("line ") != std::string::npos ||
            item.message.find(": no ") != std::string::npos) {
            EXPECT_NE(run.err.find(item.name), std::string::npos) << run.err;
        }
    }
}

} // namespace
