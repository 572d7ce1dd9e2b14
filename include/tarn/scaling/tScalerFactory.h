// Creates configured scalers through the broker's class registry.
#pragma once

#include "moss/tStatus2.h"
#include "tarn/export.h"
#include "tarn/scaling/iScaler.h"
#include "tarn/streams/tDataType.h"
#include "wold/base/types.h"

#include <vector>

namespace nTARN100 {

// Every operation returns null at once when the status holds an error on entry. Otherwise it
// creates an instance of its class through the broker (-89000 when the broker gives none or an
// object of another class, which is then deleted), calls the class's setters in order with the
// caller's status, and returns the new scaler with reference count 0: wrap it in a tScaler or
// hand it to a parent. A scaler whose setter failed is still returned; the status then says that
// it must not be used. The children handed in become the new scaler's (it deletes them); they
// must not be held by a handle or another parent.
class TARN_EXPORT tScalerFactory
{
public:
    tScalerFactory() = delete;

    static iScaler* createInputLinearScaler(f64 m, f64 b, iScaler* child,
                                            tStatus2& status) noexcept;
    static iScaler* createOutputLinearScaler(f64 m, f64 b, iScaler* child,
                                             tStatus2& status) noexcept;
    static iScaler* createInputPolynomialScaler(const std::vector<f64>& coefficients,
                                                iScaler* child, tStatus2& status) noexcept;
    static iScaler* createOutputPolynomialScaler(const std::vector<f64>& coefficients,
                                                 iScaler* child, tStatus2& status) noexcept;
    static iScaler* createInputTableScaler(const std::vector<f64>& x, const std::vector<f64>& y,
                                           iScaler* child, tStatus2& status) noexcept;
    static iScaler* createOutputTableScaler(const std::vector<f64>& x, const std::vector<f64>& y,
                                            iScaler* child, tStatus2& status) noexcept;
    // first + second.
    static iScaler* createInputAddingScaler(iScaler* first, iScaler* second,
                                            tStatus2& status) noexcept;
    // second - first: first becomes the subtrahend, second the minuend.
    static iScaler* createInputSubtractingScaler(iScaler* first, iScaler* second,
                                                 tStatus2& status) noexcept;
    static iScaler* createOutputLimitVerifyingScaler(f64 scaledLow, f64 scaledHigh, f64 coercedLow,
                                                     f64 coercedHigh, iScaler* child,
                                                     tStatus2& status) noexcept;
    // Lines, then ports, then inversion; bufferIndex and byteOffset only when those succeeded.
    static iScaler* createInputDigitalScaler(u32 bufferIndex, u32 byteOffset,
                                             const std::vector<u32>& lineBitOffsets,
                                             const std::vector<u32>& portByteOffsets,
                                             u32 inversionEnabled, tStatus2& status) noexcept;
    static iScaler* createOutputDigitalScaler(u32 bufferIndex, u32 byteOffset,
                                              const std::vector<u32>& lineBitOffsets,
                                              const std::vector<u32>& portByteOffsets,
                                              u32 inversionEnabled, tStatus2& status) noexcept;

    // The leaf for rawType (kDataTypeU8 ... kDataTypeI32); any other type gives null and leaves
    // the status as it was.
    static iScaler* createInputFormatChangingScaler(tDataType rawType, u32 bufferIndex,
                                                    u32 byteOffset, u32 shift,
                                                    tStatus2& status) noexcept;
    static iScaler* createOutputFormatChangingScaler(tDataType rawType, u32 bufferIndex,
                                                     u32 byteOffset, u32 shift,
                                                     tStatus2& status) noexcept;
    static iScaler* createInputFormatChangingLinearScaler(tDataType rawType, u32 bufferIndex,
                                                          u32 byteOffset, u32 shift, f64 m, f64 b,
                                                          tStatus2& status) noexcept;
    static iScaler* createOutputFormatChangingLinearScaler(tDataType rawType, u32 bufferIndex,
                                                           u32 byteOffset, u32 shift, f64 m, f64 b,
                                                           tStatus2& status) noexcept;
    static iScaler* createInputFormatChangingPolynomialScaler(tDataType rawType, u32 bufferIndex,
                                                              u32 byteOffset, u32 shift,
                                                              const std::vector<f64>& coefficients,
                                                              tStatus2& status) noexcept;
    static iScaler* createOutputFormatChangingPolynomialScaler(tDataType rawType, u32 bufferIndex,
                                                               u32 byteOffset, u32 shift,
                                                               const std::vector<f64>& coefficients,
                                                               tStatus2& status) noexcept;
};

} // namespace nTARN100
