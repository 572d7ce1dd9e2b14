// What the scalers share: deletion through the broker, storing and reading children and
// coefficient vectors.
#pragma once

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "tarn/scaling/iScaler.h"

#include <vector>

namespace nTARN100 {

class tScalerSupport
{
public:
    enum tChildRead {
        kChildWithError,    // a missing child, or an object that is not a scaler, gives -89000
        kChildWithoutError, // the same cases give a null child silently
    };

    // Deletes through the scaler's broker class with a local status. A scaler whose class was
    // never registered (made directly, outside the broker) is destroyed through its virtual
    // destructor instead, so that it is not leaked.
    static void deleteScaler(iScaler* scaler) noexcept;
    // Deletes a broker object that turned out not to be wanted.
    static void deleteObject(::nBECK100::tObject* object) noexcept;

    // writeObject of the child's externalizable face, or of null.
    static void writeChild(::nBECK100::iObjectWriter& writer, const iScaler* child,
                           i32& status) noexcept;
    // readObject, cast to iScaler. An object that is not a scaler is deleted.
    static iScaler* readChild(::nBECK100::iObjectReader& reader, tChildRead mode,
                              i32& status) noexcept;

    // Copies source into target; -50352 (merged) when memory is missing, target then unchanged.
    static void assignCoefficients(std::vector<f64>& target, const std::vector<f64>& source,
                                   tStatus2& status) noexcept;
    // U32 n, then n × F64.
    static void writeCoefficients(::nBECK100::iObjectWriter& writer,
                                  const std::vector<f64>& coefficients, i32& status) noexcept;
    // Reads U32 n and n × F64 into a new vector; the target is replaced only when everything was
    // read. What it reserves is capped by the bytes left in the stream.
    static void readCoefficients(::nBECK100::iObjectReader& reader, std::vector<f64>& coefficients,
                                 i32& status) noexcept;

    // U32 n, then n × U32.
    static void writeU32Values(::nBECK100::iObjectWriter& writer, const std::vector<u32>& values,
                               i32& status) noexcept;
    // Reads U32 n and n × U32 like readCoefficients.
    static void readU32Values(::nBECK100::iObjectReader& reader, std::vector<u32>& values,
                              i32& status) noexcept;

    // -89000 for a computing scaler used without its child.
    static void raiseMissingChild(tStatus2& status, const char* file, i32 line) noexcept;
};

} // namespace nTARN100
