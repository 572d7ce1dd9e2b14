// Walks a scaler tree to its leaves.
#include "scaling/tScalerTreeWalk.h"

#include "frame/raiseStatus.h"
#include "tarn/frame/tStatusCode.h"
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

namespace nTARN100 {

namespace {

bool channelFits(const tRawBufferChannel& channel, u32 width, const std::vector<u32>& recordSizes,
                 tStatus2& status) noexcept
{
    // The index test must come first, because the second operand indexes recordSizes with it. The
    // sum is formed in 64 bits: offset 4294967295 plus width 2 would wrap to 1 in 32 bits and
    // pass. With a record of 8 bytes, a 2-byte sample at offset 6 fits (8 <= 8) and one at offset
    // 7 does not (9 > 8).
    const bool fits = channel.getBufferIndex() < recordSizes.size() &&
                      u64{channel.getByteOffset()} + width <= recordSizes[channel.getBufferIndex()];
    if (!fits)
        TARN_RAISE(status, kStatusInvalidParameter);
    return fits;
}

// Whether scaler is an analog leaf of raw type T; fits then tells whether it lies inside.
template <typename T>
bool isAnalogLeaf(iScaler* scaler, const std::vector<u32>& recordSizes, bool& fits,
                  tStatus2& status) noexcept
{
    // The result says only whether the class matched; whether the leaf lies inside its record goes
    // out through fits, which stays untouched when the class is another.
    auto* leaf = ::nBECK100::identityCast<tAnalogRawBufferScaler<T>>(scaler);
    if (leaf == nullptr)
        return false;
    fits = channelFits(*leaf, sizeof(T), recordSizes, status);
    return true;
}

// The child of a scaler of class T over one child, through found.
template <class T>
bool childOf(iScaler* scaler, iScaler*& found) noexcept
{
    T* parent = ::nBECK100::identityCast<T>(scaler);
    if (parent == nullptr)
        return false;
    // The getter's status is dropped, so a missing child does not become an error of the walk;
    // fitsRecords accepts the null.
    tStatus2 ignored;
    found = parent->getChildScalerPtr(ignored);
    return true;
}

} // namespace

// Tries the known classes in turn: leaves are measured, scalers over children are followed by
// recursion. Nothing records which scalers were visited, so the tree must have no cycles.
bool tScalerTreeWalk::fitsRecords(iScaler* scaler, const std::vector<u32>& recordSizes,
                                  tStatus2& status) noexcept
{
    if (scaler == nullptr)
        return true;
    bool fits = true;
    // The chain stops at the first raw type that matches, so fits holds the answer of that one
    // leaf and no later test overwrites it.
    if (isAnalogLeaf<u8>(scaler, recordSizes, fits, status) ||
        isAnalogLeaf<i8>(scaler, recordSizes, fits, status) ||
        isAnalogLeaf<u16>(scaler, recordSizes, fits, status) ||
        isAnalogLeaf<i16>(scaler, recordSizes, fits, status) ||
        isAnalogLeaf<u32>(scaler, recordSizes, fits, status) ||
        isAnalogLeaf<i32>(scaler, recordSizes, fits, status))
        return fits;
    // The width of a digital leaf is known only at run time, from its line mask, whereas an analog
    // leaf's follows from its raw type.
    if (auto* digital = ::nBECK100::identityCast<tDigitalRawBufferScaler>(scaler))
        return channelFits(*digital, digital->getLineMaskSize(), recordSizes, status);
    iScaler* child = nullptr;
    // The scalers over a single child differ only in class. The one that matches sets child, and
    // the answer for the whole scaler is the answer for that child.
    if (childOf<tInputLinearScaler>(scaler, child) || childOf<tOutputLinearScaler>(scaler, child) ||
        childOf<tInputPolynomialScaler>(scaler, child) ||
        childOf<tOutputPolynomialScaler>(scaler, child) ||
        childOf<tInputTableScaler>(scaler, child) || childOf<tOutputTableScaler>(scaler, child) ||
        childOf<tOutputLimitVerifyingScaler>(scaler, child))
        return fitsRecords(child, recordSizes, status);
    tStatus2 ignored;
    // When the left side does not fit, && skips the right side, so status gets the error of the
    // first leaf that fails, counted from the left.
    if (auto* adding = ::nBECK100::identityCast<tInputAddingScaler>(scaler))
        return fitsRecords(adding->getLeftAddendScalerPtr(ignored), recordSizes, status) &&
               fitsRecords(adding->getRightAddendScalerPtr(ignored), recordSizes, status);
    if (auto* subtracting = ::nBECK100::identityCast<tInputSubtractingScaler>(scaler))
        return fitsRecords(subtracting->getMinuendScalerPtr(ignored), recordSizes, status) &&
               fitsRecords(subtracting->getSubtrahendScalerPtr(ignored), recordSizes, status);
    // A scaler class that none of the tests above knows ends here, and its children are not
    // visited. A new class with children needs a branch of its own to have its leaves checked.
    return true;
}

} // namespace nTARN100
