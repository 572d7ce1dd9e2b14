// A producer and a consumer thread move a counter pattern through buffers of odd sizes.
//
// Every byte of the stream is a function of its position: position p holds byte p % 6 of record
// p / 6 (a 32-bit record number and a 16-bit check word). The consumer knows the position of
// every byte it receives, so a lost, duplicated, shifted or torn record shows as a wrong byte.
//
// The seed is printed; TARN_STRESS_SEED replays one. TARN_SOAK=<n> multiplies the record counts
// by n for a soak run. With TARN_CLOCK=virtual both threads take part in the virtual clock, so
// every wait of the ring runs on virtual time.
#include "brae/tBufferReader.h"
#include "brae/tBufferWriter.h"
#include "tRingHarness.h"
#include "wold/time/tVirtualClockParticipant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

using nBRAE100::tBufferAccessor;
using nBRAE100::tBufferPosition;

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

constexpr u64 kRecordBytes = 6;

u8 patternByte(u64 position) noexcept
{
    const u64 record = position / kRecordBytes;
    const u32 number = static_cast<u32>(record);
    const u16 check = static_cast<u16>((number * 40503u) >> 16 ^ 0xA5C3u);
    switch (position % kRecordBytes) {
    case 0:
        return static_cast<u8>(number);
    case 1:
        return static_cast<u8>(number >> 8);
    case 2:
        return static_cast<u8>(number >> 16);
    case 3:
        return static_cast<u8>(number >> 24);
    case 4:
        return static_cast<u8>(check);
    default:
        return static_cast<u8>(check >> 8);
    }
}

u64 soakFactor()
{
    const char* text = std::getenv("TARN_SOAK");
    if (text == nullptr)
        return 1;
    const long long factor = std::atoll(text);
    return factor > 1 ? static_cast<u64>(factor) : 1;
}

u64 seedForRun()
{
    if (const char* text = std::getenv("TARN_STRESS_SEED"))
        return static_cast<u64>(std::strtoull(text, nullptr, 0));
    return std::random_device{}() ^ (static_cast<u64>(std::random_device{}()) << 32);
}

struct tStressCase
{
    const char* name;
    std::vector<std::size_t> blocks;
    u32 sampleBytes;            // granularity; transfers are whole multiples of it
    u32 syncThreshold;          // 0: publish on flushes only
    u32 maximumTransfer;        // bytes per transfer, drawn uniformly from sampleBytes..this
    u64 records;                // in the normal build
    u64 threadSanitizerRecords; // under ThreadSanitizer, where each transfer costs far more
};

void PrintTo(const tStressCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProtectedStress : public ::testing::TestWithParam<tStressCase>
{
};

u32 drawTransfer(std::mt19937_64& random, u32 sampleBytes, u32 maximum)
{
    std::uniform_int_distribution<u32> samples(1, maximum / sampleBytes);
    return samples(random) * sampleBytes;
}

} // namespace

// Overwrite protection on: nothing may be lost, duplicated or torn, and nothing may be reported
// but the partner's final status.
TEST_P(ProtectedStress, EveryRecordArrivesOnceAndWhole)
{
    const tStressCase& c = GetParam();
    const u64 records =
        (kUnderThreadSanitizer ? c.threadSanitizerRecords : c.records) * soakFactor();
    const u64 totalBytes = records * kRecordBytes;
    const u64 seed = seedForRun();
    std::printf("[ stress   ] %s: %llu records, seed %llu (TARN_STRESS_SEED replays it)\n", c.name,
                static_cast<unsigned long long>(records), static_cast<unsigned long long>(seed));
    RecordProperty("seed", std::to_string(seed));

    const tVirtualClockParticipant taking; // nothing in real time
    tRingHarness ring(c.blocks, true, c.sampleBytes, c.syncThreshold);
    ring.readTimeout.restart(-1);
    ring.writeTimeout.restart(-1);
    nBRAE100::tBufferWriter<u8> writer(&ring.writer);
    nBRAE100::tBufferReader<u8> reader(&ring.reader);

    std::atomic<i32> producerFailure{0};
    std::thread producer([&] {
        const tVirtualClockParticipant producing;
        std::mt19937_64 random(seed);
        std::vector<u8> staging(c.maximumTransfer);
        u64 position = 0;
        while (position < totalBytes) {
            u32 n = drawTransfer(random, c.sampleBytes, c.maximumTransfer);
            if (n > totalBytes - position)
                n = static_cast<u32>(totalBytes - position);
            for (u32 i = 0; i < n; ++i)
                staging[i] = patternByte(position + i);
            tStatus2 status;
            const u32 written = writer.writeArray(staging.data(), n, status);
            if (status.getCode() != 0 || written != n) {
                producerFailure = status.getCode() != 0 ? status.getCode() : -1;
                break;
            }
            position += written;
        }
        tStatus2 status;
        writer.signalStatus(tStatus2(), status);
    });

    std::mt19937_64 random(seed ^ 0x9E3779B97F4A7C15ull);
    std::vector<u8> in(c.maximumTransfer);
    u64 position = 0;
    u64 wrongBytes = 0;
    u64 firstWrong = ~u64{0};
    i32 unexpected = 0;
    while (position < totalBytes && producerFailure.load() == 0) {
        const u32 n = drawTransfer(random, c.sampleBytes, c.maximumTransfer);
        tStatus2 status;
        const u32 got = reader.readArray(in.data(), n, status);
        if (status.getCode() != 0 && status.getCode() != 223800)
            unexpected = status.getCode();
        for (u32 i = 0; i < got; ++i) {
            if (in[i] != patternByte(position + i)) {
                ++wrongBytes;
                if (firstWrong == ~u64{0})
                    firstWrong = position + i;
            }
        }
        position += got;
        if (unexpected != 0 || (got == 0 && status.getCode() == 223800))
            break;
    }
    producer.join();
    EXPECT_EQ(producerFailure.load(), 0);
    EXPECT_EQ(unexpected, 0);
    EXPECT_EQ(position, totalBytes) << "records lost";
    EXPECT_EQ(wrongBytes, 0u) << "first wrong byte at position " << firstWrong;

    tStatus2 status;
    EXPECT_EQ(reader.readArray(in.data(), 1, status), 0u) << "nothing beyond the end";
    EXPECT_EQ(status.getCode(), 223800);
    EXPECT_EQ(ring.writePosition.readRecord().position, totalBytes);
}

INSTANTIATE_TEST_SUITE_P(
    OddSizes, ProtectedStress,
    ::testing::Values(
        // Records straddle the end of the buffer; the publish point is not a record boundary.
        // The first case moves 10^7 records under ThreadSanitizer too, so that the races it
        // looks for get as many wrap-arounds there as in the normal build.
        tStressCase{"Records6In1000", {1000}, 6, 250, 600, 10'000'000, 10'000'000},
        tStressCase{"Bytes1In1000", {1000}, 1, 0, 700, 2'000'000, 400'000},
        tStressCase{"BlocksOf333_1_500_166", {333, 1, 500, 166}, 1, 100, 400, 2'000'000, 400'000},
        tStressCase{"Records6InBlocksOf600_402", {600, 402}, 6, 0, 300, 2'000'000, 400'000}),
    [](const ::testing::TestParamInfo<tStressCase>& param) { return param.param.name; });

namespace {

// Copies with relaxed atomic byte accesses: with overwriting allowed the writer may rewrite bytes
// while they are copied (that is what the lap check reports afterwards), so both sides touch the
// buffer only through atomics.
class tAtomicByteSink final : public nFELL100::iWriteable<u8>
{
public:
    explicit tAtomicByteSink(std::vector<u8>& storage) : _storage(storage) {}
    u32 write(const u8* p, u32 n, tStatus2& status) override
    {
        if (status.isFatal())
            return 0;
        const u32 room = static_cast<u32>(_storage.size()) - _count;
        const u32 k = n < room ? n : room;
        for (u32 i = 0; i < k; ++i)
            _storage[_count + i] =
                std::atomic_ref<u8>(const_cast<u8&>(p[i])).load(std::memory_order_relaxed);
        _count += k;
        return k;
    }
    bool writeOne(const u8& value, tStatus2& status) override
    {
        return write(&value, 1, status) == 1;
    }
    void flush(tStatus2&) override {}
    u32 space(tStatus2&) override { return static_cast<u32>(_storage.size()) - _count; }
    void reset(tStatus2&) override { _count = 0; }
    u32 count() const { return _count; }

private:
    std::vector<u8>& _storage;
    u32 _count = 0;
};

} // namespace

// Overwriting allowed: the writer is held within one buffer of the reader's published position by
// the test, and the consumer lets it lap on purpose by publishing a position far ahead of the one
// it reads at. Every such lap must be reported exactly once (50410),
// and every transfer reported clean must hold exactly the right bytes.
TEST(OverwriteStress, EveryLapIsReportedOnceAndNoCorruptionGoesUnreported)
{
    const u64 records = (kUnderThreadSanitizer ? 200'000 : 1'000'000) * soakFactor();
    const u64 totalBytes = records * kRecordBytes;
    const u64 seed = seedForRun();
    std::printf("[ stress   ] overwrite: %llu records, seed %llu\n",
                static_cast<unsigned long long>(records), static_cast<unsigned long long>(seed));
    RecordProperty("seed", std::to_string(seed));

    const tVirtualClockParticipant taking; // nothing in real time
    tRingHarness ring({1000}, false, 1, 0);
    const u64 bufferBytes = 1000;
    ring.readTimeout.restart(-1);
    ring.writeTimeout.restart(-1);
    // The writer does not look for laps of its own: the consumer's lap requests publish a read
    // position far ahead, which it would take for a reader ahead of the data.
    ring.writer.setProtectUnread(1, ring.status);
    std::atomic<bool> done{false};

    std::thread producer([&] {
        const tVirtualClockParticipant producing;
        std::mt19937_64 random(seed);
        std::uniform_int_distribution<u32> sizes(1, 400);
        u64 position = 0;
        while (!done.load()) {
            const u32 n = sizes(random);
            tStatus2 status;
            // The test's own throttle: room up to the reader's published position + buffer.
            const u64 need = position + n > bufferBytes ? position + n - bufferBytes : 0;
            ring.readPosition.waitForPosition(need, tBufferPosition::kWaitBlockWithoutRefresh,
                                              status);
            if (status.isFatal() || ring.readPosition.readRecord().position < need)
                continue; // the consumer has finished
            const u32 window = ring.writer.acquireWindow(n, 1, status);
            u8* bytes = ring.writer.getWindowPointer();
            for (u32 i = 0; i < window; ++i)
                std::atomic_ref<u8>(bytes[i]).store(patternByte(position + i),
                                                    std::memory_order_relaxed);
            ring.writer.releaseWindow(window, status);
            ring.writer.flushPosition(status);
            position += window;
            if (status.getCode() != 0 && !done.load()) {
                ADD_FAILURE() << "writer: " << status.toString();
                tStatus2 local;
                ring.writePosition.setStatus(tStatus2(-1), local); // ends the consumer's waits
                break;
            }
        }
    });
    // Whatever way the consumer leaves, the producer is stopped and joined.
    struct tJoin
    {
        std::atomic<bool>& done;
        tRingHarness& ring;
        std::thread& thread;
        ~tJoin()
        {
            done = true;
            tStatus2 local;
            ring.readPosition.setStatus(tStatus2(-88710), local); // ends the throttle's wait
            thread.join();
        }
    } join{done, ring, producer};

    std::mt19937_64 random(seed ^ 0xD1B54A32D192ED03ull);
    std::uniform_int_distribution<u32> sizes(1, 300);
    std::uniform_int_distribution<u32> lapEvery(20, 200);
    std::vector<u8> in(300);
    u64 delivered = 0;
    u64 lapsForced = 0;
    u64 lapsReported = 0;
    u64 wrongBytes = 0;
    u32 untilLap = lapEvery(random);
    while (delivered < totalBytes) {
        if (--untilLap == 0) {
            untilLap = lapEvery(random);
            // Let the writer get more than a buffer past this side, then read: that read must
            // report the lap.
            const u64 own = ring.reader.getOwnPosition();
            tStatus2 wait;
            ring.readPosition.writeRecord(own + 2 * bufferBytes, own + 2 * bufferBytes, 0, wait, 0);
            ring.writePosition.waitForPosition(own + 2 * bufferBytes + 1,
                                               tBufferPosition::kWaitBlockWithoutRefresh, wait);
            ASSERT_EQ(wait.getCode(), 0);
            ++lapsForced;
            tAtomicByteSink sink(in);
            tStatus2 status;
            ring.reader.readBytes(sink, 100, status);
            EXPECT_EQ(status.getCode(), 50410) << "lap " << lapsForced << " not reported";
            if (status.getCode() == 50410)
                ++lapsReported;
            // Start again half a buffer behind the writer.
            tStatus2 seek;
            ring.reader.seekTo(tBufferAccessor::kAnchorPartner, -500, seek);
            ASSERT_EQ(seek.getCode(), 0) << seek.toString();
            continue;
        }
        const u64 start = ring.reader.getOwnPosition();
        tAtomicByteSink sink(in);
        tStatus2 status;
        const u32 got = ring.reader.readBytes(sink, sizes(random), status);
        if (status.getCode() == 50410) {
            ++lapsReported; // not forced: the check was right to be careful, never wrong
            ADD_FAILURE() << "a lap was reported that the writer's throttle excludes";
            continue;
        }
        ASSERT_TRUE(status.getCode() == 0 || status.getCode() == 50400) << status.toString();
        for (u32 i = 0; i < got; ++i)
            if (in[i] != patternByte(start + i))
                ++wrongBytes;
        delivered += got;
    }
    EXPECT_EQ(wrongBytes, 0u) << "unreported corruption";
    EXPECT_EQ(lapsReported, lapsForced);
    EXPECT_GT(lapsForced, 0u);
}
