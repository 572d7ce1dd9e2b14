// Reads the input as the stored form of the transfer strategy settings: a failed read leaves the
// settings as they were and reserves nothing beyond the input, what was read stores and reads
// back unchanged, and a supervisor deploys exactly the settings whose two lists are equally long.
#include "beck/tMemoryObjectReader.h"
#include "beck/tMemoryObjectWriter.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "transfer/tInputStreamTransferStrategyPrimitiveSupervisor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using nTARN100::tTransferStrategyPrimitiveSettings;

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<u8> storedForm(const tTransferStrategyPrimitiveSettings& settings)
{
    nBECK100::tMemoryObjectWriter writer;
    i32 code = 0;
    settings.writeExternal(writer, code);
    check(code == 0);
    return writer.getBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tTransferStrategyPrimitiveSettings settings;
    settings.streamPrimitiveIDVtr = {4};
    settings.sampleSizeVtr = {16};
    const std::vector<u8> before = storedForm(settings);
    nBECK100::tMemoryObjectReader reader(data, size);
    i32 code = 0;
    settings.readExternal(reader, code);
    const std::vector<u8> after = storedForm(settings);
    if (code < 0) {
        check(after == before);
        return 0;
    }
    // Every stored value takes at least five bytes, so no list can outgrow the input.
    check(settings.streamPrimitiveIDVtr.size() + settings.sampleSizeVtr.size() <= size / 5);
    tTransferStrategyPrimitiveSettings again;
    nBECK100::tMemoryObjectReader rereader(after.data(), after.size());
    i32 againCode = 0;
    again.readExternal(rereader, againCode);
    check(againCode == 0 && storedForm(again) == after);

    nTARN100::tInputStreamTransferStrategyPrimitiveSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(settings, nullptr, status);
    if (settings.streamPrimitiveIDVtr.size() == settings.sampleSizeVtr.size())
        check(status.getCode() == 0 && supervisor.getController() != nullptr);
    else
        check(status.getCode() == kStatusInvalidParameter);
    return 0;
}
