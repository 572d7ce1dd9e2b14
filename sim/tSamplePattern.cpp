// Producing and checking the records of the simulated devices.
#include "sim/tSamplePattern.h"

#include "tarn/streams/tDataType.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>

namespace nTARNSIM100 {

namespace {

using namespace nTARN100;

// A 64-bit mix of seed, sample and channel (splitmix64's finaliser).
u64 mix(u64 value) noexcept
{
    // The added constant keeps an input of 0 from staying 0 through the shifts and
    // multiplications.
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

template <typename T>
T fromUnit(f64 unit) noexcept
{
    // unit lies in [-1, 1]; integers map it onto their range, unsigned ones around the middle.
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(unit);
    } else if constexpr (std::is_signed_v<T>) {
        // The range is symmetric: for i8, 1 gives 127 and -1 gives -127, so -128 does not occur;
        // 0.5 gives 63.5, rounded away from zero to 64.
        return static_cast<T>(std::lround(unit * std::numeric_limits<T>::max()));
    } else {
        // For u8 half is 127.5, so -1 gives 0, 0 gives 128 and 1 gives 255. llround matters where
        // long has 32 bits, which cannot hold the upper half of u32.
        const f64 half = static_cast<f64>(std::numeric_limits<T>::max()) / 2.0;
        return static_cast<T>(std::llround(half + unit * half));
    }
}

// Integers keep the low bits of the count; floats its nearest value.
template <typename T>
T counterAs(u64 value) noexcept
{
    return static_cast<T>(value);
}

template <typename T>
u64 bitsOf(T value) noexcept
{
    // Starts at zero because memcpy fills only sizeof(T) bytes; with the rest indeterminate, equal
    // values could compare unequal.
    u64 bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    return bits;
}

// The result is an index into records, not a sample number. Example for u8, two channels and
// firstSample 254: record 0 must hold 254 and 255, record 1 must hold 255 and 0.
template <typename T>
u64 findMismatch(const u8* records, u64 firstSample, u64 count, u32 channels) noexcept
{
    for (u64 k = 0; k < count; ++k) {
        for (u32 c = 0; c < channels; ++c) {
            T value;
            std::memcpy(&value, records + (k * channels + c) * sizeof(T), sizeof(T));
            if (bitsOf(value) != bitsOf(counterAs<T>(firstSample + k + c)))
                return k;
        }
    }
    return count;
}

} // namespace

const char* tSamplePattern::findInvalidField(u32 rawType, u32 channelCount, u32 pattern) noexcept
{
    const u32 width = getDataTypeWidth(rawType);
    if (width == 0)
        return "rawType";
    // The product is taken in 64 bits so that it cannot wrap before the check, as configure stores
    // it in a u32. With a width of 8, 536870911 channels pass and 536870912, exactly 2^32 bytes,
    // are refused.
    if (channelCount == 0 || u64{width} * channelCount > 0xFFFFFFFFull)
        return "channelCount";
    if (pattern > kPatternNoise)
        return "pattern";
    return nullptr;
}

bool tSamplePattern::configure(u32 rawType, u32 channelCount, u32 pattern, f64 amplitude,
                               f64 frequency, f64 sampleRate, u32 seed) noexcept
{
    // Zero marks the pattern unusable, and fill then writes nothing. Clearing it first means that
    // a refused call also disables an earlier configuration.
    _sampleBytes = 0;
    if (findInvalidField(rawType, channelCount, pattern) != nullptr)
        return false;
    const u32 width = getDataTypeWidth(rawType);
    _rawType = rawType;
    _channelCount = channelCount;
    _pattern = pattern;
    // A non-finite amplitude or frequency, or a rate that is not above zero, is not refused: the
    // derived value becomes 0.
    _amplitude = std::isfinite(amplitude) ? amplitude : 0.0;
    _cyclesPerSample = sampleRate > 0.0 && std::isfinite(frequency) ? frequency / sampleRate : 0.0;
    _seed = seed;
    _sampleBytes = width * channelCount;
    return true;
}

// The counter pattern does not come here, since _fill handles it in integers. The result is a
// fraction of full scale, which fromUnit turns into the raw type.
f64 tSamplePattern::_value(u64 sampleNumber, u32 channel) const noexcept
{
    switch (_pattern) {
    case kPatternSine: {
        // Keeping only the fraction of a cycle gives sin a small argument even late in a long run.
        // At 0.25 cycles per sample, sample 5 lies at 1.25 cycles, so phase is 0.25, the sine's
        // peak on channel 0.
        const f64 phase = std::fmod(static_cast<f64>(sampleNumber) * _cyclesPerSample, 1.0);
        return _amplitude *
               std::sin(2.0 * std::numbers::pi * phase + channel * std::numbers::pi / 8);
    }
    case kPatternSquare: {
        const f64 phase = std::fmod(static_cast<f64>(sampleNumber) * _cyclesPerSample, 1.0);
        return phase < 0.5 ? _amplitude : -_amplitude;
    }
    case kPatternNoise: {
        // Seed and channel are mixed before the sample number comes in; otherwise seed 1 at sample
        // 0 would give the same value as seed 0 at sample 1.
        const u64 bits = mix(mix(_seed ^ (u64{channel} << 48)) ^ sampleNumber);
        // The top 53 bits fit an f64 exactly, so unit lies in [0, 1) and 2 * unit - 1 in [-1, 1).
        const f64 unit = static_cast<f64>(bits >> 11) / static_cast<f64>(1ull << 53);
        return _amplitude * (2.0 * unit - 1.0);
    }
    default:
        return 0.0;
    }
}

template <typename T>
void tSamplePattern::_fill(T* destination, u64 firstSample, u64 count) const noexcept
{
    const u32 channels = _channelCount;
    if (_pattern == kPatternCounter) {
        for (u64 k = 0; k < count; ++k) {
            const u64 n = firstSample + k;
            T* record = destination + k * channels;
            for (u32 c = 0; c < channels; ++c)
                record[c] = counterAs<T>(n + c);
        }
        return;
    }
    for (u64 k = 0; k < count; ++k) {
        T* record = destination + k * channels;
        for (u32 c = 0; c < channels; ++c)
            record[c] = fromUnit<T>(_value(firstSample + k, c));
    }
}

void tSamplePattern::fill(u8* destination, u64 firstSample, u64 count) const noexcept
{
    if (_sampleBytes == 0 || destination == nullptr)
        return;
    // The buffer need not be aligned for the raw type; records are built in an aligned piece
    // and copied when it is not.
    const auto fillAs = [&](auto tag) {
        using T = decltype(tag);
        if (reinterpret_cast<std::uintptr_t>(destination) % alignof(T) == 0) {
            _fill(reinterpret_cast<T*>(destination), firstSample, count);
            return;
        }
        T piece[256];
        const u64 perPiece = 256 / _channelCount > 0 ? 256 / _channelCount : 0;
        for (u64 done = 0; done < count && perPiece > 0;) {
            const u64 n = count - done < perPiece ? count - done : perPiece;
            // Each piece starts at the sample number where the last one ended, so the cuts do not
            // show in the data. With 2 channels, 300 records go as 128, 128 and 44.
            _fill(piece, firstSample + done, n);
            std::memcpy(destination + done * _sampleBytes, piece, n * _sampleBytes);
            done += n;
        }
    };
    switch (_rawType) {
    case kDataTypeU8:
        fillAs(u8{});
        break;
    case kDataTypeI8:
        fillAs(i8{});
        break;
    case kDataTypeU16:
        fillAs(u16{});
        break;
    case kDataTypeI16:
        fillAs(i16{});
        break;
    case kDataTypeU32:
        fillAs(u32{});
        break;
    case kDataTypeI32:
        fillAs(i32{});
        break;
    case kDataTypeF32:
        fillAs(f32{});
        break;
    case kDataTypeF64:
        fillAs(f64{});
        break;
    default:
        break;
    }
}

// Narrow negative values are not sign-extended: i8 at count 255 is -1 and comes back as 0xFF on a
// little-endian machine. An unlisted raw type gives 0, which is also the result for count 0.
u64 tSamplePattern::counterValue(u32 rawType, u64 sampleNumber, u32 channel) noexcept
{
    const u64 n = sampleNumber + channel;
    switch (rawType) {
    case kDataTypeU8:
        return bitsOf(counterAs<u8>(n));
    case kDataTypeI8:
        return bitsOf(counterAs<i8>(n));
    case kDataTypeU16:
        return bitsOf(counterAs<u16>(n));
    case kDataTypeI16:
        return bitsOf(counterAs<i16>(n));
    case kDataTypeU32:
        return bitsOf(counterAs<u32>(n));
    case kDataTypeI32:
        return bitsOf(counterAs<i32>(n));
    case kDataTypeF32:
        return bitsOf(counterAs<f32>(n));
    case kDataTypeF64:
        return bitsOf(counterAs<f64>(n));
    default:
        return 0;
    }
}

u64 tSamplePattern::findCounterMismatch(const u8* records, u64 firstSample, u64 count, u32 rawType,
                                        u32 channelCount) noexcept
{
    switch (rawType) {
    case kDataTypeU8:
        return findMismatch<u8>(records, firstSample, count, channelCount);
    case kDataTypeI8:
        return findMismatch<i8>(records, firstSample, count, channelCount);
    case kDataTypeU16:
        return findMismatch<u16>(records, firstSample, count, channelCount);
    case kDataTypeI16:
        return findMismatch<i16>(records, firstSample, count, channelCount);
    case kDataTypeU32:
        return findMismatch<u32>(records, firstSample, count, channelCount);
    case kDataTypeI32:
        return findMismatch<i32>(records, firstSample, count, channelCount);
    case kDataTypeF32:
        return findMismatch<f32>(records, firstSample, count, channelCount);
    case kDataTypeF64:
        return findMismatch<f64>(records, firstSample, count, channelCount);
    default:
        return 0;
    }
}

} // namespace nTARNSIM100
