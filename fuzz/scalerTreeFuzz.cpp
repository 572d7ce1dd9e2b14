// libFuzzer target of stored scaler trees: reads the input as a scaler handle; when a scaler is
// read whose leaves lie inside the target's raw buffers, scales with it in every format and both
// buffers' masks, and checks that what was read stores and reads back unchanged.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "frame/tLibraryFrame.h"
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

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using namespace nTARN100;

constexpr u32 kBuffers = 2;
constexpr u32 kRecordSize = 16;
constexpr u32 kFirstSample = 3;
constexpr u32 kSamples = 1100; // more than one chunk of the computing scalers
constexpr std::size_t kScaledBytesLimit = std::size_t{1} << 22;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

template <class T>
T* as(iScaler* scaler)
{
    return nBECK100::identityCast<T>(scaler);
}

template <typename T>
bool analogLeafFits(iScaler* scaler, bool& isLeaf)
{
    auto* leaf = as<tAnalogRawBufferScaler<T>>(scaler);
    if (leaf == nullptr)
        return true;
    isLeaf = true;
    return leaf->getBufferIndex() < kBuffers &&
           u64{leaf->getByteOffset()} + sizeof(T) <= kRecordSize;
}

template <class T>
bool childFits(iScaler* scaler, bool& known, bool (*fits)(iScaler*, u32, bool), u32 depth,
               bool masks)
{
    T* parent = as<T>(scaler);
    if (parent == nullptr)
        return true;
    known = true;
    tStatus2 status;
    return fits(parent->getChildScalerPtr(status), depth + 1, masks);
}

// The scale interface carries no buffer count, and analog leaves trust their place in the
// record, so the target scales only trees whose leaves lie inside its buffers. Digital leaves
// check the record themselves; their buffer index still has to exist. A missing child is fine:
// the computing scalers refuse it themselves. setMask cannot know the record size either, so for
// masks a digital leaf's line mask must lie inside the record as well.
bool fits(iScaler* scaler, u32 depth, bool masks)
{
    if (scaler == nullptr)
        return true;
    if (depth > 64)
        return false;
    bool known = false;
    bool ok = analogLeafFits<u8>(scaler, known) && analogLeafFits<i8>(scaler, known) &&
              analogLeafFits<u16>(scaler, known) && analogLeafFits<i16>(scaler, known) &&
              analogLeafFits<u32>(scaler, known) && analogLeafFits<i32>(scaler, known);
    if (auto* digital = as<tDigitalRawBufferScaler>(scaler)) {
        known = true;
        ok = ok && digital->getBufferIndex() < kBuffers &&
             (!masks || u64{digital->getByteOffset()} + digital->getLineMaskSize() <= kRecordSize);
    }
    ok = ok && childFits<tInputLinearScaler>(scaler, known, &fits, depth, masks) &&
         childFits<tOutputLinearScaler>(scaler, known, &fits, depth, masks) &&
         childFits<tInputPolynomialScaler>(scaler, known, &fits, depth, masks) &&
         childFits<tOutputPolynomialScaler>(scaler, known, &fits, depth, masks) &&
         childFits<tInputTableScaler>(scaler, known, &fits, depth, masks) &&
         childFits<tOutputTableScaler>(scaler, known, &fits, depth, masks) &&
         childFits<tOutputLimitVerifyingScaler>(scaler, known, &fits, depth, masks);
    tStatus2 status;
    if (auto* adding = as<tInputAddingScaler>(scaler)) {
        known = true;
        ok = ok && fits(adding->getLeftAddendScalerPtr(status), depth + 1, masks) &&
             fits(adding->getRightAddendScalerPtr(status), depth + 1, masks);
    }
    if (auto* subtracting = as<tInputSubtractingScaler>(scaler)) {
        known = true;
        ok = ok && fits(subtracting->getMinuendScalerPtr(status), depth + 1, masks) &&
             fits(subtracting->getSubtrahendScalerPtr(status), depth + 1, masks);
    }
    return ok && known;
}

std::vector<u8> storedForm(const tScaler& handle)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    handle.writeExternal(writer, code);
    check(code == 0);
    return writer.getBytes();
}

void scaleEveryFormat(iScaler* scaler)
{
    static const iScaler::tScaledDataFormat kFormats[] = {
        iScaler::kScaledF64, iScaler::kScaledPortU8, iScaler::kScaledPortsU32, iScaler::kScaledI16,
        iScaler::kScaledI32, iScaler::kScaledU32,    iScaler::kScaledLineBytes};
    const std::size_t rawBytes = std::size_t{kRecordSize} * (kFirstSample + kSamples);
    std::vector<u8> first(rawBytes, 0x5A);
    std::vector<u8> second(rawBytes, 0xA5);
    void* buffers[kBuffers] = {first.data(), second.data()};
    const u32 strides[kBuffers] = {kRecordSize, kRecordSize};
    for (const auto format : kFormats) {
        tStatus2 status;
        const u32 width = scaler->getScaledDataWidth(format, status);
        if (width == 0)
            continue;
        const u32 count = std::size_t{width} * kSamples <= kScaledBytesLimit ? kSamples : 1;
        // Values for the output direction: a ramp through zero with a few large ones.
        std::vector<u8> scaled(std::size_t{width} * count);
        for (std::size_t i = 0; i < scaled.size(); ++i)
            scaled[i] = static_cast<u8>(i % 3 == 0 ? 1 : i * 7);
        scaler->scale(scaled.data(), width, buffers, strides, kFirstSample, count, format, status);
    }
    if (!fits(scaler, 0, true))
        return;
    for (u32 buffer = 0; buffer < kBuffers; ++buffer) {
        std::vector<u8> mask(kRecordSize, 0);
        tStatus2 status;
        scaler->setMask(buffer, mask.data(), static_cast<u32>(mask.size()), status);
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
    if (fits(handle.getScalerPtr(), 0, false))
        scaleEveryFormat(handle.getScalerPtr());
    return 0;
}
