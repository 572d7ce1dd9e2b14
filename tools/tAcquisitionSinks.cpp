/*
 * Hands each acquired block to the summary, then to the plot and the writer when they exist, and
 * reports losses on standard error as they come. The first write failure is remembered, and a flag
 * shared with the acquisition is set to ask it to stop. finish comes last: it ends the progress
 * display, closes the sample file, writes the plot and returns the earliest failure.
 */
#include "tAcquisitionSinks.h"

#include <cstdio>

tAcquisitionSinks::tAcquisitionSinks(std::unique_ptr<iSampleWriter> writer,
                                     std::unique_ptr<tSvgPlot> plot,
                                     std::unique_ptr<tProgressBar> progress, u32 channelCount,
                                     std::atomic<bool>& stop)
    : _writer(std::move(writer)), _plot(std::move(plot)), _progress(std::move(progress)),
      _summary(channelCount), _stop(stop)
{}

void tAcquisitionSinks::onBlock(const tSampleBlock& block)
{
    _summary.add(block);
    if (_plot != nullptr)
        _plot->add(block);
    // A non-empty _writeFailure blocks further writes, so nothing is appended after a failed block
    // and the first reason is kept. The summary and plot still take later blocks.
    if (_writer != nullptr && _writeFailure.empty() && !_writer->write(block, _writeFailure))
        _stop.store(true);
}

void tAcquisitionSinks::onOverwrite(u64 firstLost, u64 lost)
{
    _lost += lost;
    // On its own line, above the progress display, which redraws itself on the next update.
    std::fprintf(stderr, "%starn: overwrite: %llu samples lost from sample %llu\n",
                 _progress != nullptr ? "\r\033[K" : "", static_cast<unsigned long long>(lost),
                 static_cast<unsigned long long>(firstLost));
}

void tAcquisitionSinks::onLossReport(u64 lost, u64 firstValid, u64 writePosition)
{
    // Not added to _lost, which counts the losses given to onOverwrite only.
    std::fprintf(stderr,
                 "%starn: overwritten read: %llu samples lost before sample %llu, the first still "
                 "valid (write position %llu)\n",
                 _progress != nullptr ? "\r\033[K" : "", static_cast<unsigned long long>(lost),
                 static_cast<unsigned long long>(firstValid),
                 static_cast<unsigned long long>(writePosition));
}

void tAcquisitionSinks::onProgress(u64 samples, u64 overwrites)
{
    if (_progress != nullptr)
        _progress->update(samples, overwrites);
}

bool tAcquisitionSinks::finish(const std::string& plotPath, u64 samples, u64 overwrites,
                               std::string& why)
{
    if (_progress != nullptr)
        _progress->finish(samples, overwrites);
    bool written = _writeFailure.empty();
    if (!written)
        why = _writeFailure;
    std::string closeFailure;
    // written is tested last, so the file is closed even after a failed write, while the earlier
    // reason stays in why.
    if (_writer != nullptr && !_writer->close(closeFailure) && written) {
        why = closeFailure;
        written = false;
    }
    std::string plotFailure;
    if (_plot != nullptr && !_plot->write(plotPath, plotFailure) && written) {
        why = plotFailure;
        written = false;
    }
    return written;
}
