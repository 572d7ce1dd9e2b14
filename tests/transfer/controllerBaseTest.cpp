// The controller base: the time-out's conversion, the shared timer of a multi-stream transfer,
// the sample sizes with their scratch buffers and the record buffer.
#include "tTransferDoubles.h"
#include "transfer/tInputStreamTransferController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace nTransferTest;

struct tTimeoutCase
{
    f64 seconds;
    u32 milliseconds;
};

class tTimeoutConversion : public ::testing::TestWithParam<tTimeoutCase>
{
};

TEST_P(tTimeoutConversion, SecondsBecomeSaturatedMilliseconds)
{
    tInputStreamTransferController controller;
    tStatus2 status;
    controller.setTimeout(GetParam().seconds, status);
    ASSERT_TRUE(status.isSuccess());
    EXPECT_EQ(controller.getTimeoutMs(), GetParam().milliseconds);
    const f64 back = controller.getTimeout(status);
    if (std::isnan(GetParam().seconds))
        EXPECT_TRUE(std::isnan(back));
    else
        EXPECT_EQ(back, GetParam().seconds) << "the seconds come back as set, never rounded";
}

constexpr f64 kInfinity = std::numeric_limits<f64>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, tTimeoutConversion,
    ::testing::Values(tTimeoutCase{kInfinity, 0xFFFFFFFFu}, tTimeoutCase{0.0005, 1},
                      tTimeoutCase{0.0, 0}, tTimeoutCase{1.0, 1000}, tTimeoutCase{2.5, 2500},
                      tTimeoutCase{4294967.294, 4294967294u},
                      tTimeoutCase{4294967.295, 0xFFFFFFFEu},
                      // Beyond 32 bits and out of range: saturated, never wrapped.
                      tTimeoutCase{4294967.2951, 0xFFFFFFFEu}, tTimeoutCase{1e300, 0xFFFFFFFEu},
                      tTimeoutCase{std::numeric_limits<f64>::quiet_NaN(), 0xFFFFFFFEu},
                      // Negative values wait not at all, never without bound.
                      tTimeoutCase{-1.0, 0}, tTimeoutCase{-kInfinity, 0}, tTimeoutCase{-1e300, 0}));

TEST(ControllerBase, ANewControllerHasATimeOutOfZero)
{
    tInputStreamTransferController controller;
    tStatus2 status;
    EXPECT_EQ(controller.getTimeout(status), 0.0);
    EXPECT_EQ(controller.getTimeoutMs(), 0u);
    EXPECT_EQ(controller.isTimeoutInfinite(), 0u);
}

TEST(ControllerBase, AnErrorOnEntryLeavesTheTimeOut)
{
    tInputStreamTransferController controller;
    tStatus2 ok;
    controller.setTimeout(3.0, ok);
    tStatus2 failed(kStatusInvalidParameter);
    controller.setTimeout(9.0, failed);
    EXPECT_EQ(controller.getTimeout(failed), 0.0);
    EXPECT_EQ(controller.getTimeout(ok), 3.0);
}

// One stream: it gets timeoutMs unchanged; two with a finite time-out: each gets what is left of
// one timer, so the second never gets more than the first; infinite: both get the marker.
TEST(ControllerBase, StreamsShareOneTimeOut)
{
    struct tCase
    {
        u32 streams;
        f64 seconds;
    };
    for (const tCase c : {tCase{1, 5.0}, tCase{2, 5.0}, tCase{2, kInfinity}}) {
        SCOPED_TRACE(c.streams);
        tScriptedInputStream first(0, 4);
        tScriptedInputStream second(1, 4);
        std::vector<iInputStream*> streams = {&first, &second};
        streams.resize(c.streams);
        tInputStreamTransferController controller;
        tStatus2 status;
        controller.setStreams(streams, std::vector<u32>(c.streams, 4), 0, status);
        controller.setTimeout(c.seconds, status);
        std::vector<u8> destination(std::size_t{10} * 4 * c.streams);
        controller.readRawSamples(10, destination.data(), nullptr, status);
        ASSERT_TRUE(status.isSuccess()) << status.toString();
        const u32 full = controller.getTimeoutMs();
        if (c.streams == 1) {
            EXPECT_EQ(first.calls.at(0).timeoutMs, full);
        } else if (c.seconds == kInfinity) {
            EXPECT_EQ(first.calls.at(0).timeoutMs, 0xFFFFFFFFu);
            EXPECT_EQ(second.calls.at(0).timeoutMs, 0xFFFFFFFFu);
        } else {
            EXPECT_LE(first.calls.at(0).timeoutMs, full);
            EXPECT_LE(second.calls.at(0).timeoutMs, first.calls.at(0).timeoutMs);
            EXPECT_GT(second.calls.at(0).timeoutMs, 0u) << "5 s cannot be used up by two calls";
        }
    }
}

TEST(ControllerBase, SampleSizesGetScratchBuffersThatAreFreedAndMadeAfresh)
{
    tScriptedInputStream a(0, 8);
    tScriptedInputStream b(1, 4);
    tInputStreamTransferController controller;
    tStatus2 status;
    controller.setStreams({&a, &b}, {8, 4}, 0, status);
    ASSERT_TRUE(status.isSuccess());
    EXPECT_EQ(controller.getStreamCount(), 2u);
    EXPECT_EQ(controller.getScratchBytes(), 12u);
    EXPECT_NE(controller.getScratchBuffer(0), nullptr);
    EXPECT_NE(controller.getScratchBuffer(1), nullptr);
    EXPECT_EQ(controller.getRecordPointers().size(), 2u);

    controller.clearStreams();
    EXPECT_EQ(controller.getStreamCount(), 0u);
    EXPECT_EQ(controller.getScratchBytes(), 0u);
    EXPECT_EQ(controller.getScratchBuffer(0), nullptr);
    EXPECT_EQ(controller.getRecordBufferBytes(), 0u);
    EXPECT_TRUE(controller.getRecordPointers().empty());

    controller.setStreams({&b}, {4}, 0, status);
    EXPECT_EQ(controller.getScratchBytes(), 4u);
    EXPECT_NE(controller.getScratchBuffer(0), nullptr);
}

// A record buffer of scratchBytes × count beyond 32 bits is refused before anything is read,
// instead of wrapping to a small buffer that the streams would overrun.
TEST(ControllerBase, ARecordBufferBeyond32BitsIsRefused)
{
    tScriptedInputStream a(0, 0x10000);
    tScriptedInputStream b(1, 0x10000);
    tInputStreamTransferController controller;
    tStatus2 status;
    controller.setStreams({&a, &b}, {0x10000, 0x10000}, 0, status);
    tRecordingStrategy strategy;
    // 2 × 64 KiB × 32768 = 4 GiB, which a 32-bit product would make 0.
    EXPECT_EQ(controller.readScaledSamples(0x8000, &strategy, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    EXPECT_TRUE(a.calls.empty());
    EXPECT_EQ(controller.getRecordBufferBytes(), 0u);
    tStatus2 fresh;
    EXPECT_EQ(controller.getCurrentSampleNumber(fresh), 0u);
}

} // namespace
