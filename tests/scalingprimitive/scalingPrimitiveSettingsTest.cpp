// The scaling primitive's settings: stored form with empty handles, bounded reading, clones that
// share the scalers, copies and clones without memory, and the class-name getters.
#include "beck/tClass.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "support/tScopedFaultInjection.h"
#include "tScalerSet.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace nScalingPrimitiveTest;
using nTARN100::tScaler;
using nTARN100::tScalingPrimitiveSettings;

// The tests also use these bytes to compare whole objects, since they cover the ID and every
// handle in order.
std::vector<u8> storedForm(const tScalingPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    return writer.getBytes();
}

// Settings with ID 4 and three handles, the second empty.
tScalingPrimitiveSettings threeWithEmptyMiddle()
{
    // The returned settings are the only holder of their two scalers, so later tests can expect a
    // reference count of 1.
    tScalingPrimitiveSettings settings;
    settings.setRuntimePrimitiveID(4);
    settings.scalerVtr = {channelScaler(0, 2.0, 1.0), tScaler(), channelScaler(2, -1.0, 0.5)};
    return settings;
}

TEST(ScalingPrimitiveSettings, AStoredListWithAnEmptyMiddleHandleReadsBackAsStored)
{
    const tScalingPrimitiveSettings original = threeWithEmptyMiddle();
    const std::vector<u8> bytes = storedForm(original);
    // The stored form after the base: the count, then each handle as the handle stores itself.
    nBECK100::tMemoryObjectWriter expected;
    i32 code = 0;
    // The first number is the runtime primitive ID, which the base stores; the second is the
    // count. The count includes the empty handle, so the third scaler comes back at index 2 and
    // not 1.
    expected.writeU32(4, code);
    expected.writeU32(3, code);
    for (const tScaler& handle : original.scalerVtr)
        handle.writeExternal(expected, code);
    EXPECT_EQ(bytes, expected.getBytes());

    tScalingPrimitiveSettings back;
    nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    back.readExternal(reader, code);
    ASSERT_EQ(code, 0);
    // Reading must take exactly the bytes that were written, or an object stored after this one
    // would be misread.
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    EXPECT_EQ(back.getRuntimePrimitiveID(), 4u);
    ASSERT_EQ(back.scalerVtr.size(), 3u);
    EXPECT_FALSE(back.scalerVtr[0].isEmpty());
    EXPECT_TRUE(back.scalerVtr[1].isEmpty());
    EXPECT_FALSE(back.scalerVtr[2].isEmpty());
    EXPECT_NE(back.scalerVtr[0].getScalerPtr(), original.scalerVtr[0].getScalerPtr())
        << "read scalers are new objects";
    // The handle in the list is the only owner: reading leaves no extra reference that would keep
    // the scaler alive.
    EXPECT_EQ(referencesOf(back.scalerVtr[0].getScalerPtr()), 1u);
    EXPECT_EQ(storedForm(back), bytes);
}

// A stored count is bounded by what the bytes left could hold; a refused or cut-short stream
// leaves the object as it was.
TEST(ScalingPrimitiveSettings, RefusedStreamsLeaveTheObjectAlone)
{
    const std::vector<u8> full = storedForm(threeWithEmptyMiddle());
    struct tCase
    {
        const char* name;
        std::vector<u8> bytes;
        i32 code; // 0: any error
    };
    std::vector<tCase> cases;
    {
        // An ID, then a count of 0xFFFFFFFF with no bytes behind it. The count has to be refused
        // before the list is sized by it.
        nBECK100::tMemoryObjectWriter writer;
        i32 code = 0;
        writer.writeU32(1, code);
        writer.writeU32(0xFFFFFFFFu, code);
        cases.push_back(
            {"a count beyond the bytes left", writer.getBytes(), kStatusStreamLengthBeyondEnd});
    }
    // The count and the first two handles are intact, and the error comes only in the last one.
    // The target may therefore take over the ID and list only after everything has been read.
    // Which error a cut handle gives is left open, hence code 0.
    cases.push_back(
        {"a stream cut inside the last handle", std::vector<u8>(full.begin(), full.end() - 3), 0});
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tScalingPrimitiveSettings target;
        // Both the ID and the list differ from what the streams hold, so a partial read would
        // change the stored form compared below.
        target.setRuntimePrimitiveID(9);
        target.scalerVtr = {channelScaler(1, 1.0, 0.0)};
        const std::vector<u8> before = storedForm(target);
        nBECK100::tMemoryObjectReader reader(c.bytes.data(), c.bytes.size());
        i32 code = 0;
        target.readExternal(reader, code);
        EXPECT_LT(code, 0);
        if (c.code != 0) {
            EXPECT_EQ(code, c.code);
        }
        EXPECT_EQ(storedForm(target), before);
        EXPECT_EQ(referencesOf(target.scalerVtr[0].getScalerPtr()), 1u);
    }
    // An error on entry reads nothing.
    tScalingPrimitiveSettings target;
    nBECK100::tMemoryObjectReader reader(full.data(), full.size());
    // Noted before the call, to show that the reader has not moved.
    const u64 unread = reader.getRemainingBytes();
    i32 code = kStatusInvalidParameter;
    target.readExternal(reader, code);
    EXPECT_EQ(code, kStatusInvalidParameter);
    EXPECT_EQ(reader.getRemainingBytes(), unread);
    EXPECT_TRUE(target.scalerVtr.empty());
}

TEST(ScalingPrimitiveSettings, AClonesHandlesShareTheScalers)
{
    tScalingPrimitiveSettings original;
    original.setRuntimePrimitiveID(6);
    original.scalerVtr = {channelScaler(0, 1.0, 0.0), channelScaler(1, 3.0, 0.0)};
    i32 code = 0;
    nBECK100::iCloneable* cloned = original.clone(code);
    ASSERT_NE(cloned, nullptr);
    ASSERT_EQ(code, 0);
    // clone hands out an iCloneable, so the way to the settings leads through the tObject and a
    // checked cast that gives null for another class.
    auto* copy = nBECK100::identityCast<tScalingPrimitiveSettings>(&cloned->___ORBGetTObject());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRuntimePrimitiveID(), 6u);
    // The same scaler objects in the same order: a clone copies the handles, and each copied
    // handle adds one reference, taking the counts from 1 to 2.
    EXPECT_EQ(pointersOf(copy->scalerVtr), pointersOf(original.scalerVtr));
    for (const tScaler& handle : original.scalerVtr)
        EXPECT_EQ(referencesOf(handle.getScalerPtr()), 2u);
    EXPECT_TRUE(copy->getCopyStatus().isSuccess());
    nBECK100::tObject& object = copy->___ORBGetTObject();
    // The clone is deleted through its class, as it is known here only as a tObject. Its handles
    // give their references back, so the counts return to 1.
    object.getClass(code).deleteInstance(&object, code);
    for (const tScaler& handle : original.scalerVtr)
        EXPECT_EQ(referencesOf(handle.getScalerPtr()), 1u);
    // With an error on entry no clone is made and the code stays as it was.
    i32 earlier = kStatusInvalidParameter;
    EXPECT_EQ(original.clone(earlier), nullptr);
    EXPECT_EQ(earlier, kStatusInvalidParameter);
}

TEST(ScalingPrimitiveSettings, ACopyWithoutMemoryIsRecordedAndTakesNoReferences)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    const tScalingPrimitiveSettings original = threeWithEmptyMiddle();
    tScalingPrimitiveSettings target;
    {
        // The first allocation during the assignment fails, which is the one for the handle list.
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        target = original;
    }
    // An assignment has no status parameter, so the failure is kept in the target and the caller
    // has to ask for it. The ID is still copied, while the list is left empty rather than half
    // filled.
    EXPECT_EQ(target.getCopyStatus().getCode(), kStatusOutOfMemory);
    EXPECT_TRUE(target.scalerVtr.empty());
    EXPECT_EQ(target.getRuntimePrimitiveID(), 4u);
    EXPECT_EQ(referencesOf(original.scalerVtr[0].getScalerPtr()), 1u);
}

// Every allocation of a clone fails in turn: each failure gives no clone and an error, and the
// originals' counts are as before (ASan reports anything left behind).
TEST(ScalingPrimitiveSettings, ACloneWithoutMemoryGivesNoClone)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    const tScalingPrimitiveSettings original = threeWithEmptyMiddle();
    // Set once a failure is reported as kStatusOutOfMemory. Other allocations may fail with
    // another code, so this is required of at least one round, not of each.
    bool listFailed = false;
    // Round n lets the nth allocation fail. Once n is greater than the number of allocations a
    // clone makes, nothing fails, the clone succeeds and the loop ends.
    for (u64 n = 1;; ++n) {
        SCOPED_TRACE(n);
        // Stops the loop if cloning never succeeds.
        ASSERT_LT(n, 100u);
        i32 code = 0;
        nBECK100::iCloneable* cloned = nullptr;
        {
            // Covers the clone call alone, so allocations made by the checks are neither counted
            // nor failed.
            tScopedFaultInjection failure(n, tScopedFaultInjection::kFailOnce);
            cloned = original.clone(code);
        }
        if (code == 0) {
            ASSERT_NE(cloned, nullptr);
            nBECK100::tObject& object = cloned->___ORBGetTObject();
            object.getClass(code).deleteInstance(&object, code);
            break;
        }
        EXPECT_EQ(cloned, nullptr);
        listFailed = listFailed || code == kStatusOutOfMemory;
        // A failed clone must give back the references it had already taken.
        EXPECT_EQ(referencesOf(original.scalerVtr[0].getScalerPtr()), 1u);
    }
    EXPECT_TRUE(listFailed);
}

TEST(ScalingPrimitiveSettings, TheTwoSupervisorNames)
{
    const tScalingPrimitiveSettings settings;
    tStatus2 status;
    EXPECT_EQ(settings.getInputSupervisorClassName(status),
              "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tInputScalingPrimitive>");
    EXPECT_EQ(settings.getOutputSupervisorClassName(status),
              "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tOutputScalingPrimitive>");
    // Compares addresses: repeated calls return a reference to the same string.
    EXPECT_EQ(&settings.getInputSupervisorClassName(status),
              &settings.getInputSupervisorClassName(status))
        << "built once";
    EXPECT_TRUE(status.isSuccess());
}

// The settings and both supervisors are made by their registered names, as a task makes them.
TEST(ScalingPrimitiveSettings, TheThreeNamesAreRegisteredAndCreatable)
{
    // The lookup is by exact text, template argument included, so the last two must match the
    // strings the getters return above.
    for (const char* name :
         {"nTARN100::tScalingPrimitiveSettings",
          "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tInputScalingPrimitive>",
          "nTARN100::tScalingPrimitiveSupervisor<nTARN100::tOutputScalingPrimitive>"}) {
        SCOPED_TRACE(name);
        i32 code = 0;
        const nBECK100::tClass found = nBECK100::tClass::forName(name, code);
        nBECK100::tObject* object = found.newInstance(code);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(code, 0);
        // The same class object that made the instance deletes it, and the deletion must also
        // leave the code at 0.
        found.deleteInstance(object, code);
        EXPECT_EQ(code, 0);
    }
}

} // namespace
