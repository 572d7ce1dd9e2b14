// The settings of a primitive that allocates buffer memory for use within one side.
#include "tarn/shared/tCompositeMemBlockReferencePrimitiveSettings.h"

#include "frame/tInstanceCreation.h"

namespace nTARN100 {

// Describes a memory primitive by two values: its runtime primitive ID, held by
// tPrimitiveSettings, and one u32 field, the size. The size lives in the generic field storage of
// tFixedFieldPrimitiveSettings and is reached by the index kFieldSize, while kLayout gives that
// storage its field name and the supervisor's class name. The field table and the cast and clone
// functions build on the same base.
NBECK_DEFINE_BROKER_CLASS(tCompositeMemBlockReferencePrimitiveSettings);

namespace {

// The initializer is positional, so its values must keep the order of the tLayout members. The
// leading 1 has to agree with the single name in the list.
constexpr tFixedFieldPrimitiveSettings::tLayout kLayout = {
    1, {"size"}, {0}, 0x0u, "nTARN100::tCompositeMemBlockReferencePrimitiveSupervisor"};

// The stored fields after the runtime primitive ID, named as the layout names them.
constexpr ::nBECK100::tField kFields[] = {
    {kLayout.fieldNames[0], ::nBECK100::tFieldKind::kU32},
};

} // namespace

// The runtime primitive ID comes in through the parent table; the count computed from kFields is
// 1.
const ::nBECK100::tFieldTable tCompositeMemBlockReferencePrimitiveSettings::kFieldTable = {
    &tCompositeMemBlockReferencePrimitiveSettings::___classID,
    &::nGILL100::tPrimitiveSettings::kFieldTable, kFields, sizeof kFields / sizeof kFields[0]};

tCompositeMemBlockReferencePrimitiveSettings::
    tCompositeMemBlockReferencePrimitiveSettings() noexcept
    : tFixedFieldPrimitiveSettings(kLayout)
{}

// The ID comes before the size and both are u32, so exchanging them goes unnoticed by the
// compiler.
tCompositeMemBlockReferencePrimitiveSettings::tCompositeMemBlockReferencePrimitiveSettings(
    u32 runtimePrimitiveID, u32 size, tStatus2& status) noexcept
    : tFixedFieldPrimitiveSettings(kLayout)
{
    // On a fatal status neither argument is stored and the object stays as the layout set it up. A
    // constructor returns nothing, so the caller has to look at the status.
    if (status.isFatal())
        return;
    tPrimitiveSettings::setRuntimePrimitiveID(runtimePrimitiveID);
    // Stored without a status, since the test above has already dealt with it; setSize goes
    // through _setField, which takes one.
    _storeField(kFieldSize, size);
}

// The virtual bases are listed because only the most derived class initializes them; an omitted
// one would be default-constructed in the copy.
tCompositeMemBlockReferencePrimitiveSettings::tCompositeMemBlockReferencePrimitiveSettings(
    const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tFixedFieldPrimitiveSettings(other)
{}

tCompositeMemBlockReferencePrimitiveSettings&
tCompositeMemBlockReferencePrimitiveSettings::operator=(
    const tCompositeMemBlockReferencePrimitiveSettings& other) noexcept
{
    // Covers the ID and the size, as both are kept in the bases.
    tFixedFieldPrimitiveSettings::operator=(other);
    return *this;
}

tCompositeMemBlockReferencePrimitiveSettings::~tCompositeMemBlockReferencePrimitiveSettings() =
    default;

// No range is tested here: a size of 0 is passed on like any other.
void tCompositeMemBlockReferencePrimitiveSettings::setSize(u32 value, tStatus2& status) noexcept
{
    _setField(kFieldSize, value, status);
}

// The status is ignored, so the stored size is returned even when the status is fatal.
u32 tCompositeMemBlockReferencePrimitiveSettings::getSize(tStatus2& /*status*/) const noexcept
{
    return _field(kFieldSize);
}

tCompositeMemBlockReferencePrimitiveSettings*
tCompositeMemBlockReferencePrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tCompositeMemBlockReferencePrimitiveSettings>(*this, status);
}

tCompositeMemBlockReferencePrimitiveSettings*
tCompositeMemBlockReferencePrimitiveSettings::easyCast(
    const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept
{
    return easyCastSettings<tCompositeMemBlockReferencePrimitiveSettings>(settings, status);
}

tCompositeMemBlockReferencePrimitiveSettings*
tCompositeMemBlockReferencePrimitiveSettings::easyClone(
    const ::nGILL100::iPrimitiveSettings& settings, tStatus2& status) noexcept
{
    return easyCloneSettings<tCompositeMemBlockReferencePrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tCompositeMemBlockReferencePrimitiveSettings::clone(i32& status) const
{
    // Serves callers that know only iCloneable; the outcome is reported as an i32 instead of a
    // tStatus2.
    return cloneByAssignment(*this, status);
}

} // namespace nTARN100
