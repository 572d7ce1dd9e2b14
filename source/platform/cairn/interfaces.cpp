// Anchors the vtables and class identities of the framework runtime's interfaces.
#include "cairn/iControlParameterBlock.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/iPrimitiveSupervisorMap.h"
#include "cairn/iRuntimeFacade.h"

namespace nGILL100 {

NBECK_DEFINE_BROKER_CLASS(iPrimitiveSettings);
NBECK_DEFINE_BROKER_CLASS(iPrimitiveSupervisor);

iPrimitiveSettings::~iPrimitiveSettings() = default;
iPrimitiveSupervisor::~iPrimitiveSupervisor() = default;
iRuntimeFacade::~iRuntimeFacade() = default;
iPrimitiveSupervisorMap::~iPrimitiveSupervisorMap() = default;
iControlParameterBlock::~iControlParameterBlock() = default;

} // namespace nGILL100
