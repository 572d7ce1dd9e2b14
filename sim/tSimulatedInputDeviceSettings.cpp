// Copies, clones and the stored form of the simulated input device's settings.
#include "sim/tSimulatedInputDeviceSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "beck/tFieldTable.h"
#include "moss/tStatus2.h"
#include "sim/cloneSimulatedSettings.h"

#include <algorithm>

namespace nTARNSIM100 {

// Copies, stores, reloads and checks the simulated input device's settings. A field lives in four
// parallel lists here (the table of stored fields, operator=, writeExternal and readExternal), and
// a new one has to enter all of them, at the same place in the table, the writer and the reader.
// Both the copy constructor and readExternal finish through operator=, so a field left out there
// is lost on those paths too. isProducible is the gate the supervisor passes before it takes
// settings over, and the plan of a run relies on the bounds checked there.
NBECK_DEFINE_BROKER_CLASS(tSimulatedInputDeviceSettings);

// The stored fields of this class after those of its base, in the order writeExternal stores them.
constexpr ::nBECK100::tField kSimulatedInputDeviceSettingsFields[] = {
    {"channelCount", ::nBECK100::tFieldKind::kU32},
    {"rawType", ::nBECK100::tFieldKind::kU32},
    {"pattern", ::nBECK100::tFieldKind::kU32},
    {"amplitude", ::nBECK100::tFieldKind::kF64},
    {"frequency", ::nBECK100::tFieldKind::kF64},
    {"seed", ::nBECK100::tFieldKind::kU32},
    {"sampleRate", ::nBECK100::tFieldKind::kF64},
    {"freeRunning", ::nBECK100::tFieldKind::kU32},
    {"samplesPerPublication", ::nBECK100::tFieldKind::kU32},
    {"continuous", ::nBECK100::tFieldKind::kU32},
    {"sampleCount", ::nBECK100::tFieldKind::kU64},
    {"pretriggerSampleCount", ::nBECK100::tFieldKind::kU32},
    {"triggerSample", ::nBECK100::tFieldKind::kU64},
    {"finalStatus", ::nBECK100::tFieldKind::kI32},
    {"failAtSample", ::nBECK100::tFieldKind::kU64},
    {"failStatus", ::nBECK100::tFieldKind::kI32},
    {"stallAtSample", ::nBECK100::tFieldKind::kU64},
    {"triggerNever", ::nBECK100::tFieldKind::kU32},
    {"releaseLingerMilliseconds", ::nBECK100::tFieldKind::kU32},
    {"refreshDispatcherName", ::nBECK100::tFieldKind::kString},
    {"publishOnRefreshOnly", ::nBECK100::tFieldKind::kU32},
    {"streamPrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"firstSampleNumber", ::nBECK100::tFieldKind::kU64},
};
// Chains to the base's table, so the base's fields come first, as writeExternal stores them. The
// row count is computed from the array, so a new row needs no change here.
const ::nBECK100::tFieldTable tSimulatedInputDeviceSettings::kFieldTable = {
    &tSimulatedInputDeviceSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kSimulatedInputDeviceSettingsFields,
    sizeof kSimulatedInputDeviceSettingsFields / sizeof kSimulatedInputDeviceSettingsFields[0]};

// The bases named besides tPrimitiveSettings are virtual, so this most derived constructor has to
// pass other to them itself; left out, they would be default-constructed. The fields start from
// their header defaults and are then overwritten by the assignment.
tSimulatedInputDeviceSettings::tSimulatedInputDeviceSettings(
    const tSimulatedInputDeviceSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tSimulatedInputDeviceSettings&
tSimulatedInputDeviceSettings::operator=(const tSimulatedInputDeviceSettings& other) noexcept
{
    if (this == &other)
        return *this;
    tPrimitiveSettings::operator=(other);
    channelCount = other.channelCount;
    rawType = other.rawType;
    pattern = other.pattern;
    amplitude = other.amplitude;
    frequency = other.frequency;
    seed = other.seed;
    sampleRate = other.sampleRate;
    freeRunning = other.freeRunning;
    samplesPerPublication = other.samplesPerPublication;
    continuous = other.continuous;
    sampleCount = other.sampleCount;
    pretriggerSampleCount = other.pretriggerSampleCount;
    triggerSample = other.triggerSample;
    finalStatus = other.finalStatus;
    failAtSample = other.failAtSample;
    failStatus = other.failStatus;
    stallAtSample = other.stallAtSample;
    triggerNever = other.triggerNever;
    releaseLingerMilliseconds = other.releaseLingerMilliseconds;
    // Copying the string may allocate and throw, which in a noexcept function would end the
    // process. All other fields of this class are plain numbers.
    try {
        refreshDispatcherName = other.refreshDispatcherName;
    } catch (...) {
        refreshDispatcherName.clear(); // a copy has no status to report in; clone checks
    }
    publishOnRefreshOnly = other.publishOnRefreshOnly;
    firstSampleNumber = other.firstSampleNumber;
    streamPrimitiveID = other.streamPrimitiveID;
    return *this;
}

tSimulatedInputDeviceSettings::~tSimulatedInputDeviceSettings() = default;

::nBECK100::iCloneable* tSimulatedInputDeviceSettings::clone(i32& status) const
{
    tSimulatedInputDeviceSettings* copy = cloneSimulatedSettings(*this, status);
    if (copy == nullptr)
        return nullptr;
    // operator= leaves the name empty when it could not be copied, so a length that differs from
    // the source's reveals the failure. An empty source name has nothing to lose and compares
    // equal. The copy is still returned, with the failure merged into status.
    if (copy->refreshDispatcherName.size() != refreshDispatcherName.size())
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    return copy;
}

// The order of the calls is the stored form: it has to match readExternal and the field table, row
// by row and kind by kind. Note that streamPrimitiveID goes before firstSampleNumber, the reverse
// of operator=, where order does not matter.
void tSimulatedInputDeviceSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                  i32& status) const
{
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(channelCount, status);
    writer.writeU32(rawType, status);
    writer.writeU32(pattern, status);
    writer.writeF64(amplitude, status);
    writer.writeF64(frequency, status);
    writer.writeU32(seed, status);
    writer.writeF64(sampleRate, status);
    writer.writeU32(freeRunning, status);
    writer.writeU32(samplesPerPublication, status);
    writer.writeU32(continuous, status);
    writer.writeU64(sampleCount, status);
    writer.writeU32(pretriggerSampleCount, status);
    writer.writeU64(triggerSample, status);
    writer.writeI32(finalStatus, status);
    writer.writeU64(failAtSample, status);
    writer.writeI32(failStatus, status);
    writer.writeU64(stallAtSample, status);
    writer.writeU32(triggerNever, status);
    writer.writeU32(releaseLingerMilliseconds, status);
    writer.writeString(refreshDispatcherName, status);
    writer.writeU32(publishOnRefreshOnly, status);
    writer.writeU32(streamPrimitiveID, status);
    writer.writeU64(firstSampleNumber, status);
}

void tSimulatedInputDeviceSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    // Read into a copy and take it over only when everything was read.
    tSimulatedInputDeviceSettings read;
    read.tPrimitiveSettings::readExternal(reader, status);
    read.channelCount = reader.readU32(status);
    read.rawType = reader.readU32(status);
    read.pattern = reader.readU32(status);
    read.amplitude = reader.readF64(status);
    read.frequency = reader.readF64(status);
    read.seed = reader.readU32(status);
    read.sampleRate = reader.readF64(status);
    read.freeRunning = reader.readU32(status);
    read.samplesPerPublication = reader.readU32(status);
    read.continuous = reader.readU32(status);
    read.sampleCount = reader.readU64(status);
    read.pretriggerSampleCount = reader.readU32(status);
    read.triggerSample = reader.readU64(status);
    read.finalStatus = reader.readI32(status);
    read.failAtSample = reader.readU64(status);
    read.failStatus = reader.readI32(status);
    read.stallAtSample = reader.readU64(status);
    read.triggerNever = reader.readU32(status);
    read.releaseLingerMilliseconds = reader.readU32(status);
    // An exception from the string becomes a status code, and the remaining fields are still read;
    // the check at the end decides whether the result is used.
    try {
        read.refreshDispatcherName = reader.readString(status);
    } catch (...) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    }
    read.publishOnRefreshOnly = reader.readU32(status);
    read.streamPrimitiveID = reader.readU32(status);
    read.firstSampleNumber = reader.readU64(status);
    // Zero and positive codes count as success. With a negative status, even one passed in by the
    // caller, this object keeps its old values.
    if (status >= 0)
        *this = read;
}

// The tests form one chain, so the first fault found is the one reported, and later tests may rely
// on earlier ones. Counts and trigger matter for finite acquisitions only; continuous settings
// skip those tests.
bool tSimulatedInputDeviceSettings::isProducible(const char** whyNot) const noexcept
{
    const char* fault = nullptr;
    if (const char* signal =
            tSimulatedSignalLimits::findSignalFault(sampleRate, frequency, amplitude))
        fault = signal;
    else if (continuous == 0 && sampleCount >= kNever)
        fault = "sampleCount";
    else if (continuous == 0 && pretriggerSampleCount > sampleCount)
        fault = "pretriggerSampleCount";
    else if (continuous == 0 && pretriggerSampleCount != 0 && triggerNever == 0) {
        // The trigger cannot come before the pretrigger samples are in: with triggerSample 40 and
        // pretriggerSampleCount 100 it counts as 100, the same rule makePlan applies.
        const u64 trigger = std::max<u64>(triggerSample, pretriggerSampleCount);
        // Tests trigger + post-trigger samples >= kNever without forming a sum that could wrap.
        // The subtraction cannot go below zero, since pretriggerSampleCount <= sampleCount was
        // established above. With 1000 samples, 100 of them pretrigger, the trigger has to lie
        // below kNever - 900; at exactly that value the end would equal kNever, which makePlan
        // uses for no end.
        if (trigger >= kNever - (sampleCount - pretriggerSampleCount))
            fault = "triggerSample";
    }
    // On success whyNot is left untouched, so a caller should read it only after a false result.
    if (fault != nullptr && whyNot != nullptr)
        *whyNot = fault;
    return fault == nullptr;
}

// Has to agree with getPrimitiveReference: a count of 1 promises that index 0 is answered there.
u32 tSimulatedInputDeviceSettings::getPrimitiveReferenceCount() const noexcept
{
    return streamPrimitiveID != kNoPrimitiveID ? 1u : 0u;
}

bool tSimulatedInputDeviceSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                                          const char*& settingName) const noexcept
{
    // When refused, both output arguments keep what the caller had in them.
    if (index != 0 || streamPrimitiveID == kNoPrimitiveID)
        return false;
    runtimePrimitiveID = streamPrimitiveID;
    settingName = "streamPrimitiveID";
    return true;
}

} // namespace nTARNSIM100
