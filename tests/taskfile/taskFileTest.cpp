// Task files: every settings class through JSON and the binary form and back exactly, values at
// their edges, and bad task files refused with the file, primitive and field named.
#include "tTaskFileTest.h"

#include "beck/beckStatus.h"
#include "beck/tClass.h"
#include "beck/tFileObjectWriter.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "taskfile/tTaskFile.h"
#include "taskfile/taskFileStatus.h"
#include "wold/base/woldStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using nBECK100::tFieldTable;
using nBECK100::tFieldValue;
using nBECK100::tFieldValues;
using nTaskFileTest::scratchPath;
using nTaskFileTest::storedForm;

// Passed as the supervisor of every primitive that addChanged adds, so the primitives of one task
// differ only in their settings class and field values.
constexpr const char* kSupervisor = "nTaskFileTest::tAnySupervisor";

// A task of one primitive of the class with every field changed from its default.
void addChanged(nGILL100::tTask& task, const std::string& className, u32 runtimeID)
{
    // The object is made and deleted through the same tClass. Like the calls that follow,
    // newInstance reports into the one code, which is checked only after the fields have been
    // written.
    i32 code = 0;
    const nBECK100::tClass settingsClass = nBECK100::tClass::forName(className.c_str(), code);
    nBECK100::tObject* object = settingsClass.newInstance(code);
    auto* settings = nBECK100::identityCast<nGILL100::iPrimitiveSettings>(object);
    // A failed ASSERT returns without a value and leaves only this helper, which is why the helper
    // must return void.
    ASSERT_NE(settings, nullptr);
    // The table fixes the order of the values: values[i] belongs to field i of the table, so read,
    // indexOf and write must all use this same table.
    const tFieldTable& table = *tFieldTable::forClassName(className.c_str());
    std::vector<tFieldValue> values;
    tFieldValues::read(*settings, table, values, code);
    values = nTaskFileTest::changedValues(values);
    // Set after changedValues, which works on the whole list and would otherwise decide the ID
    // too. The caller's ID has to win because a task refuses a second primitive with a runtime ID
    // it already has.
    values[table.indexOf("runtimePrimitiveID")] =
        tFieldValue::ofUnsigned(nBECK100::tFieldKind::kU32, runtimeID);
    tFieldValues::write(*settings, table, values, code);
    ASSERT_EQ(code, 0);
    tStatus2 status;
    task.addPrimitive(*settings, kSupervisor, status);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    // Deleted only once addPrimitive has returned, since that call reads the settings by
    // reference. The tests go on to store the task after this object is gone.
    settingsClass.deleteInstance(object, code);
}

std::string jsonOf(const nGILL100::tTask& task)
{
    std::string message;
    tStatus2 status;
    const std::string text = tTaskFile::toJson(task, "task", message, status);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // A failed conversion is reported with its message and the text is still handed back.
    EXPECT_TRUE(status.isSuccess()) << message;
    return text;
}

// Every class with a field table, one primitive each in one task, changed in every field: the
// JSON form reads back into the same stored form byte for byte and writes the same JSON again;
// the binary file and the JSON file each load into the same stored form.
TEST(TaskFileTest, EverySettingsClassRoundTripsExactlyThroughJsonAndBinary)
{
    tStatus2 status;
    nGILL100::tTask task(status);
    u32 runtimeID = 1;
    // The list can hold classes that have a field table but are not primitive settings, so each
    // class is instantiated once and cast to find out whether it can go into a task.
    const std::vector<std::string> classes = nTaskFileTest::classesWithFieldTables();
    for (const std::string& name : classes) {
        i32 code = 0;
        nBECK100::tClass settingsClass = nBECK100::tClass::forName(name.c_str(), code);
        nBECK100::tObject* object = settingsClass.newInstance(code);
        const bool isSettings =
            nBECK100::identityCast<nGILL100::iPrimitiveSettings>(object) != nullptr;
        settingsClass.deleteInstance(object, code);
        // The ID moves on only when a primitive is added, so the primitives get 1, 2, 3 and so on
        // without gaps or repeats.
        if (isSettings)
            addChanged(task, name, runtimeID++);
    }
    // Guards against an empty success: if the class list or the cast yielded almost nothing, the
    // comparisons below would pass without testing much.
    ASSERT_GE(task.getPrimitiveCount(), 5u);
    // The stored bytes are the yardstick for every later comparison. They cover the whole task, so
    // a field lost on the way shows up without being named here.
    const std::vector<u8> original = storedForm(task);
    const std::string json = jsonOf(task);

    tStatus2 backStatus;
    nGILL100::tTask back(backStatus);
    std::string message;
    tTaskFile::fromJson(json, "task.json", back, message, backStatus);
    ASSERT_TRUE(backStatus.isSuccess()) << message;
    EXPECT_EQ(storedForm(back), original);
    // Writing the task that was read back must give the same text, which also holds the order and
    // the number format of the JSON steady.
    EXPECT_EQ(jsonOf(back), json);

    // Only save is told the format. load gets nothing but the path, so each file carries the
    // extension that belongs to its format.
    for (const auto format : {tTaskFile::tFormat::kBinary, tTaskFile::tFormat::kJson}) {
        const std::string path =
            scratchPath(format == tTaskFile::tFormat::kJson ? "all.json" : "all.task");
        tStatus2 fileStatus;
        tTaskFile::save(path, task, format, message, fileStatus);
        ASSERT_TRUE(fileStatus.isSuccess()) << message;
        // A fresh task for each format, so the second load cannot pass on what the first one left
        // behind.
        nGILL100::tTask loaded(fileStatus);
        tTaskFile::load(path, loaded, message, fileStatus);
        ASSERT_TRUE(fileStatus.isSuccess()) << message;
        EXPECT_EQ(storedForm(loaded), original) << path;
    }
}

// Values at the edges of their kinds, non-finite values and NaN payloads among them, come back
// bit for bit; a field left out keeps its class's default.
TEST(TaskFileTest, EdgeValuesComeBackBitForBit)
{
    const std::string json = R"({"primitives": [{
        "class": "nTARNSIM100::tSimulatedInputDeviceSettings",
        "supervisor": "nTARNSIM100::tSimulatedInputDeviceSupervisor",
        "fields": {
            "runtimePrimitiveID": 4294967295,
            "amplitude": "nan:0x7ff8000000000001",
            "frequency": "-inf",
            "sampleRate": -0.0,
            "sampleCount": 18446744073709551615,
            "finalStatus": -2147483648,
            "failStatus": 2147483647,
            "refreshDispatcherName": "tab\t\"quoted\" \u00e9"
        }}]})";
    tStatus2 status;
    nGILL100::tTask task(status);
    std::string message;
    tTaskFile::fromJson(json, "edges.json", task, message, status);
    ASSERT_TRUE(status.isSuccess()) << message;
    // The cast to a reference throws if the task holds another class, so the test fails here
    // instead of reading fields of the wrong type.
    const auto& settings =
        dynamic_cast<const nTARNSIM100::tSimulatedInputDeviceSettings&>(*task.getSettings(0));
    EXPECT_EQ(settings.getRuntimePrimitiveID(), 0xFFFFFFFFu);
    // Compared as bits because a NaN is unequal even to itself, and because the payload, here the
    // lowest bit, has to survive as well.
    EXPECT_EQ(std::bit_cast<u64>(settings.amplitude), 0x7ff8000000000001u);
    EXPECT_EQ(settings.frequency, -std::numeric_limits<f64>::infinity());
    // -0.0 == 0.0 is true, so an equality check would miss a lost sign.
    EXPECT_TRUE(std::signbit(settings.sampleRate));
    EXPECT_EQ(settings.sampleCount, std::numeric_limits<u64>::max());
    EXPECT_EQ(settings.finalStatus, std::numeric_limits<i32>::min());
    EXPECT_EQ(settings.refreshDispatcherName, "tab\t\"quoted\" \xc3\xa9");
    // Left out: as a new object has it.
    EXPECT_EQ(settings.channelCount, nTARNSIM100::tSimulatedInputDeviceSettings().channelCount);

    const std::string written = jsonOf(task);
    // These three searches pin the spelling of the special values in the written text. The
    // comparison of stored forms below then proves that this spelling reads back to the same bits.
    EXPECT_NE(written.find("\"nan:0x7ff8000000000001\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"-inf\""), std::string::npos) << written;
    EXPECT_NE(written.find("-0.0"), std::string::npos) << written;
    nGILL100::tTask back(status);
    tTaskFile::fromJson(written, "written.json", back, message, status);
    ASSERT_TRUE(status.isSuccess()) << message;
    EXPECT_EQ(storedForm(back), storedForm(task));
}

// One refused file: load must end with exactly this code, and each text in mentions must occur
// somewhere in the message, in any order.
struct tBadCase
{
    const char* name;
    std::string json;
    i32 code;
    std::vector<std::string> mentions; // besides the file name, which every message starts with
};

// Wraps the given field text in a primitive whose class and supervisor are fine, so the field is
// the only thing wrong. For example "channelCount": -1 becomes "fields": {"channelCount": -1}.
std::string deviceWith(const std::string& fields)
{
    return R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
        "supervisor": "nTARNSIM100::tSimulatedInputDeviceSupervisor", "fields": {)" +
           fields + "}}]}";
}

// How messages name the primitive that deviceWith builds: its index in the list, then its class in
// brackets.
constexpr const char* kDevicePlace = "primitives[0] (nTARNSIM100::tSimulatedInputDeviceSettings)";

// Each bad task file is refused with its own code, a message that starts with the file and names
// the primitive and field, and the task is left as it was.
TEST(TaskFileTest, BadTaskFilesNameTheFilePrimitiveAndField)
{
    // Near neighbours get different codes: for a u32, 1.5 is a wrong type but 4294967296 (2^32) is
    // out of range, while 1e999 already fails as JSON and names no field. The text
    // nan:0x0000000000000001 is refused because those bits are a tiny finite double, not a NaN. In
    // the case of the repeated runtime ID neither primitive sets one, so both keep the default and
    // the second is refused.
    const std::vector<tBadCase> cases = {
        {"unknown class",
         R"({"primitives": [{"class": "nNowhere::tSettings", "supervisor": "x"}]})",
         kStatusTaskFileUnknownClass,
         {"primitives[0] (nNowhere::tSettings)", "no class of this name is registered"}},
        {"class that is no settings",
         R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSupervisor",
             "supervisor": "x"}]})",
         kStatusTaskFileNotSettings,
         {"primitives[0] (nTARNSIM100::tSimulatedInputDeviceSupervisor)"}},
        {"unknown field",
         deviceWith(R"("amplitud": 1.0)"),
         kStatusTaskFileUnknownField,
         {kDevicePlace, "field \"amplitud\""}},
        {"string for a number",
         deviceWith(R"("amplitude": "loud")"),
         kStatusTaskFileWrongType,
         {kDevicePlace, "field \"amplitude\"", "f64", "string"}},
        {"fraction for an integer",
         deviceWith(R"("channelCount": 1.5)"),
         kStatusTaskFileWrongType,
         {kDevicePlace, "field \"channelCount\"", "an integer (u32)"}},
        {"number for a string",
         deviceWith(R"("refreshDispatcherName": 3)"),
         kStatusTaskFileWrongType,
         {kDevicePlace, "field \"refreshDispatcherName\""}},
        {"bad non-finite text",
         deviceWith(R"("frequency": "nan:0x0000000000000001")"),
         kStatusTaskFileWrongType,
         {kDevicePlace, "field \"frequency\""}},
        {"u32 above its range",
         deviceWith(R"("channelCount": 4294967296)"),
         kStatusTaskFileOutOfRange,
         {kDevicePlace, "field \"channelCount\"", "0 to 4294967295"}},
        {"negative u32",
         deviceWith(R"("channelCount": -1)"),
         kStatusTaskFileOutOfRange,
         {kDevicePlace, "field \"channelCount\""}},
        {"i32 above its range",
         deviceWith(R"("finalStatus": 2147483648)"),
         kStatusTaskFileOutOfRange,
         {kDevicePlace, "field \"finalStatus\""}},
        {"u64 above its range",
         deviceWith(R"("sampleCount": 18446744073709551616)"),
         kStatusTaskFileOutOfRange,
         {kDevicePlace, "field \"sampleCount\"", "0 to 18446744073709551615"}},
        {"number beyond any double",
         deviceWith(R"("amplitude": 1e999)"),
         kStatusTaskFileMalformed,
         {"not well-formed JSON", "1e999"}},
        {"i32 below its range",
         deviceWith(R"("failStatus": -2147483649)"),
         kStatusTaskFileOutOfRange,
         {kDevicePlace, "field \"failStatus\""}},
        {"malformed JSON",
         R"({"primitives": [)",
         kStatusTaskFileMalformed,
         {"not well-formed JSON"}},
        {"no task object", "[1, 2]", kStatusTaskFileMalformed, {"\"primitives\""}},
        {"primitives not a list",
         R"({"primitives": 3})",
         kStatusTaskFileMalformed,
         {"\"primitives\" must be a list"}},
        {"unknown top entry",
         R"({"primitives": [], "extra": 1})",
         kStatusTaskFileUnknownField,
         {"\"extra\""}},
        {"unknown primitive entry",
         R"({"primitives": [{"class": "a", "supervisor": "b", "field": {}}]})",
         kStatusTaskFileUnknownField,
         {"primitives[0]", "\"field\""}},
        {"no supervisor",
         R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings"}]})",
         kStatusTaskFileMissingEntry,
         {"primitives[0]", "\"supervisor\" is missing"}},
        {"fields not an object",
         R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
             "supervisor": "s", "fields": [1]}]})",
         kStatusTaskFileWrongType,
         {kDevicePlace, "\"fields\" must be an object"}},
        {"second primitive bad",
         R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
             "supervisor": "s", "fields": {"runtimePrimitiveID": 1}},
             {"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
             "supervisor": "s", "fields": {"seed": true}}]})",
         kStatusTaskFileWrongType,
         {"primitives[1] (nTARNSIM100::tSimulatedInputDeviceSettings)", "field \"seed\""}},
        {"same runtime ID twice",
         R"({"primitives": [{"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
             "supervisor": "s"}, {"class": "nTARNSIM100::tSimulatedInputDeviceSettings",
             "supervisor": "s"}]})",
         kStatusInvalidParameter,
         {"primitives[1]", "refused"}},
        {"nested too deeply",
         R"({"primitives": [[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]})",
         kStatusTaskFileMalformed,
         {"nested more than"}},
    };
    const std::string path = scratchPath("bad.json");
    for (const tBadCase& c : cases) {
        SCOPED_TRACE(c.name);
        nTaskFileTest::writeText(path, c.json);
        tStatus2 status;
        nGILL100::tTask task(status);
        // The task starts with one primitive, so a load that cleared it before failing would be
        // noticed as well.
        addChanged(task, nTARNSIM100::tSimulatedInputDeviceSettings::kClassName, 77);
        const std::vector<u8> before = storedForm(task);
        std::string message;
        tTaskFile::load(path, task, message, status);
        EXPECT_EQ(status.getCode(), c.code) << message;
        // rfind with position 0 can match only at the very start, so this checks that the message
        // begins with the path.
        EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
        for (const std::string& mention : c.mentions)
            EXPECT_NE(message.find(mention), std::string::npos) << message;
        // Matters most for files whose first primitive is good and whose second is bad: the good
        // one must not stay behind in the task.
        EXPECT_EQ(storedForm(task), before);
    }
}

TEST(TaskFileTest, FilesThatHoldNoTaskAreRefused)
{
    tStatus2 status;
    nGILL100::tTask task(status);
    std::string message;
    const std::string missing = scratchPath("missing.json");
    tTaskFile::load(missing, task, message, status);
    // The code comes from the stream side here, not from the task file codes, yet the message
    // still starts with the path.
    EXPECT_EQ(status.getCode(), kStatusStreamFileMissing);
    EXPECT_EQ(message.rfind(missing + ": ", 0), 0u) << message;

    // A stored stream with values after the task.
    const std::string path = scratchPath("trailing.task");
    nBECK100::tFileObjectWriter writer(path.c_str());
    tStatus2 writeStatus;
    // The empty task is written in its proper form first, so the extra u32 after it is the only
    // reason to refuse the file.
    task.writePrimitives(writer, writeStatus);
    writer.writeU32(5, writeStatus.codeRef());
    writer.save(writeStatus.codeRef());
    ASSERT_TRUE(writeStatus.isSuccess());
    // The status still holds the missing file's error, which has to go before the next load can be
    // judged by its own code.
    status.clear();
    tTaskFile::load(path, task, message, status);
    EXPECT_EQ(status.getCode(), kStatusTaskFileMalformed) << message;
    EXPECT_EQ(task.getPrimitiveCount(), 0u);

    // Only the last extension counts: a/b.json.task is binary although .json occurs in the name.
    EXPECT_EQ(tTaskFile::formatOfPath("a/b.json"), tTaskFile::tFormat::kJson);
    EXPECT_EQ(tTaskFile::formatOfPath("a/b.json.task"), tTaskFile::tFormat::kBinary);
}

} // namespace
