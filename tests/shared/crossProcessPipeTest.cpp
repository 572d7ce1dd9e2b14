// The pipe across processes: the buffer and both position records lie in shared mappings, the
// writer runs in a forked child and the reader in the parent, and wake-ups cross the processes.
#include "brae/tEmbeddedStatusStatusDescription.h"
#include "tPrimitivePipe.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace nTARN100;
using namespace nTARN100::test;

// What the parent publishes for a child that died without saying so.
constexpr i32 kPartnerDied = -200001;

// The child: writes count elements of the counter pattern, then tells the reader it stopped.
[[noreturn]] void runWriter(nBRAE100::tBufferWriter<u32>* writer, u64 count)
{
    std::vector<u32> chunk(4096);
    tStatus2 status;
    for (u64 done = 0; done < count && status.isNotFatal();) {
        const u32 n = static_cast<u32>(std::min<u64>(chunk.size(), count - done));
        for (u32 i = 0; i < n; ++i)
            chunk[i] = static_cast<u32>(done + i);
        u32 written = 0;
        while (written < n && status.isNotFatal())
            written += writer->writeArray(chunk.data() + written, n - written, status);
        done += n;
    }
    writer->flushPosition(status);
    tStatus2 stopped;
    stopped.raise(1, "test", __FILE__, __LINE__);
    writer->signalStatus(stopped, status);
    _exit(status.isNotFatal() ? 0 : 1);
}

struct tOutcome
{
    u64 received = 0;
    u64 mismatches = 0;
    i32 code = 0;
    i32 partnerCode = 0; // the partner's own status, carried by the stop
};

// Reads until the partner's status ends the stream or everything came.
tOutcome readAll(nBRAE100::tBufferReader<u32>* reader, u64 count, const std::atomic<bool>* kill,
                 pid_t child)
{
    tOutcome outcome;
    std::vector<u32> chunk(4096);
    while (outcome.received < count) {
        tStatus2 status;
        const u32 got = reader->readArray(chunk.data(), static_cast<u32>(chunk.size()), status);
        for (u32 i = 0; i < got; ++i)
            outcome.mismatches += chunk[i] != static_cast<u32>(outcome.received + i) ? 1 : 0;
        outcome.received += got;
        if (kill != nullptr && kill->load() && outcome.received > count / 8) {
            ::kill(child, SIGKILL);
            kill = nullptr;
        }
        if (status.getCode() != 0 && got == 0) {
            outcome.code = status.getCode();
            tStatus2 partner;
            if (nBRAE100::tEmbeddedStatusStatusDescription::extractEmbeddedStatus(status, partner))
                outcome.partnerCode = partner.getCode();
            break;
        }
    }
    return outcome;
}

class CrossProcessPipe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pipe.build(status);
        ASSERT_EQ(status.getCode(), 0);
        // A wait ends within bounds even if nothing else ends it.
        pipe.timeout.restart(60'000);
    }

    // Watches the child; for a child that did not end cleanly, publishes its last position
    // again with a failure status, as its stand-in (the child can no longer publish).
    std::thread watch(pid_t child, bool& cleanExit)
    {
        return std::thread([this, child, &cleanExit] {
            int wstatus = 0;
            ::waitpid(child, &wstatus, 0);
            cleanExit = WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
            if (cleanExit)
                return;
            nBRAE100::tBufferPosition* write = pipe.adapter(kWritePositionID)->getPosition();
            const nBRAE100::tBufferPositionValues last = write->readRecord();
            tStatus2 local;
            write->writeRecord(last.position, last.position, kPartnerDied, local, 1);
        });
    }

    tStatus2 status;
    tPrimitivePipe<u32> pipe{65536, 1024, true, status};
};

TEST_F(CrossProcessPipe, EverythingTheChildWritesArrivesInOrder)
{
    constexpr u64 kCount = 4'000'000;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        runWriter(pipe.writer(), kCount);
    bool cleanExit = false;
    std::thread watcher = watch(child, cleanExit);
    const tOutcome outcome = readAll(pipe.reader(), kCount, nullptr, child);
    watcher.join();
    EXPECT_TRUE(cleanExit);
    EXPECT_EQ(outcome.received, kCount);
    EXPECT_EQ(outcome.mismatches, 0u);
    pipe.task.teardown(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(CrossProcessPipe, AChildKilledMidRunEndsTheReadWithItsStatusAndNothingPublishedIsLost)
{
    constexpr u64 kCount = 400'000'000; // far more than is read before the kill
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        runWriter(pipe.writer(), kCount);
    bool cleanExit = true;
    std::thread watcher = watch(child, cleanExit);
    const std::atomic<bool> kill{true};
    const tOutcome outcome = readAll(pipe.reader(), kCount, &kill, child);
    watcher.join();
    EXPECT_FALSE(cleanExit);
    const u64 published =
        pipe.adapter(kWritePositionID)->getPosition()->readRecord().position / sizeof(u32);
    EXPECT_LT(outcome.received, kCount);
    EXPECT_EQ(outcome.received, published) << "everything published before the kill is read";
    EXPECT_EQ(outcome.mismatches, 0u);
    // The stop is reported as the partner's end, with its failure inside.
    EXPECT_EQ(outcome.code, 223800);
    EXPECT_EQ(outcome.partnerCode, kPartnerDied) << "the partner's failure reaches the reader";
    pipe.task.teardown(status);
    EXPECT_EQ(status.getCode(), 0);
}

} // namespace
