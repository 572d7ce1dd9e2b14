/*
 * Adds up the samples and the elapsed time of a loop of reads into one buffer, which is allocated
 * before the clock starts and so stays out of the figure.
 */
#include "baselineRead.h"

#include "tPythonTask.h"

#include <chrono>
#include <vector>

tBaselineResult baselineRead(tPythonTask& task, u64 total, u32 block, bool scaled,
                             f64 timeoutSeconds)
{
    // The byte count is rounded up to whole doubles: 3 raw records of 6 bytes are 18 bytes and
    // take 3 doubles.
    const std::size_t valueBytes = scaled ? sizeof(f64) * task.getInputChannelCount()
                                          : std::size_t{task.getInputRecordBytes()};
    // Doubles, so that the buffer is aligned for the scaled values.
    std::vector<f64> buffer((std::size_t{block} * valueBytes + sizeof(f64) - 1) / sizeof(f64));
    tBaselineResult result;
    const auto begin = std::chrono::steady_clock::now();
    while (result.samples < total)
        result.samples += task.read(block, timeoutSeconds, scaled, buffer.data()).count;
    result.seconds = std::chrono::duration<f64>(std::chrono::steady_clock::now() - begin).count();
    return result;
}
