// The stream proxies against a scripted kernel-side dispatcher: the requests they send, what
// they make of each kind of reply, and the proxies without a channel.
#include "beck/tClass.h"
#include "kernel/tInputStreamProxy.h"
#include "kernel/tOutputStreamProxy.h"
#include "tScriptedDispatcher.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/proxyOperations.h"
#include "tarn/kernel/tInputProxyRequest.h"
#include "tarn/kernel/tOutputProxyRequest.h"
#include "tarn/streams/tStreamAttributes.h"
#include "wold/lib/iLib.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using nTARN100::kStatusProxyNotConnected;
using nTARN100::kStatusProxyReplyTooShort;
using nTARN100::kStatusStreamResultBeyondRequest;
using nTARN100::tInputProxyRequest;
using nTARN100::tInputStreamProxy;
using nTARN100::tOutputProxyRequest;
using nTARN100::tOutputStreamProxy;

// Positive codes are warnings and negative ones errors. Two different warnings are needed to see
// which of them survives a merge.
constexpr i32 kWarningA = 50410;
constexpr i32 kWarningB = 50411;
constexpr i32 kKernelError = -200284;

// Builds a name such as "in.StreamProxy.ASlowReplyIsWaitedFor", so that no two tests or directions
// register the same dispatcher. It may only be called while a test is running, since there is no
// current test info otherwise.
std::string uniqueName(const char* direction)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(direction) + "." + test->test_suite_name() + "." + test->name();
}

// Widens the pointer to the 64 bits of the request's address fields, so that the comparison holds
// for any pointer size.
u64 addressOf(const void* pointer)
{
    return static_cast<u64>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Records every set, so that a test sees that a read stamped the attributes even with zeros.
class tRecordingAttributes : public nTARN100::tStreamAttributes
{
public:
    // Counts first and then forwards to the base class, so that getT0 and getDT still give the
    // values that were set.
    void setT0(const tSSTimeAbsolute& t0, tStatus2& status) noexcept override
    {
        ++t0Sets;
        tStreamAttributes::setT0(t0, status);
    }
    void setDT(const tSSTimeValue& dt, tStatus2& status) noexcept override
    {
        ++dtSets;
        tStreamAttributes::setDT(dt, status);
    }
    int t0Sets = 0;
    int dtSets = 0;
};

// The kernel transport loaded, a scripted dispatcher registered under the test's name, and a
// proxy of each direction connected to it.
class StreamProxy : public ::testing::Test
{
protected:
    // The dispatchers are members and so already registered when the proxies connect here. One
    // status runs through both constructors and both connects and is checked once at the end.
    void SetUp() override
    {
        i32 code = 0;
        library = libLoad(
            tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0}, &code);
        ASSERT_EQ(code, 0);
        tStatus2 status;
        input = std::make_unique<tInputStreamProxy>(library, inputSide.name(), status);
        output = std::make_unique<tOutputStreamProxy>(library, outputSide.name(), status);
        input->connect(status);
        output->connect(status);
        ASSERT_EQ(status.getCode(), 0);
    }
    // The proxies must go before the library: they hold a plain pointer to it and close their
    // channels through it.
    void TearDown() override
    {
        input.reset();
        output.reset();
        libUnload(library, nullptr);
    }

    // Replaces the whole script, which then serves each later call on that side until the next
    // replacement. The log's mutex is held because the dispatcher uses the same data.
    void script(tScriptedDispatcherFactory& side, const tReplyScript& reply)
    {
        std::lock_guard<std::mutex> guard(side.log.mutex);
        side.log.script = reply;
    }
    // Gives the recorded bytes as a request structure. A recording of the wrong size fails the
    // test, but the copy is limited to the smaller of both sizes, so it neither reads nor writes
    // out of bounds, and missing bytes stay zero.
    template <class tRequest>
    tRequest lastRequest(tScriptedDispatcherFactory& side)
    {
        std::lock_guard<std::mutex> guard(side.log.mutex);
        tRequest request{};
        EXPECT_EQ(side.log.lastRequest.size(), sizeof request);
        std::memcpy(&request, side.log.lastRequest.data(),
                    std::min(sizeof request, side.log.lastRequest.size()));
        return request;
    }

    // Declared before the proxies, so destroyed after them: a channel never outlives the
    // dispatcher that serves it. The flag is true for the input direction and false for output.
    tScriptedDispatcherFactory inputSide{uniqueName("in"), true};
    tScriptedDispatcherFactory outputSide{uniqueName("out"), false};
    // Owned by the fixture, which loads and unloads it; the proxies only borrow it.
    iLib* library = nullptr;
    std::unique_ptr<tInputStreamProxy> input;
    std::unique_ptr<tOutputStreamProxy> output;
};

// The request carries the count, the time-out, full-width addresses, whether attributes were
// given and the caller's status; the kernel side writes the records through the address.
TEST_F(StreamProxy, AReadSendsItsRequestAndGetsTheRecordsThroughTheAddress)
{
    tReplyScript reply;
    reply.transferred = 3;
    reply.recordBytes = 4;
    script(inputSide, reply);
    // Room for five records of 4 bytes, of which the reply delivers three. Bytes 0 to 11 become 1
    // to 12, and byte 12, the start of the fourth record, must stay 0.
    std::vector<u8> destination(5 * 4, 0);
    u8 mask[4] = {0xFF, 0, 0xFF, 0};
    // A warning on entry does not stop the call; it travels to the kernel side as callerStatus and
    // is still there afterwards.
    tStatus2 status(kWarningA);
    EXPECT_EQ(input->readSamples(5, 250, destination.data(), mask, nullptr, status), 3u);
    EXPECT_EQ(status.getCode(), kWarningA);
    const auto request = lastRequest<tInputProxyRequest>(inputSide);
    EXPECT_EQ(request.count, 5u);
    EXPECT_EQ(request.timeoutMs, 250u);
    EXPECT_EQ(request.destinationAddress, addressOf(destination.data()));
    EXPECT_EQ(request.recordMaskAddress, addressOf(mask));
    EXPECT_EQ(request.wantsAttributes, 0u);
    EXPECT_EQ(request.callerStatus, kWarningA);
    EXPECT_EQ(inputSide.log.lastOperation, nTARN100::kProxyOperationTransfer);
    for (u32 i = 0; i < 12; ++i)
        EXPECT_EQ(destination[i], i + 1) << i;
    EXPECT_EQ(destination[12], 0);
}

TEST_F(StreamProxy, AWriteSendsItsRequestAndTheKernelSideReadsTheSource)
{
    tReplyScript reply;
    reply.transferred = 2;
    reply.recordBytes = 2;
    script(outputSide, reply);
    // Three records of 2 bytes. The kernel side takes two, so its sum is 1 + 2 + 3 + 4 = 10;
    // reading the third as well would give 120.
    const u8 source[6] = {1, 2, 3, 4, 50, 60};
    tStatus2 status;
    EXPECT_EQ(output->writeSamples(3, 0xFFFFFFFF, source, nullptr, status), 2u);
    EXPECT_EQ(status.getCode(), 0);
    const auto request = lastRequest<tOutputProxyRequest>(outputSide);
    EXPECT_EQ(request.count, 3u);
    EXPECT_EQ(request.timeoutMs, 0xFFFFFFFFu);
    EXPECT_EQ(request.sourceAddress, addressOf(source));
    // A missing mask is sent as address 0.
    EXPECT_EQ(request.recordMaskAddress, 0u);
    EXPECT_EQ(request.callerStatus, 0);
    EXPECT_EQ(outputSide.log.sourceSum, 10u);
}

// With attributes both times are set from the reply, zeros included; without, neither is and the
// request says so.
TEST_F(StreamProxy, AttributesAreStampedOnlyWhenGiven)
{
    // The first row has times in the reply but no attributes to take them. The second has zero
    // seconds and a zero dt, where the counters show that dt was set at all. The third carries
    // large values through unchanged.
    const struct
    {
        bool given;
        i64 t0Seconds;
        u64 dtFraction;
    } cases[] = {{false, 5, 7}, {true, 0, 0}, {true, 1'700'000'000, u64{1} << 54}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t0Seconds);
        tReplyScript reply;
        reply.transferred = 1;
        reply.t0Seconds = c.t0Seconds;
        reply.t0Fraction = 3;
        reply.dtFraction = c.dtFraction;
        script(inputSide, reply);
        tRecordingAttributes attributes;
        u8 record[8] = {};
        tStatus2 status;
        EXPECT_EQ(
            input->readSamples(1, 0, record, nullptr, c.given ? &attributes : nullptr, status), 1u);
        EXPECT_EQ(lastRequest<tInputProxyRequest>(inputSide).wantsAttributes, c.given ? 1u : 0u);
        EXPECT_EQ(attributes.t0Sets, c.given ? 1 : 0);
        EXPECT_EQ(attributes.dtSets, c.given ? 1 : 0);
        if (c.given) {
            EXPECT_EQ(attributes.getT0(status), tSSTimeAbsolute(c.t0Seconds, 3));
            EXPECT_EQ(attributes.getDT(status), tSSTimeValue(0, c.dtFraction));
        }
    }
}

// The kernel side's status is merged by the usual rule: a warning never replaces a warning,
// an error replaces a warning, and its count still comes back.
TEST_F(StreamProxy, TheKernelStatusIsMergedAndItsCountKept)
{
    // With 50410 before the call, a kernel warning 50411 leaves 50410, while the error -200284
    // replaces it. Each direction gets its own status, so that both start from the same code.
    const struct
    {
        i32 before;
        i32 kernel;
        i32 after;
    } cases[] = {
        {0, 0, 0},
        {0, kWarningB, kWarningB},
        {kWarningA, kWarningB, kWarningA},
        {kWarningA, kKernelError, kKernelError},
        {0, kKernelError, kKernelError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kernel);
        tReplyScript reply;
        reply.transferred = 2;
        reply.replyStatus = c.kernel;
        script(inputSide, reply);
        script(outputSide, reply);
        u8 records[16] = {};
        tStatus2 in(c.before);
        // Four records are asked for and two moved; the 2 comes back in the error rows too, so a
        // caller must not take an error to mean that nothing was transferred.
        EXPECT_EQ(input->readSamples(4, 0, records, nullptr, nullptr, in), 2u);
        EXPECT_EQ(in.getCode(), c.after);
        tStatus2 out(c.before);
        EXPECT_EQ(output->writeSamples(4, 0, records, nullptr, out), 2u);
        EXPECT_EQ(out.getCode(), c.after);
    }
}

// Availability comes from offset 4 of the input reply and offset 8 of the output reply; the
// other word of the reply is never taken.
TEST_F(StreamProxy, AvailabilityReadsEachDirectionsOwnWord)
{
    tReplyScript reply;
    reply.available = 11;
    // A proxy that took the wrong word would return 99. The value stays in place when the reply is
    // reused for the output side below.
    reply.otherWord = 99;
    script(inputSide, reply);
    reply.available = 22;
    script(outputSide, reply);
    tStatus2 status;
    EXPECT_EQ(input->getAvailableSamples(status), 11u);
    EXPECT_EQ(output->getAvailableSamples(status), 22u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(inputSide.log.lastOperation, nTARN100::kProxyOperationAvailable);
    EXPECT_EQ(outputSide.log.lastOperation, nTARN100::kProxyOperationAvailable);
    // An availability call still sends a full-size request, with the transfer fields left at zero.
    EXPECT_EQ(lastRequest<tInputProxyRequest>(inputSide).count, 0u);
    EXPECT_EQ(lastRequest<tOutputProxyRequest>(outputSide).sourceAddress, 0u);
}

// A failed call or a short reply gives 0 and an error; a count above the request is clamped and
// reported, also when the kernel side's own status was an error.
TEST_F(StreamProxy, FaultyRepliesNeverDeliverBeyondTheRequest)
{
    // callError means that the call itself failed, so the count of 3 is dropped. replyStatus
    // arrives inside a valid reply, so its count is kept, up to the request: 9 of 4 becomes 4. The
    // clamp's own error replaces a warning but not an error from the kernel side, as the rows with
    // kWarningA and kKernelError show.
    const struct
    {
        const char* what;
        tReplyScript reply;
        u32 result;
        i32 code;
    } cases[] = {
        {"transport error", {.transferred = 3, .callError = -50002}, 0, -50002},
        {"kernel refuses", {.transferred = 3, .callError = kKernelError}, 0, kKernelError},
        {"short reply", {.transferred = 3, .replyLength = 8}, 0, kStatusProxyReplyTooShort},
        {"empty reply", {.transferred = 3, .replyLength = 0}, 0, kStatusProxyReplyTooShort},
        {"count above request", {.transferred = 9}, 4, kStatusStreamResultBeyondRequest},
        {"above with warning",
         {.transferred = 9, .replyStatus = kWarningA},
         4,
         kStatusStreamResultBeyondRequest},
        {"above with error", {.transferred = 9, .replyStatus = kKernelError}, 4, kKernelError},
        {"error with count", {.transferred = 3, .replyStatus = kKernelError}, 3, kKernelError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        script(inputSide, c.reply);
        script(outputSide, c.reply);
        u8 records[4] = {};
        tStatus2 in;
        tRecordingAttributes attributes;
        EXPECT_EQ(input->readSamples(4, 0, records, nullptr, &attributes, in), c.result);
        EXPECT_EQ(in.getCode(), c.code);
        tStatus2 out;
        EXPECT_EQ(output->writeSamples(4, 0, records, nullptr, out), c.result);
        EXPECT_EQ(out.getCode(), c.code);
    }
}

TEST_F(StreamProxy, AShortAvailabilityReplyIsAnError)
{
    tReplyScript reply;
    reply.available = 7;
    // Both availability words, at offsets 4 and 8, would still fit into 15 bytes. The reply is
    // refused all the same, because its whole length counts and not just the word that is wanted.
    reply.replyLength = 15;
    script(inputSide, reply);
    script(outputSide, reply);
    tStatus2 in;
    EXPECT_EQ(input->getAvailableSamples(in), 0u);
    EXPECT_EQ(in.getCode(), kStatusProxyReplyTooShort);
    tStatus2 out;
    EXPECT_EQ(output->getAvailableSamples(out), 0u);
    EXPECT_EQ(out.getCode(), kStatusProxyReplyTooShort);
}

// A slow kernel side holds the caller until it answers; the answer is then taken as any other.
TEST_F(StreamProxy, ASlowReplyIsWaitedFor)
{
    tReplyScript reply;
    reply.transferred = 2;
    // Well below the 1000 ms time-out of the read, so the delay must not turn into an error.
    reply.delayMs = 50;
    script(inputSide, reply);
    u8 records[2] = {};
    tStatus2 status;
    EXPECT_EQ(input->readSamples(2, 1000, records, nullptr, nullptr, status), 2u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(lastRequest<tInputProxyRequest>(inputSide).timeoutMs, 1000u);
}

TEST_F(StreamProxy, AnErrorOnEntryOrAMissingBufferMakesNoCall)
{
    u8 records[2] = {};
    tStatus2 failed(-5);
    EXPECT_EQ(input->readSamples(2, 0, records, nullptr, nullptr, failed), 0u);
    EXPECT_EQ(input->getAvailableSamples(failed), 0u);
    EXPECT_EQ(output->writeSamples(2, 0, records, nullptr, failed), 0u);
    EXPECT_EQ(output->getAvailableSamples(failed), 0u);
    EXPECT_EQ(failed.getCode(), -5);
    // Fresh statuses are needed here: the earlier error would end the calls before the missing
    // buffer is noticed.
    tStatus2 in;
    EXPECT_EQ(input->readSamples(2, 0, nullptr, nullptr, nullptr, in), 0u);
    EXPECT_EQ(in.getCode(), kStatusInvalidParameter);
    tStatus2 out;
    EXPECT_EQ(output->writeSamples(2, 0, nullptr, nullptr, out), 0u);
    EXPECT_EQ(out.getCode(), kStatusInvalidParameter);
    // Both proxies are connected by SetUp, so a count of 0 shows that the calls were stopped in
    // the proxy and that connecting is not counted.
    EXPECT_EQ(inputSide.log.calls, 0u);
    EXPECT_EQ(outputSide.log.calls, 0u);
}

// Connecting again closes the first channel before opening the second.
TEST_F(StreamProxy, ConnectingTwiceClosesTheFirstChannel)
{
    tStatus2 status;
    // SetUp made the first connection, so this is the second: two channels opened in total, one
    // still live.
    input->connect(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(inputSide.log.opened.load(), 2);
    EXPECT_EQ(inputSide.log.live.load(), 1);
    input->disconnect(status);
    EXPECT_FALSE(input->isConnected());
    EXPECT_EQ(inputSide.log.live.load(), 0);
    // Disconnecting without a channel is allowed and leaves the status clean.
    input->disconnect(status);
    EXPECT_EQ(status.getCode(), 0);
}

// A proxy made by the broker, or one never connected, has no channel: its operations say so.
TEST(StreamProxyWithoutChannel, ReportsInsteadOfCalling)
{
    i32 code = 0;
    const nBECK100::tClass inputClass =
        nBECK100::tClass::forName("nTARN100::tInputStreamProxy", code);
    nBECK100::tObject* object = inputClass.newInstance(code);
    auto* brokerMade = nBECK100::identityCast<tInputStreamProxy>(object);
    ASSERT_NE(brokerMade, nullptr);
    tStatus2 status;
    // connect reports success here although it opens nothing. A clean status therefore does not
    // prove that there is a channel; isConnected or the next operation tells.
    brokerMade->connect(status);
    EXPECT_EQ(status.getCode(), 0);
    u8 records[4] = {};
    EXPECT_EQ(brokerMade->readSamples(1, 0, records, nullptr, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), kStatusProxyNotConnected);
    // brokerMade points to this same object, so it must not be deleted separately.
    inputClass.deleteInstance(object, code);

    tStatus2 unconnected;
    tOutputStreamProxy output(nullptr, "nowhere", unconnected);
    EXPECT_EQ(output.getAvailableSamples(unconnected), 0u);
    EXPECT_EQ(unconnected.getCode(), kStatusProxyNotConnected);
    // The first status now holds the not-connected error, with which the write would return before
    // reaching its own check.
    tStatus2 other;
    EXPECT_EQ(output.writeSamples(1, 0, records, nullptr, other), 0u);
    EXPECT_EQ(other.getCode(), kStatusProxyNotConnected);
}

// Opening a name that nobody serves gives the transport's error and leaves no channel.
TEST(StreamProxyWithoutChannel, AnUnknownDispatcherIsReported)
{
    i32 code = 0;
    iLib* library = libLoad(
        tLibLoadParameters{kLibKindKernelTransport, woldKernelTransportLocation(), 0}, &code);
    ASSERT_EQ(code, 0);
    tStatus2 status;
    tInputStreamProxy proxy(library, "no.such.dispatcher", status);
    // The name is looked up here and not in the constructor, so this is where an unknown one is
    // reported.
    proxy.connect(status);
    EXPECT_EQ(status.getCode(), -50002);
    EXPECT_FALSE(proxy.isConnected());
    libUnload(library, nullptr);
}

} // namespace
