// The value handle of a scaler.
#include "tarn/scaling/tScaler.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "scaling/tScalerSupport.h"

namespace nTARN100 {

NBECK_DEFINE_IDENTITY(tScaler);

tScaler::tScaler(iScaler* scaler, tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    _scaler = scaler;
    if (_scaler != nullptr)
        _scaler->addReference();
}

tScaler::tScaler(const tScaler& other) noexcept : ::nBECK100::tObject(other), iExternalizable(other)
{
    *this = other;
}

tScaler& tScaler::operator=(const tScaler& other) noexcept
{
    // Covers self-assignment as well as two handles on one scaler; the count stays as it is.
    if (_scaler == other._scaler)
        return *this;
    // The other's reference first: releasing ours may delete a tree that holds the other.
    if (other._scaler != nullptr)
        other._scaler->addReference();
    // A fresh status is needed, because _makeEmpty does nothing when given a fatal one and the old
    // reference would be kept.
    tStatus2 release;
    _makeEmpty(release);
    _scaler = other._scaler;
    return *this;
}

tScaler::~tScaler()
{
    tStatus2 release;
    _makeEmpty(release);
}

void tScaler::_makeEmpty(tStatus2& status) noexcept
{
    if (status.isFatal() || _scaler == nullptr)
        return;
    iScaler* scaler = _scaler;
    // The member is cleared before the release, so the handle no longer points at a scaler that
    // the next call may delete.
    _scaler = nullptr;
    scaler->removeReference();
}

void tScaler::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    // A leading byte records whether a scaler follows, which lets an empty handle be stored and
    // read back.
    if (_scaler == nullptr) {
        writer.writeU8(0, status);
        return;
    }
    writer.writeU8(1, status);
    tScalerSupport::writeChild(writer, _scaler, status);
}

void tScaler::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    tStatus2 release;
    // The old scaler is released before reading, so a failed read leaves the handle empty rather
    // than unchanged.
    _makeEmpty(release);
    const u8 present = reader.readU8(status);
    if (status < 0 || present == 0)
        return;
    iScaler* scaler = tScalerSupport::readChild(reader, tScalerSupport::kChildWithoutError, status);
    if (scaler != nullptr && status >= 0) {
        _scaler = scaler;
        _scaler->addReference();
    } else {
        // No reference was taken on this path, so the scaler is deleted directly instead of
        // through removeReference.
        tScalerSupport::deleteScaler(scaler);
    }
}

} // namespace nTARN100
