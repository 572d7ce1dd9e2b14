// Registration of the fuzz targets' stored classes.
#include "fuzzClasses.h"

#include "beck/tBrokerFactory.h"
#include "tFuzzRecord.h"
#include "tFuzzValues.h"

namespace nFuzz {

// Registers both stored classes in a static's initializer, which C++ runs once even when first
// calls are concurrent.
i32 registerFuzzClasses() noexcept
{
    static const i32 code = [] {
        i32 first = nBECK100::registerConcreteClass<tFuzzRecord>(tFuzzRecord::kClassName);
        // Attempted even if the first registration failed.
        const i32 second = nBECK100::registerConcreteClass<tFuzzValues>(tFuzzValues::kClassName);
        return first < 0 ? first : second;
    }();
    return code;
}

} // namespace nFuzz
