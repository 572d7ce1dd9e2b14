// The benchmark's C++ baseline: the same reads the module makes for Python, in a C++ loop into
// one reused buffer, with no Python object made per read.
#pragma once

#include "wold/base/types.h"

class tPythonTask;

struct tBaselineResult
{
    u64 samples = 0;
    f64 seconds = 0.0;
};

// Reads total samples (rounded up to whole blocks) of a started task in blocks of block samples,
// scaled or raw, with the time-out per read; throws tStatusError as tPythonTask::read does.
tBaselineResult baselineRead(tPythonTask& task, u64 total, u32 block, bool scaled,
                             f64 timeoutSeconds);
