// The settings of a typed writer primitive over a circular buffer with two shared positions.
#include "tarn/shared/tBufferWriterPrimitiveSettings.h"

#include "frame/tInstanceCreation.h"

namespace nTARN100 {

// Supplies what sets the writer's settings class apart: its identity, the layout passed to
// tBufferAccessPrimitiveSettings, the table of stored fields and the copy functions. Constructors
// hand their values straight to that base together with kLayout. The link of a writer primitive
// gets from a plain iPrimitiveSettings to this class through easyCast, then reads the IDs, element
// type and threshold from it.
NBECK_DEFINE_BROKER_CLASS(tBufferWriterPrimitiveSettings);

namespace {

// The anonymous namespace keeps kLayout and kFields local, so the reader's settings can use the
// same names for theirs. Being constexpr, the layout is usable before dynamic initialization
// starts.
constexpr tFixedFieldPrimitiveSettings::tLayout kLayout =
    tBufferWriterPrimitiveSettings::layoutFor("nTARN100::tBufferWriterPrimitiveSupervisor");

// The stored fields after the runtime primitive ID, named as the layout names them.
constexpr ::nBECK100::tField kFields[] = {
    {kLayout.fieldNames[0], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[1], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[2], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[3], ::nBECK100::tFieldKind::kU32},
};

} // namespace

// The inherited runtime primitive ID is covered by the table of tPrimitiveSettings, which is why
// kFields starts after it. The count follows the array: four rows give 4.
const ::nBECK100::tFieldTable tBufferWriterPrimitiveSettings::kFieldTable = {
    &tBufferWriterPrimitiveSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kFields, sizeof kFields / sizeof kFields[0]};

tBufferWriterPrimitiveSettings::tBufferWriterPrimitiveSettings() noexcept
    : tBufferAccessPrimitiveSettings(kLayout)
{}

// Takes the read position's ID before the write position's, the same order as for the reader,
// although the writer's own position is the write position.
tBufferWriterPrimitiveSettings::tBufferWriterPrimitiveSettings(u32 runtimeReadPositionPrimitiveID,
                                                               u32 runtimeWritePositionPrimitiveID,
                                                               u32 type, tStatus2& status,
                                                               u32 runtimePrimitiveID,
                                                               u32 syncThreshold) noexcept
    : tBufferAccessPrimitiveSettings(kLayout, runtimeReadPositionPrimitiveID,
                                     runtimeWritePositionPrimitiveID, type, runtimePrimitiveID,
                                     syncThreshold)
{
    // Nothing here can fail, so the status is neither read nor changed.
    static_cast<void>(status);
}

// Virtual bases are initialized by the most derived class, not by tBufferAccessPrimitiveSettings.
// Naming each one with other makes the copy reach them too.
tBufferWriterPrimitiveSettings::tBufferWriterPrimitiveSettings(
    const tBufferWriterPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tBufferAccessPrimitiveSettings(other)
{}

// Copies through the base alone; a member added to this class would be missed unless it is
// assigned here.
tBufferWriterPrimitiveSettings&
tBufferWriterPrimitiveSettings::operator=(const tBufferWriterPrimitiveSettings& other) noexcept
{
    tBufferAccessPrimitiveSettings::operator=(other);
    return *this;
}

tBufferWriterPrimitiveSettings::~tBufferWriterPrimitiveSettings() = default;

tBufferWriterPrimitiveSettings*
tBufferWriterPrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferWriterPrimitiveSettings>(*this, status);
}

// A null result means that the settings are not a writer's; fieldsOf relies on this to leave its
// output untouched.
tBufferWriterPrimitiveSettings*
tBufferWriterPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                         tStatus2& status) noexcept
{
    return easyCastSettings<tBufferWriterPrimitiveSettings>(settings, status);
}

tBufferWriterPrimitiveSettings*
tBufferWriterPrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                          tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferWriterPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferWriterPrimitiveSettings::clone(i32& status) const
{
    // iCloneable's form of cloning, with an i32 code in place of the tStatus2 that cloneSettings
    // uses.
    return cloneByAssignment(*this, status);
}

} // namespace nTARN100
