// A client task reading and writing a kernel task of the simulated kernel counterpart through the
// stream proxies and the generic transfer controllers: a long acquisition, output, every fault
// switch, deploy of a connected proxy, and cancels of the kernel task.
#include "sim/kernelTask.h"

#include "cairn/tFixedSizeControlParameterBlock.h"
#include "cairn/tPrimitiveSupervisorMap.h"
#include "sim/tSamplePattern.h"
#include "sim/tSimulatedDispatcherFault.h"
#include "sim/tSimulatedInputStreamDispatcherSupervisor.h"
#include "sim/tSimulatedOutputStreamDispatcherSupervisor.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"
#include "tarn/streams/iInputStreamPrimitiveSupervisor.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "transfer/tInputStreamTransferController.h"
#include "transfer/tOutputStreamTransferController.h"
#include "wold/base/woldStatus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace nKernelSimTest;
using nTARNSIM100::tSimulatedDispatcherFault;

constexpr u32 kProxyID = 1;
constexpr u32 kStrategyID = 2;
// Fills the part of a read buffer beyond the request, so that a write past the request shows as a
// changed byte.
constexpr u8 kGuard = 0xCD;

// Both ends of a bridge use this one settings type: the dispatcher in the kernel task and the
// proxy in the client task. They meet through the name, so both must be given the same one; the ID
// only has to be unique within its own task.
nTARN100::tUserKernelProxyPrimitiveSettings proxySettings(u32 id, const char* name)
{
    tStatus2 status;
    return nTARN100::tUserKernelProxyPrimitiveSettings(id, kStreamID, name, status);
}

// Adds the dispatcher supervisor to a kernel task that is not built yet.
template <class tKernelTask>
void addDispatcher(tKernelTask& kernel, const char* className, const char* name, tStatus2& status)
{
    // The settings are those of a proxy; className alone makes the task create a dispatcher from
    // them. This has to happen before the kernel task is built, hence the calls from the callbacks
    // the kernel tasks take.
    kernel.task().addPrimitive(proxySettings(kDispatcherID, name), className, status);
}

// The client's task: a proxy of the dispatcher's name and a generic transfer strategy over it.
class tClientTask
{
public:
    tClientTask(bool input, const char* name) : _task(_taskStatus)
    {
        tStatus2 status;
        // Binding the temporary to a reference keeps it alive to the end of the constructor, so a
        // class name returned by reference from it is still valid when addPrimitive reads it.
        const auto& settings = nTARN100::tUserKernelProxyPrimitiveSettings{};
        const std::string& proxyClass =
            input ? settings.getInputStreamProxyPrimitiveSupervisorClassName(status)
                  : settings.getOutputStreamProxyPrimitiveSupervisorClassName(status);
        _task.addPrimitive(proxySettings(kProxyID, name), proxyClass.c_str(), _buildStatus);
        nTARN100::tTransferStrategyPrimitiveSettings strategy;
        strategy.setRuntimePrimitiveID(kStrategyID);
        // The strategy finds its stream by primitive ID, so this must be the ID the proxy was
        // added under. The two vectors run in parallel and have one entry here, for the one
        // stream.
        strategy.streamPrimitiveIDVtr = {kProxyID};
        strategy.sampleSizeVtr = {kRecordBytes};
        _task.addPrimitive(
            strategy,
            input ? nTARN100::tTransferStrategyPrimitiveSettings::kInputStreamSupervisorClassName
                  : nTARN100::tTransferStrategyPrimitiveSettings::kOutputStreamSupervisorClassName,
            _buildStatus);
        // An error from constructing the task is merged in before the build, so getBuildStatus
        // covers construction, adding the primitives, building and fetching the controller.
        _buildStatus.merge(_taskStatus);
        _task.build(_buildStatus);
        // After a failed build there is no strategy to ask, and _controller stays null. Tests
        // therefore check getBuildStatus before they use input() or output().
        if (_buildStatus.isFatal())
            return;
        ::nGILL100::tFixedSizeControlParameterBlock out(8, _buildStatus);
        // The strategy answers this control by writing the address of its controller as one u64,
        // which is why the block has 8 bytes. The rewind puts the position back to the start, so
        // the read gets the value just written.
        _task.controlPrimitive(kStrategyID, 256, nullptr, &out, _buildStatus);
        out.rewind();
        _controller =
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(out.readU64(_buildStatus)));
    }
    // The teardown runs in the destructor body, while the task and the status it was built on
    // still exist. Its status is dropped because a destructor has no caller to report to.
    ~tClientTask()
    {
        tStatus2 status;
        _task.teardown(status);
    }
    tClientTask(const tClientTask&) = delete;
    tClientTask& operator=(const tClientTask&) = delete;

    const tStatus2& getBuildStatus() const { return _buildStatus; }
    ::nGILL100::tTask& task() { return _task; }
    // The address arrived as a plain number, and a cast from void* adjusts nothing, so it must
    // first become the interface pointer it was sent as. Only then can identityCast look for the
    // concrete controller. Casting straight to the concrete class would give a wrong address
    // wherever the interface is not at its start. SetUp checks the result for null.
    nTARN100::tInputStreamTransferController* input()
    {
        return nBECK100::identityCast<nTARN100::tInputStreamTransferController>(
            static_cast<nTARN100::iTransferController*>(_controller));
    }
    nTARN100::tOutputStreamTransferController* output()
    {
        return nBECK100::identityCast<nTARN100::tOutputStreamTransferController>(
            static_cast<nTARN100::iTransferController*>(_controller));
    }

private:
    // Declared before _task because the task's constructor takes it; members are constructed in
    // declaration order.
    tStatus2 _taskStatus;
    ::nGILL100::tTask _task;
    tStatus2 _buildStatus;
    // Holds an iTransferController address, null until the constructor has fetched it. It is not
    // deleted here.
    void* _controller = nullptr;
};

// A running kernel input task with its dispatcher, and a client task reading it.
class Bridge : public ::testing::Test
{
protected:
    // The order matters: the kernel task with its dispatcher comes first, so that the name exists
    // when the client's proxy is linked, and the kernel task starts only once the client is ready.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        tStatus2 status;
        // The callback adds the dispatcher while the kernel task can still take primitives. It
        // reports into the captured status, which is checked separately from the task's build
        // status.
        _kernel.emplace(8192, _rate, [&](tKernelInputTask& kernel) {
            addDispatcher(kernel,
                          nTARNSIM100::tSimulatedInputStreamDispatcherSupervisor::kClassName,
                          "bridgeTest.input", status);
        });
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        ASSERT_EQ(_kernel->getBuildStatus().getCode(), 0) << _kernel->getBuildStatus().toString();
        _client = std::make_unique<tClientTask>(true, "bridgeTest.input");
        ASSERT_EQ(_client->getBuildStatus().getCode(), 0) << _client->getBuildStatus().toString();
        ASSERT_NE(_client->input(), nullptr);
        _kernel->start(status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
    }
    void TearDown() override
    {
        // The client goes first, while the dispatcher its channel leads to still exists. A test
        // may already have reset _kernel itself; the second reset then does nothing.
        _client.reset();
        _kernel.reset();
    }
    // Switches a fault on in the running dispatcher. The block holds kind, code and value as three
    // u32 in that order, and is rewound so that the receiver reads from its start. The cast of
    // code keeps the bits: -200279 travels as 4294767017.
    void setFault(u32 kind, i32 code, u32 value)
    {
        tStatus2 status;
        ::nGILL100::tFixedSizeControlParameterBlock in(tSimulatedDispatcherFault::kBlockBytes,
                                                       status);
        in.writeU32(kind, status);
        in.writeU32(static_cast<u32>(code), status);
        in.writeU32(value, status);
        in.rewind();
        _kernel->task().controlPrimitive(kDispatcherID, tSimulatedDispatcherFault::kControlSetFault,
                                         &in, nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
    }

    // Read in SetUp, which runs after all constructors, so a derived fixture can choose another
    // rate in its own constructor.
    f64 _rate = 0.0; // free running
    std::optional<tKernelInputTask> _kernel;
    std::unique_ptr<tClientTask> _client;
};

// Each read must continue exactly where the previous one ended. With 4096 records a read, the loop
// runs 98 times and ends at 401408, the first multiple of 4096 that is not below 400000.
TEST_F(Bridge, ALongKernelModeAcquisitionKeepsTheCounterPattern)
{
    nTARN100::tInputStreamTransferController& controller = *_client->input();
    tStatus2 timeoutStatus;
    controller.setTimeout(30.0, timeoutStatus);
    std::vector<u8> records(std::size_t{4096} * kRecordBytes);
    u64 next = 0;
    while (next < 400000) {
        tStatus2 status;
        const u32 read = controller.readRawSamples(4096, records.data(), nullptr, status);
        ASSERT_EQ(status.getCode(), 0) << status.toString();
        ASSERT_EQ(read, 4096u);
        // The search returns the number of records it was given when all of them match, so
        // equality with read means no mismatch. Passing next as the first sample number also
        // catches records that were skipped or delivered twice between two reads.
        ASSERT_EQ(nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), next, read, 4,
                                                                   kChannels),
                  read)
            << "from sample " << next;
        next += read;
    }
    // The controller's own position must agree with the sum of the counts it returned.
    tStatus2 status;
    EXPECT_EQ(controller.getCurrentSampleNumber(status), next);
}

// One row of the fault table. What value means depends on kind: for the slow reply it is a delay
// in milliseconds. The fields code and value are sent even where the kind has no use for them, and
// are 0 there.
struct tFaultCase
{
    u32 kind;
    i32 code;
    u32 value;
    i32 expected;
    bool deliversSome; // the records the stream moved reach the client
};

class BridgeFaults : public Bridge, public ::testing::WithParamInterface<tFaultCase>
{
};

// Runs once for each row against a fresh kernel and client task, so a fault set in one case cannot
// reach the next.
TEST_P(BridgeFaults, AreReportedWithNothingPastTheRequest)
{
    const tFaultCase& c = GetParam();
    nTARN100::tInputStreamTransferController& controller = *_client->input();
    tStatus2 status;
    controller.setTimeout(0.05, status); // the slow reply's 200 ms wait outlasts it
    setFault(c.kind, c.code, c.value);
    constexpr u32 kCount = 64;
    // The buffer has room for 16 records more than are requested, all filled with the guard byte.
    // An overrun thus lands in memory the test owns and can inspect.
    std::vector<u8> records(std::size_t{kCount + 16} * kRecordBytes, kGuard);
    const u32 read = controller.readRawSamples(kCount, records.data(), nullptr, status);
    EXPECT_EQ(status.getCode(), c.expected) << status.toString();
    EXPECT_LE(read, kCount);
    // A fault that delivers nothing must not move the read position either, or the next read would
    // skip records.
    if (!c.deliversSome) {
        EXPECT_EQ(read, 0u);
        EXPECT_EQ(controller.getCurrentSampleNumber(status), 0u);
    }
    for (std::size_t i = std::size_t{kCount} * kRecordBytes; i < records.size(); ++i)
        ASSERT_EQ(records[i], kGuard) << "byte " << i << " lies past the request";
}

// The error code row expects the injected code back unchanged; the other rows expect a status that
// the client side derives from the reply, the time-out or the closed channel.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeFaults,
    ::testing::Values(tFaultCase{tSimulatedDispatcherFault::kErrorCode, -200279, 0, -200279, false},
                      tFaultCase{tSimulatedDispatcherFault::kShortReply, 0, 40,
                                 nTARN100::kStatusProxyReplyTooShort, false},
                      tFaultCase{tSimulatedDispatcherFault::kCountAbove, 0, 1000,
                                 nTARN100::kStatusStreamResultBeyondRequest, true},
                      tFaultCase{tSimulatedDispatcherFault::kSlowReply, 0, 200,
                                 nTARN100::kStatusReadTimedOut, false},
                      tFaultCase{tSimulatedDispatcherFault::kClosed, 0, 0, kStatusInvalidHandle,
                                 false}));

TEST_F(Bridge, DeployLeavesAConnectedProxyWithoutAChannelUnderTheSameView)
{
    ::nGILL100::iPrimitiveSupervisor* supervisor = _client->task().getSupervisor(kProxyID);
    auto* proxySupervisor =
        nBECK100::identityCast<nTARN100::iInputStreamPrimitiveSupervisor>(supervisor);
    ASSERT_NE(proxySupervisor, nullptr);
    tStatus2 status;
    std::vector<u8> records(std::size_t{100} * kRecordBytes);
    nTARN100::iInputStream* original = proxySupervisor->getInputStreamPtr(status);
    // This read moves the stream to sample 100, the point from which the relinked proxy has to go
    // on.
    ASSERT_EQ(original->readSamples(100, 30000, records.data(), nullptr, nullptr, status), 100u);
    supervisor->deploy(proxySettings(kProxyID, "bridgeTest.input"), status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // The same stream object, now without a channel: the strategy's view of it stays valid.
    nTARN100::iInputStream* replaced = proxySupervisor->getInputStreamPtr(status);
    EXPECT_EQ(replaced, original);
    // The read has a 30 second time-out, but without a channel it must fail with its own status
    // and not with a time-out.
    EXPECT_EQ(replaced->readSamples(100, 30000, records.data(), nullptr, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), nTARN100::kStatusProxyNotConnected);
    // The error was expected; it is cleared so that the link and the reads below start from a good
    // status.
    status.clear();
    // Linked again, the new proxy reads on where the first one stopped.
    ::nGILL100::tPrimitiveSupervisorMap map;
    // The map is empty: the proxy reaches its dispatcher by name and needs no other primitive of
    // its task to link.
    supervisor->link(map, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    EXPECT_EQ(replaced->readSamples(100, 30000, records.data(), nullptr, nullptr, status), 100u);
    // The records must start at counter value 100. The hundred before them were read ahead of the
    // deploy, and the failed read in between consumed none.
    EXPECT_EQ(
        nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), 100, 100, 4, kChannels),
        100u);
    // The strategy reads on through the view it linked before the deploy.
    records.resize(std::size_t{10} * kRecordBytes);
    EXPECT_EQ(_client->input()->readRawSamples(10, records.data(), nullptr, status), 10u);
    EXPECT_EQ(status.getCode(), 0) << status.toString();
}

TEST_F(Bridge, AProxyReadEndsAtTheKernelTasksCancelFromAnotherThread)
{
    // The delay is as long as the limit checked at the end, so a read that returns sooner was
    // ended by the cancel and not by the reply.
    setFault(tSimulatedDispatcherFault::kSlowReply, 0, kLongWaitMs);
    nTARN100::tInputStreamTransferController& controller = *_client->input();
    tStatus2 readStatus;
    // With no time-out on the client side, a time-out cannot be what ends the read.
    controller.setTimeout(std::numeric_limits<f64>::infinity(), readStatus);
    std::vector<u8> records(std::size_t{16} * kRecordBytes);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        controller.readRawSamples(16, records.data(), nullptr, readStatus);
        done = true;
    });
    auto* dispatcher =
        nBECK100::identityCast<nTARNSIM100::tSimulatedInputStreamDispatcherSupervisor>(
            _kernel->task().getSupervisor(kDispatcherID));
    // Waits until the dispatcher has taken the call. A cancel sent earlier could come before the
    // read and would not show that a read in progress is ended.
    while (dispatcher->getCallsServed() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto begin = std::chrono::steady_clock::now();
    tStatus2 status;
    std::thread canceller([&] { _kernel->task().cancel(status); });
    canceller.join();
    // The join makes readStatus, which the reader thread writes without a lock, readable here.
    reader.join();
    EXPECT_TRUE(done);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(kLongWaitMs));
    EXPECT_EQ(readStatus.getCode(), nTARN100::kStatusCancelled) << readStatus.toString();
}

// The kernel task's read blocks in its ring (a paced device) while it is cancelled and torn down.
class BridgeUnderLoad : public Bridge
{
protected:
    BridgeUnderLoad() { _rate = 20000.0; }
};

TEST_F(BridgeUnderLoad, AClientReadsWhileTheKernelTaskRunsAndIsCancelled)
{
    nTARN100::tInputStreamTransferController& controller = *_client->input();
    tStatus2 timeoutStatus;
    controller.setTimeout(std::numeric_limits<f64>::infinity(), timeoutStatus);
    // While the reader runs, the threads share only the two atomics. The plain lastCode is written
    // by the reader and read after the join.
    std::atomic<bool> stop{false};
    std::atomic<u64> delivered{0};
    i32 lastCode = 0;
    std::thread reader([&] {
        std::vector<u8> records(std::size_t{512} * kRecordBytes);
        u64 next = 0;
        while (!stop) {
            tStatus2 status;
            const u32 read = controller.readRawSamples(512, records.data(), nullptr, status);
            if (status.isFatal()) {
                lastCode = status.getCode();
                break;
            }
            // Leaving on a mismatch keeps lastCode at 0, so the check for the cancelled status
            // fails and the corruption does not pass unseen.
            if (nTARNSIM100::tSamplePattern::findCounterMismatch(records.data(), next, read, 4,
                                                                 kChannels) != read)
                break;
            next += read;
            // Published only after the pattern check, so delivered counts verified records.
            delivered = next;
        }
    });
    // The limit keeps the test from hanging when the reader has left its loop early. Normally 8
    // reads of 512 records pass the 4000 mark, about a fifth of a second at this rate.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (delivered < 4000 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    tStatus2 status;
    // A read without a time-out needs the cancel to end it; stop alone would leave the join
    // waiting. The cancel also comes first so that the reader can meet its status before it sees
    // stop.
    _kernel->task().cancel(status);
    stop = true;
    reader.join();
    EXPECT_GE(delivered.load(), 4000u);
    EXPECT_EQ(lastCode, nTARN100::kStatusCancelled);
    _kernel.reset(); // torn down while the client's channel is still open
    tStatus2 after;
    std::vector<u8> records(std::size_t{8} * kRecordBytes);
    // The time-out is still infinite, so this call returns only because the closed channel is
    // reported as an error.
    EXPECT_EQ(controller.readRawSamples(8, records.data(), nullptr, after), 0u);
    EXPECT_EQ(after.getCode(), kStatusInvalidHandle) << "the channel outlived its dispatcher";
}

TEST(BridgeOutput, WritesThroughTheOutputProxyWithNothingCorruptedOrMissing)
{
    tStatus2 status;
    tKernelOutputTask kernel(4096, [&](tKernelOutputTask& task) {
        addDispatcher(task, nTARNSIM100::tSimulatedOutputStreamDispatcherSupervisor::kClassName,
                      "bridgeTest.output", status);
    });
    ASSERT_EQ(kernel.getBuildStatus().getCode(), 0) << kernel.getBuildStatus().toString();
    tClientTask client(false, "bridgeTest.output");
    ASSERT_EQ(client.getBuildStatus().getCode(), 0) << client.getBuildStatus().toString();
    nTARN100::tOutputStreamTransferController& controller = *client.output();
    controller.setTimeout(30.0, status);
    nTARNSIM100::tSamplePattern pattern;
    ASSERT_TRUE(pattern.configure(4, kChannels, nTARNSIM100::tSamplePattern::kPatternCounter, 0.5,
                                  10.0, 1000.0, 1));
    constexpr u32 kTotal = 12000;
    std::vector<u8> records(std::size_t{kTotal} * kRecordBytes);
    // All 12000 records are generated at once with sample number 0 as the first, so each write
    // below only has to pick its offset in the buffer.
    pattern.fill(records.data(), 0, kTotal);
    kernel.task().control(1, nullptr, nullptr, status);
    // These records are written between controls 1 and 2, so data is waiting before the second
    // control is given.
    u32 written = controller.writeRawSamples(2048, records.data(), status);
    ASSERT_EQ(written, 2048u) << status.toString();
    kernel.task().control(2, nullptr, nullptr, status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // Advances by what each call accepted, so a short write is continued and not lost. If all are
    // complete, the remaining 9952 records take nine writes of 1024 and one of 736. A fatal status
    // ends the loop.
    while (written < kTotal && status.isNotFatal())
        written += controller.writeRawSamples(std::min(1024u, kTotal - written),
                                              records.data() + std::size_t{written} * kRecordBytes,
                                              status);
    ASSERT_EQ(status.getCode(), 0) << status.toString();
    // A successful write says that the records were accepted, not that the device has used them.
    // Control 3 is therefore held back until the device has consumed them all, or the time limit
    // passes.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLongWaitMs);
    while (kernel.device().getRecordCounts().consumed < kTotal &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kernel.task().control(3, nullptr, nullptr, status);
    const auto counts = kernel.device().getRecordCounts();
    EXPECT_GE(counts.fresh, kTotal);
    EXPECT_EQ(counts.corrupted, 0u);
    EXPECT_EQ(counts.missing, 0u);
}

} // namespace
