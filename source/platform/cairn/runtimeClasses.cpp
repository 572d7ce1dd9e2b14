// Registration of the framework runtime's own broker classes, in one table.
#include "cairn/runtimeClasses.h"

#include "beck/tBrokerFactory.h"
#include "cairn/iPrimitiveSettings.h"
#include "cairn/iPrimitiveSupervisor.h"
#include "cairn/tPrimitiveSettings.h"

namespace nGILL100 {

namespace {

// Registers and unregisters three broker classes by walking one table, whose rows pair a register
// function with the implementation object that undoes it. Registration runs forward and stops at
// the first negative code, after destroying the rows already done, so a caller sees all three or
// none.
struct tRegistration
{
    i32 (*add)(const char* name) noexcept;
    ::nBECK100::tClassImplementation* implementation;
    const char* name;
};

const tRegistration kRegistrations[] = {
    {&::nBECK100::registerAbstractClass<iPrimitiveSettings>,
     &iPrimitiveSettings::___myClassImplementation, "nGILL100::iPrimitiveSettings"},
    {&::nBECK100::registerAbstractClass<tPrimitiveSettings>,
     &tPrimitiveSettings::___myClassImplementation, "nGILL100::tPrimitiveSettings"},
    {&::nBECK100::registerAbstractClass<iPrimitiveSupervisor>,
     &iPrimitiveSupervisor::___myClassImplementation, "nGILL100::iPrimitiveSupervisor"},
};

} // namespace

i32 registerRuntimeClasses() noexcept
{
    for (const tRegistration& registration : kRegistrations) {
        const i32 code = registration.add(registration.name);
        if (code < 0) {
            // The rollback stops before the row that failed: if the third one fails, done visits
            // the first and the second.
            for (const tRegistration* done = kRegistrations; done != &registration; ++done)
                done->implementation->destroy();
            return code;
        }
    }
    return 0;
}

void unregisterRuntimeClasses() noexcept
{
    for (const tRegistration& registration : kRegistrations)
        registration.implementation->destroy();
}

} // namespace nGILL100
