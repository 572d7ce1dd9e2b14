// Loads the library through its entry point for the life of one test program, so that its
// classes are registered with the broker while the tests run.
#pragma once

#include "registry/tLibraryFrame.h"

#include <gtest/gtest.h>

class tLoadedLibrary : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_EQ(
            nTARN100::tLibraryFrame::entryPoint(nTARN100::tLibraryFrame::kReasonProcessAttach), 1);
    }
    void TearDown() override
    {
        nTARN100::tLibraryFrame::entryPoint(nTARN100::tLibraryFrame::kReasonProcessDetach);
    }

    // Registers the environment once; use at namespace scope of one test source per program.
    static bool install()
    {
        ::testing::AddGlobalTestEnvironment(new tLoadedLibrary);
        return true;
    }
};
