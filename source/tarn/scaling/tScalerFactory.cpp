// The scaler factory: creation by class through the broker, then the class's setters in order.
#include "tarn/scaling/tScalerFactory.h"

#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "scaling/tScalerConfiguration.h"
#include "tarn/scaling/tInputAddingScaler.h"
#include "tarn/scaling/tInputDigitalScaler.h"
#include "tarn/scaling/tInputFormatChangingLinearScaler.h"
#include "tarn/scaling/tInputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tInputFormatChangingScaler.h"
#include "tarn/scaling/tInputLinearScaler.h"
#include "tarn/scaling/tInputPolynomialScaler.h"
#include "tarn/scaling/tInputSubtractingScaler.h"
#include "tarn/scaling/tInputTableScaler.h"
#include "tarn/scaling/tOutputDigitalScaler.h"
#include "tarn/scaling/tOutputFormatChangingLinearScaler.h"
#include "tarn/scaling/tOutputFormatChangingPolynomialScaler.h"
#include "tarn/scaling/tOutputFormatChangingScaler.h"
#include "tarn/scaling/tOutputLimitVerifyingScaler.h"
#include "tarn/scaling/tOutputLinearScaler.h"
#include "tarn/scaling/tOutputPolynomialScaler.h"
#include "tarn/scaling/tOutputTableScaler.h"

namespace nTARN100 {

namespace {

// A new T through its broker class, or null with the broker's code (or -89000) raised.
template <class T>
T* createAs(tStatus2& status) noexcept
{
    // With an error already in the status nothing is created, and the null result makes
    // createConfigured skip its setters.
    if (status.isFatal())
        return nullptr;
    // The class lookup and the creation share this local code, which starts at 0 so that a nonzero
    // value can only come from this attempt. It is merged into the caller's status afterwards.
    i32 code = 0;
    T* scaler = createInstanceAs<T>(T::staticGetClass(code), code);
    if (code != 0)
        TARN_RAISE(status, code);
    return scaler;
}

// A new T configured by configure(T&).
template <class T, typename tConfigure>
iScaler* createConfigured(tStatus2& status, const tConfigure& configure) noexcept
{
    // All the factory methods end up here. The setters run as soon as an object exists, and the
    // object is returned even if one of them raised an error. A non-null result therefore does not
    // prove success: callers need to check the status as well as the pointer.
    T* scaler = createAs<T>(status);
    if (scaler != nullptr)
        configure(*scaler);
    return scaler;
}

// The instance of tLeaf for the raw type, configured; null for a type that has none.
template <template <typename> class tLeaf, typename tConfigure>
iScaler* createLeaf(tDataType rawType, tStatus2& status, const tConfigure& configure) noexcept
{
    if (status.isFatal())
        return nullptr;
    // Turns the run-time raw type into a compile-time one. Each case instantiates the leaf and the
    // configure callable for its own type, which is why the callables passed in take auto&.
    switch (rawType) {
    case kDataTypeU8:
        return createConfigured<tLeaf<u8>>(status, configure);
    case kDataTypeI8:
        return createConfigured<tLeaf<i8>>(status, configure);
    case kDataTypeU16:
        return createConfigured<tLeaf<u16>>(status, configure);
    case kDataTypeI16:
        return createConfigured<tLeaf<i16>>(status, configure);
    case kDataTypeU32:
        return createConfigured<tLeaf<u32>>(status, configure);
    case kDataTypeI32:
        return createConfigured<tLeaf<i32>>(status, configure);
    // A raw type outside the six raises nothing here: the caller gets null with the status
    // unchanged, so checking the status alone would miss it.
    default:
        return nullptr;
    }
}

// Shared by the input and output variants; tLinear must offer setM, setB and setChildScalerPtr.
// The lambda may capture by reference because createConfigured calls it before returning and does
// not keep it.
template <class tLinear>
iScaler* createLinear(f64 m, f64 b, iScaler* child, tStatus2& status) noexcept
{
    return createConfigured<tLinear>(status, [&](tLinear& scaler) {
        scaler.setM(m, status);
        scaler.setB(b, status);
        // The child is attached last, with the same status the earlier setters used, so an error
        // from setM or setB is already visible to this call.
        scaler.setChildScalerPtr(child, status);
    });
}

// Same pattern as createLinear, with the coefficient list in place of M and B. The list is handed
// on in the caller's order.
template <class tPolynomial>
iScaler* createPolynomial(const std::vector<f64>& coefficients, iScaler* child,
                          tStatus2& status) noexcept
{
    return createConfigured<tPolynomial>(status, [&](tPolynomial& scaler) {
        scaler.setCoefficients(coefficients, status);
        scaler.setChildScalerPtr(child, status);
    });
}

template <class tTable>
iScaler* createTable(const std::vector<f64>& x, const std::vector<f64>& y, iScaler* child,
                     tStatus2& status) noexcept
{
    // The two axes go to separate setters, x first. This function does not compare their lengths,
    // so a mismatch is not caught at this level.
    return createConfigured<tTable>(status, [&](tTable& scaler) {
        scaler.setCoefficientsForXAxis(x, status);
        scaler.setCoefficientsForYAxis(y, status);
        scaler.setChildScalerPtr(child, status);
    });
}

// A digital scaler is a leaf: it takes its data from a place in the raw buffers, so it gets a
// channel where the computing scalers get a child.
template <class tDigital>
iScaler* createDigital(u32 bufferIndex, u32 byteOffset, const std::vector<u32>& lines,
                       const std::vector<u32>& ports, u32 inversionEnabled,
                       tStatus2& status) noexcept
{
    return createConfigured<tDigital>(status, [&](tDigital& scaler) {
        scaler.setLineBitOffsetVtr(lines, status);
        scaler.setPortByteOffsetVtr(ports, status);
        scaler.setInversionEnabled(inversionEnabled, status);
        // The channel goes through tScalerConfiguration because its fields have no public setter.
        // That helper stores nothing once the status holds an error, so if an earlier setter
        // fails, the channel keeps the values it was created with.
        tScalerConfiguration::setChannel(scaler, bufferIndex, byteOffset, status);
    });
}

// Configures the plain leaves, which need just a channel and a shift. The raw type is settled
// inside createLeaf, so one lambda body is compiled for six leaf types.
template <template <typename> class tLeaf>
iScaler* createFormatChanging(tDataType rawType, u32 bufferIndex, u32 byteOffset, u32 shift,
                              tStatus2& status) noexcept
{
    return createLeaf<tLeaf>(rawType, status, [&](auto& scaler) {
        tScalerConfiguration::setChannel(scaler, bufferIndex, byteOffset, status);
        // The shift is stored as given, with no range check. The integer kernels use its low five
        // bits, so 33 would act there as 1.
        tScalerConfiguration::setShift(scaler, shift, status);
    });
}

template <template <typename> class tLeaf>
iScaler* createFormatChangingLinear(tDataType rawType, u32 bufferIndex, u32 byteOffset, u32 shift,
                                    f64 m, f64 b, tStatus2& status) noexcept
{
    return createLeaf<tLeaf>(rawType, status, [&](auto& scaler) {
        // M and B are stored together or not at all, as setLine checks the status once for the
        // pair.
        tScalerConfiguration::setLine(scaler, m, b, status);
        tScalerConfiguration::setChannel(scaler, bufferIndex, byteOffset, status);
        tScalerConfiguration::setShift(scaler, shift, status);
    });
}

// The polynomial counterpart of createFormatChangingLinear. Here the first setter can fail by
// itself, since it has to copy a vector.
template <template <typename> class tLeaf>
iScaler* createFormatChangingPolynomial(tDataType rawType, u32 bufferIndex, u32 byteOffset,
                                        u32 shift, const std::vector<f64>& coefficients,
                                        tStatus2& status) noexcept
{
    return createLeaf<tLeaf>(rawType, status, [&](auto& scaler) {
        // The leaf gets its own copy, so the caller's vector may change or go away afterwards. If
        // memory runs out, kStatusOutOfMemory is raised, the old coefficients stay, and the two
        // setters below find the error and store nothing.
        tScalerConfiguration::setCoefficients(scaler, coefficients, status);
        tScalerConfiguration::setChannel(scaler, bufferIndex, byteOffset, status);
        tScalerConfiguration::setShift(scaler, shift, status);
    });
}

} // namespace

// This and the methods below add no checks of their own; each picks the scaler class and hands its
// arguments to one of the helpers above.
iScaler* tScalerFactory::createInputLinearScaler(f64 m, f64 b, iScaler* child,
                                                 tStatus2& status) noexcept
{
    return createLinear<tInputLinearScaler>(m, b, child, status);
}

// Takes the same arguments as the input variant and uses M and B as given: the line is not
// inverted here, so the caller supplies the coefficients for the output direction.
iScaler* tScalerFactory::createOutputLinearScaler(f64 m, f64 b, iScaler* child,
                                                  tStatus2& status) noexcept
{
    return createLinear<tOutputLinearScaler>(m, b, child, status);
}

iScaler* tScalerFactory::createInputPolynomialScaler(const std::vector<f64>& coefficients,
                                                     iScaler* child, tStatus2& status) noexcept
{
    return createPolynomial<tInputPolynomialScaler>(coefficients, child, status);
}

// As with the linear pair, the coefficients are passed on unchanged. An input polynomial is not
// turned into its inverse for output.
iScaler* tScalerFactory::createOutputPolynomialScaler(const std::vector<f64>& coefficients,
                                                      iScaler* child, tStatus2& status) noexcept
{
    return createPolynomial<tOutputPolynomialScaler>(coefficients, child, status);
}

// Both axes have the same type, so exchanging x and y compiles without complaint and gives a
// different table.
iScaler* tScalerFactory::createInputTableScaler(const std::vector<f64>& x,
                                                const std::vector<f64>& y, iScaler* child,
                                                tStatus2& status) noexcept
{
    return createTable<tInputTableScaler>(x, y, child, status);
}

iScaler* tScalerFactory::createOutputTableScaler(const std::vector<f64>& x,
                                                 const std::vector<f64>& y, iScaler* child,
                                                 tStatus2& status) noexcept
{
    return createTable<tOutputTableScaler>(x, y, child, status);
}

// Takes two children instead of one and therefore sets them directly rather than through a shared
// helper. The first becomes the left addend and the second the right.
iScaler* tScalerFactory::createInputAddingScaler(iScaler* first, iScaler* second,
                                                 tStatus2& status) noexcept
{
    return createConfigured<tInputAddingScaler>(status, [&](tInputAddingScaler& scaler) {
        scaler.setLeftAddendScalerPtr(first, status);
        scaler.setRightAddendScalerPtr(second, status);
    });
}

// The order is the reverse of how a difference is usually written: first goes to the subtrahend
// setter and second to the minuend setter. Swapping the arguments exchanges the two roles.
iScaler* tScalerFactory::createInputSubtractingScaler(iScaler* first, iScaler* second,
                                                      tStatus2& status) noexcept
{
    return createConfigured<tInputSubtractingScaler>(status, [&](tInputSubtractingScaler& scaler) {
        scaler.setSubtrahendScalerPtr(first, status);
        scaler.setMinuendScalerPtr(second, status);
    });
}

// The four limits are two low and high pairs of the same type, scaled first and coerced second, so
// a mix-up between them is not caught by the compiler.
iScaler* tScalerFactory::createOutputLimitVerifyingScaler(f64 scaledLow, f64 scaledHigh,
                                                          f64 coercedLow, f64 coercedHigh,
                                                          iScaler* child, tStatus2& status) noexcept
{
    return createConfigured<tOutputLimitVerifyingScaler>(
        status, [&](tOutputLimitVerifyingScaler& scaler) {
            // Each pair goes in with one call, so the scaler's setter receives low and high
            // together and never half a range.
            scaler.setScaledLimits(scaledLow, scaledHigh, status);
            scaler.setCoercedScaledLimits(coercedLow, coercedHigh, status);
            scaler.setChildScalerPtr(child, status);
        });
}

// The line and port lists have the same type and differ just by position, lines first. The offsets
// in them are separate from byteOffset, which goes into the channel.
iScaler* tScalerFactory::createInputDigitalScaler(u32 bufferIndex, u32 byteOffset,
                                                  const std::vector<u32>& lineBitOffsets,
                                                  const std::vector<u32>& portByteOffsets,
                                                  u32 inversionEnabled, tStatus2& status) noexcept
{
    return createDigital<tInputDigitalScaler>(bufferIndex, byteOffset, lineBitOffsets,
                                              portByteOffsets, inversionEnabled, status);
}

// Mirrors the input variant argument for argument, so one description of buffer, lines and ports
// can be used to build both directions.
iScaler* tScalerFactory::createOutputDigitalScaler(u32 bufferIndex, u32 byteOffset,
                                                   const std::vector<u32>& lineBitOffsets,
                                                   const std::vector<u32>& portByteOffsets,
                                                   u32 inversionEnabled, tStatus2& status) noexcept
{
    return createDigital<tOutputDigitalScaler>(bufferIndex, byteOffset, lineBitOffsets,
                                               portByteOffsets, inversionEnabled, status);
}

// The result is null for a raw type other than the six integer ones, and the status does not show
// it. The same holds for the five format-changing methods below.
iScaler* tScalerFactory::createInputFormatChangingScaler(tDataType rawType, u32 bufferIndex,
                                                         u32 byteOffset, u32 shift,
                                                         tStatus2& status) noexcept
{
    return createFormatChanging<tInputFormatChangingScaler>(rawType, bufferIndex, byteOffset, shift,
                                                            status);
}

iScaler* tScalerFactory::createOutputFormatChangingScaler(tDataType rawType, u32 bufferIndex,
                                                          u32 byteOffset, u32 shift,
                                                          tStatus2& status) noexcept
{
    return createFormatChanging<tOutputFormatChangingScaler>(rawType, bufferIndex, byteOffset,
                                                             shift, status);
}

// One leaf does both the conversion from raw and the line, so no child is passed.
iScaler* tScalerFactory::createInputFormatChangingLinearScaler(tDataType rawType, u32 bufferIndex,
                                                               u32 byteOffset, u32 shift, f64 m,
                                                               f64 b, tStatus2& status) noexcept
{
    return createFormatChangingLinear<tInputFormatChangingLinearScaler>(
        rawType, bufferIndex, byteOffset, shift, m, b, status);
}

// M and B belong to the output direction and are stored as given, as in createOutputLinearScaler.
iScaler* tScalerFactory::createOutputFormatChangingLinearScaler(tDataType rawType, u32 bufferIndex,
                                                                u32 byteOffset, u32 shift, f64 m,
                                                                f64 b, tStatus2& status) noexcept
{
    return createFormatChangingLinear<tOutputFormatChangingLinearScaler>(
        rawType, bufferIndex, byteOffset, shift, m, b, status);
}

// The arguments follow the order of the linear variant, with the coefficient vector in place of M
// and B. It is copied into the leaf rather than referenced.
iScaler* tScalerFactory::createInputFormatChangingPolynomialScaler(
    tDataType rawType, u32 bufferIndex, u32 byteOffset, u32 shift,
    const std::vector<f64>& coefficients, tStatus2& status) noexcept
{
    return createFormatChangingPolynomial<tInputFormatChangingPolynomialScaler>(
        rawType, bufferIndex, byteOffset, shift, coefficients, status);
}

// Can fail in three ways: an error already in the status, a creation or copy error raised into it,
// or null with a clean status for an unsupported raw type.
iScaler* tScalerFactory::createOutputFormatChangingPolynomialScaler(
    tDataType rawType, u32 bufferIndex, u32 byteOffset, u32 shift,
    const std::vector<f64>& coefficients, tStatus2& status) noexcept
{
    return createFormatChangingPolynomial<tOutputFormatChangingPolynomialScaler>(
        rawType, bufferIndex, byteOffset, shift, coefficients, status);
}

} // namespace nTARN100
