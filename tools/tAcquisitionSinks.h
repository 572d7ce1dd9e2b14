// Where `tarn acquire` sends what it reads: the sample file, the summary, the plot, the progress
// display and the overwrite reports. A file that cannot be written asks the acquisition to stop.
#pragma once

#include "iSampleWriter.h"
#include "tChannelSummary.h"
#include "tCommandLineAcquisition.h"
#include "tProgressBar.h"
#include "tSvgPlot.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

class tAcquisitionSinks : public tCommandLineAcquisition::iListener
{
public:
    // writer, plot and progress may be null (not wanted).
    tAcquisitionSinks(std::unique_ptr<iSampleWriter> writer, std::unique_ptr<tSvgPlot> plot,
                      std::unique_ptr<tProgressBar> progress, u32 channelCount,
                      std::atomic<bool>& stop);

    void onBlock(const tSampleBlock& block) override;
    void onOverwrite(u64 firstLost, u64 lost) override;
    void onLossReport(u64 lost, u64 firstValid, u64 writePosition) override;
    void onProgress(u64 samples, u64 overwrites) override;

    // Ends the progress line, closes the file and writes the plot. False with why set when a
    // file could not be written (or was not, earlier).
    bool finish(const std::string& plotPath, u64 samples, u64 overwrites, std::string& why);

    const tChannelSummary& getSummary() const noexcept { return _summary; }
    u64 getLost() const noexcept { return _lost; }

private:
    std::unique_ptr<iSampleWriter> _writer;
    std::unique_ptr<tSvgPlot> _plot;
    std::unique_ptr<tProgressBar> _progress;
    tChannelSummary _summary;
    std::atomic<bool>& _stop;
    std::string _writeFailure;
    u64 _lost = 0;
};
