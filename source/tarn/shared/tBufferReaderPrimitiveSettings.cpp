// The settings of a typed reader primitive over a circular buffer with two shared positions.
#include "tarn/shared/tBufferReaderPrimitiveSettings.h"

#include "frame/tInstanceCreation.h"

namespace nTARN100 {

// Gives the settings of the reader primitive their identity, their table of stored fields and
// their copy functions. The values themselves are handed to tBufferAccessPrimitiveSettings, with
// kLayout describing the fields; the field table takes its names from the same layout, so the two
// cannot differ. Code that holds only an iPrimitiveSettings reaches this class through easyCast,
// as the link's deploy does.
NBECK_DEFINE_BROKER_CLASS(tBufferReaderPrimitiveSettings);

namespace {

// A compile-time constant, so it is ready even for a settings object constructed during static
// initialization. The supervisor name is given without the element type that the creation name
// adds in angle brackets.
constexpr tFixedFieldPrimitiveSettings::tLayout kLayout =
    tBufferReaderPrimitiveSettings::layoutFor("nTARN100::tBufferReaderPrimitiveSupervisor");

// The stored fields after the runtime primitive ID, named as the layout names them.
constexpr ::nBECK100::tField kFields[] = {
    {kLayout.fieldNames[0], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[1], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[2], ::nBECK100::tFieldKind::kU32},
    {kLayout.fieldNames[3], ::nBECK100::tFieldKind::kU32},
};

} // namespace

// The table refers to that of tPrimitiveSettings for the inherited part. The count is computed
// from kFields, four at present, so a new row needs no change here.
const ::nBECK100::tFieldTable tBufferReaderPrimitiveSettings::kFieldTable = {
    &tBufferReaderPrimitiveSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kFields, sizeof kFields / sizeof kFields[0]};

tBufferReaderPrimitiveSettings::tBufferReaderPrimitiveSettings() noexcept
    : tBufferAccessPrimitiveSettings(kLayout)
{}

// The position IDs come first and the primitive's own ID follows the status. All of them are u32,
// so swapped arguments compile without complaint.
tBufferReaderPrimitiveSettings::tBufferReaderPrimitiveSettings(u32 runtimeReadPositionPrimitiveID,
                                                               u32 runtimeWritePositionPrimitiveID,
                                                               u32 type, tStatus2& status,
                                                               u32 runtimePrimitiveID,
                                                               u32 syncThreshold) noexcept
    : tBufferAccessPrimitiveSettings(kLayout, runtimeReadPositionPrimitiveID,
                                     runtimeWritePositionPrimitiveID, type, runtimePrimitiveID,
                                     syncThreshold)
{
    // The status is not consulted: the object takes the given values even when the status is
    // already fatal.
    static_cast<void>(status);
}

// The interfaces named here are virtual bases, which the most derived class has to initialize
// itself. If one were left out, it would be default-constructed instead of copied.
tBufferReaderPrimitiveSettings::tBufferReaderPrimitiveSettings(
    const tBufferReaderPrimitiveSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      tBufferAccessPrimitiveSettings(other)
{}

// The base does all the copying, so a data member added to this class would have to be assigned
// here as well.
tBufferReaderPrimitiveSettings&
tBufferReaderPrimitiveSettings::operator=(const tBufferReaderPrimitiveSettings& other) noexcept
{
    tBufferAccessPrimitiveSettings::operator=(other);
    return *this;
}

tBufferReaderPrimitiveSettings::~tBufferReaderPrimitiveSettings() = default;

tBufferReaderPrimitiveSettings*
tBufferReaderPrimitiveSettings::cloneSettings(tStatus2& status) const noexcept
{
    return cloneSettingsAs<tBufferReaderPrimitiveSettings>(*this, status);
}

// Callers test the result for null: fieldsOf takes null to mean that these are not reader settings
// and stops.
tBufferReaderPrimitiveSettings*
tBufferReaderPrimitiveSettings::easyCast(const ::nGILL100::iPrimitiveSettings& settings,
                                         tStatus2& status) noexcept
{
    return easyCastSettings<tBufferReaderPrimitiveSettings>(settings, status);
}

tBufferReaderPrimitiveSettings*
tBufferReaderPrimitiveSettings::easyClone(const ::nGILL100::iPrimitiveSettings& settings,
                                          tStatus2& status) noexcept
{
    return easyCloneSettings<tBufferReaderPrimitiveSettings>(settings, status);
}

::nBECK100::iCloneable* tBufferReaderPrimitiveSettings::clone(i32& status) const
{
    // Reports through a plain i32, as iCloneable asks, whereas cloneSettings takes a tStatus2.
    return cloneByAssignment(*this, status);
}

} // namespace nTARN100
