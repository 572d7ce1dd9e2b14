// Scaling through two children and combining their values.
#include "scaling/tPairScalerSupport.h"

#include "scaling/tScalerSupport.h"
#include "scaling/tScalingLoops.h"

namespace nTARN100 {

using nScalingLoops::load;
using nScalingLoops::store;

namespace {

// Combines the values of two child scalers into one result and handles their masks and storage as
// a pair. For f64 data, scale lets both children convert the same raw samples chunk by chunk, the
// first into the caller's memory and the second into a local array, and then this function adds or
// subtracts in place. The caller's values lie stride bytes apart while the other array is dense,
// hence the two ways of indexing. The pair's order matters throughout, as it decides the sign of a
// difference and the stored sequence.
void combineInPlace(u8* scaled, u32 stride, const f64* other, u32 count,
                    tPairScalerSupport::tCombination combination) noexcept
{
    if (combination == tPairScalerSupport::kAdd) {
        for (u32 k = 0; k < count; ++k) {
            u8* p = scaled + std::size_t{k} * stride;
            store<f64>(p, load<f64>(p) + other[k]);
        }
    } else {
        for (u32 k = 0; k < count; ++k) {
            u8* p = scaled + std::size_t{k} * stride;
            store<f64>(p, load<f64>(p) - other[k]);
        }
    }
}

} // namespace

void tPairScalerSupport::scale(iScaler* first, iScaler* second, tCombination combination,
                               void* scaledData, u32 scaledStride, void* rawBuffers[],
                               const u32 rawStrides[], u32 firstSample, u32 sampleCount,
                               iScaler::tScaledDataFormat format, tStatus2& status) noexcept
{
    // A call for zero samples ends before the child test, so it reports no missing child.
    if (status.isFatal() || sampleCount == 0)
        return;
    const bool both = format == iScaler::kScaledF64;
    if (first == nullptr || (both && second == nullptr)) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return;
    }
    if (!both) {
        first->scale(scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,
                     format, status);
        return;
    }
    f64 chunk[iScaler::kChunkSize];
    u8* scaled = static_cast<u8*>(scaledData);
    for (u32 done = 0; done < sampleCount;) {
        // For 2 * kChunkSize + 3 samples, n is kChunkSize twice and then 3, which keeps the stack
        // array at a fixed size.
        const u32 n =
            sampleCount - done < iScaler::kChunkSize ? sampleCount - done : iScaler::kChunkSize;
        u8* values = scaled + std::size_t{done} * scaledStride;
        first->scale(values, scaledStride, rawBuffers, rawStrides, firstSample + done, n,
                     iScaler::kScaledF64, status);
        // The second child needs memory of its own, because writing to the caller's would destroy
        // the first child's values. The same raw position, firstSample + done, keeps the samples
        // paired.
        second->scale(chunk, sizeof(f64), rawBuffers, rawStrides, firstSample + done, n,
                      iScaler::kScaledF64, status);
        // A child's error leaves the values of this chunk as they are.
        if (status.isFatal())
            return;
        combineInPlace(values, scaledStride, chunk, n, combination);
        done += n;
    }
}

u32 tPairScalerSupport::setMask(iScaler* first, iScaler* second, u32 bufferIndex, u8* recordMask,
                                u32 recordMaskSize, tStatus2& status) noexcept
{
    if (status.isFatal())
        return 0;
    if (first == nullptr || second == nullptr) {
        tScalerSupport::raiseMissingChild(status, __FILE__, __LINE__);
        return 0;
    }
    // Both calls are made before the results are joined; a short-circuiting || between them would
    // leave out the second child's mask bits whenever the first has data.
    const u32 firstHasData = first->setMask(bufferIndex, recordMask, recordMaskSize, status);
    const u32 secondHasData = second->setMask(bufferIndex, recordMask, recordMaskSize, status);
    return firstHasData | secondHasData;
}

void tPairScalerSupport::write(const iScaler* first, const iScaler* second,
                               ::nBECK100::iObjectWriter& writer, i32& status) noexcept
{
    tScalerSupport::writeChild(writer, first, status);
    tScalerSupport::writeChild(writer, second, status);
}

void tPairScalerSupport::read(iScaler*& first, iScaler*& second, ::nBECK100::iObjectReader& reader,
                              i32& status) noexcept
{
    if (status < 0)
        return;
    // The first child is read first, matching write. The second read is attempted even if the
    // first one failed.
    iScaler* readFirst = tScalerSupport::readChild(reader, tScalerSupport::kChildWithError, status);
    iScaler* readSecond =
        tScalerSupport::readChild(reader, tScalerSupport::kChildWithError, status);
    // The old children are ours; replacing them must not leak them.
    if (readFirst != first)
        tScalerSupport::deleteScaler(first);
    // Comparing the pointers avoids deleting an object that is about to be stored again.
    if (readSecond != second)
        tScalerSupport::deleteScaler(second);
    first = readFirst;
    second = readSecond;
}

} // namespace nTARN100
