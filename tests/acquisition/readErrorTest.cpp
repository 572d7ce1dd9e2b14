// The read errors of a running and a stopped stream: time-outs, no data, overwritten samples, a
// failing or stalling device; and the time stamps of delivered samples.
#include "tAcquisition.h"

#include "tarn/streams/tStreamAttributes.h"
#include "wold/time/tWOLDSysInfo.h"

namespace {

using namespace nAcquisitionTest;

// A device that stops advancing at sample 40 without saying anything.
tAcquisition* makeStalled()
{
    auto device = makeDevice();
    device.freeRunning = 1;
    device.stallAtSample = 40;
    return new tAcquisition(makeStream(1000), device);
}

TEST(tReadErrors, ATimeOutDeliversWhatIsThereAndReportsIt)
{
    std::unique_ptr<tAcquisition> acquisition(makeStalled());
    ASSERT_EQ(acquisition->getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition->start(status);
    ASSERT_TRUE(acquisition->waitForAcquired(40));

    auto read = acquisition->read(100, tReadLocation::kReadFromCurrentReadPosition, 0, 0);
    EXPECT_EQ(read.count, 40u);
    EXPECT_EQ(read.status.getCode(), -200284);
    EXPECT_EQ(entryValue(read.status, 6410), 10425);
    EXPECT_EQ(entryValue(read.status, 6411), 0);
    EXPECT_EQ(read.sample(39), 39u);
    auto again = acquisition->read(100, tReadLocation::kReadFromCurrentReadPosition, 0, 0);
    EXPECT_EQ(again.count, 0u);
    EXPECT_EQ(again.status.getCode(), -200284);

    // A bounded wait ends no earlier than its time-out.
    const auto before = std::chrono::steady_clock::now();
    auto waited = acquisition->read(1, tReadLocation::kReadFromCurrentReadPosition, 0, 80);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(80));
    EXPECT_EQ(waited.status.getCode(), -200284);

    // A seek beyond the written data that times out leaves the read position where it was.
    auto beyond = acquisition->read(5, tReadLocation::kReadFromFirstSample, 100, 20);
    EXPECT_EQ(beyond.count, 0u);
    EXPECT_EQ(beyond.status.getCode(), -200284);
    tStatus2 numberStatus;
    EXPECT_EQ(acquisition->stream().getSampleNumber(0, tReadLocation::kReadFromCurrentReadPosition,
                                                    0, numberStatus),
              40u);
}

TEST(tReadErrors, AStreamThatIsNotRunningNeverWaitsAndSaysSo)
{
    std::unique_ptr<tAcquisition> acquisition(makeStalled());
    ASSERT_EQ(acquisition->getBuildStatus().getCode(), 0);
    // Reserved but never started: nothing there.
    auto early = acquisition->read(10, tReadLocation::kReadFromCurrentReadPosition, 0, 5000);
    EXPECT_EQ(early.count, 0u);
    EXPECT_EQ(early.status.getCode(), -200286);

    tStatus2 status;
    acquisition->start(status);
    ASSERT_TRUE(acquisition->waitForAcquired(40));
    acquisition->stop(status);
    EXPECT_FALSE(acquisition->supervisor().isRunning());
    const auto before = std::chrono::steady_clock::now();
    auto read = acquisition->read(100, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(10));
    EXPECT_EQ(read.count, 40u);
    EXPECT_EQ(read.status.getCode(), -200286);
}

TEST(tReadErrors, AReaderLappedByAnOverwritingDeviceGetsItsSamplesAndTheError)
{
    auto stream = makeStream(1000);
    stream.overwriteMode = 1;
    auto device = makeFiniteDevice(5000);
    makeFinite(stream, device, 5000, 0);
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    EXPECT_EQ(acquisition.supervisor().getProtectUnread(), 0u);
    tStatus2 status;
    acquisition.start(status);
    ASSERT_TRUE(acquisition.waitForAcquired(5000));

    auto read = acquisition.read(100, tReadLocation::kReadFromCurrentReadPosition, 0, 1000);
    EXPECT_EQ(read.count, 100u);
    EXPECT_EQ(read.status.getCode(), -200279);
    EXPECT_EQ(entryValue(read.status, 6410), 10425);
    // What a lapped reader can still read without error: the newest buffer.
    auto newest = acquisition.read(1000, tReadLocation::kReadFromMostRecentSample, -1000, 1000);
    EXPECT_EQ(newest.count, 1000u);
    EXPECT_EQ(newest.status.getCode(), 0) << newest.status.toString();
    EXPECT_EQ(newest.sample(0), 4000u);
}

TEST(tReadErrors, ADeviceFailureEndsTheReadWithTheDevicesOwnStatus)
{
    auto device = makeDevice();
    device.freeRunning = 1;
    device.failAtSample = 500;
    device.failStatus = -12345;
    tAcquisition acquisition(makeStream(2000), device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);

    auto read = acquisition.read(1000, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
    EXPECT_EQ(read.count, 500u);
    EXPECT_EQ(read.status.getCode(), -12345) << read.status.toString();
    EXPECT_EQ(read.sample(499), 499u);
    // The samples before the failure stay readable.
    auto before = acquisition.read(10, tReadLocation::kReadFromFirstSample, 490, 100);
    EXPECT_EQ(before.count, 10u);
    EXPECT_EQ(before.status.getCode(), 0) << before.status.toString();
}

TEST(tReadErrors, TimeStampsGiveTheFirstSamplesTimeAndThePeriod)
{
    auto device = makeDevice(); // 1000 samples per second, paced
    tAcquisition acquisition(makeStream(1000), device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    nTARN100::tStreamAttributes first;
    nTARN100::tStreamAttributes second;
    auto a =
        acquisition.read(50, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs, &first);
    auto b =
        acquisition.read(30, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs, &second);
    ASSERT_EQ(a.count, 50u) << a.status.toString();
    ASSERT_EQ(b.count, 30u) << b.status.toString();
    tStatus2 ignored;
    const tSSTimeValue dt = tSSTimeValue::fromSampleRate(1000.0, nullptr);
    EXPECT_EQ(first.getDT(ignored), dt);
    EXPECT_EQ(second.getDT(ignored), dt);
    // The second read's first sample lies exactly 50 periods after the first read's.
    EXPECT_EQ(second.getT0(ignored) - first.getT0(ignored), dt * 50);
    // Sample 0 was taken a little before the first read returned.
    const tSSTimeValue age = tWOLDSysInfo::getTime() - first.getT0(ignored);
    EXPECT_GT(age.toSeconds(), 0.0);
    EXPECT_LT(age.toSeconds(), 30.0);
}

} // namespace

// A read whose start the device has not reached delivers nothing, whatever the reference: the
// samples at the read position before would not be the ones asked for. The device stops
// advancing at sample 10 of a finite record with 100 pretrigger samples, so the reference
// trigger is not known either.
TEST(tReadErrors, AStartThatIsNeverReachedDeliversNothingAndKeepsTheReadPosition)
{
    auto stream = makeStream(1000);
    auto device = makeFiniteDevice(1000);
    makeFinite(stream, device, 1000, 100);
    device.stallAtSample = 10;
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    ASSERT_TRUE(acquisition.waitForAcquired(10));

    struct tCase
    {
        tReadLocation::tReference reference;
        i32 code;
    };
    const tCase cases[] = {
        {tReadLocation::kReadFromFirstSample, -200284},
        {tReadLocation::kReadFromCurrentReadPosition, -200284},
        {tReadLocation::kReadFromMostRecentSample, -200284},
        // The trigger has not come: the start is not even known.
        {tReadLocation::kReadFromReferenceTrigger, -200281},
        {tReadLocation::kReadFromFirstPretriggerSample, -200281},
    };
    for (const tCase& c : cases) {
        for (u32 timeoutMs : {0u, 80u}) {
            SCOPED_TRACE(testing::Message()
                         << "reference " << c.reference << ", " << timeoutMs << " ms");
            const auto before = std::chrono::steady_clock::now();
            auto read = acquisition.read(5, c.reference, 100, timeoutMs);
            EXPECT_GE(std::chrono::steady_clock::now() - before,
                      std::chrono::milliseconds(timeoutMs));
            EXPECT_EQ(read.count, 0u);
            EXPECT_EQ(read.status.getCode(), c.code) << read.status.toString();
            EXPECT_EQ(entryValue(read.status, 6410), 10424 + static_cast<i64>(c.reference));
            tStatus2 numberStatus;
            EXPECT_EQ(acquisition.stream().getSampleNumber(
                          0, tReadLocation::kReadFromCurrentReadPosition, 0, numberStatus),
                      0u);
            EXPECT_EQ(numberStatus.getCode(), 0);
        }
    }
    // Nothing was consumed: the next read from the read position starts at sample 0.
    auto next = acquisition.read(10, tReadLocation::kReadFromCurrentReadPosition, 0, 1000);
    EXPECT_EQ(next.count, 10u);
    EXPECT_EQ(next.status.getCode(), 0) << next.status.toString();
    EXPECT_EQ(next.sample(0), 0u);
    EXPECT_EQ(next.sample(9), 9u);
}

// A read that meets both a failed device and overwritten samples reports the device.
TEST(tReadErrors, AFailedDevicesStatusWinsOverOverwrittenSamples)
{
    auto stream = makeStream(1000);
    stream.overwriteMode = 1;
    auto device = makeDevice();
    device.freeRunning = 1;
    device.failAtSample = 5000;
    device.failStatus = -12345;
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    ASSERT_TRUE(acquisition.waitForAcquired(5000));

    auto read = acquisition.read(6000, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
    EXPECT_EQ(read.count, 5000u);
    EXPECT_EQ(read.status.getCode(), -12345) << read.status.toString();
}
