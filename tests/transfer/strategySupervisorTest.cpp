// The transfer strategy supervisors over generic streams: lifecycle, the views of controls 256
// and 257, the first-base rule, the sample number's reset, and every refusal.
#include "cairn/tFixedSizeControlParameterBlock.h"
#include "cairn/tRuntimeFacade.h"
#include "tTransferDoubles.h"
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "transfer/tInputStreamTransferStrategyPrimitiveSupervisor.h"
#include "transfer/tOutputStreamTransferStrategyPrimitiveSupervisor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace nTransferTest;

// The address a control writes into its output block.
template <typename tSupervisor>
void* viewOf(tSupervisor& supervisor, u32 code)
{
    tStatus2 status;
    ::nGILL100::tFixedSizeControlParameterBlock out(8, status);
    // The control has no input, only an output block with room for one 64-bit address.
    supervisor.control(code, nullptr, &out, status);
    EXPECT_TRUE(status.isSuccess()) << status.toString();
    // The write moved the block's position to its end, so it goes back to the start before the
    // read.
    out.rewind();
    // The result is an untyped address, and the caller must cast it to the exact type the code
    // stands for: iTransferController for 256, iInputTransferStrategy for 257.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(out.readU64(status)));
}

tTransferStrategyPrimitiveSettings settingsFor(std::vector<u32> ids, std::vector<u32> sizes)
{
    tTransferStrategyPrimitiveSettings settings;
    settings.setRuntimePrimitiveID(9);
    settings.streamPrimitiveIDVtr = std::move(ids);
    settings.sampleSizeVtr = std::move(sizes);
    return settings;
}

// A task of two generic input streams (IDs 1, 2) and the input strategy supervisor, built by
// hand step by step.
struct tInputTask
{
    // Stands before the facade because the facade's constructor writes to it.
    tStatus2 facadeStatus;
    ::nGILL100::tRuntimeFacade facade{facadeStatus};
    tFakeInputStreamSupervisor one{0, 8};
    tFakeInputStreamSupervisor two{1, 4};
    tTableMap map;
    // Declared last, so it is destroyed first, while the streams, the map and the facade it was
    // given still exist.
    tInputStreamTransferStrategyPrimitiveSupervisor supervisor;

    tInputTask() { map.supervisors = {{1, &one}, {2, &two}}; }
    // Runs the four steps in the order they depend on each other. They share one status and none
    // is skipped here, so a caller checks once at the end and sees whether any step failed.
    void build(const tTransferStrategyPrimitiveSettings& settings, tStatus2& status)
    {
        supervisor.initialize(settings, &facade, status);
        supervisor.link(map, status);
        supervisor.reserveResource(status);
        supervisor.linkResource(status);
    }
};

TEST(StrategySupervisor, ViewsBeforeAndAfterDeploy)
{
    tInputStreamTransferStrategyPrimitiveSupervisor fresh;
    // Before initialize there is no controller, and asking for a view is still not an error:
    // viewOf expects success and the address is null.
    EXPECT_EQ(viewOf(fresh, 256), nullptr);
    EXPECT_EQ(viewOf(fresh, 257), nullptr);

    tInputTask task;
    tStatus2 status;
    task.build(settingsFor({1, 2}, {8, 4}), status);
    ASSERT_TRUE(status.isSuccess()) << status.toString();
    // The void pointer is cast to the type it was made from. A cast to another base would compile
    // but give a wrong address, which is why the next steps use identityCast to change views.
    auto* controller = static_cast<iTransferController*>(viewOf(task.supervisor, 256));
    auto* strategy = static_cast<iInputTransferStrategy*>(viewOf(task.supervisor, 257));
    ASSERT_NE(controller, nullptr);
    EXPECT_NE(static_cast<void*>(controller), static_cast<void*>(strategy))
        << "two different views of one controller";
    // 256 cast to the strategy view is 257's address, and back.
    EXPECT_EQ(nBECK100::identityCast<iInputTransferStrategy>(controller), strategy);
    EXPECT_EQ(nBECK100::identityCast<iTransferController>(strategy), controller);
    // An input controller has no output view, so the cast reports null.
    EXPECT_EQ(nBECK100::identityCast<iOutputTransferStrategy>(controller), nullptr);

    // The first-base rule: the interface's sample number reaches the controller's.
    auto* input = nBECK100::identityCast<iInputStreamTransferController>(controller);
    ASSERT_NE(input, nullptr);
    // Only stream one is limited. It delivers 30 of 40, stream two is then asked for 30, and the
    // result is 30.
    task.one.stream.script = {{30, 0}};
    std::vector<u8> destination(std::size_t{40} * 12);
    // The transfer goes through the strategy view and the number is read through the controller
    // interface, so both views must reach the same object.
    strategy->readRawSamples(40, destination.data(), nullptr, status);
    EXPECT_EQ(input->getCurrentSampleNumber(status), 30u);
    // The number is 30, yet a failed status on entry makes the getter return 0 and keeps the old
    // code.
    tStatus2 failed(kStatusReadTimedOut);
    EXPECT_EQ(input->getCurrentSampleNumber(failed), 0u);
    EXPECT_EQ(failed.getCode(), kStatusReadTimedOut) << "an error on entry stays as it was";
    EXPECT_EQ(input->getAvailableSamples(status), 0u);
    // Success shows that the lock was passed on from initialize; a controller without one refuses
    // this query.
    EXPECT_TRUE(status.isSuccess());
}

// Control 2 resets the input controller's sample number, 3 the output one's; the other does not.
TEST(StrategySupervisor, StartOrStopResetsTheSampleNumber)
{
    struct tCase
    {
        u32 code;
        u64 inputAfter;
        u64 outputAfter;
    };
    // Both counters stand at 5 before the control. Code 2 clears the input one, code 3 the output
    // one, and code 1 leaves both.
    for (const tCase c : {tCase{2, 0, 5}, tCase{3, 5, 0}, tCase{1, 5, 5}}) {
        SCOPED_TRACE(c.code);
        tInputTask task;
        tStatus2 status;
        task.build(settingsFor({1}, {8}), status);
        tFakeOutputStreamSupervisor sink(8);
        tTableMap outputs;
        outputs.supervisors = {{1, &sink}};
        tOutputStreamTransferStrategyPrimitiveSupervisor writer;
        writer.initialize(settingsFor({1}, {8}), &task.facade, status);
        writer.link(outputs, status);
        // The writer skips reserveResource, which build() calls for the reader; the raw write
        // below works without it.
        writer.linkResource(status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        std::vector<u8> bytes(5 * 8);
        task.supervisor.getController()->readRawSamples(5, bytes.data(), nullptr, status);
        writer.getController()->writeRawSamples(5, bytes.data(), status);
        // Both supervisors get the same code, so each case also shows which of them must ignore
        // it.
        task.supervisor.control(c.code, nullptr, nullptr, status);
        writer.control(c.code, nullptr, nullptr, status);
        EXPECT_EQ(task.supervisor.getController()->getCurrentSampleNumber(status), c.inputAfter);
        EXPECT_EQ(writer.getController()->getCurrentSampleNumber(status), c.outputAfter);
    }
}

TEST(StrategySupervisor, RefusalsOfTheLifecycle)
{
    {
        SCOPED_TRACE("settings of another class");
        tStatus2 otherStatus;
        ::nGILL100::tRuntimeFacade facade(otherStatus);
        tInputStreamTransferStrategyPrimitiveSupervisor supervisor;
        tStatus2 status;
        const tCompositeMemBlockReferencePrimitiveSettings other;
        supervisor.initialize(other, &facade, status);
        EXPECT_EQ(status.getCode(), kStatusWrongClass);
        // The class is checked before the controller is made, so a refused initialize leaves none
        // behind.
        EXPECT_EQ(supervisor.getController(), nullptr);
    }
    {
        SCOPED_TRACE("lists of different lengths");
        tInputTask task;
        tStatus2 status;
        // The lengths are compared in initialize, before any stream is looked up, so link is not
        // needed to see the refusal.
        task.supervisor.initialize(settingsFor({1, 2}, {8}), &task.facade, status);
        EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    }
    {
        SCOPED_TRACE("a linked primitive of the wrong direction or none");
        // ID 3 is mapped to an output stream and ID 7 is not in the map at all; both give the same
        // code. ID 1 before them is good, so one bad entry is enough to refuse.
        for (const u32 id : {3u, 7u}) {
            tInputTask task;
            tFakeOutputStreamSupervisor output(8);
            task.map.supervisors[3] = &output;
            tStatus2 status;
            task.supervisor.initialize(settingsFor({1, id}, {8, 8}), &task.facade, status);
            task.supervisor.link(task.map, status);
            EXPECT_EQ(status.getCode(), kStatusWrongClass);
        }
    }
    {
        SCOPED_TRACE("a control asking for a view without an output block");
        tInputTask task;
        tStatus2 status;
        // The supervisor is fully built, so the missing output block is the only reason left to
        // refuse.
        task.build(settingsFor({1}, {8}), status);
        task.supervisor.control(256, nullptr, nullptr, status);
        EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    }
}

// A second linkResource replaces what the first gave; unlinkResource empties the controller,
// whose transfers then refuse with -50001 and leave the sample number.
TEST(StrategySupervisor, LinkResourceTwiceAndUnlink)
{
    tInputTask task;
    tStatus2 status;
    task.build(settingsFor({1, 2}, {8, 4}), status);
    const u8* firstScratch = task.supervisor.getController()->getScratchBuffer(0);
    // The scratch buffers exist even though these settings leave useRecordMasks at 0.
    ASSERT_NE(firstScratch, nullptr);
    task.supervisor.linkResource(status);
    ASSERT_TRUE(status.isSuccess());
    // Two, not four: the second linkResource replaces the streams and does not append to them.
    EXPECT_EQ(task.supervisor.getController()->getStreamCount(), 2u);
    EXPECT_EQ(task.supervisor.getStreamViews().size(), 2u);

    task.supervisor.unlinkResource(status);
    // The controller outlives unlinkResource. It is only emptied, so its pointer can still be used
    // and its transfers refuse.
    tInputStreamTransferController* controller = task.supervisor.getController();
    EXPECT_EQ(controller->getStreamCount(), 0u);
    EXPECT_TRUE(task.supervisor.getStreamViews().empty());
    u8 bytes[16];
    EXPECT_EQ(controller->readRawSamples(1, bytes, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    // The status above now holds the refusal, so both the number and unlink get a new one.
    tStatus2 fresh;
    EXPECT_EQ(controller->getCurrentSampleNumber(fresh), 0u);
    // The steps are undone in reverse: unlinkResource gives up the streams first, then unlink
    // drops the linked supervisors.
    task.supervisor.unlink(fresh);
    EXPECT_TRUE(task.supervisor.getLinked().empty());
}

} // namespace
