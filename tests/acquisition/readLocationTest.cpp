// Reads from each of the five read locations on real acquisitions, and their sample numbers.
#include "tAcquisition.h"

namespace {

using namespace nAcquisitionTest;

// A read of 700 samples is larger than the 512-sample buffer, so the data has to be taken out
// while the device is still producing. When each read comes back full, next goes 700, 1400, 2100,
// 2800, and the fifth read gets the 200 that remain together with -200278.
TEST(tReadLocations, CurrentPositionReadsFollowEachOtherWithoutGapsUntilTheEnd)
{
    auto stream = makeStream(512);
    auto device = makeFiniteDevice(3000);
    makeFinite(stream, device, 3000, 0);
    tAcquisition acquisition(stream, device);
    // On a fatal build the constructor returns before it looks up the stream and the device, so
    // this has to hold before anything starts or reads.
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0) << acquisition.getBuildStatus().toString();
    tStatus2 status;
    acquisition.start(status);
    ASSERT_EQ(status.getCode(), 0);

    // Counts the samples read so far and is also the value expected next, because each sample's
    // value is its own number.
    u32 next = 0;
    while (next < 3000) {
        auto read =
            acquisition.read(700, tReadLocation::kReadFromCurrentReadPosition, 0, kLongWaitMs);
        // An empty read would leave next where it is and the loop would never end, so this leaves
        // the test at once.
        ASSERT_GT(read.count, 0u) << read.status.toString();
        for (u32 k = 0; k < read.count; ++k)
            ASSERT_EQ(read.sample(k), next + k);
        next += read.count;
        if (next < 3000)
            EXPECT_EQ(read.status.getCode(), 0) << read.status.toString();
        else // the last read asked beyond the end of the record
            EXPECT_EQ(read.status.getCode(), -200278) << read.status.toString();
    }
    EXPECT_EQ(next, 3000u);
    // Everything read: a further read gets nothing and says why.
    auto after = acquisition.read(10, tReadLocation::kReadFromCurrentReadPosition, 0, 0);
    EXPECT_EQ(after.count, 0u);
    EXPECT_EQ(after.status.getCode(), -200278);
    // Entry 190 carries the 3000 samples of the record. Entry 6410 is 10424 plus the value of the
    // read location, here 1 for the current position, and entry 6411 is the offset as it was
    // passed.
    EXPECT_EQ(entryValue(after.status, 190), 3000);
    EXPECT_EQ(entryValue(after.status, 6410), 10425);
    EXPECT_EQ(entryValue(after.status, 6411), 0);
    tStatus2 countStatus;
    EXPECT_EQ(acquisition.stream().getAcquiredSampleCount(countStatus), 3000u);
    EXPECT_EQ(countStatus.getCode(), 0);
}

TEST(tReadLocations, MostRecentAndFirstSampleAddressTheSamplesTheyName)
{
    // The buffer holds the whole record of 1000, so sample 100 can still be read after sample 999
    // has arrived.
    auto stream = makeStream(2000);
    auto device = makeFiniteDevice(1000);
    makeFinite(stream, device, 1000, 0);
    tAcquisition acquisition(stream, device);
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    // The most recent sample moves while the device runs. Only when all 1000 have been acquired
    // does an offset of -10 mean sample 990.
    ASSERT_TRUE(acquisition.waitForAcquired(1000));

    // The most recent location counts from just behind the last sample: 1000 - 10 = 990, so ten
    // samples are 990 to 999 and the read needs nothing that has yet to come.
    auto newest = acquisition.read(10, tReadLocation::kReadFromMostRecentSample, -10, 1000);
    ASSERT_EQ(newest.count, 10u) << newest.status.toString();
    EXPECT_EQ(newest.status.getCode(), 0);
    for (u32 k = 0; k < 10; ++k)
        EXPECT_EQ(newest.sample(k), 990 + k);

    // The offset counts from sample 0 whatever was read before, so this goes back from 1000 and
    // takes samples 100 to 104.
    auto first = acquisition.read(5, tReadLocation::kReadFromFirstSample, 100, 1000);
    ASSERT_EQ(first.count, 5u);
    EXPECT_EQ(first.sample(0), 100u);
    // The read position moved: the current position continues behind it.
    auto current = acquisition.read(1, tReadLocation::kReadFromCurrentReadPosition, 0, 1000);
    EXPECT_EQ(current.sample(0), 105u);

    tStatus2 numberStatus;
    // The query does the same sum as the read but leaves the read position alone: the next check
    // still counts from 106, one behind the single sample 105 read above, and finds 1000 - 106 =
    // 894.
    EXPECT_EQ(acquisition.stream().getSampleNumber(0, tReadLocation::kReadFromMostRecentSample, -10,
                                                   numberStatus),
              990u);
    EXPECT_EQ(acquisition.stream().getAvailableSamples(
                  0, tReadLocation::kReadFromCurrentReadPosition, 0, numberStatus),
              1000u - 106u);
    EXPECT_EQ(numberStatus.getCode(), 0);
}

// An offset of -1 from the first sample points at nothing that can ever arrive, so the read
// reports -200277 and hands over no samples.
TEST(tReadLocations, BeforeTheFirstSampleIsAnErrorWithItsAttributes)
{
    tAcquisition acquisition(makeStream(100), makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    auto read = acquisition.read(5, tReadLocation::kReadFromFirstSample, -1, 100);
    EXPECT_EQ(read.count, 0u);
    EXPECT_EQ(read.status.getCode(), -200277);
    EXPECT_EQ(entryValue(read.status, 6410), 10424);
    EXPECT_EQ(entryValue(read.status, 6411), -1);
    tStatus2 numberStatus;
    // The number returned with an error is 0, which is also a valid sample number, so a caller has
    // to look at the status to tell them apart.
    EXPECT_EQ(acquisition.stream().getSampleNumber(0, tReadLocation::kReadFromFirstSample, -1,
                                                   numberStatus),
              0u);
    EXPECT_EQ(numberStatus.getCode(), -200277);
}

// A finite record of 1000 samples with 100 before the reference trigger, which comes at sample
// 5000: the device finishes at 5900.
class tReferenceTrigger : public ::testing::Test
{
protected:
    // The caller owns the returned acquisition; both tests put it in a unique_ptr at once. With
    // 100 of the 1000 samples before the trigger, 900 come after it, and the buffer of 8000 is
    // larger than the final position of 5900, so no sample is overwritten.
    static tAcquisition* make(bool triggerNever)
    {
        auto stream = makeStream(8000);
        auto device = makeFiniteDevice(1000);
        makeFinite(stream, device, 1000, 100);
        // Only the device is told where the trigger comes. The stream gets just the two counts and
        // has to work the position out from where the acquisition ends.
        device.triggerSample = 5000;
        device.triggerNever = triggerNever ? 1 : 0;
        return new tAcquisition(stream, device);
    }
};

TEST_F(tReferenceTrigger, TriggerAndFirstPretriggerSampleAreFinalPositionMinusPostAndPre)
{
    std::unique_ptr<tAcquisition> acquisition(make(false));
    ASSERT_EQ(acquisition->getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition->start(status);

    // The trigger is found from the end: 5900 - 900 = 5000. The long wait leaves the device time
    // to get there.
    auto trigger = acquisition->read(3, tReadLocation::kReadFromReferenceTrigger, 0, kLongWaitMs);
    ASSERT_EQ(trigger.count, 3u) << trigger.status.toString();
    EXPECT_EQ(trigger.status.getCode(), 0);
    EXPECT_EQ(trigger.sample(0), 5000u);
    // The first pretrigger sample lies the whole record before the end: 5900 - 1000 = 4900.
    auto pretrigger =
        acquisition->read(2, tReadLocation::kReadFromFirstPretriggerSample, 0, kLongWaitMs);
    ASSERT_EQ(pretrigger.count, 2u);
    EXPECT_EQ(pretrigger.sample(0), 4900u);
    // A negative offset from the trigger reaches into the pretrigger samples: 5000 - 7 = 4993.
    auto offset = acquisition->read(1, tReadLocation::kReadFromReferenceTrigger, -7, kLongWaitMs);
    EXPECT_EQ(offset.sample(0), 4993u);

    tStatus2 numberStatus;
    EXPECT_EQ(acquisition->stream().getSampleNumber(0, tReadLocation::kReadFromReferenceTrigger, 0,
                                                    numberStatus),
              5000u);
    EXPECT_EQ(acquisition->stream().getSampleNumber(
                  0, tReadLocation::kReadFromFirstPretriggerSample, 0, numberStatus),
              4900u);
    // Counted from the trigger to the final position: 5900 - 5000 = 900, the posttrigger samples.
    EXPECT_EQ(acquisition->stream().getAvailableSamples(0, tReadLocation::kReadFromReferenceTrigger,
                                                        0, numberStatus),
              900u);
    EXPECT_EQ(numberStatus.getCode(), 0);
}

// Without a trigger there is no final position to count back from, so the location stays unknown
// and the read can only wait until its time-out.
TEST_F(tReferenceTrigger, ATriggerThatNeverComesEndsTheWaitWithReferenceUnknown)
{
    std::unique_ptr<tAcquisition> acquisition(make(true));
    ASSERT_EQ(acquisition->getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition->start(status);
    const auto before = std::chrono::steady_clock::now();
    auto read = acquisition->read(3, tReadLocation::kReadFromReferenceTrigger, 0, 100);
    // Shows that the read used its full 100 ms: a trigger still to come is worth waiting for and
    // must not be refused at once.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(100));
    EXPECT_EQ(read.count, 0u);
    EXPECT_EQ(read.status.getCode(), -200281);
    EXPECT_EQ(entryValue(read.status, 6410), 10426);
    tStatus2 numberStatus;
    // The first pretrigger sample depends on the same final position, so it fails with the same
    // code. Only the status is checked, as the number means nothing here.
    acquisition->stream().getSampleNumber(0, tReadLocation::kReadFromFirstPretriggerSample, 0,
                                          numberStatus);
    EXPECT_EQ(numberStatus.getCode(), -200281);
}

TEST(tReadLocations, AContinuousAcquisitionHasNoReferenceTrigger)
{
    auto stream = makeStream(100);
    stream.pretriggerSampleCount = 100; // ignored: continuous
    tAcquisition acquisition(stream, makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    // With a continuous stream the pretrigger count of 100 yields neither posttrigger samples nor
    // a reference.
    EXPECT_EQ(acquisition.supervisor().getPosttriggerSamples(), 0u);
    EXPECT_EQ(acquisition.supervisor().getHasReference(), 0u);
    tStatus2 status;
    acquisition.start(status);
    for (auto reference : {tReadLocation::kReadFromReferenceTrigger,
                           tReadLocation::kReadFromFirstPretriggerSample}) {
        // The offset makes no difference: -5 also gives -200282, not the -200277 of a position
        // before the first sample.
        for (i32 offset : {0, -5, 12}) {
            auto read = acquisition.read(1, reference, offset, 10);
            EXPECT_EQ(read.status.getCode(), -200282);
            EXPECT_EQ(entryValue(read.status, 6410), 10424 + static_cast<i64>(reference));
        }
    }
}

TEST(tReadLocations, ReferencesOutsideTheFiveAndOffsetsBeyond32BitBytesAreRefused)
{
    tAcquisition acquisition(makeStream(100), makeDevice());
    ASSERT_EQ(acquisition.getBuildStatus().getCode(), 0);
    tStatus2 status;
    acquisition.start(status);
    // The five locations have the values 0 to 4, so 5 is the first one outside them. It still
    // appears in entry 6410, as 10424 + 5 = 10429.
    auto badReference = acquisition.read(1, static_cast<tReadLocation::tReference>(5), 0, 10);
    EXPECT_EQ(badReference.status.getCode(), -50001);
    EXPECT_EQ(entryValue(badReference.status, 6410), 10429);
    // 16-byte records: 2^27 samples are 2^31 bytes, one more than a signed 32-bit value holds.
    for (i32 offset : {134217728, -134217729}) {
        auto read = acquisition.read(1, tReadLocation::kReadFromCurrentReadPosition, offset, 10);
        EXPECT_EQ(read.status.getCode(), -50001) << offset;
        EXPECT_EQ(entryValue(read.status, 6411), offset);
        tStatus2 available;
        // The query has the same limit as the read, here with another location, so the refusal
        // depends on the offset and not on the reference.
        acquisition.stream().getAvailableSamples(0, tReadLocation::kReadFromFirstSample, offset,
                                                 available);
        EXPECT_EQ(available.getCode(), -50001);
    }
}

} // namespace
