/*
 * Turns the parsed values of a CSV reader into packed, channel-interleaved records in two passes.
 * The first pass compares every value with the limits in force and stops at the first misfit,
 * before records is touched. The second writes the records, either value by value through storeRaw
 * or in pieces through a scaling strategy. The narrowing casts rely on the first pass having run.
 */
#include "tSampleTableEncoder.h"

#include "tarn/client/tInterleavedOutputScalingStrategy.h"
#include "tarn/streams/tDataType.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

using namespace nTARN100;

namespace {

// Samples scaled at a time, so that no count exceeds 32 bits.
constexpr u64 kScalingPiece = 65536;

// Converting an f64 that T cannot hold to an integer is undefined in C++, so the value must
// already have passed the limits check. The memcpy lets destination have any alignment.
template <typename T>
void store(u8* destination, f64 value) noexcept
{
    const T raw = static_cast<T>(value);
    std::memcpy(destination, &raw, sizeof raw);
}

// The raw type's limits as f64; whole: only whole numbers are held.
void limitsOf(u32 rawType, f64& low, f64& high, bool& whole) noexcept
{
    whole = true;
    switch (rawType) {
    case kDataTypeU8:
        low = 0.0;
        high = std::numeric_limits<u8>::max();
        break;
    case kDataTypeI8:
        low = std::numeric_limits<i8>::min();
        high = std::numeric_limits<i8>::max();
        break;
    case kDataTypeU16:
        low = 0.0;
        high = std::numeric_limits<u16>::max();
        break;
    case kDataTypeI16:
        low = std::numeric_limits<i16>::min();
        high = std::numeric_limits<i16>::max();
        break;
    case kDataTypeU32:
        low = 0.0;
        high = std::numeric_limits<u32>::max();
        break;
    case kDataTypeI32:
        low = std::numeric_limits<i32>::min();
        high = std::numeric_limits<i32>::max();
        break;
    // For a floating type numeric_limits::min() is the smallest positive normal value, so the
    // lower limit is the negated maximum.
    case kDataTypeF32:
        whole = false;
        high = std::numeric_limits<f32>::max();
        low = -high;
        break;
    default:
        whole = false;
        high = std::numeric_limits<f64>::max();
        low = -high;
        break;
    }
}

std::string text(f64 value)
{
    std::ostringstream out;
    // Seventeen significant digits tell any two f64 values apart, so a value just past a limit is
    // not printed as the limit itself.
    out.precision(17);
    out << value;
    return out.str();
}

// The cases must match those of limitsOf: a type given limits there but missing here would be
// written as eight bytes of f64.
void storeRaw(u8* destination, u32 rawType, f64 value) noexcept
{
    switch (rawType) {
    case kDataTypeU8:
        store<u8>(destination, value);
        break;
    case kDataTypeI8:
        store<i8>(destination, value);
        break;
    case kDataTypeU16:
        store<u16>(destination, value);
        break;
    case kDataTypeI16:
        store<i16>(destination, value);
        break;
    case kDataTypeU32:
        store<u32>(destination, value);
        break;
    case kDataTypeI32:
        store<i32>(destination, value);
        break;
    case kDataTypeF32:
        store<f32>(destination, value);
        break;
    default:
        store<f64>(destination, value);
        break;
    }
}

} // namespace

bool tSampleTableEncoder::encode(const tCsvSampleReader& reader, const std::string& name,
                                 u32 rawType, bool raw, f64 range, std::vector<u8>& records,
                                 std::string& why, tStatus2& status)
{
    const u32 channels = reader.getChannelCount();
    const u64 samples = reader.getSampleCount();
    const std::vector<f64>& values = reader.getValues();
    f64 low = -range;
    f64 high = range;
    bool whole = false;
    if (raw)
        limitsOf(rawType, low, high, whole);
    for (u64 n = 0; n < samples; ++n) {
        for (u32 c = 0; c < channels; ++c) {
            const f64 value = values[n * channels + c];
            // NaN fails both comparisons and is refused too. For u8, 12.5 lies between 0 and 255
            // but truncates to 12, so it is refused as not whole.
            const bool fits =
                value >= low && value <= high && (!whole || std::trunc(value) == value);
            if (fits)
                continue;
            const std::string where = name + ": line " + std::to_string(reader.getLineOf(n)) +
                                      ": column '" + reader.getColumns()[c] + "': ";
            if (raw)
                why = where + text(value) + " is not a raw value of the raw type (" +
                      (whole ? "whole numbers " : "") + text(low) + " to " + text(high) + ")";
            else
                why = where + text(value) + " V is outside the range -" + text(range) + " to " +
                      text(range) + " V (--range)";
            return false;
        }
    }

    const u32 width = getDataTypeWidth(rawType);
    const u32 recordBytes = width * channels;
    records.assign(static_cast<std::size_t>(samples) * recordBytes, 0);
    if (raw) {
        // With three i16 channels a record is 6 bytes, so channel 1 of sample 2 lands at byte 2 *
        // 6 + 1 * 2 = 14.
        for (u64 n = 0; n < samples; ++n)
            for (u32 c = 0; c < channels; ++c)
                storeRaw(records.data() + n * recordBytes + std::size_t{c} * width, rawType,
                         values[n * channels + c]);
        return true;
    }
    const auto type = static_cast<tDataType>(rawType);
    tInterleavedOutputScalingStrategy strategy(
        type, channels, tChannelLine::fullScale(type, range).inverse(), status);
    // A failure here or in the loop below is told by status alone; why is not written.
    if (status.isFatal())
        return false;
    // The strategy only reads its source: each piece is scaled straight from the reader's values.
    for (u64 first = 0; first < samples && status.isNotFatal(); first += kScalingPiece) {
        // The last piece takes what is left: 70000 samples go as 65536 and then 4464.
        const u32 count = static_cast<u32>(std::min(kScalingPiece, samples - first));
        // The source is measured in values, samples times channels, while the destination below
        // advances in bytes.
        strategy.setSource(values.data() + first * channels, u64{count} * channels);
        strategy.scaleSamples(count, 0, count, {records.data() + first * recordBytes},
                              {recordBytes}, status);
    }
    // When a piece fails, records already has its full size but is only partly scaled, so its
    // content counts only when true is returned.
    return status.isNotFatal();
}
