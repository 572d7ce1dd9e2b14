// The per-sample work of the leaf scalers, one loop per stride class, compiled for each
// processor level by function multi-versioning.
#include "scaling/tRawSampleKernels.h"

#include "scaling/tScalingLoops.h"
#include "scaling/tScalingVectorLoops.h"
#include "tarn/scaling/iScaler.h"

#include <type_traits>

namespace nTARN100 {

using namespace nScalingLoops;

namespace {

// Output stores only the low bits, so signed and unsigned types of one width are the same.
template <typename T>
using tStoreType = std::make_unsigned_t<T>;

// The raw value extended to 32 bits, as signed or unsigned bits.
template <typename T>
TARN_SCALING_INLINE u32 extendedBits(const u8* p) noexcept
{
    // The signedness of T decides the upper bits. The byte 0xFF becomes 0xFFFFFFFF for i8 and
    // 0x000000FF for u8, and the right shifts in toInteger depend on that difference.
    if constexpr (std::is_signed_v<T>)
        return static_cast<u32>(static_cast<i32>(load<T>(p)));
    else
        return static_cast<u32>(load<T>(p));
}

} // namespace

// The multi-versioned functions have internal linkage and are defined before their first use;
// the exported names forward to them (callers in other sources then need no knowledge of the
// versions).
namespace {

// Overwrites each double with its image, so a second call applies the line again to the already
// scaled values. Between strided values the bytes are left alone.
TARN_SCALING_CLONES void linearInPlaceKernel(u8* scaled, u32 stride, u32 count, f64 m,
                                             f64 b) noexcept
{
    // Both branches do the same arithmetic. The packed case is split off so that the step is a
    // compile-time constant, which lets the compiler use whole-vector loads and stores; a run-time
    // stride hides that from it.
    if (stride == sizeof(f64)) {
        for (u32 k = 0; k < count; ++k) {
            // The index is widened before the multiplication. In 32 bits, sample 600,000,000 times
            // 8 bytes would wrap past 4,294,967,295 and address the wrong value.
            u8* p = scaled + std::size_t{k} * sizeof(f64);
            store<f64>(p, load<f64>(p) * m + b);
        }
    } else {
        for (u32 k = 0; k < count; ++k) {
            u8* p = scaled + std::size_t{k} * stride;
            store<f64>(p, load<f64>(p) * m + b);
        }
    }
}

// Same split by stride as the in-place kernel, but the results are packed into out whatever the
// input stride is, so out needs room for count doubles.
TARN_SCALING_CLONES void linearIntoKernel(f64* out, const u8* scaled, u32 stride, u32 count, f64 m,
                                          f64 b) noexcept
{
    if (stride == sizeof(f64)) {
        for (u32 k = 0; k < count; ++k)
            out[k] = load<f64>(scaled + std::size_t{k} * sizeof(f64)) * m + b;
    } else {
        for (u32 k = 0; k < count; ++k)
            out[k] = load<f64>(scaled + std::size_t{k} * stride) * m + b;
    }
}

// Works in blocks: the strided inputs are gathered into a packed stack array, and hornerBlock then
// evaluates the whole block straight into out. This keeps the polynomial loop free of strides and
// needs no allocation.
TARN_SCALING_CLONES void polynomialIntoKernel(f64* out, const u8* scaled, u32 stride, u32 count,
                                              const f64* coefficients,
                                              u32 coefficientCount) noexcept
{
    f64 x[kBlock];
    for (u32 first = 0; first < count; first += kBlock) {
        // The last block may be short: a count of 2 * kBlock + 3 gives blocks of kBlock, kBlock
        // and 3. The subtraction cannot wrap, because the loop condition guarantees first < count.
        const u32 n = count - first < kBlock ? count - first : kBlock;
        for (u32 k = 0; k < n; ++k)
            x[k] = load<f64>(scaled + std::size_t{first + k} * stride);
        hornerBlock(x, out + first, n, coefficients, coefficientCount);
    }
}

// Differs from polynomialIntoKernel in needing a second stack array, since the results have to be
// scattered back to the strided slots they came from.
TARN_SCALING_CLONES void polynomialInPlaceKernel(u8* scaled, u32 stride, u32 count,
                                                 const f64* coefficients,
                                                 u32 coefficientCount) noexcept
{
    f64 x[kBlock];
    f64 y[kBlock];
    for (u32 first = 0; first < count; first += kBlock) {
        const u32 n = count - first < kBlock ? count - first : kBlock;
        u8* block = scaled + std::size_t{first} * stride;
        // The whole block is read before any of its slots is written, so hornerBlock sees
        // unmodified inputs even though source and destination are the same memory.
        for (u32 k = 0; k < n; ++k)
            x[k] = load<f64>(block + std::size_t{k} * stride);
        hornerBlock(x, y, n, coefficients, coefficientCount);
        for (u32 k = 0; k < n; ++k)
            store<f64>(block + std::size_t{k} * stride, y[k]);
    }
}

} // namespace

void tScaledValueKernels::linearInPlace(u8* scaled, u32 stride, u32 count, f64 m, f64 b) noexcept
{
    linearInPlaceKernel(scaled, stride, count, m, b);
}

void tScaledValueKernels::linearInto(f64* out, const u8* scaled, u32 stride, u32 count, f64 m,
                                     f64 b) noexcept
{
    linearIntoKernel(out, scaled, stride, count, m, b);
}

void tScaledValueKernels::polynomialInto(f64* out, const u8* scaled, u32 stride, u32 count,
                                         const f64* coefficients, u32 coefficientCount) noexcept
{
    polynomialIntoKernel(out, scaled, stride, count, coefficients, coefficientCount);
}

void tScaledValueKernels::polynomialInPlace(u8* scaled, u32 stride, u32 count,
                                            const f64* coefficients, u32 coefficientCount) noexcept
{
    polynomialInPlaceKernel(scaled, stride, count, coefficients, coefficientCount);
}

// Function multi-versioning does not reach members of class templates reliably, so every
// vectorised entry point is a plain function per raw type (told apart by a null tag pointer),
// and the template's members forward to them.
// NOLINTBEGIN(bugprone-macro-parentheses): T names a type, which cannot be parenthesised.
#define TARN_RAW_SAMPLE_KERNELS_(T)                                                                \
    TARN_SCALING_CLONES void toF64Kernel(const T*, const u8* raw, u32 rawStride, u8* scaled,       \
                                         u32 scaledStride, u32 count) noexcept                     \
    {                                                                                              \
        rawToDoubles<T>(                                                                           \
            raw, rawStride, scaled, scaledStride, count,                                           \
            [](f64 x) __attribute__((always_inline)) { return x; });                               \
    }                                                                                              \
    TARN_SCALING_CLONES void toF64LinearKernel(const T*, const u8* raw, u32 rawStride, u8* scaled, \
                                               u32 scaledStride, u32 count, f64 m, f64 b) noexcept \
    {                                                                                              \
        rawToDoubles<T>(                                                                           \
            raw, rawStride, scaled, scaledStride, count,                                           \
            [ m, b ](f64 x) __attribute__((always_inline)) { return x * m + b; });                 \
    }                                                                                              \
    TARN_SCALING_CLONES void fromF64Kernel(const T*, const u8* scaled, u32 scaledStride, u8* raw,  \
                                           u32 rawStride, u32 count) noexcept                      \
    {                                                                                              \
        const u32 done = doublesToRawVector<tStoreType<T>, false>(scaled, scaledStride, raw,       \
                                                                  rawStride, count, 1.0, 0.0);     \
        doublesToRaw<tStoreType<T>>(                                                               \
            scaled + std::size_t{done} * scaledStride, scaledStride,                               \
            raw + std::size_t{done} * rawStride, rawStride, count - done,                          \
            [](f64 v) __attribute__((always_inline)) { return v; });                               \
    }                                                                                              \
    TARN_SCALING_CLONES void fromF64LinearKernel(const T*, const u8* scaled, u32 scaledStride,     \
                                                 u8* raw, u32 rawStride, u32 count, f64 m,         \
                                                 f64 b) noexcept                                   \
    {                                                                                              \
        const u32 done = doublesToRawVector<tStoreType<T>, true>(scaled, scaledStride, raw,        \
                                                                 rawStride, count, m, b);          \
        doublesToRaw<tStoreType<T>>(                                                               \
            scaled + std::size_t{done} * scaledStride, scaledStride,                               \
            raw + std::size_t{done} * rawStride, rawStride, count - done,                          \
            [ m, b ](f64 v) __attribute__((always_inline)) { return v * m + b; });                 \
    }
// NOLINTEND(bugprone-macro-parentheses)

namespace {

// Each expansion defines four overloads for one raw type, told apart by the type of their first
// parameter. In the two output kernels doublesToRawVector goes first and returns how many samples
// it has handled; doublesToRaw then starts at that sample and does the remaining count - done.
// Both parts must apply the same M and B, or the values would change at the seam. A raw type
// without a line here has no kernel for the members below to forward to.
TARN_RAW_SAMPLE_KERNELS_(u8)
TARN_RAW_SAMPLE_KERNELS_(i8)
TARN_RAW_SAMPLE_KERNELS_(u16)
TARN_RAW_SAMPLE_KERNELS_(i16)
TARN_RAW_SAMPLE_KERNELS_(u32)
TARN_RAW_SAMPLE_KERNELS_(i32)

} // namespace

template <typename T>
void tRawSampleKernels<T>::toF64(const u8* raw, u32 rawStride, u8* scaled, u32 scaledStride,
                                 u32 count) noexcept
{
    // The null pointer serves overload resolution alone. The kernel leaves that parameter unnamed,
    // so it cannot be dereferenced.
    toF64Kernel(static_cast<const T*>(nullptr), raw, rawStride, scaled, scaledStride, count);
}

template <typename T>
void tRawSampleKernels<T>::toF64Linear(const u8* raw, u32 rawStride, u8* scaled, u32 scaledStride,
                                       u32 count, f64 m, f64 b) noexcept
{
    toF64LinearKernel(static_cast<const T*>(nullptr), raw, rawStride, scaled, scaledStride, count,
                      m, b);
}

// Runs in two passes with the scaled slots as working storage: the raw samples are first converted
// to plain doubles there, then each is replaced by its polynomial. The slots therefore hold
// unscaled values between the two calls, and the passes cannot be swapped.
template <typename T>
void tRawSampleKernels<T>::toF64Polynomial(const u8* raw, u32 rawStride, u8* scaled,
                                           u32 scaledStride, u32 count, const f64* coefficients,
                                           u32 coefficientCount) noexcept
{
    toF64(raw, rawStride, scaled, scaledStride, count);
    tScaledValueKernels::polynomialInPlace(scaled, scaledStride, count, coefficients,
                                           coefficientCount);
}

template <typename T>
void tRawSampleKernels<T>::fromF64(const u8* scaled, u32 scaledStride, u8* raw, u32 rawStride,
                                   u32 count) noexcept
{
    // The raw type is passed with its sign, but the kernel stores through tStoreType, so i16 and
    // u16 write the same bits for the same double.
    fromF64Kernel(static_cast<const T*>(nullptr), scaled, scaledStride, raw, rawStride, count);
}

template <typename T>
void tRawSampleKernels<T>::fromF64Linear(const u8* scaled, u32 scaledStride, u8* raw, u32 rawStride,
                                         u32 count, f64 m, f64 b) noexcept
{
    fromF64LinearKernel(static_cast<const T*>(nullptr), scaled, scaledStride, raw, rawStride, count,
                        m, b);
}

// The scaled input is const, so the polynomial cannot be evaluated in place as it is for input.
// Each block goes through a stack array instead, and from there through fromF64, which rounds and
// stores it.
template <typename T>
void tRawSampleKernels<T>::fromF64Polynomial(const u8* scaled, u32 scaledStride, u8* raw,
                                             u32 rawStride, u32 count, const f64* coefficients,
                                             u32 coefficientCount) noexcept
{
    f64 values[kBlock];
    for (u32 first = 0; first < count; first += kBlock) {
        const u32 n = count - first < kBlock ? count - first : kBlock;
        tScaledValueKernels::polynomialInto(values, scaled + std::size_t{first} * scaledStride,
                                            scaledStride, n, coefficients, coefficientCount);
        // The block array is packed, hence a source stride of sizeof(f64) rather than
        // scaledStride. The raw position still advances by first records, so the blocks join
        // without a gap.
        fromF64(reinterpret_cast<const u8*>(values), sizeof(f64),
                raw + std::size_t{first} * rawStride, rawStride, n);
    }
}

// Takes the integer path with no doubles involved: each sample is widened to 32 bits, read as the
// target format and shifted right. The format decides whether the shift copies the sign or brings
// in zeros.
template <typename T>
void tRawSampleKernels<T>::toInteger(const u8* raw, u32 rawStride, u8* scaled, u32 scaledStride,
                                     u32 count, u32 format, u32 shift) noexcept
{
    // Shifting a 32-bit value by 32 or more is undefined in C++, so the count is reduced to 0 to
    // 31. A shift of 33 therefore acts as 1, and 32 as 0.
    const u32 s = shift & 31u;
    switch (format) {
    case iScaler::kScaledI16:
        for (u32 k = 0; k < count; ++k) {
            // The low 16 bits are taken as signed before the shift, even when T is unsigned. For
            // u16, 0xFFF0 becomes -16, and a shift of 4 gives -1. For 32-bit raw types the upper
            // half is dropped here, so the shift cannot bring its bits down.
            const i32 value = static_cast<i16>(extendedBits<T>(raw + std::size_t{k} * rawStride));
            store<i16>(scaled + std::size_t{k} * scaledStride, static_cast<i16>(value >> s));
        }
        break;
    case iScaler::kScaledI32:
        for (u32 k = 0; k < count; ++k) {
            // The sign comes from the raw type here, not from the target. With a shift of 4,
            // 0xFFF0 read as i16 is -16 and gives -1, while read as u16 it is 65520 and gives
            // 4095.
            const i32 value = static_cast<i32>(extendedBits<T>(raw + std::size_t{k} * rawStride));
            store<i32>(scaled + std::size_t{k} * scaledStride, value >> s);
        }
        break;
    case iScaler::kScaledU32:
        for (u32 k = 0; k < count; ++k) {
            // The shift is logical, so zeros come in from the top even for a signed raw type. For
            // i16, 0xFFF0 extends to 0xFFFFFFF0, and a shift of 4 gives 0x0FFFFFFF.
            const u32 value = extendedBits<T>(raw + std::size_t{k} * rawStride);
            store<u32>(scaled + std::size_t{k} * scaledStride, value >> s);
        }
        break;
    // An unhandled format leaves the scaled values as they were and reports nothing, since there
    // is no status to raise.
    default:
        break;
    }
}

// The counterpart of toInteger: it shifts left and keeps the low bits that fit the raw type. Bits
// that toInteger shifted out come back as zeros.
template <typename T>
void tRawSampleKernels<T>::fromInteger(const u8* scaled, u32 scaledStride, u8* raw, u32 rawStride,
                                       u32 count, u32 format, u32 shift) noexcept
{
    const u32 s = shift & 31u;
    switch (format) {
    case iScaler::kScaledI16:
        for (u32 k = 0; k < count; ++k) {
            // The value is sign-extended first, so a 32-bit raw type receives the right upper
            // half, and then made unsigned, so that shifting a negative value is well defined.
            // With a shift of 4, -1 becomes 0xFFFFFFF0 and is stored as 0xFFF0 in a 16-bit raw
            // type.
            const u32 value = static_cast<u32>(
                static_cast<i32>(load<i16>(scaled + std::size_t{k} * scaledStride)));
            store<tStoreType<T>>(raw + std::size_t{k} * rawStride,
                                 static_cast<tStoreType<T>>(value << s));
        }
        break;
    // One loop serves both formats, because a left shift followed by truncation gives the same
    // bits for signed and unsigned values.
    case iScaler::kScaledI32:
    case iScaler::kScaledU32:
        for (u32 k = 0; k < count; ++k) {
            const u32 value = load<u32>(scaled + std::size_t{k} * scaledStride);
            // Values too wide for the raw type wrap rather than saturate: 0x12345 with no shift is
            // stored as 0x2345 in 16 bits.
            store<tStoreType<T>>(raw + std::size_t{k} * rawStride,
                                 static_cast<tStoreType<T>>(value << s));
        }
        break;
    default:
        break;
    }
}

// The member bodies are visible in this source alone, so other sources link against these six
// instances. A further raw type needs a line here, an extern declaration in the header and a
// kernel expansion above.
template struct tRawSampleKernels<u8>;
template struct tRawSampleKernels<i8>;
template struct tRawSampleKernels<u16>;
template struct tRawSampleKernels<i16>;
template struct tRawSampleKernels<u32>;
template struct tRawSampleKernels<i32>;

} // namespace nTARN100
