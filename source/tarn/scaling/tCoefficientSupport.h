// What the straight-line and polynomial scalers over a child share: their kernels for the child
// slot, their stored forms, and the coefficient members, defined once for both directions by
// TARN_DEFINE_LINE_MEMBERS and TARN_DEFINE_POLYNOMIAL_MEMBERS.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "scaling/tRawSampleKernels.h"
#include "scaling/tScalerSupport.h"
#include "tarn/scaling/iScaler.h"

#include <vector>

namespace nTARN100 {

// M·x + B, for tChildSlot::scaleInput and scaleOutput.
struct tLineKernel
{
    f64 m;
    f64 b;

    bool prepare(tStatus2& /*status*/) const noexcept { return true; }
    void inPlace(u8* scaled, u32 stride, u32 count) const noexcept
    {
        tScaledValueKernels::linearInPlace(scaled, stride, count, m, b);
    }
    bool into(f64* out, const u8* scaled, u32 stride, u32 count,
              tStatus2& /*status*/) const noexcept
    {
        tScaledValueKernels::linearInto(out, scaled, stride, count, m, b);
        return true;
    }
};

// The polynomial with the coefficients given (c0 first), for tChildSlot::scaleInput and
// scaleOutput.
struct tPolynomialKernel
{
    const std::vector<f64>& coefficients;

    bool prepare(tStatus2& /*status*/) const noexcept { return true; }
    void inPlace(u8* scaled, u32 stride, u32 count) const noexcept
    {
        tScaledValueKernels::polynomialInPlace(scaled, stride, count, coefficients.data(),
                                               static_cast<u32>(coefficients.size()));
    }
    bool into(f64* out, const u8* scaled, u32 stride, u32 count,
              tStatus2& /*status*/) const noexcept
    {
        tScaledValueKernels::polynomialInto(out, scaled, stride, count, coefficients.data(),
                                            static_cast<u32>(coefficients.size()));
        return true;
    }
};

class tCoefficientSupport
{
public:
    // F64 M, F64 B, the child.
    static void writeLine(::nBECK100::iObjectWriter& writer, f64 m, f64 b, const iScaler* child,
                          i32& status) noexcept;
    // Reads M and B, then the child; nothing changes when M or B cannot be read. Otherwise the
    // line is taken and the child replaced by what was read (see tChildSlot::read).
    static void readLine(::nBECK100::iObjectReader& reader, f64& m, f64& b, iScaler*& child,
                         tScalerSupport::tChildRead mode, i32& status) noexcept;
    // U32 n, n × F64, the child.
    static void writePolynomial(::nBECK100::iObjectWriter& writer,
                                const std::vector<f64>& coefficients, const iScaler* child,
                                i32& status) noexcept;
    // Reads the coefficients, then the child; nothing changes when the coefficients cannot be
    // read whole. Otherwise they are taken and the child replaced by what was read.
    static void readPolynomial(::nBECK100::iObjectReader& reader, std::vector<f64>& coefficients,
                               iScaler*& child, tScalerSupport::tChildRead mode,
                               i32& status) noexcept;
    // Stores the value while the status holds no error.
    static void assign(f64& target, f64 value, tStatus2& status) noexcept;
};

// Defines the stored form (the child read with childMode) and setM, setB, getM, getB of tClass,
// whose line lies in its members _m and _b and whose child in _child.
#define TARN_DEFINE_LINE_MEMBERS(tClass, childMode)                                                \
    void tClass::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const               \
    {                                                                                              \
        tCoefficientSupport::writeLine(writer, _m, _b, _child, status);                            \
    }                                                                                              \
    void tClass::readExternal(::nBECK100::iObjectReader& reader, i32& status)                      \
    {                                                                                              \
        tCoefficientSupport::readLine(reader, _m, _b, _child, tScalerSupport::childMode, status);  \
    }                                                                                              \
    void tClass::setM(f64 m, tStatus2& status) noexcept                                            \
    {                                                                                              \
        tCoefficientSupport::assign(_m, m, status);                                                \
    }                                                                                              \
    void tClass::setB(f64 b, tStatus2& status) noexcept                                            \
    {                                                                                              \
        tCoefficientSupport::assign(_b, b, status);                                                \
    }                                                                                              \
    f64 tClass::getM(tStatus2& /*status*/) const noexcept                                          \
    {                                                                                              \
        return _m;                                                                                 \
    }                                                                                              \
    f64 tClass::getB(tStatus2& /*status*/) const noexcept                                          \
    {                                                                                              \
        return _b;                                                                                 \
    }

// Defines the stored form (the child read with childMode) and setCoefficients and
// getCoefficients of tClass, whose coefficients lie in its member _coefficients and whose child
// in _child.
#define TARN_DEFINE_POLYNOMIAL_MEMBERS(tClass, childMode)                                          \
    void tClass::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const               \
    {                                                                                              \
        tCoefficientSupport::writePolynomial(writer, _coefficients, _child, status);               \
    }                                                                                              \
    void tClass::readExternal(::nBECK100::iObjectReader& reader, i32& status)                      \
    {                                                                                              \
        tCoefficientSupport::readPolynomial(reader, _coefficients, _child,                         \
                                            tScalerSupport::childMode, status);                    \
    }                                                                                              \
    void tClass::setCoefficients(const std::vector<f64>& coefficients, tStatus2& status) noexcept  \
    {                                                                                              \
        tScalerSupport::assignCoefficients(_coefficients, coefficients, status);                   \
    }                                                                                              \
    const std::vector<f64>& tClass::getCoefficients(tStatus2& /*status*/) const noexcept           \
    {                                                                                              \
        return _coefficients;                                                                      \
    }

} // namespace nTARN100
