// The kernel-mode streams' parameters: the four words of the kernel-mode settings turned into the
// settings of the user-mode ring that serves the stream inside the kernel task.
#pragma once

#include "moss/tStatus2.h"
#include "sim/simExport.h"
#include "tarn/input/tBufferInputStreamUserModeSettings.h"
#include "tarn/kernel/tBufferInputStreamKernelModeSettings.h"
#include "tarn/kernel/tBufferOutputStreamKernelModeSettings.h"
#include "tarn/output/tBufferOutputStreamUserModeSettings.h"

namespace nTARNSIM100 {

// Meaning of the kernel-mode settings' fields, both directions:
// - kernelParameter0: sample records in the circular buffer (at least 1);
// - kernelParameter1: bytes of one sample record (at least 1); the buffer's bytes must fit 32 bits;
// - kernelParameter2: runtime primitive ID, in the kernel task, of the buffer updater dispatcher
//   (the simulated device) that fills or drains the buffer; 0xFFFFFFFF for none;
// - kernelParameterName: the rest as "key=value" pairs joined by ';' (empty: every default). No
//   blanks, no empty pair, every key at most once.
//   Input keys: sampleRate (finite, >= 0; default 1000), continuous (0 or 1; default 1),
//   overwriteMode (0 protects unread samples, 1 lets the device overwrite them; default 0),
//   sampleCount (u64, the finite record; default 0), pretriggerSampleCount (u32; default 0).
//   Output keys: allowRegeneration (0 or 1; default 0), writeBeforeStartOnly (0 or 1; default 0).
//   Numbers are decimal digits (sampleRate also with a fraction and exponent).
// The runtime primitive ID of the result is the kernel-mode settings' own. A word or pair that
// cannot work is refused with -50001 naming the kernel-mode settings class and the field (the
// parameter word, "kernelParameterName" for a malformed list or an unknown key, the key for a
// bad value); stream then keeps its contents.
TARN_SIM_EXPORT void
makeKernelModeInputSettings(const ::nTARN100::tBufferInputStreamKernelModeSettings& settings,
                            ::nTARN100::tBufferInputStreamUserModeSettings& stream,
                            tStatus2& status) noexcept;
TARN_SIM_EXPORT void
makeKernelModeOutputSettings(const ::nTARN100::tBufferOutputStreamKernelModeSettings& settings,
                             ::nTARN100::tBufferOutputStreamUserModeSettings& stream,
                             tStatus2& status) noexcept;

} // namespace nTARNSIM100
