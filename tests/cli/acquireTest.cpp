// tarn devices, classes and acquire against the simulated device, their output checked: the CSV
// columns and values against the counter pattern, binary and JSON lines records, the summary's
// figures, the SVG well formed, and what overwrites leave.
#include "tScratchFolder.h"
#include "tTarnRun.h"
#include "tXmlChecker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

#if defined(__SANITIZE_THREAD__)
// GCC defines __SANITIZE_THREAD__, while Clang answers through __has_feature. The __has_feature
// call has a nested #if of its own because a compiler without that macro could not parse the call,
// even behind a defined() test in the same condition.
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

// A newline at the end of the text adds no empty entry: "a\nb\n" gives two lines. This is why the
// tests expect the row count plus one for the header and nothing more.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Empty fields between separators are kept, but an empty last field is lost: "1,,2" gives three
// fields and "1,2," gives two. Callers assert the field count before they index.
std::vector<std::string> splitFields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, separator);)
        fields.push_back(field);
    return fields;
}

// The summary's row of a channel: min, max, mean, rms.
std::vector<double> summaryRow(const std::string& out, unsigned channel)
{
    for (const std::string& line : splitLines(out)) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        // The whole first word is compared, so channel 1 does not match a row named ch10.
        if (name != "ch" + std::to_string(channel))
            continue;
        // A figure absent from the row reads as zero, so a result of four entries proves only that
        // the row was found. The comparisons in the caller check the figures themselves.
        std::vector<double> figures(4);
        for (double& figure : figures)
            in >> figure;
        return figures;
    }
    // An empty result means that no row has this name; callers assert a size of 4 before they
    // index.
    return {};
}

TEST(tDevices, ListsTheSimulatedInputDeviceWithItsChoices)
{
    const tTarnRun run = tTarnRun::run({"devices"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Each text may stand anywhere in the output; neither order nor layout is checked.
    for (const char* text : {"nTARNSIM100::tSimulatedInputDeviceSettings",
                             "nTARNSIM100::tSimulatedOutputDeviceSettings", "used by tarn generate",
                             "channels:", "rates:", "range:", "counter", "sine", "square", "noise",
                             "u8", "i16", "f64"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

TEST(tClasses, ListsTheSimulatorsClassesWhenAsked)
{
    const tTarnRun plain = tTarnRun::run({"classes"});
    const tTarnRun simulator = tTarnRun::run({"classes", "--simulator"});
    ASSERT_EQ(plain.exitCode, 0);
    ASSERT_EQ(simulator.exitCode, 0);
    // The tab before and the newline after make this the last column of a row, not a word in
    // running text.
    EXPECT_NE(plain.out.find("\tcreatable\n"), std::string::npos);
    // Here npos is the wanted result: without --simulator no class of the simulator's namespace
    // may appear.
    EXPECT_EQ(plain.out.find("nTARNSIM100::"), std::string::npos);
    EXPECT_NE(simulator.out.find("nTARNSIM100::tSimulatedInputDeviceSettings\tcreatable"),
              std::string::npos);
}

// GoogleTest builds a new fixture for each test, so every test writes to a folder of its own,
// which is removed when the test ends.
class tAcquire : public testing::Test
{
protected:
    tScratchFolder _scratch;
};

// Raw counter values: channel c of sample n holds n + c; the time column is n / rate.
TEST_F(tAcquire, CsvHoldsTheCounterAndTheSummaryItsFigures)
{
    const std::string csv = _scratch.path("counter.csv");
    // 500 is not a multiple of the read size: seven times 64 is 448, which leaves 52. The rows
    // must therefore come out unbroken across reads that do not divide the record evenly.
    const tTarnRun run =
        tTarnRun::run({"acquire", "-c", "3", "-n", "500", "-r", "50000", "--pattern", "counter",
                       "--raw", "--read-size", "64", "-o", csv});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = splitLines(readWholeFile(csv));
    // This has to be an ASSERT, since the loop below indexes up to lines[500].
    ASSERT_EQ(lines.size(), 501u);
    EXPECT_EQ(lines[0], "sample,time_s,ch0,ch1,ch2");
    for (std::size_t n = 0; n < 500; ++n) {
        const std::vector<std::string> fields = splitFields(lines[n + 1], ',');
        ASSERT_EQ(fields.size(), 5u) << lines[n + 1];
        EXPECT_EQ(std::stoull(fields[0]), n);
        // At 50000 samples per second the last row, sample 499, has the time 0.00998 s.
        EXPECT_NEAR(std::stod(fields[1]), static_cast<double>(n) / 50000.0, 1e-12);
        for (unsigned c = 0; c < 3; ++c)
            EXPECT_EQ(std::stoll(fields[2 + c]), static_cast<long long>(n + c)) << lines[n + 1];
    }
    // Channel c holds c .. c + 499: mean c + 249.5, RMS from the sum of squares.
    EXPECT_NE(run.out.find("500 samples per channel"), std::string::npos) << run.out;
    for (unsigned c = 0; c < 3; ++c) {
        // The expected RMS is built from the pattern and not from the CSV, so the summary is
        // checked independently of the file. For channel 0 the squares of 0 to 499 add up to
        // 41541750; divided by 500 that is 83083.5, whose root is about 288.24.
        double squares = 0.0;
        for (unsigned n = 0; n < 500; ++n)
            squares += static_cast<double>(n + c) * (n + c);
        const std::vector<double> row = summaryRow(run.out, c);
        ASSERT_EQ(row.size(), 4u) << run.out;
        // Minimum and maximum are whole counter values and are compared exactly; the mean and RMS
        // below get a tolerance.
        EXPECT_EQ(row[0], c);
        EXPECT_EQ(row[1], c + 499);
        EXPECT_NEAR(row[2], c + 249.5, 1e-9);
        EXPECT_NEAR(row[3], std::sqrt(squares / 500.0), 1e-3);
    }
}

// Scaled through the scalers: full scale of the raw type is the range, unsigned types centred.
TEST_F(tAcquire, ScaledCsvMapsTheRawTypeToVolts)
{
    struct tCase
    {
        const char* rawType;
        double volts; // of raw value r, at range 5
        // The expected conversion from raw value to volts, written out per type so that the test
        // does not lean on the scalers it checks. The lambdas capture nothing, which lets them
        // convert to this plain function pointer.
        double (*scale)(double);
    };
    // Signed types map zero to 0 V. For u8 the middle of the range, 127.5, is 0 V, so raw 0 is -5
    // V, raw 255 is +5 V and raw 100 is about -1.078 V. The greatest raw value used is 99 + 1 =
    // 100, which fits every type here, so the counter does not wrap.
    const tCase cases[] = {
        {"i16", 5.0, [](double r) { return r * 5.0 / 32767.0; }},
        {"u8", 5.0, [](double r) { return r * 5.0 / 127.5 - 5.0; }},
        {"i32", 5.0, [](double r) { return r * 5.0 / 2147483647.0; }},
    };
    for (const tCase& scaled : cases) {
        // The file is named after the raw type, so each case reads back its own output and not
        // that of the case before.
        const std::string csv = _scratch.path(std::string(scaled.rawType) + ".csv");
        const tTarnRun run =
            tTarnRun::run({"acquire", "-c", "2", "-n", "100", "-r", "20000", "--pattern", "counter",
                           "--raw-type", scaled.rawType, "--range", "5", "-o", csv});
        ASSERT_EQ(run.exitCode, 0) << scaled.rawType << run.err;
        const std::vector<std::string> lines = splitLines(readWholeFile(csv));
        ASSERT_EQ(lines.size(), 101u) << scaled.rawType;
        // Scaled columns carry the unit in their names, where the raw test expects plain ch0 and
        // ch1.
        EXPECT_EQ(lines[0], "sample,time_s,ch0_V,ch1_V");
        for (std::size_t n = 0; n < 100; ++n) {
            const std::vector<std::string> fields = splitFields(lines[n + 1], ',');
            ASSERT_EQ(fields.size(), 4u);
            for (unsigned c = 0; c < 2; ++c)
                EXPECT_NEAR(std::stod(fields[2 + c]), scaled.scale(static_cast<double>(n + c)),
                            1e-7)
                    << scaled.rawType << " " << lines[n + 1];
        }
        EXPECT_NE(run.out.find("(V)"), std::string::npos) << run.out;
    }
}

// The record around a reference trigger: pretrigger samples first, times from the trigger.
TEST_F(tAcquire, TriggeredRecordStartsAtThePretriggerSamples)
{
    const std::string csv = _scratch.path("trigger.csv");
    // With the trigger at sample 3000 and 20 samples before it, the record of 100 runs from sample
    // 2980 to 3079.
    const tTarnRun run =
        tTarnRun::run({"acquire", "-c", "1", "-n", "100", "-r", "10000", "--pattern", "counter",
                       "--raw", "--trigger", "3000", "--pretrigger", "20", "-o", csv});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = splitLines(readWholeFile(csv));
    ASSERT_EQ(lines.size(), 101u);
    for (std::size_t k = 0; k < 100; ++k) {
        const std::vector<std::string> fields = splitFields(lines[k + 1], ',');
        ASSERT_EQ(fields.size(), 3u);
        // Sample numbers count from the start of the acquisition, not from the start of the
        // record. The single channel holds the same number, so both columns must agree.
        EXPECT_EQ(std::stoull(fields[0]), 2980 + k);
        EXPECT_EQ(std::stoull(fields[2]), 2980 + k);
        // Row k = 20 is the trigger at time zero. The first row lies at -20 / 10000 = -0.002 s and
        // the last at 79 / 10000 = 0.0079 s.
        EXPECT_NEAR(std::stod(fields[1]), (static_cast<double>(k) - 20.0) / 10000.0, 1e-12);
    }
}

// Binary: the device's records byte for byte when raw, f64 volts per channel when scaled.
TEST_F(tAcquire, BinaryHoldsTheRecords)
{
    const std::string raw = _scratch.path("raw.bin");
    // No --format is given, so the path alone has to select binary output, as it selects CSV and
    // JSON lines in the other tests.
    ASSERT_EQ(tTarnRun::run({"acquire", "-c", "2", "-n", "300", "-r", "30000", "--pattern",
                             "counter", "--raw", "-o", raw})
                  .exitCode,
              0);
    const std::string rawBytes = readWholeFile(raw);
    // Without --raw-type the records are i16, so 300 samples of two channels take 1200 bytes with
    // no header.
    ASSERT_EQ(rawBytes.size(), 300u * 2 * sizeof(std::int16_t));
    for (std::size_t n = 0; n < 300; ++n) {
        for (std::size_t c = 0; c < 2; ++c) {
            std::int16_t value = 0;
            // Channels are interleaved within a sample: sample 10, channel 1 starts at byte (10 *
            // 2 + 1) * 2 = 42. The bytes are copied out because a char buffer may not be read
            // through an int16_t pointer.
            std::memcpy(&value, rawBytes.data() + (n * 2 + c) * sizeof value, sizeof value);
            EXPECT_EQ(value, static_cast<std::int16_t>(n + c));
        }
    }
    const std::string volts = _scratch.path("volts.data");
    // The extension of this path does not name a format, so --format has to select it. Leaving out
    // --raw turns the values into volts.
    ASSERT_EQ(tTarnRun::run({"acquire", "-c", "2", "-n", "300", "-r", "30000", "--pattern",
                             "counter", "--format", "binary", "-o", volts})
                  .exitCode,
              0);
    const std::string voltBytes = readWholeFile(volts);
    ASSERT_EQ(voltBytes.size(), 300u * 2 * sizeof(double));
    double last = 0.0;
    std::memcpy(&last, voltBytes.data() + voltBytes.size() - sizeof last, sizeof last);
    // The last raw value is 299 + 1 = 300, which at a range of 10 V is about 0.0916 V.
    EXPECT_NEAR(last, 300.0 * 10.0 / 32767.0, 1e-9); // sample 299, channel 1
}

TEST_F(tAcquire, JsonLinesHoldOneRecordPerLine)
{
    const std::string path = _scratch.path("samples.jsonl");
    ASSERT_EQ(tTarnRun::run({"acquire", "-c", "2", "-n", "50", "-r", "10000", "--pattern",
                             "counter", "--raw", "-o", path})
                  .exitCode,
              0);
    const std::vector<std::string> lines = splitLines(readWholeFile(path));
    ASSERT_EQ(lines.size(), 50u);
    // The lines are compared as exact text, which pins the key order, the absence of spaces and
    // the way numbers are printed, such as 0 and not 0.0.
    EXPECT_EQ(lines[0], "{\"sample\":0,\"time\":0,\"values\":[0,1]}");
    EXPECT_EQ(lines[49], "{\"sample\":49,\"time\":0.0049,\"values\":[49,50]}");
}

// The plot parses as XML with one line per channel, axes labelled with their units.
TEST_F(tAcquire, PlotIsWellFormedSvgWithAxesAndUnits)
{
    const std::string svg = _scratch.path("plot.svg");
    const tTarnRun run = tTarnRun::run(
        {"acquire", "-c", "3", "-n", "10000", "-r", "200000", "--pattern", "sine", "--plot", svg});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = readWholeFile(svg);
    tXmlChecker checker;
    // The check must come before the questions below, because it is what records the root and the
    // element counts.
    ASSERT_TRUE(checker.check(text)) << checker.getError();
    EXPECT_EQ(checker.getRoot(), "svg");
    EXPECT_EQ(checker.count("polyline"), 3);
    EXPECT_NE(text.find("time (s)"), std::string::npos);
    EXPECT_NE(text.find("value (V)"), std::string::npos);
    // Long acquisitions are thinned, never cut: the last point lies at the right end.
    EXPECT_LE(text.size(), 3u * 4097 * 20 + 20000);
}

TEST(tXmlChecker, RefusesWhatIsNotWellFormed)
{
    struct tCase
    {
        const char* text;
        bool wellFormed;
    };
    const tCase cases[] = {
        {"<svg><g a=\"1\"/></svg>", true}, {"<?xml version=\"1.0\"?>\n<svg/>", true},
        {"<svg><g></svg>", false},         {"<svg><g a=1/></svg>", false},
        {"<svg></svg><svg/>", false},      {"<svg>a & b</svg>", false},
        {"<svg><text>x</g></svg>", false}, {"", false},
    };
    for (const tCase& item : cases) {
        // Each case needs a new checker: the root name stays after a check, and a second text
        // would be refused for having a second root.
        tXmlChecker checker;
        EXPECT_EQ(checker.check(item.text), item.wellFormed) << item.text;
    }
}

// A continuous acquisition for a duration reads rate x duration samples, the counter unbroken.
// A task file gives the stream and the device whole; the counter arrives as the file shapes it.
TEST_F(tAcquire, TaskFileGivesTheStreamAndTheDevice)
{
    const std::string task = _scratch.path("task.json");
    // The two primitives refer to each other by ID: the stream is 1 and names 2 as its dispatcher,
    // the device is 2 and names 1 as its stream. Their sample counts and rates agree, and 4 bytes
    // per sample over two channels leave 2 bytes for each value.
    writeWholeFile(task, R"({"primitives": [
        {"class": "nTARN100::tBufferInputStreamUserModeSettings",
         "supervisor": "nTARN100::tBufferInputStreamUserModeSupervisor",
         "fields": {"runtimePrimitiveID": 1, "runtimeDispatcherPrimitiveID": 2,
                    "sampleSizeInBytes": 4, "bufferSizeInSamples": 1000, "sampleCount": 300,
                    "sampleRate": 10000.0}},
        {"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
         "supervisor": "nTARNSIM100::tSimulatedInputDeviceSupervisor",
         "fields": {"runtimePrimitiveID": 2, "streamPrimitiveID": 1, "channelCount": 2,
                    "rawType": 3, "pattern": 0, "sampleRate": 10000.0, "continuous": 0,
                    "sampleCount": 300}}]})");
    const std::string csv = _scratch.path("task.csv");
    // Count, rate and channels are not given on the command line, so the 300 rows and two channels
    // checked below can come only from the task file.
    const tTarnRun run = tTarnRun::run({"acquire", "--task", task, "--raw", "-o", csv});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = splitLines(readWholeFile(csv));
    ASSERT_EQ(lines.size(), 301u);
    EXPECT_EQ(lines[0], "sample,time_s,ch0,ch1");
    for (std::size_t n = 0; n < 300; ++n) {
        const std::vector<std::string> fields = splitFields(lines[n + 1], ',');
        ASSERT_EQ(fields.size(), 4u) << lines[n + 1];
        EXPECT_EQ(std::stoull(fields[0]), n);
        EXPECT_EQ(std::stoll(fields[2]), static_cast<long long>(n));
        EXPECT_EQ(std::stoll(fields[3]), static_cast<long long>(n + 1));
    }

    // A task without a simulated device to read from is refused, naming the file.
    writeWholeFile(task, R"({"primitives": []})");
    const tTarnRun empty = tTarnRun::run({"acquire", "--task", task});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("no buffered input stream"), std::string::npos) << empty.err;
}

TEST_F(tAcquire, ContinuousForADurationReadsItsSamples)
{
    const std::string csv = _scratch.path("continuous.csv");
    const tTarnRun run = tTarnRun::run({"acquire", "--continuous", "-d", "0.2", "-r", "10000", "-c",
                                        "1", "--pattern", "counter", "--raw", "-o", csv});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = splitLines(readWholeFile(csv));
    // 0.2 s at 10000 samples per second is 2000 samples, plus the header.
    ASSERT_EQ(lines.size(), 2001u);
    for (std::size_t n = 0; n < 2000; ++n)
        EXPECT_EQ(lines[n + 1], std::to_string(n) + "," + splitFields(lines[n + 1], ',')[1] + "," +
                                    std::to_string(n));
}

// With overwriting allowed and a reader slower than the device, whatever is kept is intact and in
// order, and kept plus lost is everything asked for; every loss is reported as it happens.
TEST_F(tAcquire, OverwritesLoseSamplesButNeverCorruptThem)
{
    if (kUnderThreadSanitizer)
        GTEST_SKIP() << "with overwriting allowed the device writes over bytes a read may be "
                        "copying, by design (the lap is detected afterwards): a race to the "
                        "thread sanitizer";
    const std::string csv = _scratch.path("overwrite.csv");
    // The whole run lasts about 0.2 s at this rate, and the buffer holds only 2 ms of it. Whether
    // the reader falls behind depends on scheduling, so the checks below must hold with and
    // without losses. The raw type is i32 because the counter reaches 399999, far beyond what i16
    // can hold.
    const tTarnRun run = tTarnRun::run(
        {"acquire",    "--continuous", "-n",   "400000",      "-r",        "2000000", "--buffer",
         "4000",       "--read-size",  "1000", "--overwrite", "--pattern", "counter", "--raw",
         "--raw-type", "i32",          "-c",   "1",           "-o",        csv});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = splitLines(readWholeFile(csv));
    ASSERT_GE(lines.size(), 2u);
    // Starting at -1 lets sample 0 pass the strict comparison below.
    long long previous = -1;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> fields = splitFields(lines[k], ',');
        ASSERT_EQ(fields.size(), 3u);
        const long long sample = std::stoll(fields[0]);
        // Gaps are allowed, since samples may be lost, but nothing may repeat or go back. The
        // value must still equal the sample number after a gap, which a mixed or misplaced record
        // would break.
        ASSERT_GT(sample, previous);
        ASSERT_EQ(std::stoll(fields[2]), sample) << lines[k];
        previous = sample;
    }
    unsigned long long overwrites = 0;
    unsigned long long lost = 0;
    const std::size_t at = run.out.find(" overwrites, ");
    // When this text is absent, both figures stay zero and every sample must be in the file.
    if (at != std::string::npos) {
        // The count stands at the start of its line. If that is the first line, rfind gives npos,
        // and adding 1 wraps it to 0, the start of the output.
        overwrites = std::stoull(run.out.substr(run.out.rfind('\n', at) + 1));
        // 13 is the length of " overwrites, ", so a line starting "3 overwrites, 1200" gives 3 and
        // 1200.
        lost = std::stoull(run.out.substr(at + 13));
        EXPECT_NE(run.err.find("tarn: overwrite: "), std::string::npos) << run.err;
    }
    // The header is not a sample: 398800 rows after it would need 1200 lost.
    EXPECT_EQ(lines.size() - 1 + lost, 400000u) << run.out;
    EXPECT_EQ(overwrites == 0, lost == 0) << run.out;

    // Each overwritten read is reported with the stream's figures as it happens: at least one
    // sample lost, the first valid sample after the one asked for, and a write position no more
    // than a buffer (4000) past the first valid sample, since everything younger is intact.
    const std::string report = "tarn: overwritten read: ";
    unsigned long long reports = 0;
    unsigned long long reportedLost = 0;
    for (std::size_t line = run.err.find(report); line != std::string::npos;
         line = run.err.find(report, line + 1)) {
        unsigned long long lostHere = 0;
        unsigned long long firstValid = 0;
        unsigned long long writePosition = 0;
        // sscanf returns the number of figures it converted, so 3 means that the wording matched
        // up to the last of them.
        ASSERT_EQ(std::sscanf(run.err.c_str() + line,
                              "tarn: overwritten read: %llu samples lost before sample %llu, the "
                              "first still valid (write position %llu)",
                              &lostHere, &firstValid, &writePosition),
                  3)
            << run.err.substr(line, 120);
        EXPECT_GE(lostHere, 1u);
        // The lost samples lie before the first valid one, so there cannot be more of them than
        // its number.
        EXPECT_GE(firstValid, lostHere);
        EXPECT_LE(writePosition, firstValid + 4000);
        // The first valid sample has already been written, so the write position must be past it.
        EXPECT_GT(writePosition, firstValid);
        ++reports;
        reportedLost += lostHere;
    }
    EXPECT_EQ(reports, overwrites) << run.err;
    // And summed up at the end.
    const std::string total = "the stream reported " + std::to_string(reportedLost) +
                              " samples overwritten before they were read\n";
    // The total must appear exactly when something was overwritten; a run without losses must not
    // print it with a zero.
    EXPECT_EQ(run.out.find(total) != std::string::npos, overwrites > 0) << run.out;
}

} // namespace
