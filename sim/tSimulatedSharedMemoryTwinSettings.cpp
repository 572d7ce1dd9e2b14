// Copies, clones and the stored form of the shared memory twin's settings.
#include "sim/tSimulatedSharedMemoryTwinSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "sim/simStatus.h"

namespace nTARNSIM100 {

NBECK_DEFINE_BROKER_CLASS(tSimulatedSharedMemoryTwinSettings);

constexpr ::nBECK100::tField kSimulatedSharedMemoryTwinSettingsFields[] = {
    {"size", ::nBECK100::tFieldKind::kU32},
};
const ::nBECK100::tFieldTable tSimulatedSharedMemoryTwinSettings::kFieldTable = {
    &tSimulatedSharedMemoryTwinSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kSimulatedSharedMemoryTwinSettingsFields,
    sizeof kSimulatedSharedMemoryTwinSettingsFields /
        sizeof kSimulatedSharedMemoryTwinSettingsFields[0]};

tSimulatedSharedMemoryTwinSettings::tSimulatedSharedMemoryTwinSettings(
    const tSimulatedSharedMemoryTwinSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tSimulatedSharedMemoryTwinSettings& tSimulatedSharedMemoryTwinSettings::operator=(
    const tSimulatedSharedMemoryTwinSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    size = other.size;
    return *this;
}

tSimulatedSharedMemoryTwinSettings::~tSimulatedSharedMemoryTwinSettings() = default;

::nBECK100::iCloneable* tSimulatedSharedMemoryTwinSettings::clone(i32& status) const
{
    if (status < 0)
        return nullptr;
    ::nBECK100::tObject* object = staticGetClass(status).newInstance(status);
    auto* copy = nBECK100::identityCast<tSimulatedSharedMemoryTwinSettings>(object);
    if (copy == nullptr) {
        if (object != nullptr) {
            i32 local = 0;
            object->getClass(local).deleteInstance(object, local);
        }
        status = tStatus2::mergeCodes(status, kStatusWrongClass);
        return nullptr;
    }
    *copy = *this;
    return copy;
}

void tSimulatedSharedMemoryTwinSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                       i32& status) const
{
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(size, status);
}

void tSimulatedSharedMemoryTwinSettings::readExternal(::nBECK100::iObjectReader& reader,
                                                      i32& status)
{
    tSimulatedSharedMemoryTwinSettings read;
    read.tPrimitiveSettings::readExternal(reader, status);
    read.size = reader.readU32(status);
    if (status >= 0)
        *this = read;
}

} // namespace nTARNSIM100
