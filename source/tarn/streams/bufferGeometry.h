// The buffer geometry rules that both stream directions apply to their settings.
#pragma once

#include "frame/raiseStatus.h"
#include "moss/tStatus2.h"
#include "wold/base/types.h"

namespace nTARN100 {

// A buffer of 0 bytes per sample or 0 samples cannot hold a record, and a byte size beyond 32
// bits would wrap into a much smaller buffer than the samples need. false, with -50001 naming
// settingsClassName and the field at fault, for such a geometry.
inline bool checkBufferGeometry(u32 sampleSizeInBytes, u32 bufferSizeInSamples,
                                const char* settingsClassName, tStatus2& status) noexcept
{
    const u64 bytes = u64{bufferSizeInSamples} * sampleSizeInBytes;
    if (sampleSizeInBytes != 0 && bufferSizeInSamples != 0 && bytes <= 0xFFFFFFFFull)
        return true;
    TARN_RAISE_INVALID(status, settingsClassName,
                       sampleSizeInBytes == 0 ? "sampleSizeInBytes" : "bufferSizeInSamples");
    return false;
}

// The accessor's publication threshold: a quarter of the buffer in whole samples, at least one
// sample. sampleBytes is not 0.
inline u32 bufferSyncThreshold(u32 bufferBytes, u32 sampleBytes) noexcept
{
    const u32 quarter = bufferBytes / 4 - (bufferBytes / 4) % sampleBytes;
    return quarter > sampleBytes ? quarter : sampleBytes;
}

} // namespace nTARN100
