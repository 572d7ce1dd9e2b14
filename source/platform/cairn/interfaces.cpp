// Anchors the vtables and class identities of the framework runtime's interfaces.
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/iRuntimeFacade.h"

namespace nGILL100 {

// Gives the runtime's interfaces their out-of-line destructors, and the settings and supervisor
// interfaces their broker definitions. The two reference getters are the defaults for settings
// that name no partner primitive.
NBECK_DEFINE_BROKER_CLASS(iPrimitiveSettings);
NBECK_DEFINE_BROKER_CLASS(iPrimitiveSupervisor);

iPrimitiveSettings::~iPrimitiveSettings() = default;
iPrimitiveSupervisor::~iPrimitiveSupervisor() = default;

// With a count of 0, tTask's reference check never asks these settings for a reference.
u32 iPrimitiveSettings::getPrimitiveReferenceCount() const noexcept
{
    return 0;
}

// Leaves both outputs unwritten, so a caller has to test the result before using them.
bool iPrimitiveSettings::getPrimitiveReference(u32 /*index*/, u32& /*runtimePrimitiveID*/,
                                               const char*& /*settingName*/) const noexcept
{
    return false;
}
iRuntimeFacade::~iRuntimeFacade() = default;
iPrimitiveSupervisorMap::~iPrimitiveSupervisorMap() = default;
iControlParameterBlock::~iControlParameterBlock() = default;

} // namespace nGILL100
