// The base of the clients' scaling strategies: keeps the scaler and channel lists and the scaled
// format, checks that they fit together, and builds the record masks. scaleSamples is the derived
// strategy's.
#pragma once

#include "tarn/scaling/iScalingStrategy.h"

namespace nTARN100 {

// Keeps pointers to the caller's lists, not copies: they must stay alive and unchanged while the
// strategy uses them. Give the channel list before the scaler list whenever a width check or a
// width limit is in force, and the scaler list before setMask or _getMaximumScaledDataWidth.
// A list not given yet counts as empty.
//
// Every channel ID must name a non-empty handle of the scaler list: setScalerVtr reports a
// channel that does not with -200569 (and skips its width checks), and setMask and
// _getMaximumScaledDataWidth report one that names no handle at all. All checks report and go on;
// Only two checks keep the scaler list from being taken (the list given before stays): a number of
// expected widths that differs from the number of channels, and, with raw record sizes given, a
// leaf of any scaler of the list whose buffer index is not below the number of record sizes or
// whose raw bytes reach past the record size of its buffer (-50001). A scaler class that this
// library does not define is trusted to keep within its records itself.
class TARN_EXPORT tScalingStrategy : public iScalingStrategy
{
public:
    static constexpr u32 kAny = 0xFFFFFFFF;

    ~tScalingStrategy() override;
    tScalingStrategy(const tScalingStrategy&) = delete;
    tScalingStrategy& operator=(const tScalingStrategy&) = delete;

    // Ignores the status.
    iScaler::tScaledDataFormat getScaledDataFormat(tStatus2& status) noexcept override;
    // -200464 (usage 51: the IDs given, 52: the count expected) when expectedChannelCount is not
    // kAny and differs; the list is kept in either case.
    void setChannelIDVtr(const std::vector<u32>& channelIDs, tStatus2& status) noexcept override;
    // With expected widths: -200464 (usage 51: channels, 52: widths) when their numbers differ,
    // and the list is not kept; -200463 (usage 50: the width found, 199: the width expected) for
    // each channel whose scaler has another width. With a width limit: -200463 (usage 50: the
    // width, 199: the limit) for each channel above it.
    void setScalerVtr(const std::vector<tScaler>& scalers, tStatus2& status) noexcept override;
    // Does nothing here.
    void endScaling(u32 requestedCount, u32 transferred, tStatus2& status) noexcept override;
    // The masks of the channels' scalers in list order, or of every non-empty handle when there is
    // no channel list; empty handles are skipped.
    u32 setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                tStatus2& status) noexcept override;

protected:
    explicit tScalingStrategy(iScaler::tScaledDataFormat format) noexcept;

    // The largest scaled width, in the strategy's format, of the channels' scalers; 0 without
    // channels.
    u32 _getMaximumScaledDataWidth(tStatus2& status) noexcept;

    // These six protected members keep the names under which derived strategies (clients' own)
    // know them, rather than the code base's prefix for members.
    iScaler::tScaledDataFormat scaledDataFormat; // NOLINT(readability-identifier-naming)
    u32 expectedChannelCount = kAny; // NOLINT(readability-identifier-naming): kAny, any number
    u32 scaledDataWidthLimit = kAny; // NOLINT(readability-identifier-naming): kAny, no limit
    // Per channel; kAny skips one.
    // NOLINTNEXTLINE(readability-identifier-naming)
    const std::vector<u32>* expectedScaledDataWidths = nullptr;
    // The caller's, as last given.
    const std::vector<tScaler>* scalerVtr = nullptr; // NOLINT(readability-identifier-naming)
    const std::vector<u32>* channelIDVtr = nullptr;  // NOLINT(readability-identifier-naming)
    // Bytes per record of each raw buffer the strategy scales, by buffer index; null: unchecked.
    const std::vector<u32>* _rawRecordSizes = nullptr;

private:
    // The handle, or the scaler, that channel k names; null when its ID lies beyond the scaler
    // list (or, for the scaler, names an empty handle).
    const tScaler* _lookUpHandle(u32 channel) const noexcept;
    iScaler* _lookUp(u32 channel) const noexcept;
    // The handle that channel k names, or null (raising -200569) when its ID lies beyond the
    // scaler list.
    const tScaler* _channelHandle(u32 channel, tStatus2& status) const noexcept;
    // Its scaler, or null (raising -200569) when the ID names no handle or an empty one.
    iScaler* _channelScaler(u32 channel, tStatus2& status) const noexcept;
};

} // namespace nTARN100
