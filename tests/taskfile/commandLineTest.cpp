// The tarn commands on task files as a user runs them: run on every shipped example, inspect
// with field names and as JSON, convert both ways, and bad usage with its exit code and message.
#include "tTaskFileTest.h"

#include "taskfile/tTaskFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace {

using nTaskFileTest::readText;
using nTaskFileTest::scratchPath;

struct tRun
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tarn program with the arguments (quoted by the caller where needed).
tRun tarn(const std::string& arguments)
{
    const std::string outPath = scratchPath("stdout.txt");
    const std::string errPath = scratchPath("stderr.txt");
    const std::string command =
        std::string(TARN_CLI_PATH) + " " + arguments + " >" + outPath + " 2>" + errPath;
    const int status = std::system(command.c_str());
    tRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readText(outPath);
    run.err = readText(errPath);
    return run;
}

constexpr const char* kExamplesDir = TARN_EXAMPLE_TASKS_DIR;

// Every shipped example runs to its end: the finite ones read every sample they ask for, the
// continuous one reads for the duration; the counter's channels start at their channel number.
TEST(CommandLineTest, RunsEveryShippedExample)
{
    struct tExample
    {
        const char* file;
        std::vector<std::string> mentions;
    };
    const std::vector<tExample> examples = {
        {"finite.json",
         {"stream 1: 5000 of 5000 samples read at 10000 samples/s", "0 lost",
          "ch0                   0           4999", "ch3                   3           5002"}},
        {"triggered.json",
         {"stream 1: 2000 of 2000 samples read at 20000 samples/s", "0 lost", "(raw i16)"}},
        {"continuous.json", {"samples read (continuous) at 2000 samples/s", "ch0"}},
    };
    u32 shipped = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kExamplesDir))
        shipped += entry.path().extension() == ".json" ? 1 : 0;
    EXPECT_EQ(shipped, examples.size()) << "every shipped example has its case here";
    for (const tExample& example : examples) {
        SCOPED_TRACE(example.file);
        const tRun run =
            tarn("run --duration 0.5 " + std::string(kExamplesDir) + "/" + example.file);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        for (const std::string& mention : example.mentions)
            EXPECT_NE(run.out.find(mention), std::string::npos) << run.out;
    }
}

// JSON to binary to JSON and back: the binary files agree byte for byte, inspect --json prints
// what loads into the same task, and inspect names the fields.
TEST(CommandLineTest, InspectAndConvertRoundTrip)
{
    const std::string example = std::string(kExamplesDir) + "/triggered.json";
    const std::string binary = scratchPath("triggered.task");
    const std::string json = scratchPath("triggered.json");
    const std::string again = scratchPath("again.bin");
    ASSERT_EQ(tarn("convert " + example + " " + binary).exitCode, 0);
    ASSERT_EQ(tarn("convert --to json " + binary + " " + json).exitCode, 0);
    ASSERT_EQ(tarn("convert " + json + " " + again).exitCode, 0);
    EXPECT_EQ(readText(binary), readText(again));

    const tRun inspected = tarn("inspect --json " + binary);
    ASSERT_EQ(inspected.exitCode, 0) << inspected.err;
    EXPECT_EQ(inspected.out, readText(json));
    tStatus2 status;
    nGILL100::tTask fromExample(status);
    nGILL100::tTask fromPrinted(status);
    std::string message;
    tTaskFile::load(example, fromExample, message, status);
    tTaskFile::fromJson(inspected.out, "printed", fromPrinted, message, status);
    ASSERT_TRUE(status.isSuccess()) << message;
    EXPECT_EQ(nTaskFileTest::storedForm(fromPrinted), nTaskFileTest::storedForm(fromExample));

    const tRun named = tarn("inspect " + binary);
    ASSERT_EQ(named.exitCode, 0) << named.err;
    for (const char* line :
         {"  runtimeDispatcherPrimitiveID: u32 2", "  sampleRate: f64 20000",
          "  pretriggerSampleCount: u32 500", "  triggerSample: u64 3000", "  amplitude: f64 0.8"})
        EXPECT_NE(named.out.find(line), std::string::npos) << line << "\n" << named.out;
}

// Bad usage gives 2, a failed operation 1, each with a message that says what was wrong.
TEST(CommandLineTest, BadUsageAndBadFilesAreReported)
{
    const std::string badField = scratchPath("bad-field.json");
    nTaskFileTest::writeText(
        badField, R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
            "supervisor": "nTARNSIM100::tSimulatedInputDeviceSupervisor",
            "fields": {"channelCount": "four"}}]})");
    const std::string unknownClass = scratchPath("unknown-class.json");
    nTaskFileTest::writeText(unknownClass,
                             R"({"primitives": [{"class": "nNowhere::tX", "supervisor": "s"}]})");
    const std::string notATask = scratchPath("not-a-task.json");
    nTaskFileTest::writeText(notATask, "{\"primitives\": [");
    // A task that builds no stream: the device names a stream that is not there.
    const std::string unbuildable = scratchPath("unbuildable.json");
    nTaskFileTest::writeText(
        unbuildable, R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
            "supervisor": "nTARNSIM100::tSimulatedInputDeviceSupervisor",
            "fields": {"runtimePrimitiveID": 2, "streamPrimitiveID": 9}}]})");
    struct tCase
    {
        std::string arguments;
        int exitCode;
        std::vector<std::string> mentions;
    };
    const std::vector<tCase> cases = {
        {"run", 2, {"TASKFILE is required"}},
        {"run a.json b.json", 2, {"b.json"}},
        {"run --speed 3 a.json", 2, {"--speed"}},
        {"run --duration -1 " + std::string(kExamplesDir) + "/continuous.json", 2, {"--duration"}},
        {"convert only-one", 2, {"OUT is required"}},
        {"convert --to xml a b", 2, {"xml"}},
        {"inspect --json", 2, {"FILE is required"}},
        {"run " + scratchPath("missing.json"), 1, {"missing.json", "does not exist"}},
        {"run " + badField, 1, {"bad-field.json", "primitives[0]", "field \"channelCount\""}},
        {"run " + unknownClass, 1, {"primitives[0] (nNowhere::tX)", "not registered"}},
        {"convert " + notATask + " " + scratchPath("out.task"), 1, {"not well-formed JSON"}},
        {"run " + unbuildable, 1, {"unbuildable.json", "build"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        const tRun run = tarn(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string& mention : c.mentions)
            EXPECT_NE(run.err.find(mention), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(scratchPath("out.task")));
}

} // namespace
