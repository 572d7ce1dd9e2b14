// What the analog leaf scalers of both directions share: one scale call's checks and dispatch,
// the stored channel, and the members of the format-changing classes, defined once for both
// directions by the macros below.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/scaling/tAnalogRawBufferScaler.h"

#include <vector>

namespace nTARN100 {

// Holds no state: a leaf's scale, defined by one of the macros below, calls scalePlain, scaleLine
// or scalePolynomial, which wraps the matching sample kernel in a lambda and hands it to the
// common scale. That one makes the checks, finds the data and picks the F64 kernel or the integer
// conversion. Loading takes a similar path, from the leaf's readExternal into read. Both work
// directly on the leaf's channel members, so the leaf's base must give this class access to them.
class tAnalogLeafSupport
{
public:
    // Used only as a template argument, so each direction is a separate instantiation. The macros
    // paste their way argument after the class name, which means they must be given one of these
    // enumerator names exactly.
    enum tDirection {
        kInput,  // raw samples to scaled values
        kOutput, // scaled values to raw samples
    };

    // One scale call of a leaf: nothing after an error, for no samples or for a format that
    // analog scalers do not handle. Then, once per call, the channel's sample must fit in the
    // record stride given for its buffer, else -50001 and nothing is touched. kScaledF64 goes to
    // toF64 (raw, raw stride, scaled, scaled stride, count), the integer formats to the leaf's
    // conversion of its direction.
    template <tDirection tWay, typename T, class tF64>
    static void scale(tAnalogRawBufferScaler<T>& leaf, const tF64& f64Kernel, void* scaledData,
                      u32 scaledStride, void* rawBuffers[], const u32 rawStrides[], u32 firstSample,
                      u32 sampleCount, iScaler::tScaledDataFormat format, tStatus2& status) noexcept
    {
        // These exits come before any array is indexed, so a call with no samples never reads
        // rawStrides. An unhandled format returns with the status unchanged, so the caller gets no
        // error from here.
        if (status.isFatal() || sampleCount == 0 || tAnalogScaler::analogWidth(format) == 0)
            return;
        // The leaf's buffer index selects the entry, so the caller's arrays must reach at least
        // that far: a leaf on buffer 2 needs three strides.
        const u32 rawStride = rawStrides[leaf._bufferIndex];
        // One test covers the whole run because every record of the buffer has the same stride. An
        // i16 at byte offset 6, for example, ends at byte 8 and so needs a stride of at least 8.
        // It must precede the conversion, which would otherwise step into the neighbouring record
        // or past the buffer's end.
        if (!leaf._fitsRecordOf(rawStride, sizeof(T), kStatusInvalidParameter, status))
            return;
        // firstSample moves only the raw side. The scaled data begins at scaledData itself, so
        // with firstSample 10 and sampleCount 5 the scaled values fill or come from elements 0 to
        // 4 of the caller's array.
        u8* raw = leaf._rawPointer(rawBuffers, rawStrides, firstSample);
        u8* scaled = static_cast<u8*>(scaledData);
        // The F64 kernel receives neither status nor shift, so it cannot report an error, while
        // the integer conversions work on the leaf's shift and take the format to know the width.
        // Mind the argument order: the kernel takes raw before scaled, the conversions take scaled
        // before raw. Both are byte pointers here, so a swap would still compile.
        if (format == iScaler::kScaledF64)
            f64Kernel(raw, rawStride, scaled, scaledStride, sampleCount);
        else if constexpr (tWay == kInput)
            leaf.convertRawToInteger(scaled, raw, scaledStride, rawStride, sampleCount, format,
                                     status);
        else
            leaf.convertIntegerToRaw(scaled, raw, scaledStride, rawStride, sampleCount, format,
                                     status);
    }

    // For leaves whose F64 conversion needs nothing beyond the sample itself, so the kernel
    // captures nothing.
    template <tDirection tWay, typename T>
    static void scalePlain(tAnalogRawBufferScaler<T>& leaf, void* scaledData, u32 scaledStride,
                           void* rawBuffers[], const u32 rawStrides[], u32 firstSample,
                           u32 sampleCount, iScaler::tScaledDataFormat format,
                           tStatus2& status) noexcept
    {
        // Gives both directions the one signature that scale calls, with raw always first. The
        // sample kernels themselves take their source first and their destination second, so the
        // output branch passes the scaled pointer and stride ahead of the raw ones.
        auto kernel = [](u8* raw, u32 rawStride, u8* scaled, u32 stride, u32 count) {
            // Decided at compile time, so the direction costs no test at run time.
            if constexpr (tWay == kInput)
                tRawSampleKernels<T>::toF64(raw, rawStride, scaled, stride, count);
            else
                tRawSampleKernels<T>::fromF64(scaled, stride, raw, rawStride, count);
        };
        // Only the direction is named. T and the kernel's type are deduced from the arguments, so
        // the lambda is called directly and not through a function pointer.
        scale<tWay>(leaf, kernel, scaledData, scaledStride, rawBuffers, rawStrides, firstSample,
                    sampleCount, format, status);
    }

    // The line applies to kScaledF64 alone. For an integer format the kernel is never called, and
    // m and b have no effect: those samples go through the leaf's shift only.
    template <tDirection tWay, typename T>
    static void scaleLine(tAnalogRawBufferScaler<T>& leaf, f64 m, f64 b, void* scaledData,
                          u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
                          u32 firstSample, u32 sampleCount, iScaler::tScaledDataFormat format,
                          tStatus2& status) noexcept
    {
        // m and b are captured by value, so the whole run uses one line even if the leaf's members
        // were to change meanwhile.
        auto kernel = [m, b](u8* raw, u32 rawStride, u8* scaled, u32 stride, u32 count) {
            if constexpr (tWay == kInput)
                tRawSampleKernels<T>::toF64Linear(raw, rawStride, scaled, stride, count, m, b);
            else
                tRawSampleKernels<T>::fromF64Linear(scaled, stride, raw, rawStride, count, m, b);
        };
        // The kernel lives on this stack frame, which is enough because scale calls it before
        // returning and does not keep it.
        scale<tWay>(leaf, kernel, scaledData, scaledStride, rawBuffers, rawStrides, firstSample,
                    sampleCount, format, status);
    }

    // The coefficients are borrowed from the leaf for the length of the call. The vector must not
    // be resized or replaced until it returns, since the kernel reads its storage directly. As
    // with the line, the integer formats ignore them.
    template <tDirection tWay, typename T>
    static void scalePolynomial(tAnalogRawBufferScaler<T>& leaf,
                                const std::vector<f64>& coefficients, void* scaledData,
                                u32 scaledStride, void* rawBuffers[], const u32 rawStrides[],
                                u32 firstSample, u32 sampleCount, iScaler::tScaledDataFormat format,
                                tStatus2& status) noexcept
    {
        // For an empty vector this pointer may be null and must not be read; the count of 0 passed
        // with it tells the kernel so.
        const f64* c = coefficients.data();
        // Narrowed to the u32 count that the kernels take. Three coefficients give n = 3, and c[0]
        // to c[2] are the readable ones, in the order in which they are stored.
        const auto n = static_cast<u32>(coefficients.size());
        // Captures the pointer and the count, not the vector. Copying the vector would allocate in
        // each scale call, and a failed allocation would end the program because this function is
        // noexcept.
        auto kernel = [c, n](u8* raw, u32 rawStride, u8* scaled, u32 stride, u32 count) {
            if constexpr (tWay == kInput)
                tRawSampleKernels<T>::toF64Polynomial(raw, rawStride, scaled, stride, count, c, n);
            else
                tRawSampleKernels<T>::fromF64Polynomial(scaled, stride, raw, rawStride, count, c,
                                                        n);
        };
        // Nothing has been read through c so far. The status, count, format and stride checks
        // inside scale still come first.
        scale<tWay>(leaf, kernel, scaledData, scaledStride, rawBuffers, rawStrides, firstSample,
                    sampleCount, format, status);
    }

    // Reads U32 bufferIndex, U32 byteOffset, U32 shift, then readRest(); nothing changes unless
    // all of it was read, else the channel is taken and takeRest() runs.
    template <typename T, class tReadRest, class tTakeRest>
    static void read(tAnalogRawBufferScaler<T>& leaf, ::nBECK100::iObjectReader& reader,
                     i32& status, const tReadRest& readRest, const tTakeRest& takeRest) noexcept
    {
        // After an earlier error the reader is not touched, and neither callback runs.
        if (status < 0)
            return;
        // The order of these reads is the stored format and must match what the leaf's
        // writeExternal writes. The values stay in locals, because any of them may be meaningless
        // until the status is tested below.
        const u32 bufferIndex = reader.readU32(status);
        const u32 byteOffset = reader.readU32(status);
        const u32 shift = reader.readU32(status);
        // Runs even if one of the reads above has failed, so it must write only to the caller's
        // locals and report through the same status. The line and polynomial macros both do so.
        readRest();
        // The one test for all the reads, and the last point at which the load can fail. Returning
        // here leaves the leaf with its old channel and its old coefficients together, never a mix
        // of old and new.
        if (status < 0)
            return;
        // The stored values are taken as they are, without a range check. Whether the offset fits
        // is tested at each scale call, when the record stride is known.
        leaf._bufferIndex = bufferIndex;
        leaf._byteOffset = byteOffset;
        leaf._shift = shift;
        // Gets no status and so has no way to report a failure. It must be work that cannot fail,
        // such as assigning two numbers or swapping two vectors.
        takeRest();
    }
};

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments name classes, templates or types,
// which cannot be parenthesised.
// Defines scale of the format-changing leaf template tClass in direction way (kInput or kOutput).
#define TARN_DEFINE_LEAF_PLAIN_MEMBERS(tClass, way)                                                \
    template <typename T>                                                                          \
    void tClass<T>::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],                  \
                          const u32 rawStrides[], u32 firstSample, u32 sampleCount,                \
                          tScaledDataFormat format, tStatus2& status) noexcept                     \
    {                                                                                              \
        tAnalogLeafSupport::scalePlain<tAnalogLeafSupport::way>(                                   \
            *this, scaledData, scaledStride, rawBuffers, rawStrides, firstSample, sampleCount,     \
            format, status);                                                                       \
    }

// Defines scale and the stored form (the channel, then F64 M, F64 B) of the leaf template tClass
// with its line in _m and _b, in direction way.
#define TARN_DEFINE_LEAF_LINE_MEMBERS(tClass, way)                                                 \
    template <typename T>                                                                          \
    void tClass<T>::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],                  \
                          const u32 rawStrides[], u32 firstSample, u32 sampleCount,                \
                          tScaledDataFormat format, tStatus2& status) noexcept                     \
    {                                                                                              \
        tAnalogLeafSupport::scaleLine<tAnalogLeafSupport::way>(                                    \
            *this, _m, _b, scaledData, scaledStride, rawBuffers, rawStrides, firstSample,          \
            sampleCount, format, status);                                                          \
    }                                                                                              \
    template <typename T>                                                                          \
    void tClass<T>::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const            \
    {                                                                                              \
        tAnalogRawBufferScaler<T>::writeExternal(writer, status);                                  \
        writer.writeF64(_m, status);                                                               \
        writer.writeF64(_b, status);                                                               \
    }                                                                                              \
    template <typename T>                                                                          \
    void tClass<T>::readExternal(::nBECK100::iObjectReader& reader, i32& status)                   \
    {                                                                                              \
        f64 m = 0.0;                                                                               \
        f64 b = 0.0;                                                                               \
        tAnalogLeafSupport::read(                                                                  \
            *this, reader, status,                                                                 \
            [&] {                                                                                  \
                m = reader.readF64(status);                                                        \
                b = reader.readF64(status);                                                        \
            },                                                                                     \
            [&] {                                                                                  \
                _m = m;                                                                            \
                _b = b;                                                                            \
            });                                                                                    \
    }

// Defines scale and the stored form (the channel, then U32 n, n × F64) of the leaf template
// tClass with its coefficients in _coefficients, in direction way.
#define TARN_DEFINE_LEAF_POLYNOMIAL_MEMBERS(tClass, way)                                           \
    template <typename T>                                                                          \
    void tClass<T>::scale(void* scaledData, u32 scaledStride, void* rawBuffers[],                  \
                          const u32 rawStrides[], u32 firstSample, u32 sampleCount,                \
                          tScaledDataFormat format, tStatus2& status) noexcept                     \
    {                                                                                              \
        tAnalogLeafSupport::scalePolynomial<tAnalogLeafSupport::way>(                              \
            *this, _coefficients, scaledData, scaledStride, rawBuffers, rawStrides, firstSample,   \
            sampleCount, format, status);                                                          \
    }                                                                                              \
    template <typename T>                                                                          \
    void tClass<T>::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const            \
    {                                                                                              \
        tAnalogRawBufferScaler<T>::writeExternal(writer, status);                                  \
        tScalerSupport::writeCoefficients(writer, _coefficients, status);                          \
    }                                                                                              \
    template <typename T>                                                                          \
    void tClass<T>::readExternal(::nBECK100::iObjectReader& reader, i32& status)                   \
    {                                                                                              \
        std::vector<f64> coefficients;                                                             \
        tAnalogLeafSupport::read(                                                                  \
            *this, reader, status,                                                                 \
            [&] { tScalerSupport::readCoefficients(reader, coefficients, status); },               \
            [&] { _coefficients.swap(coefficients); });                                            \
    }

// The class data, destructor and instances for the six raw types of the leaf template tClass.
#define TARN_DEFINE_LEAF_CLASS(tClass)                                                             \
    template <typename T>                                                                          \
    const u32 tClass<T>::___classID = 0;                                                           \
    template <typename T>                                                                          \
    ::nBECK100::tClassImplementation tClass<T>::___myClassImplementation;                          \
    template <typename T>                                                                          \
    tClass<T>::~tClass() = default;

// Use it after the class's member definitions in the same source, because an explicit
// instantiation emits only the members already defined at that point. Sources that see just the
// declarations link against these six instances, so a further raw type has to be added here.
#define TARN_INSTANTIATE_LEAF_CLASS(tClass)                                                        \
    template class tClass<u8>;                                                                     \
    template class tClass<i8>;                                                                     \
    template class tClass<u16>;                                                                    \
    template class tClass<i16>;                                                                    \
    template class tClass<u32>;                                                                    \
    template class tClass<i32>;
// NOLINTEND(bugprone-macro-parentheses)

} // namespace nTARN100
