// The simulated sample counter: its 12-byte reply, its switch for a non-zero code, and the count
// of a linked simulated output device.
#include "tOutputRing.h"

#include "cairn/tPrimitiveSupervisorMap.h"
#include "sim/tSimulatedSampleCounterSettings.h"
#include "sim/tSimulatedSampleCounterSupervisor.h"

#include <gtest/gtest.h>

namespace {

using namespace nSimTest;
using nTARNSIM100::tSimulatedSampleCounterSettings;
using nTARNSIM100::tSimulatedSampleCounterSupervisor;

// Asks a simulated sample counter for its count through the control call and checks the reply, the
// call count and the refusals. ask() makes one call with a new reply block and unpacks the block
// into a tReply, whose fields the tests compare. A counter is initialized first, then linked if
// its settings name a device, and only then asked. The count comes either from a fixed setting or
// from the running output device that link() finds in the map.
struct tReply
{
    u64 count = 0;
    i32 code = 0;
    i32 status = 0;
};

// A fatal status returns before the block is read, so count and code stay 0. Otherwise the block
// is rewound, because reading has to start at its first byte: 8 bytes of count, then 4 bytes of
// code.
tReply ask(tSimulatedSampleCounterSupervisor& counter, u32 code, u32 blockBytes = 12)
{
    tStatus2 status;
    nGILL100::tFixedSizeControlParameterBlock block(blockBytes, status);
    counter.control(code, nullptr, &block, status);
    tReply reply;
    reply.status = status.getCode();
    if (status.isFatal())
        return reply;
    block.rewind();
    reply.count = block.readU64(status);
    reply.code = static_cast<i32>(block.readU32(status));
    return reply;
}

TEST(tSampleCounter, AnswersItsCodeWithCountAndCode)
{
    struct tCase
    {
        i32 replyCode;
        u32 fromCall;
        i32 codes[3]; // of calls 1, 2, 3
    };
    // A replyCodeFromCall of 2 makes call 1 answer 0 and calls 2 and 3 answer -200777; 0 gives the
    // code from the first call on.
    for (const tCase c : {tCase{0, 0, {0, 0, 0}}, tCase{-200777, 0, {-200777, -200777, -200777}},
                          tCase{-200777, 2, {0, -200777, -200777}}, tCase{9, 3, {0, 0, 9}}}) {
        SCOPED_TRACE(c.fromCall);
        tSimulatedSampleCounterSettings settings;
        settings.controlCode = 0x5C01;
        // The count needs more than 32 bits, so a reply cut to 32 bits would fail.
        settings.fixedCount = 0x1'2345'6789ull;
        settings.replyCode = c.replyCode;
        settings.replyCodeFromCall = c.fromCall;
        tSimulatedSampleCounterSupervisor counter;
        tStatus2 status;
        counter.initialize(settings, nullptr, status);
        ASSERT_EQ(status.getCode(), 0);
        for (i32 expected : c.codes) {
            const tReply reply = ask(counter, 0x5C01);
            EXPECT_EQ(reply.status, 0);
            EXPECT_EQ(reply.count, 0x1'2345'6789ull);
            EXPECT_EQ(reply.code, expected);
        }
        EXPECT_EQ(counter.getCallCount(), 3u);
        EXPECT_EQ(ask(counter, 2).count, 0u) << "other codes are not answered";
        EXPECT_EQ(counter.getCallCount(), 3u);
    }
}

TEST(tSampleCounter, RefusesWhatCannotBeAnswered)
{
    tSimulatedSampleCounterSettings settings;
    for (u32 lifecycle : {1u, 2u, 3u, 4u}) {
        settings.controlCode = lifecycle;
        tSimulatedSampleCounterSupervisor counter;
        tStatus2 status;
        counter.initialize(settings, nullptr, status);
        EXPECT_EQ(status.getCode(), -50001) << lifecycle;
    }
    settings.controlCode = 0x5C00;
    tSimulatedSampleCounterSupervisor counter;
    tStatus2 status;
    counter.initialize(settings, nullptr, status);
    // A separate status keeps this expected error out of the one passed to the later initialize
    // and link.
    tStatus2 noBlock;
    counter.control(0x5C00, nullptr, nullptr, noBlock);
    EXPECT_EQ(noBlock.getCode(), -50001);
    EXPECT_EQ(ask(counter, 0x5C00, 8).status, -88703) << "a block too short for the reply";

    settings.devicePrimitiveID = 3;
    tSimulatedSampleCounterSupervisor linked;
    linked.initialize(settings, nullptr, status);
    nGILL100::tPrimitiveSupervisorMap map;
    // ID 3 does have an entry in the map, but a counter stands there instead of an output device,
    // so link has to fail.
    tSimulatedSampleCounterSupervisor notADevice;
    map.add(3, &notADevice, status);
    linked.link(map, status);
    EXPECT_EQ(status.getCode(), -89000);
}

TEST(tSampleCounter, CountsWhatTheLinkedDeviceConsumed)
{
    auto deviceSettings = makeDeviceSettings();
    tOutputRing ring(100, deviceSettings);
    // Declared after the ring and so destroyed before it: the device gets its last control call
    // while the buffer still exists.
    tRunningDevice running(ring, deviceSettings);
    tSimulatedSampleCounterSettings settings;
    settings.devicePrimitiveID = 7;
    tSimulatedSampleCounterSupervisor counter;
    tStatus2 status;
    counter.initialize(settings, nullptr, status);
    nGILL100::tPrimitiveSupervisorMap map;
    map.add(7, &running.device(), status);
    counter.link(map, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_EQ(ask(counter, settings.controlCode).count, 0u);
    ring.write(0, 60);
    ring.publish(60);
    running.control(1);
    running.control(2);
    // The device consumes in its own time, so the count is asked only once the read position has
    // reached 60.
    ASSERT_TRUE(eventually([&] { return ring.readSamples() == 60; }));
    EXPECT_EQ(ask(counter, settings.controlCode).count, 60u);
}

} // namespace
