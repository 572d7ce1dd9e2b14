// The settings of a stream reached through the kernel-mode counterpart.
#include "tarn/kernel/tUserKernelProxyPrimitiveSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "frame/nameOnce.h"
#include "frame/raiseStatus.h"
#include "frame/tInstanceCreation.h"
#include "tarn/frame/tStatusCode.h"

#include <new>
#include <utility>

namespace nTARN100 {

// Carries two primitive IDs and a dispatcher name, and copies, clones and stores them. The copy
// constructor and operator= have no status argument, so a name lost for want of memory is recorded
// in _status; clone merges that code into its own, and tStreamProxySupervisor::deploy looks at it
// after its assignment and then clears it. The setters with a status argument change nothing when
// it holds an error, while the getters ignore it. writeExternal, readExternal and kFields have to
// keep the same field order.
NBECK_DEFINE_BROKER_CLASS(tUserKernelProxyPrimitiveSettings);

namespace {

// The stored fields, in the order writeExternal stores them; nothing is stored before them.
constexpr ::nBECK100::tField kFields[] = {
    {"runtimePrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"runtimeLinkedStreamPrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"dispatcherName", ::nBECK100::tFieldKind::kString},
};

// nameOnce takes the address of one of these pointers as its template argument. A string literal
// cannot be used there, so each name needs an object with static storage.
constexpr const char* kInputProxyName =
    tUserKernelProxyPrimitiveSettings::kInputStreamProxySupervisorClassName;
constexpr const char* kInputDispatcherName =
    tUserKernelProxyPrimitiveSettings::kInputStreamDispatcherSupervisorClassName;
constexpr const char* kOutputProxyName =
    tUserKernelProxyPrimitiveSettings::kOutputStreamProxySupervisorClassName;
constexpr const char* kOutputDispatcherName =
    tUserKernelProxyPrimitiveSettings::kOutputStreamDispatcherSupervisorClassName;

} // namespace

// The second entry is null because no base table comes before this one;
// tBufferOutputStreamUserModeSettings puts the table of its base there. The count follows kFields,
// three entries now.
const ::nBECK100::tFieldTable tUserKernelProxyPrimitiveSettings::kFieldTable = {
    &tUserKernelProxyPrimitiveSettings::___classID, nullptr, kFields,
    sizeof kFields / sizeof kFields[0]};

tUserKernelProxyPrimitiveSettings::tUserKernelProxyPrimitiveSettings() noexcept = default;

// A base left out of this list would be default-constructed rather than copied. _assignFields does
// not take over the status of other, so _status afterwards tells how this copy went.
tUserKernelProxyPrimitiveSettings::tUserKernelProxyPrimitiveSettings(
    const tUserKernelProxyPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other)
{
    _assignFields(other);
}

tUserKernelProxyPrimitiveSettings::tUserKernelProxyPrimitiveSettings(
    u32 runtimePrimitiveID, u32 runtimeLinkedStreamPrimitiveID, const std::string& dispatcherName,
    tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    // The name comes first as the one step that can fail; on failure the IDs keep their initial
    // values.
    try {
        _dispatcherName = dispatcherName;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
        return;
    }
    _runtimePrimitiveID = runtimePrimitiveID;
    _runtimeLinkedStreamPrimitiveID = runtimeLinkedStreamPrimitiveID;
}

tUserKernelProxyPrimitiveSettings& tUserKernelProxyPrimitiveSettings::operator=(
    const tUserKernelProxyPrimitiveSettings& other) noexcept
{
    if (this != &other)
        _assignFields(other);
    return *this;
}

tUserKernelProxyPrimitiveSettings::~tUserKernelProxyPrimitiveSettings() = default;

void tUserKernelProxyPrimitiveSettings::_assignFields(
    const tUserKernelProxyPrimitiveSettings& other) noexcept
{
    _runtimePrimitiveID = other._runtimePrimitiveID;
    _runtimeLinkedStreamPrimitiveID = other._runtimeLinkedStreamPrimitiveID;
    try {
        _dispatcherName = other._dispatcherName;
    } catch (const std::bad_alloc&) {
        // A failed string assignment keeps the old text, which would leave the former name beside
        // the new IDs. It is emptied instead, and the error stays in _status for the caller to
        // look at.
        _dispatcherName.clear();
        TARN_RAISE(_status, kStatusOutOfMemory);
    }
}

void tUserKernelProxyPrimitiveSettings::setRuntimePrimitiveID(u32 runtimePrimitiveID) noexcept
{
    _runtimePrimitiveID = runtimePrimitiveID;
}

u32 tUserKernelProxyPrimitiveSettings::getRuntimePrimitiveID() const noexcept
{
    return _runtimePrimitiveID;
}

void tUserKernelProxyPrimitiveSettings::setRuntimePrimitiveID(u32 runtimePrimitiveID,
                                                              tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimePrimitiveID = runtimePrimitiveID;
}

u32 tUserKernelProxyPrimitiveSettings::getRuntimePrimitiveID(tStatus2& /*status*/) const noexcept
{
    return _runtimePrimitiveID;
}

void tUserKernelProxyPrimitiveSettings::setDispatcherName(const std::string& dispatcherName,
                                                          tStatus2& status) noexcept
{
    if (status.isFatal())
        return;
    try {
        // A failed assignment leaves the old name in place, and as no other field changes here, it
        // need not be emptied as in _assignFields.
        _dispatcherName = dispatcherName;
    } catch (const std::bad_alloc&) {
        TARN_RAISE(status, kStatusOutOfMemory);
    }
}

// The reference is to the member itself, so a later setDispatcherName or assignment changes what
// the caller sees through it.
const std::string&
tUserKernelProxyPrimitiveSettings::getDispatcherName(tStatus2& /*status*/) const noexcept
{
    return _dispatcherName;
}

void tUserKernelProxyPrimitiveSettings::setRuntimeLinkedStreamPrimitiveID(
    u32 runtimeLinkedStreamPrimitiveID, tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _runtimeLinkedStreamPrimitiveID = runtimeLinkedStreamPrimitiveID;
}

u32 tUserKernelProxyPrimitiveSettings::getRuntimeLinkedStreamPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _runtimeLinkedStreamPrimitiveID;
}

// The argument is only the gate; what is cleared is _status. deploy passes a fresh status, as its
// own has just taken over the error and would block the clearing.
void tUserKernelProxyPrimitiveSettings::clearStatus(tStatus2& status) noexcept
{
    if (status.isNotFatal())
        _status.clear();
}

const std::string&
tUserKernelProxyPrimitiveSettings::getInputStreamProxyPrimitiveSupervisorClassName(
    tStatus2& status) noexcept
{
    return nameOnce<&kInputProxyName>(status);
}

const std::string&
tUserKernelProxyPrimitiveSettings::getInputStreamDispatcherPrimitiveSupervisorClassName(
    tStatus2& status) noexcept
{
    return nameOnce<&kInputDispatcherName>(status);
}

const std::string&
tUserKernelProxyPrimitiveSettings::getOutputStreamProxyPrimitiveSupervisorClassName(
    tStatus2& status) noexcept
{
    return nameOnce<&kOutputProxyName>(status);
}

const std::string&
tUserKernelProxyPrimitiveSettings::getOutputStreamDispatcherPrimitiveSupervisorClassName(
    tStatus2& status) noexcept
{
    return nameOnce<&kOutputDispatcherName>(status);
}

tUserKernelProxyPrimitiveSettings*
tUserKernelProxyPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                            tStatus2& status) noexcept
{
    return easyCastSettings<tUserKernelProxyPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tUserKernelProxyPrimitiveSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    auto* copy =
        createInstanceAs<tUserKernelProxyPrimitiveSettings>(staticGetClass(status), status);
    if (copy == nullptr)
        return nullptr;
    *copy = *this;
    // The assignment above reports a failure only through copy->_status. Were the name lost, 0
    // merged with -50352 gives -50352, and the copy with its empty name is deleted instead of
    // returned.
    status = tStatus2::mergeCodes(status, copy->_status.getCode());
    if (status < 0) {
        deleteThroughBroker(copy, status);
        return nullptr;
    }
    return copy;
}

void tUserKernelProxyPrimitiveSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                      i32& status) const
{
    if (status < 0)
        return;
    // The values are written without their field names, so readExternal has to read them back in
    // just this order.
    writer.writeU32(_runtimePrimitiveID, status);
    writer.writeU32(_runtimeLinkedStreamPrimitiveID, status);
    writer.writeString(_dispatcherName, status);
}

void tUserKernelProxyPrimitiveSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    if (status < 0)
        return;
    // Read into locals and take them over only when every read succeeded, so that a stream cut
    // short or corrupted leaves no half-read object behind.
    const u32 runtimePrimitiveID = reader.readU32(status);
    const u32 runtimeLinkedStreamPrimitiveID = reader.readU32(status);
    std::string dispatcherName;
    try {
        dispatcherName = reader.readString(status);
    } catch (const std::bad_alloc&) {
        // The exception becomes a code, so that the check below drops everything read, the IDs
        // included.
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    }
    if (status < 0)
        return;
    _runtimePrimitiveID = runtimePrimitiveID;
    _runtimeLinkedStreamPrimitiveID = runtimeLinkedStreamPrimitiveID;
    // swap allocates nothing, so the takeover cannot stop halfway with new IDs and the old name.
    _dispatcherName.swap(dispatcherName);
}

} // namespace nTARN100
