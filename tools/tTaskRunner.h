// Runs a task as `tarn run` does: builds it, starts it, reads every buffered input stream until
// its finite acquisition is complete or, for a continuous one, for a duration, then stops and
// tears it down, keeping a summary of what each stream delivered.
#pragma once

#include "cairn/tTask.h"
#include "moss/tStatus2.h"
#include "tChannelSummary.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class tTaskRunner
{
public:
    // What one input stream delivered.
    struct tStreamReport
    {
        u32 runtimePrimitiveID = 0;
        bool continuous = false;
        f64 sampleRate = 0.0;
        u32 recordBytes = 0;
        u64 wanted = 0; // samples of a finite acquisition; 0 for a continuous one
        u64 read = 0;
        u64 lost = 0; // samples overwritten before they could be read
        u32 overwrites = 0;
        // Per-channel figures of the raw values, when the simulated device that serves the
        // stream tells the record's layout; null otherwise.
        std::shared_ptr<tChannelSummary> summary;
        u32 rawType = 0;
    };

    // durationSeconds: how long continuous streams (and a task without input streams) run.
    explicit tTaskRunner(f64 durationSeconds) noexcept : _duration(durationSeconds) {}

    // Builds, arms, starts, reads, stops and tears down task. False with what (the step, and the
    // primitive when one is concerned) and status set when a step failed; the task is torn
    // down in every case.
    bool run(nGILL100::tTask& task, std::string& what, tStatus2& status);

    const std::vector<tStreamReport>& getReports() const noexcept { return _reports; }
    f64 getElapsedSeconds() const noexcept { return _elapsed; }
    // One block per stream: its figures, then the channel table when there is one.
    void printSummary(std::FILE* out) const;

private:
    struct tReader;

    // Reads until every finite stream is complete and the duration has passed for continuous
    // ones; false at the first read that failed.
    bool _read(std::vector<tReader>& readers, std::string& what, tStatus2& status);

    f64 _duration;
    f64 _elapsed = 0.0;
    std::vector<tStreamReport> _reports;
};
