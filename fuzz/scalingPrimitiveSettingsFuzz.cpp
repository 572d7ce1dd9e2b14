// Reads the input as the stored form of the scaling primitive settings: a failed read leaves the
// settings as they were and reserves nothing beyond the input; what was read stores and reads
// back unchanged; a clone shares every scaler; and a supervisor deploys exactly that list, whose
// scalers outlive the settings.
#include "registry/tLibraryFrame.h"
#include "scaling/tScalingPrimitiveSupervisor.h"
#include "storedFormCheck.h"
#include "tarn/scaling/tReferenceCountingScaler.h"
#include "tarn/scaling/tScalingPrimitiveSettings.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using nFuzz::check;
using nFuzz::checkReadsBack;
using nFuzz::readOrKeep;
using nFuzz::storedForm;
using namespace nTARN100;

// The reference count of a handle's scaler (0 for an empty handle or another kind of scaler).
u32 referencesOf(const tScaler& handle)
{
    const auto* counted = nBECK100::identityCast<tReferenceCountingScaler>(handle.getScalerPtr());
    return counted != nullptr ? counted->getReferenceCount() : 0;
}

std::vector<u32> countsOf(const std::vector<tScaler>& handles)
{
    std::vector<u32> counts;
    for (const tScaler& handle : handles)
        counts.push_back(referencesOf(handle));
    return counts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool loaded = tLibraryFrame::entryPoint(tLibraryFrame::kReasonProcessAttach) == 1;
    check(loaded);
    tScalingPrimitiveSettings settings;
    settings.setRuntimePrimitiveID(3);
    settings.scalerVtr.resize(2);
    std::vector<u8> after;
    if (!readOrKeep(settings, data, size, after))
        return 0;
    // Every stored handle takes at least its presence byte and its tag.
    check(settings.scalerVtr.size() <= size / 2);
    for (const tScaler& handle : settings.scalerVtr)
        check(handle.isEmpty() || referencesOf(handle) == 1);
    checkReadsBack<tScalingPrimitiveSettings>(after, true);

    const std::vector<u32> counts = countsOf(settings.scalerVtr);
    i32 cloneCode = 0;
    nBECK100::iCloneable* cloned = settings.clone(cloneCode);
    check(cloned != nullptr && cloneCode >= 0);
    auto* clone = nBECK100::identityCast<tScalingPrimitiveSettings>(&cloned->___ORBGetTObject());
    check(clone != nullptr && storedForm(*clone) == after);
    for (std::size_t i = 0; i < counts.size(); ++i)
        check(clone->scalerVtr[i].getScalerPtr() == settings.scalerVtr[i].getScalerPtr() &&
              (counts[i] == 0 || referencesOf(settings.scalerVtr[i]) == counts[i] + 1));
    {
        tScalingPrimitiveSupervisor<tInputScalingPrimitive> supervisor;
        tStatus2 status;
        supervisor.initialize(*clone, nullptr, status);
        check(status.isNotFatal());
        nBECK100::tObject& object = clone->___ORBGetTObject();
        i32 deleteCode = 0;
        object.getClass(deleteCode).deleteInstance(&object, deleteCode);
        const std::vector<tScaler>& deployed = supervisor.getPrimitive().getScalerVtr();
        check(deployed.size() == settings.scalerVtr.size());
        for (std::size_t i = 0; i < deployed.size(); ++i)
            check(deployed[i].getScalerPtr() == settings.scalerVtr[i].getScalerPtr());
        check(countsOf(deployed) == countsOf(settings.scalerVtr));
    }
    check(countsOf(settings.scalerVtr) == counts);
    return 0;
}
