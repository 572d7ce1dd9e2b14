// The settings of a primitive that owns a buffer position shared with its twin on the other side.
#include "tarn/shared/tSharedBufferPositionPrimitiveSettings.h"

#include "frame/tInstanceCreation.h"

namespace nTARN100 {

// Describes a shared buffer position by three IDs: its own, that of the memory primitive whose
// memory the position uses, and that of the twin to announce it to. The base class stores, loads
// and lists them by kLayout; the code here adds the named accessors and the typed copies and
// casts. The supervisor copies the IDs in deploy and looks up the primitives behind them in link.
NBECK_DEFINE_BROKER_CLASS(tSharedBufferPositionPrimitiveSettings);

namespace {

// The entries stand in the order of the kField constants and of the stored form, so moving one
// changes both. Mask 0x3 marks fields 0 and 1 as primitive IDs: with a memory primitive set and no
// twin, getPrimitiveReferenceCount gives 1.
constexpr tFixedFieldPrimitiveSettings::tLayout kLayout = {
    2,
    {"runtimeMemBlockReferenceID", "runtimeKernelPrimitiveID"},
    {0, tSharedBufferPositionPrimitiveSettings::kNoPrimitive},
    0x3u,
    "nTARN100::tSharedBufferPositionPrimitiveSupervisor"};

// The stored fields after the runtime primitive ID, named as the layout names them.
constexpr ::nBECK100::tField kFields[] = {
    {kLayout.fieldNames[0], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[1], ::nBECK100::tFieldKind::kU32},
};

} // namespace

// Points to the table of tPrimitiveSettings for the runtime primitive ID, which is why kFields
// leaves it out. A field added to kLayout needs an entry in kFields too; the count follows from
// the array.
const ::nBECK100::tFieldTable tSharedBufferPositionPrimitiveSettings::kFieldTable = {
    &tSharedBufferPositionPrimitiveSettings::___classID,
    &::nGILL100::tPrimitiveSettings::kFieldTable, kFields, sizeof kFields / sizeof kFields[0]};

tSharedBufferPositionPrimitiveSettings::tSharedBufferPositionPrimitiveSettings() noexcept
    : tFixedFieldPrimitiveSettings(kLayout)
{}

tSharedBufferPositionPrimitiveSettings::tSharedBufferPositionPrimitiveSettings(
    u32 runtimePrimitiveID, u32 runtimeMemBlockReferenceID, u32 runtimeKernelPrimitiveID,
    tStatus2& status) noexcept
    : tFixedFieldPrimitiveSettings(kLayout)
{
    // A fatal status leaves the object valid, with the defaults of kLayout and no runtime
    // primitive ID.
    if (status.isFatal())
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _storeField(kFieldRuntimeMemBlockReferenceID, runtimeMemBlockReferenceID);
    _storeField(kFieldRuntimeKernelPrimitiveID, runtimeKernelPrimitiveID);
}

// The interfaces are named beside the direct base because virtual bases are built by the most
// derived class, whose initializers alone count for them.
tSharedBufferPositionPrimitiveSettings::tSharedBufferPositionPrimitiveSettings(
    const tSharedBufferPositionPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tFixedFieldPrimitiveSettings(other)
{}

tSharedBufferPositionPrimitiveSettings& tSharedBufferPositionPrimitiveSettings::operator=(
    const tSharedBufferPositionPrimitiveSettings& other) noexcept
{
    // The layout pointer is not copied and need not be, as every object of this class uses
    // kLayout.
    tFixedFieldPrimitiveSettings::operator=(other);
    return *this;
}

tSharedBufferPositionPrimitiveSettings::~tSharedBufferPositionPrimitiveSettings() = default;

void tSharedBufferPositionPrimitiveSettings::setRuntimeMemBlockReferenceID(
    u32 value, tStatus2& status) noexcept
{
    // With a fatal status the old ID stays; no check is made that a primitive with the new ID
    // exists, which first matters in the supervisor's link.
    _setField(kFieldRuntimeMemBlockReferenceID, value, status);
}

u32 tSharedBufferPositionPrimitiveSettings::getRuntimeMemBlockReferenceID(
    tStatus2& /*status*/) const noexcept
{
    return _field(kFieldRuntimeMemBlockReferenceID);
}

// kNoPrimitive is a valid value: the supervisor then looks up no twin and keeps the position it
// creates to itself.
void tSharedBufferPositionPrimitiveSettings::setRuntimeKernelPrimitiveID(u32 value,
                                                                         tStatus2& status) noexcept
{
    _setField(kFieldRuntimeKernelPrimitiveID, value, status);
}

u32 tSharedBufferPositionPrimitiveSettings::getRuntimeKernelPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _field(kFieldRuntimeKernelPrimitiveID);
}

tSharedBufferPositionPrimitiveSettings*
tSharedBufferPositionPrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tSharedBufferPositionPrimitiveSettings>(*this, status);
}

tSharedBufferPositionPrimitiveSettings*
tSharedBufferPositionPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                 tStatus2& status) noexcept
{
    // The supervisor's deploy tests the result for null alone and then keeps its earlier IDs.
    return easyCastSettings<tSharedBufferPositionPrimitiveSettings>(settings, status);
}

tSharedBufferPositionPrimitiveSettings*
tSharedBufferPositionPrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                  tStatus2& status) noexcept
{
    return easyCloneSettings<tSharedBufferPositionPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tSharedBufferPositionPrimitiveSettings::clone(i32& status) const
{
    return cloneByAssignment(*this, status);
}

} // namespace nTARN100
