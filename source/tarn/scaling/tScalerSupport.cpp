// What the scalers share: deletion through the broker, storing and reading children and
// coefficient vectors.
#include "scaling/tScalerSupport.h"

#include "beck/tClassImplementation.h"
#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

namespace {

// Every stored F64 takes a tag byte and eight value bytes, every U32 a tag byte and four.
constexpr u64 kStoredF64Bytes = 9;
constexpr u64 kStoredU32Bytes = 5;

// Reads U32 n and n values into a new vector; the target is replaced only when everything was
// read. What it reserves is capped by the values the bytes left in the stream could hold.
template <typename T>
void readStoredValues(::nBECK100::iObjectReader& reader, std::vector<T>& target, u64 storedBytes,
                      T (::nBECK100::iObjectReader::*read)(i32&), i32& status) noexcept
{
    // A negative status on entry skips the read, so the target keeps its old values; a positive
    // one, a warning, does not stop it.
    if (status < 0)
        return;
    // The count comes from the stream and may be any u32. It bounds the loop but must not decide
    // on its own how much memory is reserved.
    const u32 count = reader.readU32(status);
    if (status < 0)
        return;
    try {
        std::vector<T> values;
        // With 90 bytes left and 9 bytes per stored value, fitting is 10: a count of 1000000
        // reserves room for 10 values, a count of 3 for 3.
        const u64 fitting = reader.getRemainingBytes() / storedBytes;
        values.reserve(static_cast<std::size_t>(count < fitting ? count : fitting));
        // The first read that turns status negative ends the loop, and its value is not appended,
        // so a count larger than the data does not run to its end.
        for (u32 i = 0; i < count && status >= 0; ++i) {
            const T value = (reader.*read)(status);
            if (status >= 0)
                values.push_back(value);
        }
        if (status >= 0)
            target.swap(values);
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    }
}

} // namespace

// Works without a status from the caller: an error already pending there neither stops the
// deletion nor is changed by it.
void tScalerSupport::deleteObject(::nBECK100::tObject* object) noexcept
{
    if (object == nullptr)
        return;
    i32 local = 0;
    const ::nBECK100::tClass objectClass = object->getClass(local);
    const ::nBECK100::tClassImplementation* implementation = objectClass.getImplementation();
    // The null test of implementation must come before getDeleter(). Any of the three conditions
    // means the broker cannot delete the object, so the virtual destructor does.
    if (local < 0 || implementation == nullptr || implementation->getDeleter() == nullptr) {
        delete object;
        return;
    }
    objectClass.deleteInstance(object, local);
}

void tScalerSupport::deleteScaler(iScaler* scaler) noexcept
{
    if (scaler != nullptr)
        deleteObject(&scaler->___ORBGetTObject());
}

void tScalerSupport::writeChild(::nBECK100::iObjectWriter& writer, const iScaler* child,
                                i32& status) noexcept
{
    // The conversion to the base pointer keeps null as null, so an absent child needs no branch
    // here.
    const ::nBECK100::tObject* object = child;
    writer.writeObject(object, status);
}

iScaler* tScalerSupport::readChild(::nBECK100::iObjectReader& reader, tChildRead mode,
                                   i32& status) noexcept
{
    ::nBECK100::tObject* object = reader.readObject(status);
    iScaler* child = nullptr;
    if (object != nullptr) {
        // The cast gives null for an object of another class. The object just read has no other
        // owner at this point, so it would leak if it were not deleted here.
        child = nBECK100::identityCast<iScaler>(object);
        if (child == nullptr)
            deleteObject(object);
    }
    // One test covers a stored null, a failed read and an object of the wrong class, since all
    // three end with child null. The code is merged into status, so what the reader reported takes
    // part in the result.
    if (child == nullptr && mode == kChildWithError)
        status = tStatus2::mergeCodes(status, kStatusWrongClass);
    return child;
}

void tScalerSupport::assignCoefficients(std::vector<f64>& target, const std::vector<f64>& source,
                                        tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    try {
        // The copy is the only step that can throw, and it works on a local; the swap cannot fail.
        // This also makes passing the same vector as source and target harmless.
        std::vector<f64> copy(source);
        target.swap(copy);
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
    }
}

void tScalerSupport::writeCoefficients(::nBECK100::iObjectWriter& writer,
                                       const std::vector<f64>& coefficients, i32& status) noexcept
{
    // The count goes first because readCoefficients needs it before the values. Three coefficients
    // take 5 + 3 × 9 = 32 bytes.
    writer.writeU32(static_cast<u32>(coefficients.size()), status);
    for (const f64 coefficient : coefficients)
        writer.writeF64(coefficient, status);
}

void tScalerSupport::readCoefficients(::nBECK100::iObjectReader& reader,
                                      std::vector<f64>& coefficients, i32& status) noexcept
{
    // The byte size and the read method belong together: the size must be what one readF64 call
    // consumes, or the cap on the reservation is wrong.
    readStoredValues(reader, coefficients, kStoredF64Bytes, &::nBECK100::iObjectReader::readF64,
                     status);
}

void tScalerSupport::writeU32Values(::nBECK100::iObjectWriter& writer,
                                    const std::vector<u32>& values, i32& status) noexcept
{
    writer.writeU32(static_cast<u32>(values.size()), status);
    for (const u32 value : values)
        writer.writeU32(value, status);
}

void tScalerSupport::readU32Values(::nBECK100::iObjectReader& reader, std::vector<u32>& values,
                                   i32& status) noexcept
{
    // The same reading as for coefficients, with 5 bytes per value: 20 bytes left allow a
    // reservation of at most 4.
    readStoredValues(reader, values, kStoredU32Bytes, &::nBECK100::iObjectReader::readU32, status);
}

// The file and line are the caller's, so the error names the scaler that lacks its child and not
// this helper.
void tScalerSupport::raiseMissingChild(tStatus2& status, const char* file, i32 line) noexcept
{
    raiseStatus(status, kStatusWrongClass, file, line);
}

} // namespace nTARN100
