// Keeps the library loaded while the tests of this program run, and the simulated partners'
// library beside it, loaded through the platform loader like any component.
#include "sim/simLibraryName.h"
#include "support/tLoadedLibrary.h"
#include "wold/lib/libraries.h"

#include <gtest/gtest.h>

namespace {

class tSimulatorLibrary : public ::testing::Environment
{
public:
    void SetUp() override
    {
        i32 code = 0;
        _library =
            libLoad(tLibLoadParameters{kLibKindComponent, nTARNSIM100::kLibraryFileName, 0}, &code);
        ASSERT_NE(_library, nullptr) << code;
    }
    void TearDown() override
    {
        i32 code = 0;
        libUnload(_library, &code);
    }

private:
    iLib* _library = nullptr;
};

[[maybe_unused]] const bool kInstalled = tLoadedLibrary::install();
[[maybe_unused]] ::testing::Environment* const kSimulator =
    ::testing::AddGlobalTestEnvironment(new tSimulatorLibrary);

} // namespace
