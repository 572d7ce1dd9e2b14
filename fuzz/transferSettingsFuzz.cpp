// Reads the input as the stored form of the transfer strategy settings: a failed read leaves the
// settings as they were and reserves nothing beyond the input, what was read stores and reads
// back unchanged, and a supervisor deploys exactly the settings whose two lists are equally long.
#include "storedFormCheck.h"
#include "tarn/frame/tStatusCode.h"
#include "tarn/transfer/tTransferStrategyPrimitiveSettings.h"
#include "transfer/tInputStreamTransferStrategyPrimitiveSupervisor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using nFuzz::check;
using nFuzz::checkReadsBack;
using nFuzz::readOrKeep;
using nFuzz::storedForm;
using nTARN100::tTransferStrategyPrimitiveSettings;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tTransferStrategyPrimitiveSettings settings;
    settings.streamPrimitiveIDVtr = {4};
    settings.sampleSizeVtr = {16};
    std::vector<u8> after;
    if (!readOrKeep(settings, data, size, after))
        return 0;
    // Every stored value takes at least five bytes, so no list can outgrow the input.
    check(settings.streamPrimitiveIDVtr.size() + settings.sampleSizeVtr.size() <= size / 5);
    checkReadsBack<tTransferStrategyPrimitiveSettings>(after);

    nTARN100::tInputStreamTransferStrategyPrimitiveSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(settings, nullptr, status);
    if (settings.streamPrimitiveIDVtr.size() == settings.sampleSizeVtr.size())
        check(status.getCode() == 0 && supervisor.getController() != nullptr);
    else
        check(status.getCode() == kStatusInvalidParameter);
    return 0;
}
