// What the settings tests know of each settings class: its names, its fields as one comparable
// tuple, and an object in which every field differs from its default.
#pragma once

#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tBufferOutputStreamKernelModeSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"

#include <string>
#include <tuple>

namespace nTARN100::test {

// Longer than any short-string buffer, so that copying it takes an allocation.
inline const std::string kLongName = "a dispatcher name long enough to need memory of its own";

// make_tuple copies the values, so the result stays valid after a temporary object is gone. The
// order is that of the stored form. A field added to the class must be added here too, or the
// tests cannot notice when it is lost.
inline auto baseFieldsOf(const tBufferStreamUserModeSettings& s)
{
    return std::make_tuple(s.getRuntimePrimitiveID(), s.runtimeDispatcherPrimitiveID,
                           s.runtimeDispatcherPrimitiveIDModified, s.bufferSizeInSamples,
                           s.bufferSizeInSamplesModified, s.sampleSizeInBytes,
                           s.sampleSizeInBytesModified, s.dispatcherName, s.dispatcherNameModified,
                           s.dispatcherArgumentsEnabled, s.dispatcherArgumentsEnabledModified,
                           s.dispatcherArgument0, s.dispatcherArgument0Modified,
                           s.dispatcherArgument1, s.dispatcherArgument1Modified);
}

// Each value must differ from its default: the flags and dispatcherArgumentsEnabled are 1 by
// default and so become 0. expectBaseForm repeats these numbers, so a change here must be made
// there as well.
inline void makeBaseNonDefault(tBufferStreamUserModeSettings& s)
{
    s.setRuntimePrimitiveID(42);
    s.runtimeDispatcherPrimitiveID = 7;
    s.runtimeDispatcherPrimitiveIDModified = 0;
    s.bufferSizeInSamples = 4096;
    s.bufferSizeInSamplesModified = 0;
    s.sampleSizeInBytes = 24;
    s.sampleSizeInBytesModified = 0;
    // The long name makes a copy need a second allocation, which CloneWithoutMemoryGivesNothing
    // makes fail.
    s.dispatcherName = kLongName;
    s.dispatcherNameModified = 0;
    s.dispatcherArgumentsEnabled = 0;
    s.dispatcherArgumentsEnabledModified = 0;
    // The two arguments get different values, so that swapping them in a copy or in the stored
    // form is noticed.
    s.dispatcherArgument0 = 0xA0A0A0A0u;
    s.dispatcherArgument0Modified = 0;
    s.dispatcherArgument1 = 0xB1B1B1B1u;
    s.dispatcherArgument1Modified = 0;
}

// Only declared, so using the tests with a class that has no specialization fails to compile.
template <class T>
struct tSettingsTraits;

// tOther names the output class here and the reverse below; the tests use it as settings that must
// be refused.
template <>
struct tSettingsTraits<tBufferInputStreamUserModeSettings>
{
    using tOther = tBufferOutputStreamUserModeSettings;
    // Used both to create an object by name and to check the name an object reports, so it must be
    // spelled as registered.
    static constexpr const char* kClassName = "nTARN100::tBufferInputStreamUserModeSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARN100::tBufferInputStreamUserModeSupervisor";

    // Appends 14 input elements to the 15 shared ones, so in a failure message field 15 is
    // reservedOption.
    static auto fieldsOf(const tBufferInputStreamUserModeSettings& s)
    {
        return std::tuple_cat(
            baseFieldsOf(s),
            std::make_tuple(s.reservedOption, s.reservedOptionModified, s.continuous,
                            s.continuousModified, s.overwriteMode, s.overwriteModeModified,
                            s.bufferUpdaterMode, s.bufferUpdaterModeModified, s.sampleRate,
                            s.sampleRateModified, s.sampleCount, s.sampleCountModified,
                            s.pretriggerSampleCount, s.pretriggerSampleCountModified));
    }
    static void makeNonDefault(tBufferInputStreamUserModeSettings& s)
    {
        makeBaseNonDefault(s);
        s.reservedOption = 3;
        s.reservedOptionModified = 0;
        s.continuous = 1;
        s.continuousModified = 0;
        s.overwriteMode = 1;
        s.overwriteModeModified = 0;
        // Set to 2 here but to 1 for output streams; each class has this field itself, and it is
        // not part of the base.
        s.bufferUpdaterMode = 2;
        s.bufferUpdaterModeModified = 0;
        s.sampleRate = 12500.25;
        s.sampleRateModified = 0;
        // Wider than 32 bits, so a path that narrows the count changes the value and fails the
        // comparison.
        s.sampleCount = 0x1'2345'6789ull;
        s.sampleCountModified = 0;
        s.pretriggerSampleCount = 100;
        s.pretriggerSampleCountModified = 0;
    }
};

template <>
struct tSettingsTraits<tBufferOutputStreamUserModeSettings>
{
    using tOther = tBufferInputStreamUserModeSettings;
    static constexpr const char* kClassName = "nTARN100::tBufferOutputStreamUserModeSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARN100::tBufferOutputStreamUserModeSupervisor";

    // Also 29 elements, with the output fields in the order they are stored.
    static auto fieldsOf(const tBufferOutputStreamUserModeSettings& s)
    {
        return std::tuple_cat(
            baseFieldsOf(s),
            std::make_tuple(s.allowRegeneration, s.allowRegenerationModified,
                            s.writeBeforeStartOnly, s.writeBeforeStartOnlyModified,
                            s.bufferUpdaterMode, s.bufferUpdaterModeModified, s.reservedValue,
                            s.reservedValueModified, s.runtimeSampleCounterPrimitiveID,
                            s.runtimeSampleCounterPrimitiveIDModified, s.sampleCounterControlCode,
                            s.sampleCounterControlCodeModified, s.minimumBytesBeforeStart,
                            s.minimumBytesBeforeStartModified));
    }
    static void makeNonDefault(tBufferOutputStreamUserModeSettings& s)
    {
        makeBaseNonDefault(s);
        s.allowRegeneration = 1;
        s.allowRegenerationModified = 0;
        s.writeBeforeStartOnly = 1;
        s.writeBeforeStartOnlyModified = 0;
        s.bufferUpdaterMode = 1;
        s.bufferUpdaterModeModified = 0;
        s.reservedValue = 0xDEAD;
        s.reservedValueModified = 0;
        // Differs from the dispatcher's 7, so mixing up the two IDs shows.
        s.runtimeSampleCounterPrimitiveID = 9;
        s.runtimeSampleCounterPrimitiveIDModified = 0;
        s.sampleCounterControlCode = 300;
        s.sampleCounterControlCodeModified = 0;
        // Must not be 1, which is the default of this field.
        s.minimumBytesBeforeStart = 512;
        s.minimumBytesBeforeStartModified = 0;
    }
};

// Shared by both kernel mode classes, which have the same field names. The specializations below
// inherit the two functions and add only their names and tOther.
template <class T>
struct tKernelSettingsTraits
{
    // Five elements without modified flags, in stored order.
    static auto fieldsOf(const T& s)
    {
        return std::make_tuple(s.getRuntimePrimitiveID(), s.kernelParameter0, s.kernelParameter1,
                               s.kernelParameterName, s.kernelParameter2);
    }
    static void makeNonDefault(T& s)
    {
        s.setRuntimePrimitiveID(17);
        // The three numbers differ from one another, so the field order test can tell the
        // parameters apart.
        s.kernelParameter0 = 0x10;
        s.kernelParameter1 = 0x11;
        s.kernelParameterName = kLongName;
        s.kernelParameter2 = 0x12;
    }
};

template <>
struct tSettingsTraits<tBufferInputStreamKernelModeSettings>
    : tKernelSettingsTraits<tBufferInputStreamKernelModeSettings>
{
    using tOther = tBufferOutputStreamKernelModeSettings;
    static constexpr const char* kClassName = "nTARN100::tBufferInputStreamKernelModeSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARN100::tBufferInputStreamKernelModeSupervisor";
};

template <>
struct tSettingsTraits<tBufferOutputStreamKernelModeSettings>
    : tKernelSettingsTraits<tBufferOutputStreamKernelModeSettings>
{
    using tOther = tBufferInputStreamKernelModeSettings;
    static constexpr const char* kClassName = "nTARN100::tBufferOutputStreamKernelModeSettings";
    static constexpr const char* kSupervisorClassName =
        "nTARN100::tBufferOutputStreamKernelModeSupervisor";
};

} // namespace nTARN100::test
