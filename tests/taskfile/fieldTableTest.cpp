// Field tables: every registered settings class has one that matches its stored form value for
// value, the names reach the members they say, and a class without one is told apart.
#include "tTaskFileTest.h"

#include "beck/beckStatus.h"
#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tBrokerFactory.h"
#include "beck/tClass.h"
#include "beck/tClassRegistry.h"
#include "cairn/tPrimitiveSettings.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"
#include "taskfile/tTaskFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using nBECK100::tFieldTable;
using nBECK100::tFieldValue;
using nBECK100::tFieldValues;

// A broker object of the named class, deleted through it.
class tMadeObject
{
public:
    // Looks the class up by name and makes one instance of it. Both status codes are dropped, so
    // the tests judge the outcome by whether settings() gives null.
    explicit tMadeObject(const std::string& name)
    {
        i32 code = 0;
        _class = nBECK100::tClass::forName(name.c_str(), code);
        object = _class.newInstance(code);
    }
    tMadeObject(const tMadeObject&) = delete;
    tMadeObject& operator=(const tMadeObject&) = delete;
    ~tMadeObject()
    {
        // The object goes back through the same class that made it, not through a plain delete.
        i32 code = 0;
        _class.deleteInstance(object, code);
    }
    nGILL100::iPrimitiveSettings* settings() const
    {
        // The tests use a null result as a filter: it marks a creatable class whose objects are
        // not primitive settings.
        return nBECK100::identityCast<nGILL100::iPrimitiveSettings>(object);
    }

    nBECK100::tObject* object = nullptr;

private:
    // Kept for the whole life of the object because the destructor needs it to delete the
    // instance.
    nBECK100::tClass _class;
};

// Walks the registry rather than a fixed list, so a newly registered settings class is checked
// without a change here, and fails if it comes without a table.
TEST(FieldTableTest, EveryRegisteredSettingsClassHasATableThatMatchesItsStoredForm)
{
    // Counts the classes really checked. Without the minimum tested at the end, a registry with
    // nothing in it would pass the test.
    u32 settingsClasses = 0;
    for (u32 i = 0; i < nBECK100::tClassRegistry::getCount(); ++i) {
        const nBECK100::tClassImplementation* implementation = nBECK100::tClassRegistry::getAt(i);
        // Passes over null entries and classes that cannot be created before an instance is asked
        // for.
        if (implementation == nullptr || !implementation->isCreatable())
            continue;
        const std::string name = implementation->getName();
        tMadeObject made(name);
        if (made.settings() == nullptr)
            continue;
        ++settingsClasses;
        SCOPED_TRACE(name);
        const tFieldTable* table = tFieldTable::forClassName(name.c_str());
        // Has to be an assertion that stops the test, since the lines below dereference the table.
        ASSERT_NE(table, nullptr) << "a settings class without field table";
        std::set<std::string> names;
        // insert() returns false in second when the name is already in the set, which is how a
        // repeated field name shows up.
        for (u32 f = 0; f < table->getTotalCount(); ++f)
            EXPECT_TRUE(names.insert(table->getAt(f)->name).second)
                << "field name used twice: " << table->getAt(f)->name;
        // A set holds a name at most once, so this checks that the field is present; the loop
        // above has already caught repeats.
        EXPECT_EQ(names.count("runtimePrimitiveID"), 1u);
        std::vector<tFieldValue> values;
        i32 code = 0;
        // Reading also compares the table with what the object stores: a table that does not fit
        // leaves kStatusFieldTableMismatch in code, as the last test here shows with a borrowed
        // table.
        tFieldValues::read(*made.settings(), *table, values, code);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(values.size(), table->getTotalCount());
    }
    // The stream settings of both directions and modes and the simulated device at least.
    EXPECT_GE(settingsClasses, 5u);
}

// Each field of the table is a stored value of its own that the object keeps: changing every
// field at once comes back field for field.
TEST(FieldTableTest, EveryFieldIsAStoredValueOfItsOwn)
{
    // The helper leaves out the classes whose stored form holds lists, because changing a list
    // count like a plain field would no longer fit the table.
    for (const std::string& name : nTaskFileTest::classesWithFieldTables()) {
        tMadeObject made(name);
        if (made.settings() == nullptr)
            continue;
        SCOPED_TRACE(name);
        const tFieldTable& table = *tFieldTable::forClassName(name.c_str());
        std::vector<tFieldValue> defaults;
        i32 code = 0;
        tFieldValues::read(*made.settings(), table, defaults, code);
        const std::vector<tFieldValue> changed = nTaskFileTest::changedValues(defaults);
        // All fields are written in one go on purpose. If two u32 fields, both 0 at positions 0
        // and 1, shared one member, they would be given 0x5A and 0x5B but read back as the same
        // value, and one comparison below would fail.
        tFieldValues::write(*made.settings(), table, changed, code);
        ASSERT_EQ(code, 0);
        std::vector<tFieldValue> back;
        tFieldValues::read(*made.settings(), table, back, code);
        ASSERT_EQ(code, 0);
        // Stops on a different count, because the loop indexes changed and defaults by positions
        // taken from back.
        ASSERT_EQ(back.size(), changed.size());
        for (std::size_t f = 0; f < back.size(); ++f) {
            // Catches a value that was dropped or that landed in another field.
            EXPECT_EQ(back[f], changed[f]) << table.getAt(static_cast<u32>(f))->name;
            // Guards the test itself: had changedValues left a field as it was, the comparison
            // above would hold even if the write did nothing.
            EXPECT_NE(back[f], defaults[f]) << table.getAt(static_cast<u32>(f))->name;
        }
    }
}

// A name reaches the member it names, also among neighbours of the same kind where a swap would
// go unnoticed by the stored form alone.
TEST(FieldTableTest, NamesReachTheMembersTheyName)
{
    using tSim = nTARNSIM100::tSimulatedInputDeviceSettings;
    using tInput = nTARN100::tBufferInputStreamUserModeSettings;
    using tOutput = nTARN100::tBufferOutputStreamUserModeSettings;
    using tKernel = nTARN100::tBufferInputStreamKernelModeSettings;
    // One field to set by name, and a check that looks at the C++ member directly. Reading the
    // value back through the table would not do, since a table with two names swapped agrees with
    // itself.
    struct tCase
    {
        const char* className;
        const char* field;
        tFieldValue value;
        // The checks cast by reference, so an object of the wrong class throws std::bad_cast
        // instead of giving a null pointer.
        std::function<bool(nGILL100::iPrimitiveSettings&)> holds;
    };
    const auto u32Value = [](u32 v) {
        return tFieldValue::ofUnsigned(nBECK100::tFieldKind::kU32, v);
    };
    const std::vector<tCase> cases = {
        {tSim::kClassName, "runtimePrimitiveID", u32Value(9),
         [](auto& s) { return s.getRuntimePrimitiveID() == 9; }},
        {tSim::kClassName, "channelCount", u32Value(3),
         [](auto& s) { return dynamic_cast<tSim&>(s).channelCount == 3; }},
        {tSim::kClassName, "rawType", u32Value(5),
         [](auto& s) { return dynamic_cast<tSim&>(s).rawType == 5; }},
        {tSim::kClassName, "frequency", tFieldValue::ofF64(12.5),
         [](auto& s) { return dynamic_cast<tSim&>(s).frequency == 12.5; }},
        {tSim::kClassName, "failStatus", tFieldValue::ofSigned(nBECK100::tFieldKind::kI32, -7),
         [](auto& s) { return dynamic_cast<tSim&>(s).failStatus == -7; }},
        {tSim::kClassName, "streamPrimitiveID", u32Value(4),
         [](auto& s) { return dynamic_cast<tSim&>(s).streamPrimitiveID == 4; }},
        {"nTARN100::tBufferInputStreamUserModeSettings", "sampleRateModified", u32Value(0),
         [](auto& s) {
             // Looks at two members: after 0 is written to sampleRateModified, sampleRate has to
             // read 0.0 as well.
             auto& input = dynamic_cast<tInput&>(s);
             return input.sampleRateModified == 0 && input.sampleRate == 0.0;
         }},
        {"nTARN100::tBufferInputStreamUserModeSettings", "pretriggerSampleCount", u32Value(11),
         [](auto& s) { return dynamic_cast<tInput&>(s).pretriggerSampleCount == 11; }},
        {"nTARN100::tBufferInputStreamUserModeSettings", "bufferSizeInSamples", u32Value(64),
         [](auto& s) { return dynamic_cast<tInput&>(s).bufferSizeInSamples == 64; }},
        {"nTARN100::tBufferOutputStreamUserModeSettings", "minimumBytesBeforeStart", u32Value(128),
         [](auto& s) { return dynamic_cast<tOutput&>(s).minimumBytesBeforeStart == 128; }},
        {"nTARN100::tBufferInputStreamKernelModeSettings", "kernelParameter2", u32Value(6),
         [](auto& s) { return dynamic_cast<tKernel&>(s).kernelParameter2 == 6; }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.field);
        tMadeObject made(c.className);
        ASSERT_NE(made.settings(), nullptr);
        const tFieldTable& table = *tFieldTable::forClassName(c.className);
        // A write takes a whole list of values, not a single field, so each case reads the
        // defaults, replaces one entry and writes the list back.
        std::vector<tFieldValue> values;
        i32 code = 0;
        tFieldValues::read(*made.settings(), table, values, code);
        const u32 index = table.indexOf(c.field);
        // Stops the test when the name gives no position in the list, before values is indexed
        // with it.
        ASSERT_LT(index, values.size());
        values[index] = c.value;
        tFieldValues::write(*made.settings(), table, values, code);
        ASSERT_EQ(code, 0);
        EXPECT_TRUE(c.holds(*made.settings()));
    }
}

// Settings that store one value of their own and declare no table: the table of their base,
// which they inherit as a name, describes fewer values and is not theirs.
class tUntabledSettings : public nGILL100::tPrimitiveSettings
{
    NBECK_IDENTITY(tUntabledSettings, nGILL100::tPrimitiveSettings)
    NBECK_CONCRETE_BROKER_CLASS(tUntabledSettings)

public:
    static constexpr const char* kClassName = "nTaskFileTest::tUntabledSettings";

    // A new object of the class, made through the broker so that the task deletes it through
    // the class, with this one's values.
    nBECK100::iCloneable* clone(i32& status) const override
    {
        // The status of the class lookup and of newInstance is left for the caller, who gets null
        // when no object could be made.
        auto* copy =
            nBECK100::identityCast<tUntabledSettings>(staticGetClass(status).newInstance(status));
        if (copy == nullptr)
            return nullptr;
        // Copies both stored values by hand. A member added to this class has to be added here and
        // in the write and read methods below.
        copy->setRuntimePrimitiveID(getRuntimePrimitiveID());
        copy->extra = extra;
        return copy;
    }
    void writeExternal(nBECK100::iObjectWriter& writer, i32& status) const override
    {
        // The base's values go first and extra follows, which makes the stored form one u32 longer
        // than the base's. readExternal has to take them in the same order.
        tPrimitiveSettings::writeExternal(writer, status);
        writer.writeU32(extra, status);
    }
    void readExternal(nBECK100::iObjectReader& reader, i32& status) override
    {
        tPrimitiveSettings::readExternal(reader, status);
        extra = reader.readU32(status);
    }

    u32 extra = 3;
};

NBECK_DEFINE_BROKER_CLASS(tUntabledSettings);

TEST(FieldTableTest, AClassWithoutItsOwnTableHasNone)
{
    // Registered first, so that the null table below belongs to a class the broker knows; the
    // made-up name after it covers the unknown class.
    ASSERT_EQ(nBECK100::registerConcreteClass<tUntabledSettings>(tUntabledSettings::kClassName), 0);
    EXPECT_EQ(tFieldTable::forClassName(tUntabledSettings::kClassName), nullptr);
    EXPECT_EQ(tFieldTable::forClassName("nTaskFileTest::tNoSuchClass"), nullptr);

    // The base's table used by mistake does not describe the stored form.
    tUntabledSettings settings;
    std::vector<tFieldValue> values;
    i32 code = 0;
    tFieldValues::read(settings, nGILL100::tPrimitiveSettings::kFieldTable, values, code);
    EXPECT_EQ(code, kStatusFieldTableMismatch);
    EXPECT_TRUE(values.empty());
    // Values of the wrong kind or count are refused before the object is touched.
    code = 0;
    // The kind is wrong here, an f64. code was set back to 0 beforehand so that the earlier
    // mismatch cannot be mistaken for the result of this call.
    tFieldValues::write(settings, nGILL100::tPrimitiveSettings::kFieldTable,
                        {tFieldValue::ofF64(5.0)}, code);
    EXPECT_EQ(code, kStatusFieldTableMismatch);
    // Still 0, so the refused value was not stored.
    EXPECT_EQ(settings.getRuntimePrimitiveID(), 0u);
    code = 0;
    // A u32 this time, and still refused: the list supplies one value, while the object reads its
    // base's values and then extra.
    tFieldValues::write(settings, nGILL100::tPrimitiveSettings::kFieldTable,
                        {tFieldValue::ofUnsigned(nBECK100::tFieldKind::kU32, 5)}, code);
    EXPECT_EQ(code, kStatusFieldTableMismatch);

    // Task files refuse the class by name, either way.
    {
        // The block ends the life of the task before the class implementation is destroyed below;
        // primitives made through the broker are deleted through their class, so they must go
        // first.
        tStatus2 status;
        nGILL100::tTask task(status);
        std::string message;
        tTaskFile::fromJson(R"({"primitives": [{"class": "nTaskFileTest::tUntabledSettings",
                                "supervisor": "s"}]})",
                            "untabled.json", task, message, status);
        EXPECT_EQ(status.getCode(), kStatusNoFieldTable);
        EXPECT_EQ(message, "untabled.json: primitives[0] (nTaskFileTest::tUntabledSettings): the "
                           "class has no field table");
        // Drops the failure expected from fromJson, which would otherwise make the success check
        // after addPrimitive fail.
        status.clear();
        task.addPrimitive(settings, "s", status);
        ASSERT_TRUE(status.isSuccess());
        // A refused task gives an empty text, not the part written so far.
        EXPECT_EQ(tTaskFile::toJson(task, "task", message, status), "");
        EXPECT_EQ(status.getCode(), kStatusNoFieldTable);
        EXPECT_NE(message.find("primitives[0] (nTaskFileTest::tUntabledSettings)"),
                  std::string::npos)
            << message;
    }
    // Comes last because the lookups and the task above need the class implementation.
    tUntabledSettings::___myClassImplementation.destroy();
}

} // namespace
