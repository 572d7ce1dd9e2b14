// Where the records that `tarn generate` writes come from: a waveform computed on demand or a
// table read from a file.
#pragma once

#include "wold/base/types.h"

class iRecordSource
{
public:
    virtual ~iRecordSource() = default;
    // Bytes per record.
    virtual u32 getRecordBytes() const noexcept = 0;
    // Writes count records, samples first onwards, at destination. The caller keeps first +
    // count within the samples it generates.
    virtual void fill(u8* destination, u64 first, u32 count) const noexcept = 0;
};
