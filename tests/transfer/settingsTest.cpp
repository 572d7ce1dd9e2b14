// The transfer strategy settings: stored form, bounded reading, copies and clones, the class-name
// getters, and the five registered names.
#include "beck/tClass.h"
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "support/tScopedFaultInjection.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"

#include <gtest/gtest.h>

namespace {

using nTARN100::tTransferStrategyPrimitiveSettings;

std::vector<u8> storedForm(const tTransferStrategyPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    // The code must be 0 on the way in and stay so; the bytes returned then serve as a compact way
    // to compare all stored fields of two objects.
    settings.writeExternal(writer, code);
    EXPECT_EQ(code, 0);
    return writer.getBytes();
}

// The u32 values of a stored form, in order (each a tag byte and four value bytes).
std::vector<u32> storedValues(const std::vector<u8>& bytes)
{
    nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    std::vector<u32> values;
    i32 code = 0;
    // A negative code ends the loop, because a failed read need not use up any bytes and the loop
    // might otherwise never finish. The check after it also rejects a positive code.
    while (reader.getRemainingBytes() > 0 && code >= 0)
        values.push_back(reader.readU32(code));
    EXPECT_EQ(code, 0);
    return values;
}

// The ID, the list values and the mask word are all nonzero, so a field that is lost or left at
// its default changes the stored form.
tTransferStrategyPrimitiveSettings example()
{
    tTransferStrategyPrimitiveSettings settings;
    settings.setRuntimePrimitiveID(3);
    settings.streamPrimitiveIDVtr = {5, 6};
    settings.sampleSizeVtr = {8, 4};
    settings.useRecordMasks = 1;
    return settings;
}

TEST(TransferSettings, StoredFormAfterTheBase)
{
    // The values are the base's ID 3, then the count 2 with IDs 5 and 6, the count 2 with sizes 8
    // and 4, and the mask word 1. An empty object still stores four values: ID, two zero counts
    // and the mask word.
    EXPECT_EQ(storedValues(storedForm(example())), (std::vector<u32>{3, 2, 5, 6, 2, 8, 4, 1}));
    EXPECT_EQ(storedValues(storedForm(tTransferStrategyPrimitiveSettings())),
              (std::vector<u32>{0, 0, 0, 0}));
}

TEST(TransferSettings, RoundTripAndCopies)
{
    const std::vector<u8> bytes = storedForm(example());
    tTransferStrategyPrimitiveSettings back;
    nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    i32 code = 0;
    back.readExternal(reader, code);
    ASSERT_EQ(code, 0);
    // Comparing stored forms covers every stored field at once, so no separate equality operator
    // is needed.
    EXPECT_EQ(storedForm(back), bytes);

    const tTransferStrategyPrimitiveSettings copy(back);
    EXPECT_EQ(storedForm(copy), bytes);
    // A copy constructor has no status parameter, so the object itself carries the outcome of the
    // copy.
    EXPECT_TRUE(copy.getCopyStatus().isSuccess());
    nBECK100::iCloneable* clone = back.clone(code);
    ASSERT_NE(clone, nullptr);
    // clone returns only the cloning interface. The cast goes through the object base to reach the
    // concrete class, and gives null if the clone were of another one.
    auto* cloned =
        nBECK100::identityCast<tTransferStrategyPrimitiveSettings>(&clone->___ORBGetTObject());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(storedForm(*cloned), bytes);
    // The clone belongs to the caller and is given back through its class; the pointer must not be
    // used after this.
    cloned->getClass(code).deleteInstance(cloned, code);

    tStatus2 status;
    back.makeEmpty(status);
    EXPECT_TRUE(back.streamPrimitiveIDVtr.empty());
    EXPECT_TRUE(back.sampleSizeVtr.empty());
    EXPECT_EQ(back.useRecordMasks, 0u);
    // makeEmpty clears what this class adds and leaves the base's ID, so the object can be filled
    // again under the same ID.
    EXPECT_EQ(back.getRuntimePrimitiveID(), 3u);
}

// A stored count beyond what the bytes left could hold is refused before anything is reserved,
// and a stream cut short leaves the object as it was.
TEST(TransferSettings, ReadingIsBoundedByTheBytesLeft)
{
    struct tCase
    {
        const char* name;
        std::vector<u32> values;
        i32 code;
    };
    // In "count one beyond" a count of 2 needs 10 bytes but only the 5 of one value are left. In
    // "huge size count" 0x40000000 times four bytes wraps to 0 in 32 bits, so a bound worked out
    // in u32 could let it through. "no mask word" has valid counts and ends just before the last
    // value.
    const std::vector<tCase> cases = {
        {"huge ID count", {3, 0xFFFFFFFFu}, kStatusStreamLengthBeyondEnd},
        {"count one beyond", {3, 2, 5}, kStatusStreamLengthBeyondEnd},
        {"huge size count", {3, 0, 0x40000000u, 1}, kStatusStreamLengthBeyondEnd},
        {"no mask word", {3, 0, 0}, kStatusStreamEndsEarly},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        nBECK100::tMemoryObjectWriter writer;
        i32 code = 0;
        for (const u32 value : c.values)
            writer.writeU32(value, code);
        // The target starts with filled lists, so a read that stored the ID or a list before
        // failing would show in the comparison.
        tTransferStrategyPrimitiveSettings target = example();
        const std::vector<u8> before = storedForm(target);
        nBECK100::tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
        target.readExternal(reader, code);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(storedForm(target), before);
    }
}

TEST(TransferSettings, ACopyWithoutMemoryIsRecorded)
{
    TARN_REQUIRE_GLOBAL_NEW_INJECTION();
    const tTransferStrategyPrimitiveSettings original = example();
    tTransferStrategyPrimitiveSettings target;
    {
        // The injection lasts only for this block, so the comparisons below can allocate again.
        // The first allocation fails and later ones succeed.
        tScopedFaultInjection failure(1, tScopedFaultInjection::kFailOnce);
        target = original;
    }
    EXPECT_EQ(target.getCopyStatus().getCode(), kStatusOutOfMemory);
    // The ID list meets the one failure and ends up empty, while the size list is still copied.
    // After a failed copy the two lists can differ in length, so the copy status has to be checked
    // before use.
    EXPECT_TRUE(target.streamPrimitiveIDVtr.empty());
    EXPECT_EQ(target.sampleSizeVtr, original.sampleSizeVtr);
}

TEST(TransferSettings, TheFourSupervisorNames)
{
    const tTransferStrategyPrimitiveSettings settings;
    tStatus2 status;
    EXPECT_EQ(settings.getBufferInputStreamTransferStrategySupervisorClassName(status),
              "nTARN100::tBufferInputStreamTransferStrategyPrimitiveSupervisor");
    EXPECT_EQ(settings.getBufferOutputStreamTransferStrategySupervisorClassName(status),
              "nTARN100::tBufferOutputStreamTransferStrategyPrimitiveSupervisor");
    EXPECT_EQ(settings.getInputStreamTransferStrategySupervisorClassName(status),
              "nTARN100::tInputStreamTransferStrategyPrimitiveSupervisor");
    EXPECT_EQ(settings.getOutputStreamTransferStrategySupervisorClassName(status),
              "nTARN100::tOutputStreamTransferStrategyPrimitiveSupervisor");
    // The addresses are compared, not the text: the getter returns a reference to one lasting
    // string, so a caller may keep it.
    EXPECT_EQ(&settings.getInputStreamTransferStrategySupervisorClassName(status),
              &settings.getInputStreamTransferStrategySupervisorClassName(status))
        << "built once";
    EXPECT_TRUE(status.isSuccess());
}

TEST(TransferSettings, TheStreamIDsAreReferences)
{
    const tTransferStrategyPrimitiveSettings settings = example();
    // Two, from the stream IDs alone; the sample sizes and the object's own ID are not references.
    ASSERT_EQ(settings.getPrimitiveReferenceCount(), 2u);
    u32 id = 0;
    const char* name = nullptr;
    EXPECT_TRUE(settings.getPrimitiveReference(1, id, name));
    EXPECT_EQ(id, 6u);
    EXPECT_STREQ(name, "streamPrimitiveIDVtr");
    // Indices run from 0 to 1, and an index equal to the count is answered with false instead of
    // an entry.
    EXPECT_FALSE(settings.getPrimitiveReference(2, id, name));
}

TEST(TransferSettings, AllFiveNamesAreRegisteredAndCreatable)
{
    for (const char* name : {"nTARN100::tTransferStrategyPrimitiveSettings",
                             "nTARN100::tInputStreamTransferStrategyPrimitiveSupervisor",
                             "nTARN100::tOutputStreamTransferStrategyPrimitiveSupervisor",
                             "nTARN100::tBufferInputStreamTransferStrategyPrimitiveSupervisor",
                             "nTARN100::tBufferOutputStreamTransferStrategyPrimitiveSupervisor"}) {
        SCOPED_TRACE(name);
        i32 code = 0;
        const nBECK100::tClass found = nBECK100::tClass::forName(name, code);
        nBECK100::tObject* object = found.newInstance(code);
        // A name that is not registered ends the test here, before the null pointer is used below.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(code, 0);
        // The object is released through the same class that created it.
        found.deleteInstance(object, code);
    }
}

} // namespace
