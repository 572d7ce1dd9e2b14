// The entry point of the simulated partners' library: registers its classes with the broker on
// load and removes them on unload.
#include "beck/tBrokerFactory.h"
#include "sim/simExport.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedInputDeviceSupervisor.h"
#include "wold/lib/libraries.h"

namespace {

using namespace nTARNSIM100;

void unregisterClasses() noexcept
{
    tSimulatedInputDeviceSupervisor::___myClassImplementation.destroy();
    tSimulatedInputDeviceSettings::___myClassImplementation.destroy();
}

bool registerClasses() noexcept
{
    if (nBECK100::registerConcreteClass<tSimulatedInputDeviceSettings>(
            tSimulatedInputDeviceSettings::kClassName) < 0 ||
        nBECK100::registerConcreteClass<tSimulatedInputDeviceSupervisor>(
            tSimulatedInputDeviceSettings::kSupervisorClassName) < 0) {
        unregisterClasses();
        return false;
    }
    return true;
}

} // namespace

extern "C" TARN_SIM_EXPORT int woldLibraryEntry(u32 reason)
{
    if (reason == kLibReasonProcessAttach)
        return registerClasses() ? 1 : 0;
    if (reason == kLibReasonProcessDetach)
        unregisterClasses();
    return 1;
}
