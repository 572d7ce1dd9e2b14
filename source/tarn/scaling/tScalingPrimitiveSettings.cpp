// The settings of the scaling primitive.
#include "tarn/scaling/tScalingPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/nameOnce.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>

namespace nTARN100 {

NBECK_DEFINE_BROKER_CLASS(tScalingPrimitiveSettings);

namespace {

// The least a stored handle takes: its presence byte, stored as a tag byte and the value byte.
constexpr u64 kLeastStoredHandleBytes = 2;

// The fields after the base's, as stored when the list is empty.
constexpr ::nBECK100::tField kFields[] = {
    {"scalerCount", ::nBECK100::tFieldKind::kU32},
};

// nameOnce takes the address of the pointer as a template argument, which must be an object with
// static storage, so the names are repeated here as constants at namespace scope.
constexpr const char* kInputName = tScalingPrimitiveSettings::kInputSupervisorClassName;
constexpr const char* kOutputName = tScalingPrimitiveSettings::kOutputSupervisorClassName;

// Merges the status recorded in each handle into status.
void mergeHandleStatuses(const std::vector<tScaler>& handles, tStatus2& status) noexcept
{
    for (const tScaler& handle : handles)
        status.merge(handle.getStatus());
}

} // namespace

// The table links to the base's table, so kFields lists only what this class adds.
const ::nBECK100::tFieldTable tScalingPrimitiveSettings::kFieldTable = {
    &tScalingPrimitiveSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable, kFields,
    sizeof kFields / sizeof kFields[0]};

tScalingPrimitiveSettings::tScalingPrimitiveSettings() noexcept = default;

// A noexcept constructor cannot report missing memory to its caller; _assignFields leaves the
// failure in _copyStatus instead, where clone picks it up.
tScalingPrimitiveSettings::tScalingPrimitiveSettings(
    const tScalingPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    _assignFields(other);
}

tScalingPrimitiveSettings&
tScalingPrimitiveSettings::operator=(const tScalingPrimitiveSettings& other) noexcept
{
    if (this != &other)
        _assignFields(other);
    return *this;
}

tScalingPrimitiveSettings::~tScalingPrimitiveSettings() = default;

void tScalingPrimitiveSettings::_assignFields(const tScalingPrimitiveSettings& other) noexcept
{
    tPrimitiveSettings::operator=(other);
    try {
        // Copying the vector copies each handle. The allocation can throw, while a handle's own
        // failure is kept in its status, which is why both are looked at.
        scalerVtr = other.scalerVtr;
    } catch (const std::bad_alloc&) {
        // The list is emptied so that a failed assignment does not leave the earlier scalers
        // beside the base fields already taken from other.
        scalerVtr.clear();
        TARN_RAISE(_copyStatus, kStatusOutOfMemory);
        return;
    }
    // A copy with the right number of handles can still hold failed ones; their statuses are
    // collected here so that clone sees them.
    mergeHandleStatuses(scalerVtr, _copyStatus);
}

const std::string&
tScalingPrimitiveSettings::getInputSupervisorClassName(tStatus2& status) const noexcept
{
    return nameOnce<&kInputName>(status);
}

const std::string&
tScalingPrimitiveSettings::getOutputSupervisorClassName(tStatus2& status) const noexcept
{
    return nameOnce<&kOutputName>(status);
}

tScalingPrimitiveSettings*
tScalingPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                    tStatus2& status) noexcept
{
    return easyCastSettings<tScalingPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tScalingPrimitiveSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    // The instance comes from the broker class, and so it is given back through
    // deleteThroughBroker when the copy fails.
    auto* copy = createInstanceAs<tScalingPrimitiveSettings>(staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    *copy = *this;
    // The code is taken out and the copy's status cleared, so that the caller gets the result
    // through status and the clone does not carry it along.
    const i32 copied = copy->_copyStatus.getCode();
    copy->_copyStatus.clear();
    if (copied < 0) {
        // A clone with a shorter list than its original would configure another primitive.
        deleteThroughBroker(copy, status);
        status = tStatus2::mergeCodes(status, copied);
        return nullptr;
    }
    // Only zero or a warning gets here: the clone is returned and the warning passed on.
    status = tStatus2::mergeCodes(status, copied);
    return copy;
}

void tScalingPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer, i32& status) const
{
    if (status < 0)
        return;
    tPrimitiveSettings::writeExternal(writer, status);
    // The order is the base's fields, the count, then the handles. readExternal reads in the same
    // order, so a change here needs the same change there.
    writer.writeU32(static_cast<u32>(scalerVtr.size()), status);
    for (const tScaler& handle : scalerVtr)
        handle.writeExternal(writer, status);
}

void tScalingPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    // Read into locals and take them over only when every read succeeded, so that a stream cut
    // short or corrupted leaves no half-read list behind.
    tScalingPrimitiveSettings stored;
    // The qualified name calls the base's version directly. A plain stored.readExternal would be
    // this method again and recurse without end.
    stored.tPrimitiveSettings::readExternal(reader, status);
    const u32 count = reader.readU32(status);
    if (status < 0)
        return;
    // Checked before resize, so that a corrupted count cannot ask for a huge allocation. With 10
    // bytes left at most 10 / 2 = 5 handles can follow, and a count of 6 is refused.
    if (count > reader.getRemainingBytes() / kLeastStoredHandleBytes) {
        status = tStatus2::mergeCodes(status, kStatusStreamLengthBeyondEnd);
        return;
    }
    std::vector<tScaler> handles;
    try {
        handles.resize(count);
    } catch (const std::bad_alloc&) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
        return;
    }
    // The first handle that fails ends the read; handles and stored are dropped, and this object
    // keeps its earlier settings.
    for (tScaler& handle : handles) {
        handle.readExternal(reader, status);
        if (status < 0)
            return;
    }
    // From here on the object changes: the base fields are assigned and the list is swapped in,
    // which needs no memory for the handles.
    tPrimitiveSettings::operator=(stored);
    scalerVtr.swap(handles);
    // The handles' own statuses are merged after the new list is in place, so a negative code from
    // here reports a failed handle without bringing back the earlier list.
    tStatus2 recorded;
    mergeHandleStatuses(scalerVtr, recorded);
    status = tStatus2::mergeCodes(status, recorded.getCode());
}

} // namespace nTARN100
