// Scaler handles and reference counting observed through the broker's deleter; registration of
// the scaler classes; the formats and widths of analog scalers.
#include "scalingTestSupport.h"
#include "tarn/scaling/tInputFormatChangingScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tScaler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nTARN100 {
// Checks handles, class registration and format queries from the outside, with two helper classes
// registered here whose static counters tell which objects are alive and how many the broker
// deleted. A scaler comes from the broker with a reference count of 0 and has no owner until a
// tScaler wraps it; the last handle to let go deletes it through the broker. A test that creates a
// scaler therefore has to wrap it sooner or later, even where the handle is not what it tests. The
// fixture compares the counters around a test.
NBECK_DEFINE_BROKER_CLASS(tRecordingScaler);
NBECK_DEFINE_BROKER_CLASS(tNotAScaler);
} // namespace nTARN100

namespace {

using namespace nTARN100;

// The comma operator drops the returned environment pointer and yields true. This runs during
// static initialization, so the environment is registered before the tests start, and googletest
// takes ownership of it.
const bool kEnvironmentInstalled =
    (::testing::AddGlobalTestEnvironment(new tScalingEnvironment), true);

// Every test starts and ends with no recording scaler alive.
class ScalerHandle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kEnvironmentInstalled);
        ASSERT_EQ(tRecordingScaler::liveCount, 0);
        // brokerDeletions is a running total over the whole process, so deletions() subtracts this
        // baseline to count the current test alone.
        _deletionsBefore = tRecordingScaler::brokerDeletions;
    }
    // Runs after the test body has returned, so handles local to the body have already released
    // their scalers and a remaining live object is a leak.
    void TearDown() override { EXPECT_EQ(tRecordingScaler::liveCount, 0); }

    int deletions() const { return tRecordingScaler::brokerDeletions - _deletionsBefore; }

private:
    int _deletionsBefore = 0;
};

TEST_F(ScalerHandle, LastReleaseDeletesThroughTheBrokerExactlyOnce)
{
    tRecordingScaler* scaler = createRecorder();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->getReferenceCount(), 0u);
    {
        tStatus2 status;
        tScaler first(scaler, status);
        EXPECT_EQ(scaler->getReferenceCount(), 1u);
        {
            tScaler copy(first);
            EXPECT_EQ(scaler->getReferenceCount(), 2u);
            // Three elements are copied from copy, so the count is first + copy + 3 = 5. Leaving
            // the block takes back four of them.
            std::vector<tScaler> list(3, copy);
            EXPECT_EQ(scaler->getReferenceCount(), 5u);
        }
        EXPECT_EQ(scaler->getReferenceCount(), 1u);
        EXPECT_EQ(deletions(), 0);
        // The first handle is still usable after its copies are gone.
        std::vector<f64> values(4);
        // The recorder fills sample k with inputBase + firstSample + k. With the base left at 0
        // and a first sample of 2, values[0] is 2.
        first.getScalerPtr()->scale(values.data(), 8, nullptr, nullptr, 2, 4, iScaler::kScaledF64,
                                    status);
        EXPECT_EQ(values[0], 2.0);
    }
    // The scaler is gone here, so the pointer must not be used any more and the checks read static
    // counters only.
    EXPECT_EQ(deletions(), 1);
    EXPECT_EQ(tRecordingScaler::liveCount, 0);
}

TEST_F(ScalerHandle, SelfAssignmentAndSameScalerLeaveTheCountAlone)
{
    tRecordingScaler* scaler = createRecorder();
    tStatus2 status;
    // Two handles built separately from the same raw pointer still agree, because the count lives
    // in the scaler and not in the handle.
    tScaler a(scaler, status);
    tScaler b(scaler, status);
    EXPECT_EQ(scaler->getReferenceCount(), 2u);
    // Assigning through a reference makes a real self-assignment that compilers do not warn about
    // as they do for a = a.
    tScaler& alias = a;
    a = alias;
    EXPECT_EQ(scaler->getReferenceCount(), 2u);
    a = b;
    EXPECT_EQ(scaler->getReferenceCount(), 2u);
    EXPECT_EQ(deletions(), 0);
}

TEST_F(ScalerHandle, AssignmentReleasesTheOldScalerAndTakesTheNew)
{
    tRecordingScaler* one = createRecorder();
    tRecordingScaler* two = createRecorder();
    tStatus2 status;
    tScaler a(one, status);
    tScaler b(two, status);
    // Takes one from 1 to 0, which deletes it and leaves that pointer dangling, and takes two from
    // 1 to 2.
    a = b;
    EXPECT_EQ(deletions(), 1);
    EXPECT_EQ(two->getReferenceCount(), 2u);
    EXPECT_EQ(a.getScalerPtr(), two);
    tScaler empty;
    // Assigning an empty handle only releases: two goes from 2 to 1 here and from 1 to 0 on the
    // next line, where the second deletion happens.
    a = empty;
    b = empty;
    EXPECT_TRUE(a.isEmpty());
    EXPECT_EQ(deletions(), 2);
}

TEST_F(ScalerHandle, ErrorStatusOrNullGiveAnEmptyHandle)
{
    tRecordingScaler* scaler = createRecorder();
    tStatus2 failed(-1);
    {
        // With a failed status the handle takes no reference, so its destruction does not delete
        // the scaler either. The caller still owns it and has to release it in another way.
        tScaler handle(scaler, failed);
        EXPECT_TRUE(handle.isEmpty());
        EXPECT_EQ(scaler->getReferenceCount(), 0u);
    }
    EXPECT_EQ(failed.getCode(), -1);
    tStatus2 status;
    // Null with a good status is no error: the handle is merely empty and its own status stays 0.
    tScaler none(nullptr, status);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.getStatus().getCode(), 0);
    // The scaler was never wrapped: release it by hand.
    tScaler owner(scaler, status);
}

TEST_F(ScalerHandle, EmptyHandleStoresOneByteAndReadsBackEmpty)
{
    tStatus2 status;
    tScaler empty;
    ::nBECK100::tMemoryObjectWriter writer;
    // The size before anything is stored, so that bytes a fresh writer may already hold are not
    // taken for the marker.
    const std::size_t headerSize = writer.getBytes().size();
    i32 code = 0;
    empty.writeExternal(writer, code);
    ASSERT_EQ(code, 0);
    // One tagged u8 of value 0 and nothing else.
    ::nBECK100::tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
    EXPECT_EQ(reader.readU8(code), 0u);
    EXPECT_EQ(reader.getRemainingBytes(), 0u);
    EXPECT_GT(writer.getBytes().size(), headerSize);

    tRecordingScaler* scaler = createRecorder();
    tScaler handle(scaler, status);
    ::nBECK100::tMemoryObjectReader again(writer.getBytes().data(), writer.getBytes().size());
    // The marker 0 says that no object follows. Reading it replaces the held scaler by nothing,
    // which drops its count from 1 to 0.
    handle.readExternal(again, code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(handle.isEmpty());
    EXPECT_EQ(deletions(), 1); // reading released what the handle held
}

TEST_F(ScalerHandle, HandleReadBackAndCopiedIsDeletedAfterTheSecondDestruction)
{
    tStatus2 status;
    std::vector<u8> bytes;
    {
        tRecordingScaler* scaler = createRecorder();
        // Set to a value other than the recorder's default, so that the check after reading shows
        // that the field came from the stream.
        scaler->output = true;
        tScaler handle(scaler, status);
        ::nBECK100::tMemoryObjectWriter writer(bytes);
        i32 code = 0;
        handle.writeExternal(writer, code);
        ASSERT_EQ(code, 0);
    }
    ASSERT_EQ(deletions(), 1);

    i32 code = 0;
    // Lives on the heap so that it outlasts first and its destruction can be placed between two
    // checks of the counter.
    auto* second = new tScaler();
    {
        tScaler first;
        ::nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
        first.readExternal(reader, code);
        ASSERT_EQ(code, 0);
        ASSERT_FALSE(first.isEmpty());
        auto* read = nBECK100::identityCast<tRecordingScaler>(first.getScalerPtr());
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->output);
        // The object was stored while its count was 1. If the count were part of the stored form,
        // the new handle's reference would make it 2.
        EXPECT_EQ(read->getReferenceCount(), 1u);
        *second = first;
    }
    // The one deletion so far is that of the original. Destroying first only took the read object
    // from 2 to 1, since second still holds it.
    EXPECT_EQ(deletions(), 1);
    EXPECT_EQ(tRecordingScaler::liveCount, 1);
    delete second;
    EXPECT_EQ(deletions(), 2);
}

TEST_F(ScalerHandle, ReadingWithAnErrorLeavesTheHandleAlone)
{
    tRecordingScaler* scaler = createRecorder();
    tStatus2 status;
    tScaler handle(scaler, status);
    const std::vector<u8> bytes = {0};
    ::nBECK100::tMemoryObjectReader reader(bytes.data(), bytes.size());
    // The error is present before the call, so readExternal must return without releasing the held
    // scaler; code, pointer and count are each checked for that.
    i32 code = -7;
    handle.readExternal(reader, code);
    EXPECT_EQ(code, -7);
    EXPECT_EQ(handle.getScalerPtr(), scaler);
    EXPECT_EQ(scaler->getReferenceCount(), 1u);
}

TEST_F(ScalerHandle, StoredObjectThatIsNotAScalerGivesAnEmptyHandleWithoutLeak)
{
    tNotAScaler other;
    // The casts give both elements one type, which the braced list needs for its type to be
    // deduced.
    for (const ::nBECK100::tObject* stored : {static_cast<const ::nBECK100::tObject*>(&other),
                                              static_cast<const ::nBECK100::tObject*>(nullptr)}) {
        ::nBECK100::tMemoryObjectWriter writer;
        i32 code = 0;
        // The marker 1 announces an object, so these lines build by hand the form that a filled
        // handle stores.
        writer.writeU8(1, code);
        writer.writeObject(stored, code);
        ASSERT_EQ(code, 0);
        tScaler handle;
        ::nBECK100::tMemoryObjectReader reader(writer.getBytes().data(), writer.getBytes().size());
        handle.readExternal(reader, code);
        // A stored object of the wrong class, or a null one, is not an error for a handle. The
        // linear scalers are stricter about their child.
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(handle.isEmpty());
        EXPECT_EQ(tNotAScaler::liveCount, 1); // the one read back was deleted again
    }
}

TEST(ScalerRegistration, EveryScalerClassIsRegisteredUnderItsName)
{
    const std::vector<std::string> concrete = {
        "nTARN100::tInputLinearScaler", "nTARN100::tOutputLinearScaler",
        "nTARN100::tInputPolynomialScaler", "nTARN100::tOutputPolynomialScaler"};
    const std::vector<std::string> templates = {"tAnalogRawBufferScaler",
                                                "tInputFormatChangingScaler",
                                                "tOutputFormatChangingScaler",
                                                "tInputFormatChangingLinearScaler",
                                                "tOutputFormatChangingLinearScaler",
                                                "tInputFormatChangingPolynomialScaler",
                                                "tOutputFormatChangingPolynomialScaler"};
    std::vector<std::string> names = concrete;
    for (const std::string& name : templates)
        for (const char* type : {"u8", "i8", "u16", "i16", "u32", "i32"})
            names.push_back("nTARN100::" + name + "<" + type + ">");
    // 4 concrete classes plus 7 templates over 6 raw types: 4 + 42 = 46. A new class or raw type
    // has to change this number too.
    ASSERT_EQ(names.size(), 46u);

    for (const std::string& name : names) {
        tStatus2 status;
        iScaler* scaler = create<iScaler>(name, status);
        ASSERT_NE(scaler, nullptr) << name;
        EXPECT_EQ(status.getCode(), 0) << name;
        i32 code = 0;
        // The name must match to the letter, template argument included, because stored objects
        // are found again by it.
        EXPECT_STREQ(scaler->getClass(code).getName(), name.c_str());
        // Created with count 0: the handle's release deletes it.
        tScaler handle(scaler, status);
    }
}

TEST(ScalerRegistration, AbstractScalerClassesRefuseToCreate)
{
    for (const char* name :
         {"nTARN100::iScaler", "nTARN100::tReferenceCountingScaler", "nTARN100::tAnalogScaler"}) {
        i32 code = 0;
        const ::nBECK100::tClass objectClass = ::nBECK100::tClass::forName(name, code);
        // The lookup itself succeeds, since abstract classes are registered as well. The refusal
        // comes from newInstance, as a null pointer and a code.
        ASSERT_EQ(code, 0) << name;
        EXPECT_EQ(objectClass.newInstance(code), nullptr) << name;
        EXPECT_EQ(code, -88306) << name;
    }
    i32 code = 0;
    EXPECT_EQ(iScaler::staticGetClass(code).newInstance(code), nullptr);
    EXPECT_EQ(code, -88306);
}

TEST(ScalerRegistration, CastsReachEveryBaseAndRefuseOthers)
{
    auto* scaler =
        create<tInputFormatChangingScaler<i16>>("nTARN100::tInputFormatChangingScaler<i16>");
    ASSERT_NE(scaler, nullptr);
    ::nBECK100::tObject& object = scaler->___ORBGetTObject();
    // The cast has to return the address of the wanted base subobject, which can differ from that
    // of the whole object, so each result is compared with the compiler's own static_cast.
    EXPECT_EQ(object.___CPPKRLDynamicCast(&iScaler::___classID), static_cast<iScaler*>(scaler));
    EXPECT_EQ(object.___CPPKRLDynamicCast(&tAnalogScaler::___classID),
              static_cast<tAnalogScaler*>(scaler));
    EXPECT_EQ(object.___CPPKRLDynamicCast(&tAnalogRawBufferScaler<i16>::___classID),
              static_cast<tAnalogRawBufferScaler<i16>*>(scaler));
    // Instances of one template over different raw types are unrelated classes: an i16 scaler is
    // refused as a u16 one.
    EXPECT_EQ(object.___CPPKRLDynamicCast(&tAnalogRawBufferScaler<u16>::___classID), nullptr);
    EXPECT_EQ(object.___CPPKRLDynamicCast(&tInputFormatChangingScaler<u16>::___classID), nullptr);
    EXPECT_EQ(object.___CPPKRLDynamicCast(&tInputLinearScaler::___classID), nullptr);
    tStatus2 status;
    tScaler handle(scaler, status);
}

TEST(AnalogScalerFormats, WidthsAndSupportOfEveryFormat)
{
    // Pairs a format number with its width in bytes, where 0 marks a format that is not supported.
    // Format 5 has width 2, so supportsFormat must be nonzero; format 3 has width 0, so it must be
    // zero.
    struct tCase
    {
        u32 format;
        u32 width;
    };
    const tCase cases[] = {{2, 8},  {3, 0}, {4, 0}, {5, 2}, {6, 4}, {7, 4},
                           {17, 0}, {0, 0}, {1, 0}, {8, 0}, {99, 0}};
    // Computing scalers and raw-buffer leaves must answer alike, so one table serves for the four
    // of them.
    for (const char* name : {"nTARN100::tInputLinearScaler", "nTARN100::tOutputPolynomialScaler",
                             "nTARN100::tOutputFormatChangingLinearScaler<u8>",
                             "nTARN100::tAnalogRawBufferScaler<i32>"}) {
        iScaler* scaler = create<iScaler>(name);
        ASSERT_NE(scaler, nullptr);
        tStatus2 failed(-5); // ignored by both queries
        for (const tCase& c : cases) {
            const auto format = static_cast<iScaler::tScaledDataFormat>(c.format);
            EXPECT_EQ(scaler->getScaledDataWidth(format, failed), c.width) << name << c.format;
            EXPECT_EQ(scaler->supportsFormat(format, failed) != 0, c.width != 0)
                << name << c.format;
        }
        tStatus2 status;
        tScaler handle(scaler, status);
    }
}

TEST_F(ScalerHandle, ParentDeletesItsChildThroughTheBroker)
{
    auto* parent = create<tInputLinearScaler>("nTARN100::tInputLinearScaler");
    tRecordingScaler* child = createRecorder();
    tStatus2 status;
    parent->setChildScalerPtr(child, status);
    EXPECT_EQ(parent->getChildScalerPtr(status), child);
    // The parent owns its child outright and does not count it. Wrapping the child in a handle as
    // well would delete it twice.
    EXPECT_EQ(child->getReferenceCount(), 0u); // no reference taken
    {
        tScaler handle(parent, status);
    }
    // Only recorders are counted, so this 1 is the child, deleted when the handle's release
    // destroyed the parent.
    EXPECT_EQ(deletions(), 1);
}

TEST_F(ScalerHandle, SetChildWithAnErrorKeepsTheOldChild)
{
    auto* parent = create<tInputLinearScaler>("nTARN100::tInputLinearScaler");
    tRecordingScaler* child = createRecorder();
    tStatus2 failed(-3);
    parent->setChildScalerPtr(child, failed);
    EXPECT_EQ(parent->getChildScalerPtr(failed), nullptr);
    tStatus2 status;
    // The failed call left the child without an owner. Handing it over again with a good status
    // lets the parent delete it; otherwise TearDown would find it alive.
    parent->setChildScalerPtr(child, status);
    tScaler handle(parent, status);
}

} // namespace
