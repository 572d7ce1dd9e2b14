// The entry point of the simulated partners' library: registers its classes with the broker on
// load and removes them on unload. It is exported under the library's own entry name only, so
// that a program linked against this library and the framework's still binds the plain entry
// name to the framework's.
#include "beck/tBrokerFactory.h"
#include "beck/tLibrary.h"
#include "sim/simExport.h"
#include "sim/tSimulatedCounterWriterSettings.h"
#include "sim/tSimulatedCounterWriterSupervisor.h"
#include "sim/tSimulatedInputDeviceSettings.h"
#include "sim/tSimulatedInputDeviceSupervisor.h"
#include "sim/tSimulatedInputStreamDispatcherSupervisor.h"
#include "sim/tSimulatedKernelInputStreamSupervisor.h"
#include "sim/tSimulatedKernelOutputStreamSupervisor.h"
#include "sim/tSimulatedOutputDeviceSettings.h"
#include "sim/tSimulatedOutputDeviceSupervisor.h"
#include "sim/tSimulatedOutputStreamDispatcherSupervisor.h"
#include "sim/tSimulatedSampleCounterSettings.h"
#include "sim/tSimulatedSampleCounterSupervisor.h"
#include "sim/tSimulatedSharedMemoryTwinSettings.h"
#include "sim/tSimulatedSharedMemoryTwinSupervisor.h"
#include "wold/lib/libraries.h"

namespace {

using namespace nTARNSIM100;

// The classes' values and instances hold this library loaded.
constinit nBECK100::tLibrary gLibrary;

// Registers the library's classes with the broker when the process attaches and destroys their
// registrations when it detaches. registerClasses passes one code down a chain in which each step
// runs only while no error has occurred, and on an error it calls unregisterClasses itself. Both
// functions must list the same classes: one missing here would stay registered after a detach or a
// failed attach.
void unregisterClasses() noexcept
{
    // The order is the exact reverse of the registration, so each supervisor class goes before the
    // settings class that names it.
    tSimulatedOutputStreamDispatcherSupervisor::___myClassImplementation.destroy();
    tSimulatedInputStreamDispatcherSupervisor::___myClassImplementation.destroy();
    tSimulatedKernelOutputStreamSupervisor::___myClassImplementation.destroy();
    tSimulatedKernelInputStreamSupervisor::___myClassImplementation.destroy();
    tSimulatedCounterWriterSupervisor::___myClassImplementation.destroy();
    tSimulatedCounterWriterSettings::___myClassImplementation.destroy();
    tSimulatedSharedMemoryTwinSupervisor::___myClassImplementation.destroy();
    tSimulatedSharedMemoryTwinSettings::___myClassImplementation.destroy();
    tSimulatedSampleCounterSupervisor::___myClassImplementation.destroy();
    tSimulatedSampleCounterSettings::___myClassImplementation.destroy();
    tSimulatedOutputDeviceSupervisor::___myClassImplementation.destroy();
    tSimulatedOutputDeviceSettings::___myClassImplementation.destroy();
    tSimulatedInputDeviceSupervisor::___myClassImplementation.destroy();
    tSimulatedInputDeviceSettings::___myClassImplementation.destroy();
}

// 0, or the failed registration's code with nothing left registered.
i32 registerClasses() noexcept
{
    // A negative code is an error and ends the chain; zero or a positive one lets it go on and is
    // overwritten by the next step.
    i32 code = nBECK100::registerConcreteClass<tSimulatedInputDeviceSettings>(
        tSimulatedInputDeviceSettings::kClassName, &gLibrary);
    // The supervisor is registered under the name its settings class holds, so changing that
    // constant changes the registration with it.
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedInputDeviceSupervisor>(
            tSimulatedInputDeviceSettings::kSupervisorClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedOutputDeviceSettings>(
            tSimulatedOutputDeviceSettings::kClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedOutputDeviceSupervisor>(
            tSimulatedOutputDeviceSettings::kSupervisorClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedSampleCounterSettings>(
            tSimulatedSampleCounterSettings::kClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedSampleCounterSupervisor>(
            tSimulatedSampleCounterSettings::kSupervisorClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedSharedMemoryTwinSettings>(
            tSimulatedSharedMemoryTwinSettings::kClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedSharedMemoryTwinSupervisor>(
            tSimulatedSharedMemoryTwinSettings::kSupervisorClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedCounterWriterSettings>(
            tSimulatedCounterWriterSettings::kClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedCounterWriterSupervisor>(
            tSimulatedCounterWriterSettings::kSupervisorClassName, &gLibrary);
    // From here on the supervisors carry their own class names, since no settings class is
    // registered beside them.
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedKernelInputStreamSupervisor>(
            tSimulatedKernelInputStreamSupervisor::kClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedKernelOutputStreamSupervisor>(
            tSimulatedKernelOutputStreamSupervisor::kClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedInputStreamDispatcherSupervisor>(
            tSimulatedInputStreamDispatcherSupervisor::kClassName, &gLibrary);
    if (code >= 0)
        code = nBECK100::registerConcreteClass<tSimulatedOutputStreamDispatcherSupervisor>(
            tSimulatedOutputStreamDispatcherSupervisor::kClassName, &gLibrary);
    // This runs over the whole list, however far the chain came: if the third registration fails,
    // destroy is also called for the classes behind it that were never registered, so it has to
    // cope with those.
    if (code < 0)
        unregisterClasses();
    // After a full pass this is the code of the last registration alone.
    return code;
}

} // namespace

// C linkage keeps the exported symbol exactly as spelled here, without C++ name mangling, so it
// can be looked up by that name.
extern "C" TARN_SIM_EXPORT int woldLibraryEntry_tarn_sim(u32 reason)
{
    if (reason == kLibReasonProcessAttach) {
        const i32 code = registerClasses();
        // Success is reported as 1, so a code of 0 or a positive one becomes 1, while a negative
        // code is handed on unchanged to say why the attach failed.
        return code < 0 ? code : 1;
    }
    if (reason == kLibReasonProcessDetach)
        unregisterClasses();
    // Reached after a detach and for any reason not handled above, which changes nothing.
    return 1;
}
