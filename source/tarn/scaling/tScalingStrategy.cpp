// The checks and masks of the scaling strategies.
#include "tarn/scaling/tScalingStrategy.h"

#include "frame/raiseStatus.h"
#include "moss/statusEntryNames.h"
#include "scaling/tScalerTreeWalk.h"
#include "scar/tGenericStatusDescription.h"
#include "tarn/frame/tStatusCode.h"

namespace nTARN100 {

namespace {

// Ties a list of channel IDs to a list of scalers, where each ID is an index into the scaler list.
// Both lists are kept as pointers to the caller's vectors, so those must outlive their use here.
// Channels should be set before scalers: the scaler setter runs its lookups and width checks
// against the channels known at that moment, and setting channels later does not repeat them.
// Masks and the widest width are then worked out from the same two lists on each call.
void raiseWithPair(tStatus2& status, i32 code, u32 firstUsage, u32 first, u32 secondUsage,
                   u32 second, const char* file, i32 line) noexcept
{
    tGenericStatusDescription description;
    description.set(firstUsage, first);
    description.set(secondUsage, second);
    raiseStatus(status, code, file, line, &description);
}

} // namespace

tScalingStrategy::tScalingStrategy(iScaler::tScaledDataFormat format) noexcept
    : scaledDataFormat(format)
{}

tScalingStrategy::~tScalingStrategy() = default;

iScaler::tScaledDataFormat tScalingStrategy::getScaledDataFormat(tStatus2& /*status*/) noexcept
{
    return scaledDataFormat;
}

void tScalingStrategy::setChannelIDVtr(const std::vector<u32>& channelIDs,
                                       tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    const auto given = static_cast<u32>(channelIDs.size());
    // kAny switches the count check off. A mismatch is raised, but the new list is still taken
    // below, so the caller learns of it only from the status.
    if (expectedChannelCount != kAny && expectedChannelCount != given)
        raiseWithPair(status, kStatusChannelCountMismatch, kEntryChannelCount, given,
                      kEntryExpectedChannelCount, expectedChannelCount, __FILE__, __LINE__);
    channelIDVtr = &channelIDs;
}

void tScalingStrategy::setScalerVtr(const std::vector<tScaler>& scalers, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // Runs before anything is stored: the first scaler that does not fit the raw records ends the
    // call with the previous list still in place. Scalers that no channel names are tested too.
    if (_rawRecordSizes != nullptr) {
        for (const tScaler& handle : scalers) {
            if (!tScalerTreeWalk::fitsRecords(handle.getScalerPtr(), *_rawRecordSizes, status))
                return;
        }
    }
    // The checks below look the channels' scalers up in the new list.
    const std::vector<tScaler>* previous = scalerVtr;
    scalerVtr = &scalers;
    // Without channel IDs the count is 0, which keeps the loops below from reaching _lookUp, where
    // channelIDVtr is dereferenced untested.
    const u32 channels = channelIDVtr != nullptr ? static_cast<u32>(channelIDVtr->size()) : 0;
    if (expectedScaledDataWidths != nullptr) {
        const auto widths = static_cast<u32>(expectedScaledDataWidths->size());
        // The width loop indexes the expected widths by channel, so the counts must agree first:
        // with 3 channels and 2 widths the third read would run past the end. Mismatches found
        // after this point leave the new list installed.
        if (widths != channels) {
            raiseWithPair(status, kStatusChannelCountMismatch, kEntryChannelCount, channels,
                          kEntryExpectedChannelCount, widths, __FILE__, __LINE__);
            scalerVtr = previous;
            return;
        }
    }
    // A channel that names no scaler is reported once, and left out of the width checks.
    for (u32 k = 0; k < channels; ++k)
        static_cast<void>(_channelScaler(k, status));
    // Collects whatever the width queries report, keeping it out of the caller's status.
    tStatus2 ignored;
    if (expectedScaledDataWidths != nullptr) {
        for (u32 k = 0; k < channels; ++k) {
            const iScaler* scaler = _lookUp(k);
            const u32 expected = (*expectedScaledDataWidths)[k];
            if (scaler == nullptr || expected == kAny)
                continue;
            const u32 width = scaler->getScaledDataWidth(scaledDataFormat, ignored);
            if (width != expected)
                raiseWithPair(status, kStatusScalerWidthMismatch, kEntryScalerWidth, width,
                              kEntryExpectedWidth, expected, __FILE__, __LINE__);
        }
    }
    // An upper bound, not an exact match: with a limit of 4, widths 2 and 4 pass and 8 is raised.
    if (scaledDataWidthLimit != kAny) {
        for (u32 k = 0; k < channels; ++k) {
            const iScaler* scaler = _lookUp(k);
            if (scaler == nullptr)
                continue;
            const u32 width = scaler->getScaledDataWidth(scaledDataFormat, ignored);
            if (width > scaledDataWidthLimit)
                raiseWithPair(status, kStatusScalerWidthMismatch, kEntryScalerWidth, width,
                              kEntryExpectedWidth, scaledDataWidthLimit, __FILE__, __LINE__);
        }
    }
}

void tScalingStrategy::endScaling(u32 /*requestedCount*/, u32 /*transferred*/,
                                  tStatus2& /*status*/) noexcept
{}

u32 tScalingStrategy::setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                              tStatus2& status) noexcept
{
    if (status.isFatal() || scalerVtr == nullptr)
        return 0;
    u32 hasData = 0;
    // Without a channel list, each non-empty scaler marks the mask; otherwise only those the
    // channels name do, and one named twice is asked twice.
    if (channelIDVtr == nullptr) {
        for (const tScaler& handle : *scalerVtr) {
            if (!handle.isEmpty())
                hasData |=
                    handle.getScalerPtr()->setMask(bufferIndex, recordMask, recordMaskSize, status);
        }
        return hasData;
    }
    for (u32 k = 0; k < channelIDVtr->size(); ++k) {
        const tScaler* handle = _channelHandle(k, status);
        // An empty handle is skipped silently, while an ID past the list was already raised by
        // _channelHandle. Neither stops the loop.
        if (handle != nullptr && !handle->isEmpty())
            hasData |=
                handle->getScalerPtr()->setMask(bufferIndex, recordMask, recordMaskSize, status);
    }
    return hasData;
}

u32 tScalingStrategy::_getMaximumScaledDataWidth(tStatus2& status) noexcept
{
    if (status.isFatal() || channelIDVtr == nullptr)
        return 0;
    // Stays 0 when no channel resolves to a scaler; widths 2, 8 and 4 give 8.
    u32 widest = 0;
    for (u32 k = 0; k < channelIDVtr->size(); ++k) {
        const iScaler* scaler = _channelScaler(k, status);
        if (scaler == nullptr)
            continue;
        tStatus2 ignored;
        const u32 width = scaler->getScaledDataWidth(scaledDataFormat, ignored);
        widest = width > widest ? width : widest;
    }
    return widest;
}

const tScaler* tScalingStrategy::_lookUpHandle(u32 channel) const noexcept
{
    const u32 id = (*channelIDVtr)[channel];
    // With 3 scalers, ID 2 is the last valid one and ID 3 gives null. The channel index itself is
    // not checked and must be below the channel count.
    return scalerVtr != nullptr && id < scalerVtr->size() ? &(*scalerVtr)[id] : nullptr;
}

iScaler* tScalingStrategy::_lookUp(u32 channel) const noexcept
{
    const tScaler* handle = _lookUpHandle(channel);
    return handle != nullptr ? handle->getScalerPtr() : nullptr;
}

const tScaler* tScalingStrategy::_channelHandle(u32 channel, tStatus2& status) const noexcept
{
    const tScaler* handle = _lookUpHandle(channel);
    if (handle == nullptr)
        TARN_RAISE(status, kStatusChannelNamesNoScaler);
    return handle;
}

iScaler* tScalingStrategy::_channelScaler(u32 channel, tStatus2& status) const noexcept
{
    iScaler* scaler = _lookUp(channel);
    // Unlike _channelHandle, this also raises when the handle exists but its scaler pointer is
    // null.
    if (scaler == nullptr)
        TARN_RAISE(status, kStatusChannelNamesNoScaler);
    return scaler;
}

} // namespace nTARN100
