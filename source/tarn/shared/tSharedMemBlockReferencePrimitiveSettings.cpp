// The settings of a primitive that allocates buffer memory and announces it to its twin on the
// other side.
#include "tarn/shared/tSharedMemBlockReferencePrimitiveSettings.h"

#include "frame/tInstanceCreation.h"

namespace nTARN100 {

// Describes shared buffer memory by its own ID, the ID of the twin that is to learn of it, and a
// size. The values live in the base class's array, which kLayout gives names, defaults and
// meaning; the accessors here only pick the right index. Copying, storing and listing references
// are left to the base class, and cloning and casting to shared helpers. The supervisor to create
// is named in the layout as a string.
NBECK_DEFINE_BROKER_CLASS(tSharedMemBlockReferencePrimitiveSettings);

namespace {

// Mask 0x1 marks field 0 alone as a primitive ID, which keeps the size from being taken for one.
// With twin 9 and size 4096, getPrimitiveReference gives 9 and "runtimeKernelPrimitiveID" for
// index 0 and returns false for index 1; without a twin the count is 0.
constexpr tFixedFieldPrimitiveSettings::tLayout kLayout = {
    2,
    {"runtimeKernelPrimitiveID", "size"},
    {tSharedMemBlockReferencePrimitiveSettings::kNoPrimitive, 0},
    0x1u,
    "nTARN100::tSharedMemBlockReferencePrimitiveSupervisor"};

// The stored fields after the runtime primitive ID, named as the layout names them.
constexpr ::nBECK100::tField kFields[] = {
    {kLayout.fieldNames[0], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[1], ::nBECK100::tFieldKind::kU32},
};

} // namespace

// Has to agree with what writeExternal produces: the runtime primitive ID, covered by the table of
// tPrimitiveSettings, then the twin's ID, then the size.
const ::nBECK100::tFieldTable tSharedMemBlockReferencePrimitiveSettings::kFieldTable = {
    &tSharedMemBlockReferencePrimitiveSettings::___classID,
    &::nGILL100::tPrimitiveSettings::kFieldTable, kFields, sizeof kFields / sizeof kFields[0]};

// Starts with no twin and size 0, so a size has to be set before the settings describe any memory.
tSharedMemBlockReferencePrimitiveSettings::tSharedMemBlockReferencePrimitiveSettings() noexcept
    : tFixedFieldPrimitiveSettings(kLayout)
{}

tSharedMemBlockReferencePrimitiveSettings::tSharedMemBlockReferencePrimitiveSettings(
    u32 runtimePrimitiveID, u32 runtimeKernelPrimitiveID, u32 size, tStatus2& status) noexcept
    : tFixedFieldPrimitiveSettings(kLayout)
{
    // The base constructor has already filled in the defaults, so returning here still leaves a
    // consistent object.
    if (status.isFatal())
        return;
    // The runtime primitive ID is kept by tPrimitiveSettings and has no index in the layout,
    // unlike the two values below.
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    _storeField(kFieldRuntimeKernelPrimitiveID, runtimeKernelPrimitiveID);
    _storeField(kFieldSize, size);
}

// Names the virtual bases again because the initializers that tFixedFieldPrimitiveSettings has for
// them are skipped when this class is the one being built.
tSharedMemBlockReferencePrimitiveSettings::tSharedMemBlockReferencePrimitiveSettings(
    const tSharedMemBlockReferencePrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tFixedFieldPrimitiveSettings(other)
{}

tSharedMemBlockReferencePrimitiveSettings& tSharedMemBlockReferencePrimitiveSettings::operator=(
    const tSharedMemBlockReferencePrimitiveSettings& other) noexcept
{
    // Copies the ID and the values; self-assignment is caught in the base class.
    tFixedFieldPrimitiveSettings::operator=(other);
    return *this;
}

tSharedMemBlockReferencePrimitiveSettings::~tSharedMemBlockReferencePrimitiveSettings() = default;

void tSharedMemBlockReferencePrimitiveSettings::setRuntimeKernelPrimitiveID(
    u32 value, tStatus2& status) noexcept
{
    // kNoPrimitive takes the twin away again, and the field then drops out of the reference list.
    _setField(kFieldRuntimeKernelPrimitiveID, value, status);
}

u32 tSharedMemBlockReferencePrimitiveSettings::getRuntimeKernelPrimitiveID(
    tStatus2& /*status*/) const noexcept
{
    return _field(kFieldRuntimeKernelPrimitiveID);
}

void tSharedMemBlockReferencePrimitiveSettings::setSize(u32 value, tStatus2& status) noexcept
{
    // Stores any value, 0 included, without a range check; only a fatal status stops it.
    _setField(kFieldSize, value, status);
}

u32 tSharedMemBlockReferencePrimitiveSettings::getSize(tStatus2& /*status*/) const noexcept
{
    // Ignores the status, so the stored size can be read even after an earlier failure.
    return _field(kFieldSize);
}

tSharedMemBlockReferencePrimitiveSettings*
tSharedMemBlockReferencePrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tSharedMemBlockReferencePrimitiveSettings>(*this, status);
}

tSharedMemBlockReferencePrimitiveSettings*
tSharedMemBlockReferencePrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                                    tStatus2& status) noexcept
{
    return easyCastSettings<tSharedMemBlockReferencePrimitiveSettings>(settings, status);
}

tSharedMemBlockReferencePrimitiveSettings*
tSharedMemBlockReferencePrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                                     tStatus2& status) noexcept
{
    return easyCloneSettings<tSharedMemBlockReferencePrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tSharedMemBlockReferencePrimitiveSettings::clone(i32& status) const
{
    return cloneByAssignment(*this, status);
}

} // namespace nTARN100
