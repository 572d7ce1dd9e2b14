// A paced hour-long acquisition on the virtual clock: a reference trigger after one hour, reads
// whose time-outs expire, and a cancel at a fixed virtual time, replayed with identical results.
#include "tAcquisition.h"

#include "tarn/streams/tStreamAttributes.h"
#include "wold/time/tVirtualClock.h"
#include "wold/time/tVirtualClockParticipant.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace nAcquisitionTest {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kUnderSanitizer = true;
#else
constexpr bool kUnderSanitizer = false;
#endif
#else
constexpr bool kUnderSanitizer = false;
#endif

// Every sample of the hour is produced and filled; the sanitizers make each one costlier.
constexpr f64 kRate = kUnderSanitizer ? 50'000.0 : 1'250'000.0;
constexpr u64 kSecond = 1'000'000'000;
constexpr u64 kHour = 3600 * kSecond;
constexpr u64 kTriggerSample = static_cast<u64>(kRate) * 3600;
constexpr u32 kPretrigger = 100;
constexpr u32 kRecordCount = 1000;
constexpr u64 kCancelAt = kHour + 1800 * kSecond; // half an hour into the second acquisition

// One u32 counter channel: the value of a record is its sample number (modulo 2^32).
nTARNSIM100::tSimulatedInputDeviceSettings makeCounter()
{
    nTARNSIM100::tSimulatedInputDeviceSettings device = makeDevice();
    device.channelCount = 1;
    device.sampleRate = kRate;
    return device;
}

nTARN100::tBufferInputStreamUserModeSettings makeRing()
{
    nTARN100::tBufferInputStreamUserModeSettings stream = makeStream(1u << 16);
    stream.sampleSizeInBytes = 4;
    stream.sampleRate = kRate;
    stream.overwriteMode = 1; // nobody reads during the hour before the trigger
    return stream;
}

// Everything a run shows: per read the count, the status, its description entries of interest,
// the first and last values, the time stamp and the virtual time at which the read returned.
struct tStep
{
    u32 count = 0;
    i32 code = 0;
    u32 first = 0;
    u32 last = 0;
    i64 t0Seconds = 0;
    u64 t0Fraction = 0;
    u64 returnedAt = 0;

    bool operator==(const tStep&) const = default;
};

void PrintTo(const tStep& s, std::ostream* out)
{
    *out << "{count " << s.count << ", code " << s.code << ", " << s.first << ".." << s.last
         << ", t0 " << s.t0Seconds << "+" << s.t0Fraction << ", at " << s.returnedAt << "}";
}

tStep readStep(tAcquisition& acquisition, u32 count, tReadLocation::tReference reference,
               i32 offset, u32 timeoutMs)
{
    std::vector<u8> bytes(std::size_t{count} * 4, 0);
    nFELL100::tArrayWriter<u8> destination(bytes.data(), static_cast<u32>(bytes.size()));
    nTARN100::tStreamAttributes attributes;
    tStatus2 status;
    tStep step;
    step.count = acquisition.stream().readSamples(0, count, reference, offset, timeoutMs,
                                                  &destination, &attributes, status);
    step.code = status.getCode();
    if (step.count != 0) {
        std::memcpy(&step.first, bytes.data(), 4);
        std::memcpy(&step.last, bytes.data() + std::size_t{step.count - 1} * 4, 4);
    }
    tStatus2 ignored;
    step.t0Seconds = attributes.getT0(ignored).getSeconds();
    step.t0Fraction = attributes.getT0(ignored).getFraction();
    step.returnedAt = tVirtualClock::active()->now();
    return step;
}

std::vector<tStep> runTwoAcquisitions(u64 seed)
{
    std::vector<tStep> steps;
    tVirtualClock& clock = tVirtualClock::enable(seed);
    {
        const tVirtualClockParticipant self;
        // The hour: a finite record whose reference trigger comes at sample kRate * 3600.
        nTARN100::tBufferInputStreamUserModeSettings stream = makeRing();
        nTARNSIM100::tSimulatedInputDeviceSettings device = makeCounter();
        makeFinite(stream, device, kRecordCount, kPretrigger);
        device.triggerSample = kTriggerSample;
        {
            tAcquisition hour(stream, device);
            EXPECT_EQ(hour.getBuildStatus().getCode(), 0) << hour.getBuildStatus().toString();
            tStatus2 status;
            hour.start(status);
            EXPECT_EQ(status.getCode(), 0);
            // Before the trigger: the reference is unknown and the time-outs expire.
            steps.push_back(readStep(hour, 8, tReadLocation::kReadFromReferenceTrigger, 0, 250));
            steps.push_back(readStep(hour, 8, tReadLocation::kReadFromReferenceTrigger, 0, 60000));
            // Waits out the hour: two hours' time-out, ended by the trigger's samples.
            steps.push_back(
                readStep(hour, 8, tReadLocation::kReadFromReferenceTrigger, -4, 7'200'000));
            steps.push_back(
                readStep(hour, 4, tReadLocation::kReadFromFirstPretriggerSample, 0, 1000));
            // Beyond the record's end: what is there, then the end.
            steps.push_back(
                readStep(hour, 50, tReadLocation::kReadFromReferenceTrigger, 880, 10'000));
            hour.stop(status);
        }
        // A continuous acquisition, cancelled from another participant at a fixed virtual time
        // while a read waits for a sample far ahead.
        // A slow one: the sample waited for lies 50 minutes ahead.
        stream = makeRing();
        stream.continuous = 1;
        stream.sampleRate = 1000.0;
        device = makeCounter();
        device.sampleRate = 1000.0;
        tAcquisition endless(stream, device);
        EXPECT_EQ(endless.getBuildStatus().getCode(), 0);
        tStatus2 status;
        endless.start(status);
        const u64 ticket = clock.reserveParticipant();
        tStatus2 cancelStatus;
        std::thread canceller([&] {
            clock.adoptParticipant(ticket);
            clock.sleepUntil(kCancelAt);
            endless.task().cancel(cancelStatus);
            clock.removeParticipant();
        });
        steps.push_back(
            readStep(endless, 1, tReadLocation::kReadFromFirstSample, 3'000'000, 3'600'000));
        canceller.join();
        EXPECT_EQ(cancelStatus.getCode(), 0);
        steps.push_back(readStep(endless, 1, tReadLocation::kReadFromCurrentReadPosition, 0, 0));
        endless.stop(status);
    }
    tVirtualClock::disable();
    return steps;
}

TEST(tVirtualClockAcquisition, AnHourWithTriggerTimeOutsAndCancelReplaysExactly)
{
    const auto realStart = std::chrono::steady_clock::now();
    const std::vector<tStep> first = runTwoAcquisitions(20);
    const f64 realSeconds =
        std::chrono::duration<f64>(std::chrono::steady_clock::now() - realStart).count();
    std::printf("[ virtual  ] 1 h at %.0f S/s plus 30 min to the cancel: %.2f s real\n", kRate,
                realSeconds);
    RecordProperty("realSeconds", std::to_string(realSeconds));
    ASSERT_EQ(first.size(), 7u);

    // The time-outs expire on virtual time, exactly.
    EXPECT_EQ(first[0].code, -200281);
    EXPECT_EQ(first[0].count, 0u);
    EXPECT_EQ(first[0].returnedAt, 250'000'000u);
    EXPECT_EQ(first[1].code, -200281);
    EXPECT_EQ(first[1].returnedAt, 250'000'000u + 60 * kSecond);
    // The trigger's neighbourhood, once it is in: an hour of samples came first.
    EXPECT_EQ(first[2].code, 0);
    EXPECT_EQ(first[2].count, 8u);
    EXPECT_EQ(first[2].first, static_cast<u32>(kTriggerSample - 4));
    EXPECT_EQ(first[2].last, static_cast<u32>(kTriggerSample + 3));
    EXPECT_GE(first[2].returnedAt, kHour);
    EXPECT_LT(first[2].returnedAt, kHour + kSecond);
    // Time stamps come from the virtual wall clock: the fixed epoch plus about an hour.
    EXPECT_GE(first[2].t0Seconds, tVirtualClock::kEpochSeconds + 3599);
    EXPECT_LE(first[2].t0Seconds, tVirtualClock::kEpochSeconds + 3601);
    EXPECT_EQ(first[3].first, static_cast<u32>(kTriggerSample - kPretrigger));
    EXPECT_EQ(first[4].count, 20u); // 900 post-trigger samples: 880..899
    // The cancel ends the waiting read at its virtual time.
    EXPECT_EQ(first[5].code, -88710);
    EXPECT_EQ(first[5].count, 0u);
    EXPECT_EQ(first[5].returnedAt, kCancelAt);
    EXPECT_EQ(first[6].code, -88710);

    const std::vector<tStep> second = runTwoAcquisitions(20);
    EXPECT_EQ(second, first);
}

} // namespace

} // namespace nAcquisitionTest
