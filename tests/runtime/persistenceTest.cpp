// Stored forms: the common settings field, and whole tasks read back from a stored stream.
#include "tRecordingPrimitive.h"

#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "cairn/tTask.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nGILL100Test;
using nBECK100::tMemoryObjectReader;
using nBECK100::tMemoryObjectWriter;
using nGILL100::tTask;
using nGILL100::tTaskFailure;

// Counts settings and foreign objects around each test, because reading creates objects of both
// kinds that have to be deleted when a stream is refused.
class tStoredTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tCallLog::clear();
        _settingsBefore = tRecordingSettings::liveCount.load();
        _foreignBefore = tForeignObject::liveCount.load();
    }
    // The test's tasks and local objects are gone by now, so a difference means that an object
    // read from a stream was never deleted.
    void TearDown() override
    {
        EXPECT_EQ(tRecordingSettings::liveCount.load(), _settingsBefore);
        EXPECT_EQ(tForeignObject::liveCount.load(), _foreignBefore);
    }

    i32 _settingsBefore = 0;
    i32 _foreignBefore = 0;
};

TEST_F(tStoredTaskTest, SettingsStoreTheRuntimeIDFirst)
{
    // The four bytes of the ID all differ, so a swapped or lost byte would change the value read
    // back. The other fields get values of their own for the same reason.
    tRecordingSettings settings(0xA1B2C3D4u, 17);
    settings.failStep = tTaskFailure::kStepLink;
    settings.failCode = -5;
    tMemoryObjectWriter writer;
    i32 code = 0;
    writer.writeObject(&settings, code);
    ASSERT_EQ(code, 0);

    const std::vector<u8>& bytes = writer.getBytes();
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    nBECK100::tObject* object = reader.readObject(code);
    ASSERT_EQ(code, 0);
    // The reader returns the general object type; the cast gives null if another class was
    // restored.
    auto* copy = nBECK100::identityCast<tRecordingSettings>(object);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRuntimePrimitiveID(), 0xA1B2C3D4u);
    EXPECT_EQ(copy->partnerID, 17u);
    EXPECT_EQ(copy->failStep, tTaskFailure::kStepLink);
    EXPECT_EQ(copy->failCode, -5);
    // The object made by readObject belongs to the caller. It is deleted through its own class, or
    // TearDown would find one settings object too many.
    object->getClass(code).deleteInstance(object, code);

    // The base class reads its field alone, so a stream holding only a u32 restores it.
    tMemoryObjectWriter fieldWriter;
    fieldWriter.writeU32(77, code);
    tMemoryObjectReader fieldReader(fieldWriter.getBytes().data(), fieldWriter.getBytes().size());
    tRecordingSettings target;
    // The qualified name bypasses the override in tRecordingSettings, which would go on to read
    // fields this stream does not hold.
    target.nGILL100::tPrimitiveSettings::readExternal(fieldReader, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(target.getRuntimePrimitiveID(), 77u);
}

TEST_F(tStoredTaskTest, ATaskReadFromItsStoredFormBuildsLikeTheOriginal)
{
    // Declared outside the scope below, so the bytes outlive the original task. That task is
    // destroyed before the second one reads them, so nothing can be shared between the two.
    std::vector<u8> bytes;
    {
        tStatus2 status;
        tTask original(status);
        original.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
        original.addPrimitive(tRecordingSettings(2, 1), kRecordingSupervisorName, status);
        tMemoryObjectWriter writer(bytes);
        original.writePrimitives(writer, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
    }

    tStatus2 status;
    tTask task(status);
    tMemoryObjectReader reader(bytes.data(), bytes.size());
    task.readPrimitives(reader, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    ASSERT_EQ(task.getPrimitiveCount(), 2u);
    EXPECT_STREQ(task.getSupervisorClassName(1), kRecordingSupervisorName);
    EXPECT_EQ(task.getSettings(1)->getRuntimePrimitiveID(), 2u);

    task.build(status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // The original was never built, so the log comes from the restored task alone.
    EXPECT_EQ(tCallLog::joined(), "i1 i2 d1 d2 l1 l2 r1 r2 L1 L2");
    auto* second = nBECK100::identityCast<tRecordingSupervisor>(task.getSupervisor(2));
    // The partner is stored as an ID and looked up again at build, so it must be the supervisor of
    // this task's own primitive 1.
    EXPECT_EQ(second->getPartner(),
              nBECK100::identityCast<tRecordingSupervisor>(task.getSupervisor(1)));
}

// Stored tasks that must be refused whole: after the error the task holds only what it held
// before, and every object read on the way is deleted again.
struct tBadStoredTask
{
    // Doubles as the test's name suffix, so it has to be unique and without spaces.
    const char* what;
    i32 expectedCode;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*write)(tMemoryObjectWriter& writer, i32& code);
    // The field an invalid stored primitive's status names; null when none is named.
    const char* field = nullptr;
};

// Writes one stored primitive: the supervisor class name first, then the settings object. A stored
// task is a u32 count followed by that many of these pairs.
void writeGood(tMemoryObjectWriter& writer, u32 id, i32& code)
{
    tRecordingSettings settings(id);
    writer.writeString(kRecordingSupervisorName, code);
    writer.writeObject(&settings, code);
}

// Builds on the storage fixture, so its counts also cover the objects read before a stream was
// refused.
class tBadStoredTaskTest : public tStoredTaskTest,
                           public ::testing::WithParamInterface<tBadStoredTask>
{
};

TEST_P(tBadStoredTaskTest, KeepsNothingOfIt)
{
    tMemoryObjectWriter writer;
    i32 code = 0;
    GetParam().write(writer, code);
    // The bad stream itself must be written without an error, or the refusal below would prove
    // nothing.
    ASSERT_EQ(code, 0);

    tStatus2 status;
    tTask task(status);
    // Gives the task something to lose: a refused read must leave this primitive alone. Its ID 1
    // is also the one that the row "DuplicateID" collides with.
    task.addPrimitive(tRecordingSettings(1), kRecordingSupervisorName, status);
    tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    task.readPrimitives(reader, status);
    EXPECT_EQ(status.getCode(), GetParam().expectedCode);
    if (GetParam().field != nullptr) {
        EXPECT_NE(status.toString().find(std::string("{field ") + GetParam().field + "}"),
                  std::string::npos)
            << status.toString();
    }
    // Checked with ASSERT because the next line uses the settings at position 0.
    ASSERT_EQ(task.getPrimitiveCount(), 1u);
    EXPECT_EQ(task.getSettings(0)->getRuntimePrimitiveID(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, tBadStoredTaskTest,
    ::testing::Values(tBadStoredTask{"ForeignClassAfterAGoodOne", -89000,
                                     [](tMemoryObjectWriter& writer, i32& code) {
                                         // The good primitive comes first and has already been
                                         // read when the foreign object is refused, so both have
                                         // to be deleted. The local object here ends with the
                                         // lambda and does not disturb the count.
                                         tForeignObject foreign;
                                         writer.writeU32(2, code);
                                         writeGood(writer, 2, code);
                                         writer.writeString(kRecordingSupervisorName, code);
                                         writer.writeObject(&foreign, code);
                                     }},
                      tBadStoredTask{"NullSettings", -89000,
                                     [](tMemoryObjectWriter& writer, i32& code) {
                                         writer.writeU32(1, code);
                                         writer.writeString(kRecordingSupervisorName, code);
                                         // A null object can be stored, so the reader meets no
                                         // damaged stream here; it is the task that must refuse
                                         // settings that are null.
                                         writer.writeObject(nullptr, code);
                                     }},
                      tBadStoredTask{"DuplicateID", -50001,
                                     [](tMemoryObjectWriter& writer, i32& code) {
                                         // ID 2 is new, but ID 1 is already in the task. The
                                         // collision appears only at the second primitive, and the
                                         // first must then be dropped as well.
                                         writer.writeU32(2, code);
                                         writeGood(writer, 2, code);
                                         writeGood(writer, 1, code);
                                     },
                                     "runtimePrimitiveID"},
                      tBadStoredTask{"EmptySupervisorName", -50001,
                                     [](tMemoryObjectWriter& writer, i32& code) {
                                         tRecordingSettings settings(2);
                                         writer.writeU32(1, code);
                                         // The settings are valid, so the empty name is the only
                                         // reason for the refusal, with the same code and field as
                                         // in a direct add.
                                         writer.writeString("", code);
                                         writer.writeObject(&settings, code);
                                     },
                                     "supervisorClassName"},
                      tBadStoredTask{"CountBeyondTheStream", -88313,
                                     [](tMemoryObjectWriter& writer, i32& code) {
                                         // The count claims 4294967295 primitives while one
                                         // follows. It has a code of its own, -88313, apart from
                                         // the -88312 of a stream that merely ends too early.
                                         writer.writeU32(0xFFFFFFFF, code);
                                         writeGood(writer, 2, code);
                                     }},
                      tBadStoredTask{"CutShort", -88312,
                                     [](tMemoryObjectWriter& writer, i32& code) {
                                         // Two primitives are announced, but the second stops
                                         // after its class name, with no settings object behind
                                         // it.
                                         writer.writeU32(2, code);
                                         writeGood(writer, 2, code);
                                         writer.writeString(kRecordingSupervisorName, code);
                                     }}),
    [](const ::testing::TestParamInfo<tBadStoredTask>& param) { return param.param.what; });

// Cuts a valid stored task at every byte, so the end falls inside the count, a name and an object
// in turn. The fixture checks afterwards that none of the runs left an object alive.
TEST_F(tStoredTaskTest, EveryPrefixOfAStoredTaskIsRefusedWithoutLeaks)
{
    tMemoryObjectWriter writer;
    i32 code = 0;
    writer.writeU32(2, code);
    writeGood(writer, 1, code);
    writeGood(writer, 2, code);
    const std::vector<u8>& bytes = writer.getBytes();
    // Starts with an empty stream and stops one byte short of the full length, since the complete
    // stream is valid and would be accepted.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        tStatus2 status;
        tTask task(status);
        tMemoryObjectReader reader(bytes.data(), size);
        task.readPrimitives(reader, status);
        EXPECT_TRUE(status.isFatal()) << "prefix " << size;
        // Even when the cut lies in the second primitive, the first one, already read in full,
        // must not be kept.
        EXPECT_EQ(task.getPrimitiveCount(), 0u) << "prefix " << size;
    }
}

} // namespace
