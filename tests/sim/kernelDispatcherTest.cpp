// The simulated kernel counterpart over the raw transport: the kernel-mode streams' parameters,
// the dispatcher's layout and length checks, both operations, every fault switch, a cancel and
// a channel that outlives its dispatcher.
#include "kernelTask.h"

#include "moss/statusEntryNames.h"
#include "sim/kernelModeParameters.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedStreamDispatchRegistration.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/proxyOperations.h"
#include "tarn/kernel/tInputProxyReply.h"
#include "tarn/kernel/tInputProxyRequest.h"
#include "tarn/kernel/tOutputProxyReply.h"
#include "tarn/kernel/tOutputProxyRequest.h"
#include "wold/base/woldStatus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using namespace nKernelSimTest;
using nTARNSIM100::tSimulatedDispatcherFault;

// Calls a simulated kernel dispatcher through the raw transport and checks both what the transport
// reports and what the reply block says. The first tests cover the parameter list that sets up a
// kernel-mode stream. The fixture then builds a task, registers its stream under a name and opens
// a channel to that name, in this order, and its helpers assemble requests and collect replies.
// Reads share one stream position, so within a test each served read decides where the next one
// begins. The last test goes the other way, from a write request to the device.
constexpr const char* kName = "kernelSimTest.input";

// Returns the name of the refused parameter from the status. Without such an entry the string is
// empty, so a comparison fails plainly instead of following a null pointer.
std::string fieldOf(const tStatus2& status)
{
    const tStatusDescriptionEntry* entry = status.findEntry(kEntryField);
    return entry != nullptr ? entry->textValue : std::string();
}

// The first three members feed kernelParameter0, kernelParameter1 and kernelParameterName, the
// names under which errors in them are reported.
struct tParameterCase
{
    u32 records;
    u32 recordBytes;
    const char* list;
    const char* refusedField; // null: accepted
};

class KernelModeParameters : public ::testing::TestWithParam<tParameterCase>
{
};

TEST_P(KernelModeParameters, AreParsedStrictlyNamingTheField)
{
    const tParameterCase& c = GetParam();
    nTARN100::tBufferInputStreamKernelModeSettings settings =
        kernelInputSettings(c.records, c.list);
    // Set separately because the helper takes only the record count and the list.
    settings.kernelParameter1 = c.recordBytes;
    nTARN100::tBufferInputStreamUserModeSettings ring;
    // A marker that no case uses as its record count, so that a refused list which still wrote to
    // the ring would be noticed.
    ring.bufferSizeInSamples = 77;
    tStatus2 status;
    nTARNSIM100::makeKernelModeInputSettings(settings, ring, status);
    if (c.refusedField == nullptr) {
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        EXPECT_EQ(ring.bufferSizeInSamples, c.records);
        EXPECT_EQ(ring.sampleSizeInBytes, c.recordBytes);
        EXPECT_EQ(ring.runtimeDispatcherPrimitiveID, kDeviceID);
        EXPECT_EQ(ring.getRuntimePrimitiveID(), kStreamID);
    } else {
        EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
        EXPECT_EQ(fieldOf(status), c.refusedField);
        EXPECT_EQ(ring.bufferSizeInSamples, 77u) << "a refused list changes nothing";
    }
}

// A fault in the list's form, such as an unknown key, a missing value, a stray semicolon or a
// repeated key, is reported as kernelParameterName, while a bad value is reported under its own
// key. 0x10000 records of 0x10000 bytes each fit a u32 on their own, but their product is 2^32,
// one more than a u32 holds. continuous=0 needs a sampleCount, and the pretrigger count must stay
// below it: 10 of 100 passes, 5 of 5 does not.
INSTANTIATE_TEST_SUITE_P(
    Table, KernelModeParameters,
    ::testing::Values(tParameterCase{64, 16, "", nullptr},
                      tParameterCase{64, 16, "sampleRate=2500.5;overwriteMode=1", nullptr},
                      tParameterCase{
                          64, 16, "continuous=0;sampleCount=100;pretriggerSampleCount=10", nullptr},
                      tParameterCase{0, 16, "", "kernelParameter0"},
                      tParameterCase{64, 0, "", "kernelParameter1"},
                      tParameterCase{0x10000, 0x10000, "", "kernelParameter0"},
                      tParameterCase{64, 16, "bogus=1", "kernelParameterName"},
                      tParameterCase{64, 16, "sampleRate", "kernelParameterName"},
                      tParameterCase{64, 16, "sampleRate=1;", "kernelParameterName"},
                      tParameterCase{64, 16, ";sampleRate=1", "kernelParameterName"},
                      tParameterCase{64, 16, "sampleRate=1;sampleRate=2", "kernelParameterName"},
                      tParameterCase{64, 16, "sampleRate=abc", "sampleRate"},
                      tParameterCase{64, 16, "sampleRate=-1", "sampleRate"},
                      tParameterCase{64, 16, "sampleRate=inf", "sampleRate"},
                      tParameterCase{64, 16, "sampleRate= 1", "sampleRate"},
                      tParameterCase{64, 16, "continuous=2", "continuous"},
                      tParameterCase{64, 16, "sampleCount=-5", "sampleCount"},
                      tParameterCase{64, 16, "continuous=0", "sampleCount"},
                      tParameterCase{64, 16, "continuous=0;sampleCount=5;pretriggerSampleCount=5",
                                     "pretriggerSampleCount"}));

TEST(KernelModeOutputParameters, KnowOnlyTheOutputKeys)
{
    nTARN100::tBufferOutputStreamKernelModeSettings settings;
    settings.kernelParameter0 = 8;
    settings.kernelParameter1 = 4;
    settings.kernelParameterName = "allowRegeneration=1;writeBeforeStartOnly=0";
    nTARN100::tBufferOutputStreamUserModeSettings ring;
    tStatus2 status;
    nTARNSIM100::makeKernelModeOutputSettings(settings, ring, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_EQ(ring.allowRegeneration, 1u);
    // A valid key for input streams, but unknown here, so the error names the list and not
    // sampleRate.
    settings.kernelParameterName = "sampleRate=10";
    nTARNSIM100::makeKernelModeOutputSettings(settings, ring, status);
    EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    EXPECT_EQ(fieldOf(status), "kernelParameterName");
}

TEST(KernelModeStream, ABuildRefusesParametersThatCannotWork)
{
    tStatus2 taskStatus;
    ::nGILL100::tTask task(taskStatus);
    tStatus2 status;
    // The key itself is known, as overwriteMode=1 passes in the table above; only the value 7 is
    // wrong, so the error names the key.
    task.addPrimitive(kernelInputSettings(64, "overwriteMode=7"),
                      nTARN100::tBufferInputStreamKernelModeSettings::kSupervisorClassName, status);
    task.build(status);
    EXPECT_EQ(status.getCode(), kStatusInvalidParameter);
    EXPECT_EQ(fieldOf(status), "overwriteMode");
    // A refused build leaves the task unbuilt.
    EXPECT_FALSE(task.isBuilt());
}

// A running kernel task with the dispatcher registered on its stream and one open channel.
class KernelDispatcher : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first, because the registration below needs the stream of a built task.
        ASSERT_EQ(_task.getBuildStatus().getCode(), 0) << _task.getBuildStatus().toString();
        tStatus2 status;
        // An input dispatcher gets only the input stream; the null stands in the place of the
        // output stream.
        _registration.open(kName, _task.stream().getInputStreamPtr(status), nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        i32 code = 0;
        // Works only after the registration, which makes the name known to the transport.
        _channel = kernelTransport().openDispatcher(kName, 0, 0, &code);
        ASSERT_NE(_channel, nullptr) << code;
    }
    void TearDown() override
    {
        i32 code = 0;
        // GoogleTest runs TearDown() even when SetUp() stopped at an ASSERT, so the channel may
        // still be null here.
        if (_channel != nullptr)
            kernelTransport().closeDispatcher(_channel, &code);
    }

    // Keeps two kinds of result apart: transport is the code of the call itself, reply.status is
    // what the stream answered. A call can succeed as a transport and still carry an error in its
    // reply.
    struct tCall
    {
        i32 transport = 0;
        u32 replyBytes = 0;
        nTARN100::tInputProxyReply reply;
    };
    // The request is taken by value, so a caller can pass a temporary. The two lengths can be
    // overridden to send blocks of the wrong size.
    tCall call(u32 operation, nTARN100::tInputProxyRequest request,
               u32 requestBytes = sizeof(nTARN100::tInputProxyRequest),
               u32 replyCapacity = sizeof(nTARN100::tInputProxyReply))
    {
        tCall result;
        // Larger than the largest capacity used, 49 bytes, and filled with a pattern, so that
        // bytes the dispatcher did not write do not look like zeros.
        std::vector<u8> replyBuffer(64, 0xA5);
        kernelTransport().callDispatcher(_channel, &request, requestBytes, replyBuffer.data(),
                                         replyCapacity, &result.replyBytes, operation, 0,
                                         &result.transport);
        // Copies the full structure whatever replyBytes says. After a short or refused reply the
        // rest is filler, so check replyBytes or transport before trusting a field.
        std::memcpy(&result.reply, replyBuffer.data(), sizeof result.reply);
        return result;
    }
    // The request carries the bare address of the records, so the vector must stay alive and must
    // not be resized until the call has returned. It is zeroed each time, which keeps data of an
    // earlier read from passing as new.
    nTARN100::tInputProxyRequest readRequest(u32 count, u32 timeoutMs, std::vector<u8>& records,
                                             bool attributes = false)
    {
        records.assign(std::size_t{count} * kRecordBytes, 0);
        nTARN100::tInputProxyRequest request;
        request.count = count;
        request.timeoutMs = timeoutMs;
        request.destinationAddress = reinterpret_cast<std::uintptr_t>(records.data());
        request.wantsAttributes = attributes ? 1 : 0;
        return request;
    }
    // A fault stays in force until the next setFault(). The meaning of value depends on the kind:
    // the reply's length in bytes, the surplus in the count, or the delay in milliseconds.
    void setFault(u32 kind, i32 code, u32 value)
    {
        _registration.setFault(tSimulatedDispatcherFault{kind, code, value});
    }
    // Starts the acquisition; the next read begins at sample 0.
    void start()
    {
        tStatus2 status;
        _task.start(status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
    }

    // Declared before the registration, so it is destroyed after it: the registration refers to
    // this task's stream. 4096 is the buffer size in samples.
    tKernelInputTask _task{4096, 0.0};
    nTARNSIM100::tSimulatedStreamDispatchRegistration _registration;
    tDispatcherChannel* _channel = nullptr;
};

TEST_F(KernelDispatcher, RefusesBlocksOfTheWrongLengthAndUnknownOperations)
{
    struct tCase
    {
        u32 operation;
        u32 requestBytes;
        u32 replyCapacity;
    };
    // The right lengths are 32 bytes for the request and 48 for the reply. The cases miss them by
    // one byte on either side or by more, and the last two have the right lengths but an unknown
    // operation.
    const tCase cases[] = {{0, 24, 48}, {0, 31, 48}, {0, 33, 48}, {1, 0, 48},
                           {0, 32, 47}, {0, 32, 49}, {2, 32, 48}, {0xFFFFFFFF, 32, 48}};
    std::vector<u8> records;
    for (const tCase& c : cases) {
        const tCall result =
            call(c.operation, readRequest(4, 0, records), c.requestBytes, c.replyCapacity);
        EXPECT_EQ(result.transport, kStatusInvalidParameter)
            << c.operation << " " << c.requestBytes << " " << c.replyCapacity;
        EXPECT_EQ(result.replyBytes, 0u);
    }
    // The refusals come from the dispatcher's own checks, before the stream is touched.
    EXPECT_EQ(_registration.getCallsServed(), 0u) << "no refused call reached the stream";
}

TEST_F(KernelDispatcher, ReadsTheCounterPatternAtFullWidthAddressesWithItsTimes)
{
    start();
    std::vector<u8> records;
    u64 next = 0;
    // 20 reads of 1000 samples go round the 4096-sample buffer almost five times.
    while (next < 20000) {
        // Only the first read asks for the times, so the later ones can show that the fields stay
        // empty without the request.
        const tCall result = call(nTARN100::kProxyOperationTransfer,
                                  readRequest(1000, kLongWaitMs, records, next == 0));
        ASSERT_EQ(result.transport, 0);
        ASSERT_EQ(result.replyBytes, sizeof(nTARN100::tInputProxyReply));
        ASSERT_EQ(result.reply.status, 0);
        ASSERT_EQ(result.reply.samplesRead, 1000u);
        // findCounterMismatch() returns the count it was given when it finds no mismatch, so 1000
        // means that the block is intact.
        ASSERT_EQ(nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), next, 1000, 4,
                                                                   kChannels),
                  1000u)
            << "from sample " << next;
        if (next == 0) {
            // The stream's rate is the device's (1000 per second): DT is 1 ms.
            EXPECT_EQ(result.reply.dtSeconds, 0);
            // The fraction counts units of 2^-64 seconds, so 1 ms is about 1.8447e16. Dividing by
            // 2^64 gives seconds.
            EXPECT_NEAR(static_cast<double>(result.reply.dtFraction) / 18446744073709551616.0,
                        0.001, 1e-9);
            EXPECT_GT(result.reply.t0Seconds, 0);
        } else {
            EXPECT_EQ(result.reply.dtFraction, 0u) << "no times unless asked for";
        }
        next += 1000;
    }
}

TEST_F(KernelDispatcher, AnswersTheAvailabilityAtItsWord)
{
    start();
    std::vector<u8> records;
    tCall result;
    // The deadline turns a stream that delivers nothing into a failed check instead of an endless
    // loop.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    do {
        result = call(nTARN100::kProxyOperationAvailable, nTARN100::tInputProxyRequest{});
    } while (result.reply.samplesAvailable < 100 && std::chrono::steady_clock::now() < until);
    ASSERT_EQ(result.transport, 0);
    EXPECT_EQ(result.reply.status, 0);
    // The query moves no data, so the count of samples read stays 0.
    EXPECT_EQ(result.reply.samplesRead, 0u);
    EXPECT_GE(result.reply.samplesAvailable, 100u);
    EXPECT_LE(result.reply.samplesAvailable, 4096u) << "never more than the buffer holds";
}

TEST_F(KernelDispatcher, ARequestWithoutDestinationIsRefusedInTheReply)
{
    start();
    std::vector<u8> records;
    nTARN100::tInputProxyRequest request = readRequest(10, 100, records);
    request.destinationAddress = 0;
    const tCall result = call(nTARN100::kProxyOperationTransfer, request);
    // The block has the right lengths, so the transport accepts it; the refusal is the stream's
    // answer and stands in the reply.
    ASSERT_EQ(result.transport, 0);
    EXPECT_EQ(result.reply.status, kStatusInvalidParameter);
    EXPECT_EQ(result.reply.samplesRead, 0u);
}

TEST_F(KernelDispatcher, ShowsEveryFaultItIsToldTo)
{
    start();
    std::vector<u8> records;
    // An error code: nothing is moved, so the next working read starts at sample 0.
    setFault(tSimulatedDispatcherFault::kErrorCode, -200279, 0);
    tCall result = call(nTARN100::kProxyOperationTransfer, readRequest(10, kLongWaitMs, records));
    EXPECT_EQ(result.transport, 0);
    EXPECT_EQ(result.reply.status, -200279);
    EXPECT_EQ(result.reply.samplesRead, 0u);
    // A short reply: the read is served, the reply cut.
    setFault(tSimulatedDispatcherFault::kShortReply, 0, 20);
    result = call(nTARN100::kProxyOperationTransfer, readRequest(10, kLongWaitMs, records));
    EXPECT_EQ(result.transport, 0);
    // Cut from 48 bytes to 20, so the fields of this reply are not used; the data in the records
    // show that the read was served.
    EXPECT_EQ(result.replyBytes, 20u);
    EXPECT_EQ(nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), 0, 10, 4, kChannels),
              10u);
    // A count above the request.
    setFault(tSimulatedDispatcherFault::kCountAbove, 0, 5);
    result = call(nTARN100::kProxyOperationTransfer, readRequest(10, kLongWaitMs, records));
    // 10 requested plus 5 from the fault. Only the reply lies: the check below finds the 10 real
    // samples, which begin at 10 because the read with the short reply took 0 to 9.
    EXPECT_EQ(result.reply.samplesRead, 15u);
    EXPECT_EQ(
        nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), 10, 10, 4, kChannels),
        10u);
    // A slow reply within the time-out delivers after the wait; one beyond it times out.
    setFault(tSimulatedDispatcherFault::kSlowReply, 0, 150);
    auto begin = std::chrono::steady_clock::now();
    result = call(nTARN100::kProxyOperationTransfer, readRequest(10, kLongWaitMs, records));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(150));
    EXPECT_EQ(result.reply.status, 0);
    EXPECT_EQ(result.reply.samplesRead, 10u);
    begin = std::chrono::steady_clock::now();
    // The 150 ms delay is still set, but this read allows only 40 ms.
    result = call(nTARN100::kProxyOperationTransfer, readRequest(10, 40, records));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(40));
    EXPECT_EQ(result.reply.status, nTARN100::kStatusReadTimedOut);
    // The timed-out read takes nothing from the stream, on which the position checked below
    // depends.
    EXPECT_EQ(result.reply.samplesRead, 0u);
    // Back to work: the stream is where the served reads left it.
    setFault(tSimulatedDispatcherFault::kNone, 0, 0);
    result = call(nTARN100::kProxyOperationTransfer, readRequest(10, kLongWaitMs, records));
    EXPECT_EQ(result.reply.status, 0);
    // Three served reads of 10 came before, those with the short reply, the raised count and the
    // slow reply, so this one begins at sample 30. The reads with the error code and the time-out
    // moved nothing.
    EXPECT_EQ(
        nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), 30, 10, 4, kChannels),
        10u);
    // Closed: the channel answers -50004 and the name is gone.
    setFault(tSimulatedDispatcherFault::kClosed, 0, 0);
    result = call(nTARN100::kProxyOperationTransfer, readRequest(10, kLongWaitMs, records));
    // The failure is now in the transport's code and not in the reply, as no dispatcher is left to
    // fill one.
    EXPECT_EQ(result.transport, kStatusInvalidHandle);
    EXPECT_EQ(result.replyBytes, 0u);
    i32 code = 0;
    EXPECT_EQ(kernelTransport().openDispatcher(kName, 0, 0, &code), nullptr);
    EXPECT_EQ(code, kStatusUnknownName);
}

TEST_F(KernelDispatcher, ACancelEndsASlowReplyAndHoldsUntilResumed)
{
    start();
    setFault(tSimulatedDispatcherFault::kSlowReply, 0, kLongWaitMs);
    std::vector<u8> records;
    tCall result;
    // The read's own time-out is the largest possible value, so the cancel has to be what ends it
    // early.
    std::thread reader([&] {
        result = call(nTARN100::kProxyOperationTransfer, readRequest(10, 0xFFFFFFFF, records));
    });
    // Waits until the dispatcher has taken the call, so that the cancel meets a read in progress
    // and not one still to come.
    while (_registration.getCallsServed() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    _registration.cancel();
    // The thread writes result and records, so they may be read only after the join.
    reader.join();
    EXPECT_EQ(result.reply.status, nTARN100::kStatusCancelled);
    EXPECT_EQ(result.reply.samplesRead, 0u);
    // With the delay gone, the next answer can be cancelled only because the cancel still holds.
    setFault(tSimulatedDispatcherFault::kNone, 0, 0);
    result = call(nTARN100::kProxyOperationAvailable, nTARN100::tInputProxyRequest{});
    EXPECT_EQ(result.reply.status, nTARN100::kStatusCancelled);
    // Until this call even a query for the available samples is turned away.
    _registration.resume();
    result = call(nTARN100::kProxyOperationTransfer, readRequest(10, kLongWaitMs, records));
    EXPECT_EQ(result.reply.status, 0);
    EXPECT_EQ(result.reply.samplesRead, 10u);
}

TEST_F(KernelDispatcher, AChannelThatOutlivesItsDispatcherAnswersInvalidHandle)
{
    // The fixture's channel stays open and is closed only in TearDown().
    _registration.close();
    std::vector<u8> records;
    const tCall result = call(nTARN100::kProxyOperationAvailable, nTARN100::tInputProxyRequest{});
    EXPECT_EQ(result.transport, kStatusInvalidHandle);
    EXPECT_EQ(result.replyBytes, 0u);
    // The name can be registered again, by the next life of a dispatcher.
    tStatus2 status;
    // Works although the old channel to the same name is still open.
    _registration.open(kName, _task.stream().getInputStreamPtr(status), nullptr, status);
    EXPECT_EQ(status.getCode(), 0) << status.toString();
}

TEST(KernelOutputDispatcher, WritesThroughTheTransportIntoTheDevice)
{
    tKernelOutputTask task(4096);
    ASSERT_EQ(task.getBuildStatus().getCode(), 0) << task.getBuildStatus().toString();
    nTARNSIM100::tSimulatedStreamDispatchRegistration registration;
    tStatus2 status;
    // The reverse of the fixture: no input stream, only the output stream.
    registration.open("kernelSimTest.output", nullptr, task.stream().getOutputStreamPtr(status),
                      status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    i32 code = 0;
    tDispatcherChannel* channel =
        kernelTransport().openDispatcher("kernelSimTest.output", 0, 0, &code);
    ASSERT_NE(channel, nullptr) << code;
    std::vector<u8> records(std::size_t{2000} * kRecordBytes);
    nTARNSIM100::tSamplePattern pattern;
    // The same record layout, 4 and kChannels, that the input tests use to check the counter
    // pattern.
    ASSERT_TRUE(pattern.configure(4, kChannels, nTARNSIM100::tSamplePattern::kPatternCounter, 0.5,
                                  10.0, 1000.0, 1));
    pattern.fill(records.data(), 0, 2000);
    nTARN100::tOutputProxyRequest request;
    request.count = 2000;
    request.timeoutMs = kLongWaitMs;
    // Only the address travels in the request, so the records must stay in place until the call
    // has returned.
    request.sourceAddress = reinterpret_cast<std::uintptr_t>(records.data());
    nTARN100::tOutputProxyReply reply;
    u32 replyBytes = 0;
    // Control 1 comes before the first write, and control 2 only once the free space has been
    // checked.
    task.task().control(1, nullptr, nullptr, status);
    kernelTransport().callDispatcher(channel, &request, sizeof request, &reply, sizeof reply,
                                     &replyBytes, nTARN100::kProxyOperationTransfer, 0, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.samplesWritten, 2000u);
    kernelTransport().callDispatcher(channel, &request, sizeof request, &reply, sizeof reply,
                                     &replyBytes, nTARN100::kProxyOperationAvailable, 0, &code);
    // Exact because the device consumes nothing before control 2: 4096 less 2000 leaves 2096. The
    // request still says 2000 records, but a query writes none of them.
    EXPECT_EQ(reply.samplesWritable, 4096u - 2000u);
    task.task().control(2, nullptr, nullptr, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // The device consumes at its own pace, so the test polls its counter, with a deadline in case
    // it stops short.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (task.device().getRecordCounts().consumed < 2000 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Taken after the loop, so that both checks below look at one set of counts.
    const auto counts = task.device().getRecordCounts();
    EXPECT_GE(counts.fresh, 2000u);
    EXPECT_EQ(counts.corrupted, 0u);
    // Closed while the registration still exists; the locals then go in reverse order, the
    // registration before the task whose stream it uses.
    kernelTransport().closeDispatcher(channel, &code);
}

} // namespace
