// Copies, clones, the stored form and the checks of the simulated output device's settings.
#include "sim/tSimulatedOutputDeviceSettings.h"

#include "beck/iObjectReader.h"
#include "beck/iObjectWriter.h"
#include "moss/tStatus2.h"
#include "sim/cloneSimulatedSettings.h"

namespace nTARNSIM100 {

// Carries one flat set of values between objects and to and from a stored form, and judges whether
// a device can run on them. The field table, writeExternal and readExternal go through the same
// fields in the same order after the base class's part, so a new field has to enter all three at
// the same place, and operator= as well. The copy constructor and the last step of readExternal
// both rely on operator=, which has no status to report in. Reading does not judge the values:
// isProducible is a separate step, which the device's supervisor takes before it adopts settings.
NBECK_DEFINE_BROKER_CLASS(tSimulatedOutputDeviceSettings);

// The kinds must agree with the calls in writeExternal row by row: finalStatus and failStatus are
// signed, sample counts and positions take 64 bits, and flags are stored as u32.
constexpr ::nBECK100::tField kSimulatedOutputDeviceSettingsFields[] = {
    {"channelCount", ::nBECK100::tFieldKind::kU32},
    {"rawType", ::nBECK100::tFieldKind::kU32},
    {"pattern", ::nBECK100::tFieldKind::kU32},
    {"amplitude", ::nBECK100::tFieldKind::kF64},
    {"frequency", ::nBECK100::tFieldKind::kF64},
    {"seed", ::nBECK100::tFieldKind::kU32},
    {"verifyRecords", ::nBECK100::tFieldKind::kU32},
    {"sampleRate", ::nBECK100::tFieldKind::kF64},
    {"freeRunning", ::nBECK100::tFieldKind::kU32},
    {"samplesPerConsumption", ::nBECK100::tFieldKind::kU32},
    {"continuous", ::nBECK100::tFieldKind::kU32},
    {"sampleCount", ::nBECK100::tFieldKind::kU64},
    {"finalStatus", ::nBECK100::tFieldKind::kI32},
    {"failAtSample", ::nBECK100::tFieldKind::kU64},
    {"failStatus", ::nBECK100::tFieldKind::kI32},
    {"stallAtSample", ::nBECK100::tFieldKind::kU64},
    {"releaseLingerMilliseconds", ::nBECK100::tFieldKind::kU32},
    {"refreshDispatcherName", ::nBECK100::tFieldKind::kString},
    {"publishOnRefreshOnly", ::nBECK100::tFieldKind::kU32},
    {"streamPrimitiveID", ::nBECK100::tFieldKind::kU32},
    {"firstSampleNumber", ::nBECK100::tFieldKind::kU64},
};
// Links to the base class's table, whose fields come first in the stored form. The row count is
// computed from the array, so it follows when a row is added.
const ::nBECK100::tFieldTable tSimulatedOutputDeviceSettings::kFieldTable = {
    &tSimulatedOutputDeviceSettings::___classID, &::nGILL100::tPrimitiveSettings::kFieldTable,
    kSimulatedOutputDeviceSettingsFields,
    sizeof kSimulatedOutputDeviceSettingsFields / sizeof kSimulatedOutputDeviceSettingsFields[0]};

// The members start from their defaults and are then assigned, so that a failed allocation for the
// name is caught in operator=. Copying the string in the initializer list would let the exception
// end the program, since this constructor is noexcept.
tSimulatedOutputDeviceSettings::tSimulatedOutputDeviceSettings(
    const tSimulatedOutputDeviceSettings& other) noexcept
    : ::nBECK100::tObject(other), ::nBECK100::iCloneable(other), ::nBECK100::iExternalizable(other),
      ::nBECK100::iCloneableExternalizable(other), ::nGILL100::iPrimitiveSettings(other),
      ::nGILL100::tPrimitiveSettings(other)
{
    *this = other;
}

tSimulatedOutputDeviceSettings&
tSimulatedOutputDeviceSettings::operator=(const tSimulatedOutputDeviceSettings& other) noexcept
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
    verifyRecords = other.verifyRecords;
    sampleRate = other.sampleRate;
    freeRunning = other.freeRunning;
    samplesPerConsumption = other.samplesPerConsumption;
    continuous = other.continuous;
    sampleCount = other.sampleCount;
    finalStatus = other.finalStatus;
    failAtSample = other.failAtSample;
    failStatus = other.failStatus;
    stallAtSample = other.stallAtSample;
    releaseLingerMilliseconds = other.releaseLingerMilliseconds;
    // The string is the one member here whose copy can allocate and throw. Clearing it on failure
    // also drops the old name, which could have the new one's length and so pass a comparison of
    // sizes.
    try {
        refreshDispatcherName = other.refreshDispatcherName;
    } catch (...) {
        refreshDispatcherName.clear(); // a copy has no status to report in; clone checks
    }
    publishOnRefreshOnly = other.publishOnRefreshOnly;
    streamPrimitiveID = other.streamPrimitiveID;
    firstSampleNumber = other.firstSampleNumber;
    return *this;
}

tSimulatedOutputDeviceSettings::~tSimulatedOutputDeviceSettings() = default;

::nBECK100::iCloneable* tSimulatedOutputDeviceSettings::clone(i32& status) const
{
    tSimulatedOutputDeviceSettings* copy = cloneSimulatedSettings(*this, status);
    if (copy == nullptr)
        return nullptr;
    // Detects a name lost in copying by its length: a name of 12 characters that could not be
    // allocated arrives with 0. The copy is returned even then, with the error merged into status.
    if (copy->refreshDispatcherName.size() != refreshDispatcherName.size())
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    return copy;
}

// Fields are written without names or tags, so their order and widths are the format itself.
// Changing either makes data stored earlier unreadable.
void tSimulatedOutputDeviceSettings::writeExternal(::nBECK100::iObjectWriter& writer,
                                                   i32& status) const
{
    tPrimitiveSettings::writeExternal(writer, status);
    writer.writeU32(channelCount, status);
    writer.writeU32(rawType, status);
    writer.writeU32(pattern, status);
    writer.writeF64(amplitude, status);
    writer.writeF64(frequency, status);
    writer.writeU32(seed, status);
    writer.writeU32(verifyRecords, status);
    writer.writeF64(sampleRate, status);
    writer.writeU32(freeRunning, status);
    writer.writeU32(samplesPerConsumption, status);
    writer.writeU32(continuous, status);
    writer.writeU64(sampleCount, status);
    writer.writeI32(finalStatus, status);
    writer.writeU64(failAtSample, status);
    writer.writeI32(failStatus, status);
    writer.writeU64(stallAtSample, status);
    writer.writeU32(releaseLingerMilliseconds, status);
    writer.writeString(refreshDispatcherName, status);
    writer.writeU32(publishOnRefreshOnly, status);
    writer.writeU32(streamPrimitiveID, status);
    writer.writeU64(firstSampleNumber, status);
}

void tSimulatedOutputDeviceSettings::readExternal(::nBECK100::iObjectReader& reader, i32& status)
{
    // Read into a copy and take it over only when everything was read.
    tSimulatedOutputDeviceSettings read;
    // The qualified call fills the base part of the local copy, not of this object.
    read.tPrimitiveSettings::readExternal(reader, status);
    read.channelCount = reader.readU32(status);
    read.rawType = reader.readU32(status);
    read.pattern = reader.readU32(status);
    read.amplitude = reader.readF64(status);
    read.frequency = reader.readF64(status);
    read.seed = reader.readU32(status);
    read.verifyRecords = reader.readU32(status);
    read.sampleRate = reader.readF64(status);
    read.freeRunning = reader.readU32(status);
    read.samplesPerConsumption = reader.readU32(status);
    read.continuous = reader.readU32(status);
    read.sampleCount = reader.readU64(status);
    read.finalStatus = reader.readI32(status);
    read.failAtSample = reader.readU64(status);
    read.failStatus = reader.readI32(status);
    read.stallAtSample = reader.readU64(status);
    read.releaseLingerMilliseconds = reader.readU32(status);
    // Building or assigning the string can throw; the exception becomes a status here, and the
    // reads that follow still run but their values are dropped.
    try {
        read.refreshDispatcherName = reader.readString(status);
    } catch (...) {
        status = tStatus2::mergeCodes(status, kStatusOutOfMemory);
    }
    read.publishOnRefreshOnly = reader.readU32(status);
    read.streamPrimitiveID = reader.readU32(status);
    read.firstSampleNumber = reader.readU64(status);
    // Positive codes are warnings and let the values through; a negative one, even if passed in by
    // the caller, leaves this object as it was.
    if (status >= 0)
        *this = read;
}

// The checks form one chain, so only the first fault is named: with a bad sampleRate and a bad
// finalStatus, whyNot gets the signal's field. A finite sampleCount of 0 passes, and the run then
// publishes finalStatus at once. whyNot is not written when nothing is wrong.
bool tSimulatedOutputDeviceSettings::isProducible(const char** whyNot) const noexcept
{
    const char* fault = nullptr;
    // The limits are checked whether or not the device is free running. The finite-run checks are
    // skipped for continuous settings, and failStatus is looked at only when failAtSample is set:
    // failAtSample 500 with failStatus 0 is refused.
    if (const char* signal =
            tSimulatedSignalLimits::findSignalFault(sampleRate, frequency, amplitude))
        fault = signal;
    else if (const char* record = tSamplePattern::findInvalidField(rawType, channelCount, pattern))
        fault = record;
    else if (continuous == 0 && sampleCount >= kNever)
        fault = "sampleCount";
    else if (continuous == 0 && finalStatus <= 0)
        fault = "finalStatus"; // the end of a generation is told by a positive status only
    else if (failAtSample != kNever && failStatus >= 0)
        fault = "failStatus"; // a failure is told by a negative status only
    if (fault != nullptr && whyNot != nullptr)
        *whyNot = fault;
    return fault == nullptr;
}

// Must agree with getPrimitiveReference, which answers for index 0 exactly when this returns 1. An
// ID of 0 counts as a real reference.
u32 tSimulatedOutputDeviceSettings::getPrimitiveReferenceCount() const noexcept
{
    return streamPrimitiveID != kNoPrimitiveID ? 1u : 0u;
}

// On false both outputs keep their previous values. The name is a string literal, so the caller
// may keep the pointer and must not free it.
bool tSimulatedOutputDeviceSettings::getPrimitiveReference(u32 index, u32& runtimePrimitiveID,
                                                           const char*& settingName) const noexcept
{
    if (index != 0 || streamPrimitiveID == kNoPrimitiveID)
        return false;
    runtimePrimitiveID = streamPrimitiveID;
    settingName = "streamPrimitiveID";
    return true;
}

} // namespace nTARNSIM100
