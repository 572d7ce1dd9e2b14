// The scalers of the interleaved strategies and their conversion of a window of records.
#include "client/tInterleavedChannels.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tScalerFactory.h"

#include <algorithm>
#include <utility>

namespace nTARN100 {

namespace {

// Records per call of the run through channel 0's scaler: the values of a call stay below 2^31.
constexpr u64 kRunValues = u64{1} << 30;

} // namespace

// Builds one leaf scaler per channel in a local list and moves it into the object only when all of
// them exist, so a failure halfway leaves no partial record behind.
tInterleavedChannels::tInterleavedChannels(tDirection direction, tDataType rawType,
                                           const std::vector<tChannelLine>& lines,
                                           const char* className, tStatus2& status) noexcept
    : _className(className), _rawType(rawType), _width(getDataTypeWidth(rawType))
{
    if (status.isFatal())
        return;
    // The limit is 2^30 / 4 = 2^28 channels. With each channel selected once, the scaled stride is
    // then at most 2^28 * 8 = 2^31 bytes, which still fits u32.
    if (lines.empty() || lines.size() > kRunValues / sizeof(u32)) {
        TARN_RAISE_INVALID(status, className, "lines");
        return;
    }
    std::vector<tScaler> scalers;
    scalers.reserve(lines.size());
    for (u32 c = 0; c < lines.size() && status.isNotFatal(); ++c) {
        const tChannelLine& line = lines[c];
        iScaler* leaf = direction == kInput
                            ? tScalerFactory::createInputFormatChangingLinearScaler(
                                  rawType, 0, c * _width, 0, line.m, line.b, status)
                            : tScalerFactory::createOutputFormatChangingLinearScaler(
                                  rawType, 0, c * _width, 0, line.m, line.b, status);
        // A null leaf without an error means that the factory has no scaler for the raw type. If
        // the factory raised an error itself, that one is kept.
        if (leaf == nullptr) {
            if (status.isNotFatal())
                TARN_RAISE_INVALID(status, className, "rawType");
            return;
        }
        scalers.emplace_back(leaf, status);
        // Stays true only while each line equals the first; one differing channel rules out the
        // single run in convert().
        _oneLine = _oneLine && line == lines.front();
    }
    if (status.isFatal())
        return;
    _scalers = std::move(scalers);
    _channelIDs.resize(_scalers.size());
    for (u32 c = 0; c < _channelIDs.size(); ++c)
        _channelIDs[c] = c;
    _describeSelection();
}

// Checks the whole list before storing it. IDs may come in any order and may repeat: {2, 0, 2}
// gives three values per record.
void tInterleavedChannels::select(const std::vector<u32>& channelIDs, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    const auto outside = [&](u32 id) { return id >= _scalers.size(); };
    if (channelIDs.empty() || std::any_of(channelIDs.begin(), channelIDs.end(), outside)) {
        TARN_RAISE_INVALID(status, _className, "channelIDs");
        return;
    }
    _channelIDs = channelIDs;
    _describeSelection();
}

// Must run after each change of _channelIDs, because convert() relies on these cached results
// instead of walking the list again.
void tInterleavedChannels::_describeSelection() noexcept
{
    u32 highest = 0;
    _everyChannel = _channelIDs.size() == _scalers.size();
    for (u32 k = 0; k < _channelIDs.size(); ++k) {
        highest = std::max(highest, _channelIDs[k]);
        // Equal counts are not enough: {1, 0} on a two-channel record has the right size but fails
        // here at k = 0.
        _everyChannel = _everyChannel && _channelIDs[k] == k;
    }
    // For IDs {0, 3} of a two-byte type this is (3 + 1) * 2 = 8 bytes, whatever lies between them.
    _reach = _channelIDs.empty() ? 0 : (highest + 1) * _width;
}

void tInterleavedChannels::convert(u8* scaled, const std::vector<tScaler>& scalers,
                                   const std::vector<u32>& channelIDs, u32 sampleCount,
                                   const std::vector<void*>& rawBuffers,
                                   const std::vector<u32>& rawStrides,
                                   tStatus2& status) const noexcept
{
    if (status.isFatal() || sampleCount == 0)
        return;
    if (rawBuffers.empty() || rawStrides.size() < rawBuffers.size()) {
        TARN_RAISE_INVALID(status, _className, "rawBuffers");
        return;
    }
    // The scalers only read the list of buffer addresses (and, on input, the records).
    void** buffers = const_cast<void**>(rawBuffers.data());
    // Compares addresses, not contents. Lists from elsewhere skip the reach check and the single
    // run, since the cached facts describe only this object's lists.
    const bool own = &scalers == &_scalers && &channelIDs == &_channelIDs;
    if (own && rawStrides[0] < _reach) {
        TARN_RAISE_INVALID(status, _className, "rawStrides");
        return;
    }
    const u32 perRecord = static_cast<u32>(channelIDs.size());
    const u32 recordBytes = getRecordChannelCount() * _width;
    // Four I16 channels make 8-byte records; a stride of 8 takes this path, while a stride of 10
    // has padding that a single run would convert as values.
    if (own && _everyChannel && _oneLine && rawStrides[0] == recordBytes) {
        // Packed records of one type and one line are one run of values: channel 0's scaler
        // walks it with the raw type's width as its stride, and the values come out contiguous.
        iScaler* first = _scalers[0].getScalerPtr();
        // At least one record fits, given the channel limit in the constructor. Four channels give
        // 2^28 records per call.
        const u64 runRecords = kRunValues / perRecord;
        for (u64 done = 0; done < sampleCount && status.isNotFatal();) {
            const u64 records = std::min<u64>(runRecords, sampleCount - done);
            void* window[] = {static_cast<u8*>(rawBuffers[0]) + done * recordBytes};
            const u32 strides[] = {_width};
            first->scale(scaled + done * perRecord * sizeof(f64), sizeof(f64), window, strides, 0,
                         static_cast<u32>(records * perRecord), iScaler::kScaledF64, status);
            done += records;
        }
        return;
    }
    const u32 scaledStride = perRecord * static_cast<u32>(sizeof(f64));
    // Each pass converts one channel over all records. For IDs {2, 0}, channel 2 fills doubles 0,
    // 2, 4 and channel 0 fills 1, 3, 5.
    for (u32 k = 0; k < perRecord && status.isNotFatal(); ++k) {
        const u32 id = channelIDs[k];
        // Lists installed from outside have not been through select(), so an ID may lie beyond the
        // scalers.
        iScaler* scaler = id < scalers.size() ? scalers[id].getScalerPtr() : nullptr;
        if (scaler == nullptr) {
            TARN_RAISE(status, kStatusChannelNamesNoScaler);
            return;
        }
        scaler->scale(scaled + std::size_t{k} * sizeof(f64), scaledStride, buffers,
                      rawStrides.data(), 0, sampleCount, iScaler::kScaledF64, status);
    }
}

} // namespace nTARN100
