// The scaling strategy base: the channel-count and width checks with their descriptions, the
// record masks of the channels' scalers, the widest scaler, and channels that name no scaler.
#include "scalingTestSupport.h"
#include "tarn/scaling/tInputDigitalScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalerFactory.h"
#include "tarn/scaling/tScalingStrategy.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace nTARN100;

// A strategy whose limits a test sets; it converts nothing itself.
class tTestStrategy : public tScalingStrategy
{
public:
    // The format decides which width the checks see: the I16 leaf counts as 8 wide under
    // kScaledF64, the three-line digital scaler as 3 under kScaledLineBytes.
    explicit tTestStrategy(iScaler::tScaledDataFormat format) : tScalingStrategy(format) {}

    // Left empty because the tests here exercise the base's checks, masks and widths; none of them
    // scales a sample.
    void scaleSamples(u32 /*requestedCount*/, u32 /*alreadyTransferred*/, u32 /*sampleCount*/,
                      const std::vector<void*>& /*rawBuffers*/,
                      const std::vector<u32>& /*rawStrides*/, tStatus2& /*status*/) override
    {}

    // These setters write the base's limits and check nothing themselves. The channel count is
    // compared in the next setChannelIDVtr, the widths in the next setScalerVtr, so a limit must
    // be set before the call it is meant to affect.
    void expectChannels(u32 count) { expectedChannelCount = count; }
    void limitWidth(u32 limit) { scaledDataWidthLimit = limit; }
    // Keeps only the address, so the vector must stay alive for as long as setScalerVtr may still
    // be called.
    void expectWidths(const std::vector<u32>* widths) { expectedScaledDataWidths = widths; }
    u32 maximumWidth(tStatus2& status) { return _getMaximumScaledDataWidth(status); }
};

// Looks up one numbered description entry of a status. A missing entry fails the test here and
// yields 0xDEAD, so the caller's comparison fails as well instead of reading through null;
// ASSERT_NE cannot be used in a function that returns a value.
u32 entry(const tStatus2& status, u32 number)
{
    const tStatusDescriptionEntry* found = status.findEntry(number);
    EXPECT_NE(found, nullptr) << number;
    return found != nullptr ? found->u32Value : 0xDEAD;
}

// Scaler handles: two analog leaves (widths 8, 2, 4, 4) and a digital one with three lines.
struct tScalers
{
    // The positions matter, since channel IDs index this list: 0 is an I16 leaf at byte 0 of
    // buffer 0, 1 a linear scaler over a U8 leaf at byte 2 of buffer 1, 2 the digital scaler at
    // byte 4 of buffer 0, and 3 an empty handle. One status runs through all the creations, so the
    // single check at the end covers them.
    tScalers()
    {
        tStatus2 status;
        list.emplace_back(
            tScalerFactory::createInputFormatChangingScaler(kDataTypeI16, 0, 0, 0, status), status);
        list.emplace_back(
            tScalerFactory::createInputLinearScaler(
                1.0, 0.0,
                tScalerFactory::createInputFormatChangingScaler(kDataTypeU8, 1, 2, 0, status),
                status),
            status);
        list.emplace_back(tScalerFactory::createInputDigitalScaler(0, 4, {0, 1, 9}, {0}, 0, status),
                          status);
        list.emplace_back(); // empty
        EXPECT_EQ(status.getCode(), 0);
    }
    std::vector<tScaler> list;
};

TEST(ScalingStrategy, ExpectedWidthsAreCheckedPerChannel)
{
    tScalers scalers;
    tTestStrategy strategy(iScaler::kScaledF64);
    // One width per channel, in the order of the channel list. kAny accepts whatever width channel
    // 1's scaler has.
    const std::vector<u32> widths{8, tScalingStrategy::kAny};
    strategy.expectWidths(&widths);
    const std::vector<u32> channels{0, 1};
    tStatus2 status;
    strategy.setChannelIDVtr(channels, status);
    strategy.setScalerVtr(scalers.list, status);
    EXPECT_EQ(status.getCode(), 0);

    const std::vector<u32> i16Only{2, tScalingStrategy::kAny};
    strategy.expectWidths(&i16Only);
    // A fresh status is needed because the operations do nothing once a status holds an error.
    // Channel 0's scaler is 8 wide where 2 is now expected: entry 50 carries the width found,
    // entry 199 the width wanted.
    tStatus2 mismatch;
    strategy.setScalerVtr(scalers.list, mismatch);
    EXPECT_EQ(mismatch.getCode(), -200463);
    EXPECT_EQ(entry(mismatch, 50), 8u);
    EXPECT_EQ(entry(mismatch, 199), 2u);
    // The list is kept after a width mismatch.
    u8 mask[8] = {};
    tStatus2 ok;
    EXPECT_EQ(strategy.setMask(0, mask, sizeof mask, ok), 1u);
}

TEST(ScalingStrategy, AWrongNumberOfExpectedWidthsKeepsTheOldScalerList)
{
    tScalers scalers;
    tTestStrategy strategy(iScaler::kScaledF64);
    const std::vector<u32> channels{0, 1, 2};
    const std::vector<u32> widths{8, 8};
    tStatus2 status;
    strategy.setChannelIDVtr(channels, status);
    // Goes in before any widths are expected, so the list is accepted unchecked and there is an
    // old list to fall back on.
    strategy.setScalerVtr(scalers.list, status);
    ASSERT_EQ(status.getCode(), 0);
    strategy.expectWidths(&widths);
    // Holds only the handle for channel 0. Had it replaced the first list, channel 1 would name no
    // scaler and the mask call below would fail.
    std::vector<tScaler> other(scalers.list.begin(), scalers.list.begin() + 1);
    tStatus2 counted;
    strategy.setScalerVtr(other, counted);
    // Three channels (entry 51) against two expected widths (entry 52). This count is compared
    // before the list is replaced, unlike the width comparison, which leaves the new list in
    // place.
    EXPECT_EQ(counted.getCode(), -200464);
    EXPECT_EQ(entry(counted, 51), 3u);
    EXPECT_EQ(entry(counted, 52), 2u);
    // Still the first list: channel 1's leaf lies in buffer 1.
    u8 mask[8] = {};
    tStatus2 ok;
    EXPECT_EQ(strategy.setMask(1, mask, sizeof mask, ok), 1u);
    EXPECT_EQ(mask[2], 0xFF);
}

TEST(ScalingStrategy, TheWidthLimitIsCheckedForEveryChannel)
{
    tScalers scalers;
    tTestStrategy strategy(iScaler::kScaledLineBytes);
    strategy.limitWidth(2);
    // The limit applies without any expected widths: the digital scaler's three lines make it 3
    // wide, which is over the limit of 2.
    const std::vector<u32> channels{2};
    tStatus2 status;
    strategy.setChannelIDVtr(channels, status);
    strategy.setScalerVtr(scalers.list, status);
    EXPECT_EQ(status.getCode(), -200463);
    EXPECT_EQ(entry(status, 50), 3u);
    EXPECT_EQ(entry(status, 199), 2u);
    tStatus2 widest;
    // The refused list was stored all the same, and the maximum is the real width, not one cut
    // down to the limit.
    EXPECT_EQ(strategy.maximumWidth(widest), 3u);
    EXPECT_EQ(widest.getCode(), 0);
}

TEST(ScalingStrategy, TheChannelCountIsCheckedAndTheListKept)
{
    tScalers scalers;
    tTestStrategy strategy(iScaler::kScaledF64);
    strategy.expectChannels(2);
    // The repeated channel 0 counts each time, so this is three channels where two are expected.
    const std::vector<u32> channels{0, 1, 0};
    tStatus2 status;
    strategy.setChannelIDVtr(channels, status);
    EXPECT_EQ(status.getCode(), -200464);
    EXPECT_EQ(entry(status, 51), 3u);
    EXPECT_EQ(entry(status, 52), 2u);
    tStatus2 ok;
    strategy.setScalerVtr(scalers.list, ok);
    // An 8 here shows that the refused channel list was kept; without channels the result would be
    // 0.
    EXPECT_EQ(strategy.maximumWidth(ok), 8u);
    EXPECT_EQ(ok.getCode(), 0);
    EXPECT_EQ(strategy.getScaledDataFormat(ok), iScaler::kScaledF64);
}

TEST(ScalingStrategy, MasksAreTheUnionOfTheChannelsScalers)
{
    tScalers scalers;
    tTestStrategy strategy(iScaler::kScaledF64);
    tStatus2 status;
    strategy.setScalerVtr(scalers.list, status);
    // Without a channel list: every non-empty handle, the empty one skipped.
    std::vector<u8> mask(8, 0);
    EXPECT_EQ(strategy.setMask(0, mask.data(), static_cast<u32>(mask.size()), status), 1u);
    EXPECT_EQ(mask, (std::vector<u8>{0xFF, 0xFF, 0, 0, 0x03, 0x02, 0, 0}));
    EXPECT_EQ(status.getCode(), 0);
    // With one: only the channels named.
    const std::vector<u32> channels{1};
    strategy.setChannelIDVtr(channels, status);
    std::vector<u8> named(8, 0);
    // Channel 1 reads only buffer 1, so for buffer 0 the result is 0 and the mask stays untouched,
    // although scalers 0 and 2 are still in the list.
    EXPECT_EQ(strategy.setMask(0, named.data(), static_cast<u32>(named.size()), status), 0u);
    EXPECT_EQ(named, std::vector<u8>(8, 0));
    EXPECT_EQ(strategy.setMask(1, named.data(), static_cast<u32>(named.size()), status), 1u);
    EXPECT_EQ(named[2], 0xFF);
    // The same call that has just returned 1 returns 0 when the status already holds an error.
    tStatus2 failed(-4);
    EXPECT_EQ(strategy.setMask(1, named.data(), static_cast<u32>(named.size()), failed), 0u);
}

TEST(ScalingStrategy, WithoutChannelsTheWidestIsZero)
{
    tScalers scalers;
    tTestStrategy strategy(iScaler::kScaledF64);
    tStatus2 status;
    EXPECT_EQ(strategy.maximumWidth(status), 0u);
    const std::vector<u32> none;
    strategy.setChannelIDVtr(none, status);
    strategy.setScalerVtr(scalers.list, status);
    // The maximum runs over the channels only. With an empty channel list the scalers in the list
    // do not count, whereas setMask without a channel list goes through all the handles.
    EXPECT_EQ(strategy.maximumWidth(status), 0u);
    EXPECT_EQ(status.getCode(), 0);
    // Nothing given at all: no data in any buffer.
    tTestStrategy unset(iScaler::kScaledF64);
    u8 mask[2] = {};
    EXPECT_EQ(unset.setMask(0, mask, sizeof mask, status), 0u);
    EXPECT_EQ(status.getCode(), 0);
}

TEST(ScalingStrategy, ChannelsThatNameNoScalerAreRefused)
{
    tScalers scalers;
    struct tCase
    {
        const char* name;
        std::vector<u32> channels;
        bool maskRefused; // setMask skips empty handles, but cannot look beyond the list
    };
    // The list has four handles, so 4 is the first ID past its end. 0xFFFFFFFF would wrap to 0 if
    // a bounds check added one to it in u32. ID 3 is inside the list but its handle is empty, and
    // it stands first to show that the order does not matter.
    const tCase cases[] = {{"beyondTheList", {0, 4}, true},
                           {"farBeyond", {0, 0xFFFFFFFF}, true},
                           {"emptyHandle", {3, 0}, false}};
    for (const tCase& c : cases) {
        tTestStrategy strategy(iScaler::kScaledF64);
        // Widths and limit are all 8, which channel 0 meets, so the only thing left to refuse is
        // the channel without a scaler.
        const std::vector<u32> widths(c.channels.size(), 8);
        strategy.expectWidths(&widths);
        strategy.limitWidth(8);
        tStatus2 status;
        strategy.setChannelIDVtr(c.channels, status);
        strategy.setScalerVtr(scalers.list, status);
        EXPECT_EQ(status.getCode(), -200569) << c.name;

        tStatus2 widest;
        // The error does not end the search: channel 0's width of 8 is still found, even when the
        // bad channel comes before it.
        EXPECT_EQ(strategy.maximumWidth(widest), 8u) << c.name;
        EXPECT_EQ(widest.getCode(), -200569) << c.name;

        std::vector<u8> mask(8, 0);
        tStatus2 masks;
        strategy.setMask(0, mask.data(), static_cast<u32>(mask.size()), masks);
        EXPECT_EQ(masks.getCode(), c.maskRefused ? -200569 : 0) << c.name;
    }
    // Channels before any scaler list.
    tTestStrategy strategy(iScaler::kScaledF64);
    const std::vector<u32> channels{0};
    tStatus2 status;
    strategy.setChannelIDVtr(channels, status);
    EXPECT_EQ(strategy.maximumWidth(status), 0u);
    EXPECT_EQ(status.getCode(), -200569);
}

TEST(ScalingStrategy, EveryOperationDoesNothingOnAnError)
{
    tScalers scalers;
    tTestStrategy strategy(iScaler::kScaledF64);
    // One channel against five expected would be refused with a good status. Here the code on
    // entry must survive and neither list may be stored.
    strategy.expectChannels(5);
    const std::vector<u32> channels{0};
    tStatus2 failed(-9);
    strategy.setChannelIDVtr(channels, failed);
    strategy.setScalerVtr(scalers.list, failed);
    EXPECT_EQ(failed.getCode(), -9);
    tStatus2 ok;
    // Had the channel alone been kept, this call would raise -200569; had both lists been kept, it
    // would return 8.
    EXPECT_EQ(strategy.maximumWidth(ok), 0u); // nothing was kept
    // The test class does not override endScaling, so this runs the base's own version, which must
    // leave the status at 0.
    strategy.endScaling(1, 1, ok);
    EXPECT_EQ(ok.getCode(), 0);
}

} // namespace
