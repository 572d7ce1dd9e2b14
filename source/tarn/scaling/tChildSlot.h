// The child slot of the computing scalers: setting it, its mask, replacing it when a stored
// child is read, and scaling through it in either direction. The per-class members that only
// reach the slot are defined by TARN_DEFINE_CHILD_SLOT, so the scalers over one child share one
// definition of them.
#pragma once

#include "beck/iObjectReader.h"
#include "moss/tStatus2.h"
#include "scaling/tScalerSupport.h"
#include "tarn/scaling/iScaler.h"

#include <cstddef>

namespace nTARN100 {

class tChildSlot
{
public:
    // Stores the pointer while the status holds no error; a child set before is not deleted.
    static void set(iScaler*& slot, iScaler* child, tStatus2& status) noexcept;
    // The child's mask; -89000 without a child.
    static u32 setMask(iScaler* child, u32 bufferIndex, u8* recordMask, u32 recordMaskSize,
                       tStatus2& status) noexcept;
    // Puts child into the slot; the old child is ours and is deleted unless it is the same one.
    static void replace(iScaler*& slot, iScaler* child) noexcept;
    // Reads the stored child and puts it into the slot, also when reading failed (the slot then
    // holds what was read, possibly null).
    static void read(iScaler*& slot, ::nBECK100::iObjectReader& reader,
                     tScalerSupport::tChildRead mode, i32& status) noexcept;
    // Whether a scale call is to go on: not after an error, not for no samples, and not without
    // a child (raising -89000).
    static bool mayScale(const iScaler* child, u32 sampleCount, tStatus2& status) noexcept;

    // Input: the child fills the caller's values; in kScaledF64 the kernel then works on them in
    // place. The kernel's prepare runs before the child, in kScaledF64 only; false stops the call.
    template <class tKernel>
    static void scaleInput(iScaler* child, const tKernel& kernel, void* scaledData,
                           u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
                           u32 firstSample, u32 sampleCount, iScaler::tScaledDataFormat format,
                           tStatus2& status) noexcept
    {
        if (!mayScale(child, sampleCount, status))
            return;
        const bool computes = format == iScaler::kScaledF64;
        if (computes && !kernel.prepare(status))
            return;
        child->scale(scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                     format, status);
        if (computes)
            kernel.inPlace(static_cast<u8*>(scaledData), scaledStride, sampleCount);
    }

    // Output: other formats than kScaledF64 go to the child unchanged. In kScaledF64 the kernel
    // turns chunks of iScaler::kChunkSize caller's values into a stack array that the child
    // stores; prepare runs once first, and either it or the kernel returning false stops the
    // call (chunks done before stay done).
    template <class tKernel>
    static void scaleOutput(iScaler* child, const tKernel& kernel, void* scaledData,
                            u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
                            u32 firstSample, u32 sampleCount, iScaler::tScaledDataFormat format,
                            tStatus2& status) noexcept
    {
        if (!mayScale(child, sampleCount, status))
            return;
        if (format != iScaler::kScaledF64) {
            child->scale(scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                         format, status);
            return;
        }
        if (!kernel.prepare(status))
            return;
        f64 chunk[iScaler::kChunkSize];
        const u8* source = static_cast<const u8*>(scaledData);
        for (u32 done = 0; done < sampleCount;) {
            const u32 n =
                sampleCount - done < iScaler::kChunkSize ? sampleCount - done : iScaler::kChunkSize;
            if (!kernel.into(chunk, source + std::size_t{done} * scaledStride, scaledStride, n,
                             status))
                return;
            child->scale(chunk, sizeof(f64), rawBuffers, rawStrides, firstSample + done, n,
                         iScaler::kScaledF64, status);
            done += n;
        }
    }
};

// Defines the destructor (deleting the child), setChildScalerPtr, getChildScalerPtr and setMask
// of tClass, whose child lies in its member _child.
#define TARN_DEFINE_CHILD_SLOT(tClass)                                                             \
    tClass::~tClass()                                                                              \
    {                                                                                              \
        tScalerSupport::deleteScaler(_child);                                                      \
    }                                                                                              \
    void tClass::setChildScalerPtr(iScaler* child, tStatus2& status) noexcept                      \
    {                                                                                              \
        tChildSlot::set(_child, child, status);                                                    \
    }                                                                                              \
    iScaler* tClass::getChildScalerPtr(tStatus2& /*status*/) const noexcept                        \
    {                                                                                              \
        return _child;                                                                             \
    }                                                                                              \
    u32 tClass::setMask(u32 bufferIndex, u8* recordMask, u32 recordMaskSize,                       \
                        tStatus2& status) noexcept                                                 \
    {                                                                                              \
        return tChildSlot::setMask(_child, bufferIndex, recordMask, recordMaskSize, status);       \
    }

// Defines scale of tClass through its child in the direction given (scaleInput or scaleOutput),
// with the kernel expression given.
#define TARN_DEFINE_CHILD_SCALE(tClass, direction, kernel)                                         \
    void tClass::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],                     \
                       const u32 rawStrides[], u32 firstSample, u32 sampleCount,                   \
                       tScaledDataFormat format, tStatus2& status) noexcept                        \
    {                                                                                              \
        tChildSlot::direction(_child, kernel, scaledData, scaledStride, rawBuffers, rawStrides,    \
                              firstSample, sampleCount, format, status);                           \
    }

} // namespace nTARN100
