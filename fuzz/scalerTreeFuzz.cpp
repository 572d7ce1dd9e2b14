// libFuzzer target of stored scaler trees: reads the input as a scaler handle and checks that
// what was read stores and reads back unchanged. Every tree read is installed in a scaling
// strategy that knows its buffers' record sizes; a tree the strategy takes is scaled in every
// format, at two record strides, into raw buffers and a scaled array fenced by guard bytes that
// must stay unchanged, and its masks are built through the strategy into fenced masks.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "registry/tLibraryFrame.h"
#include "tarn/scaling/tAnalogRawBufferScaler.h"
#include "tarn/scaling/tDigitalRawBufferScaler.h"
#include "tarn/scaling/tInputAddingScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tInputPolynomialScaler.h"
#include "tarn/scaling/tInputSubtractingScaler.h"
#include "tarn/scaling/tInputTableScaler.h"
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"
#include "tarn/scaling/tOutputLinearScaler.h"
#include "tarn/scaling/tOutputPolynomialScaler.h"
#include "tarn/scaling/tOutputTableScaler.h"
#include "tarn/scaling/tScaler.h"
#include "tarn/scaling/tScalingStrategy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace nTARN100;

constexpr u32 kBuffers = 2;
constexpr u32 kRecordSize = 64;   // what the strategy is told
constexpr u32 kNarrowStride = 16; // a stride some leaves do not fit; scale must refuse them
constexpr u32 kFirstSample = 3;
constexpr u32 kSamples = 1100; // more than one chunk of the computing scalers
constexpr std::size_t kScaledBytesLimit = std::size_t{1} << 22;
constexpr std::size_t kGuard = 64;
constexpr u8 kGuardByte = 0xC3;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// bytes usable bytes with kGuard guard bytes before and after.
class tFenced
{
public:
    tFenced(std::size_t bytes, u8 fill) : _bytes(bytes + 2 * kGuard, kGuardByte)
    {
        for (std::size_t i = 0; i < bytes; ++i)
            _bytes[kGuard + i] = fill;
    }
    u8* data() noexcept { return _bytes.data() + kGuard; }
    void checkGuards() const
    {
        const std::size_t end = _bytes.size() - kGuard;
        for (std::size_t i = 0; i < kGuard; ++i)
            check(_bytes[i] == kGuardByte && _bytes[end + i] == kGuardByte);
    }

private:
    std::vector<u8> _bytes;
};

// Tells the base the record sizes of its two buffers; scaleSamples scales the one channel's
// scaler into the array given to it.
class tFuzzStrategy : public tScalingStrategy
{
public:
    explicit tFuzzStrategy(iScaler::tScaledDataFormat format) : tScalingStrategy(format)
    {
        _rawRecordSizes = &_recordSizes;
    }
    iScaler* channelScaler() const noexcept
    {
        return scalerVtr != nullptr && !scalerVtr->empty() ? (*scalerVtr)[0].getScalerPtr()
                                                           : nullptr;
    }
    void scaleSamples(u32 /*requestedCount*/, u32 /*alreadyTransferred*/, u32 sampleCount,
                      const std::vector<void*>& rawBuffers, const std::vector<u32>& rawStrides,
                      tStatus2& status) override
    {
        iScaler* scaler = channelScaler();
        if (scaler == nullptr)
            return;
        tStatus2 ignored;
        const u32 width = scaler->getScaledDataWidth(scaledDataFormat, ignored);
        scaler->scale(scaled, width, const_cast<void**>(rawBuffers.data()), rawStrides.data(), 0,
                      sampleCount, scaledDataFormat, status);
    }
    u8* scaled = nullptr;

private:
    const std::vector<u32> _recordSizes = std::vector<u32>(kBuffers, kRecordSize);
};

std::vector<u8> storedForm(const tScaler& handle)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    handle.writeExternal(writer, code);
    check(code == 0);
    return writer.getBytes();
}

void scaleThroughStrategy(const tScaler& handle)
{
    static const iScaler::tScaledDataFormat kFormats[] = {
        iScaler::kScaledF64, iScaler::kScaledPortU8, iScaler::kScaledPortsU32, iScaler::kScaledI16,
        iScaler::kScaledI32, iScaler::kScaledU32,    iScaler::kScaledLineBytes};
    const std::vector<tScaler> list{handle};
    const std::vector<u32> channels{0};
    for (const auto format : kFormats) {
        tFuzzStrategy strategy(format);
        tStatus2 installed;
        strategy.setChannelIDVtr(channels, installed);
        strategy.setScalerVtr(list, installed);
        iScaler* scaler = strategy.channelScaler();
        // A refused tree is not taken, and nothing is scaled with it.
        if (installed.isFatal()) {
            check(scaler == nullptr);
            return;
        }
        check(scaler == handle.getScalerPtr());
        tStatus2 ignored;
        const u32 width = scaler->getScaledDataWidth(format, ignored);
        const u32 count = std::size_t{width} * kSamples <= kScaledBytesLimit ? kSamples : 1;
        for (const u32 stride : {kNarrowStride, kRecordSize}) {
            const std::size_t rawBytes = std::size_t{stride} * (kFirstSample + count);
            tFenced first(rawBytes, 0x5A);
            tFenced second(rawBytes, 0xA5);
            // Values for the output direction: a ramp through zero with a few large ones.
            tFenced scaled(std::size_t{width} * count, 0);
            for (std::size_t i = 0; i < std::size_t{width} * count; ++i)
                scaled.data()[i] = static_cast<u8>(i % 3 == 0 ? 1 : i * 7);
            const std::vector<void*> buffers{first.data() + std::size_t{stride} * kFirstSample,
                                             second.data() + std::size_t{stride} * kFirstSample};
            const std::vector<u32> strides(kBuffers, stride);
            strategy.scaled = scaled.data();
            tStatus2 status;
            strategy.scaleSamples(count, 0, count, buffers, strides, status);
            first.checkGuards();
            second.checkGuards();
            scaled.checkGuards();
        }
    }
    tFuzzStrategy masks(iScaler::kScaledF64);
    tStatus2 installed;
    masks.setScalerVtr(list, installed);
    for (u32 buffer = 0; buffer < kBuffers; ++buffer) {
        for (const u32 size : {kNarrowStride, kRecordSize}) {
            tFenced mask(size, 0);
            tStatus2 status;
            masks.setMask(buffer, mask.data(), size, status);
            mask.checkGuards();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The classes must be registered for stored objects to be created by name.
    static const bool loaded = tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) == 1;
    check(loaded);
    nBECK100::tMemoryObjectReader reader(data, size);
    i32 code = 0;
    tScaler handle;
    handle.readExternal(reader, code);
    if (code < 0) {
        check(handle.isEmpty());
        return 0;
    }
    if (handle.isEmpty())
        return 0;
    const std::vector<u8> stored = storedForm(handle);
    nBECK100::tMemoryObjectReader rereader(stored.data(), stored.size());
    i32 againCode = 0;
    tScaler again;
    again.readExternal(rereader, againCode);
    check(againCode == 0 && !again.isEmpty());
    check(storedForm(again) == stored);
    scaleThroughStrategy(handle);
    return 0;
}
