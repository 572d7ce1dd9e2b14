/*
 * Registers the generate subcommand and carries it out once parsing has filled in its options. The
 * options are checked and turned into stream and device settings, a record source is chosen (a
 * table encoded from a CSV file or a computed waveform), and tCommandLineGeneration writes from it
 * to the simulated device. Progress comes back through a listener, and an interrupt reaches the
 * run through a flag shared with the signal handler. Failures are recorded in the command context,
 * which holds the exit code.
 */
#include "commands/generateCommand.h"

#include "tCommandLineGeneration.h"
#include "tCsvSampleReader.h"
#include "tGenerationOptions.h"
#include "tProgressBar.h"
#include "tRecordTable.h"
#include "tSampleTableEncoder.h"
#include "tSimulatedDeviceCatalog.h"
#include "tWaveformSource.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

// Set by an interrupt (Ctrl-C) so that a running generation stops after its current write.
std::atomic<bool> gStopRequested{false};

// A signal handler may do very little: printing or allocating here could deadlock. It only sets
// the flag that the run is given.
extern "C" void requestGenerationStop(int /*signal*/)
{
    gStopRequested.store(true);
}

std::vector<std::string> namesOf(const std::vector<tSimulatedDeviceCatalog::tName>& names)
{
    std::vector<std::string> result;
    for (const auto& entry : names)
        result.emplace_back(entry.name);
    return result;
}

// Keeps the latest counts even without a bar (a null pointer means no display), so that finish can
// hand the bar the final state without being given it.
class tProgressListener : public tCommandLineGeneration::iListener
{
public:
    explicit tProgressListener(std::unique_ptr<tProgressBar> bar) : _bar(std::move(bar)) {}
    void onProgress(u64 /*written*/, u64 generated, u64 underflows) override
    {
        _generated = generated;
        _underflows = underflows;
        if (_bar)
            _bar->update(generated, underflows);
    }
    void finish()
    {
        if (_bar)
            _bar->finish(_generated, _underflows);
    }

private:
    std::unique_ptr<tProgressBar> _bar;
    u64 _generated = 0;
    u64 _underflows = 0;
};

using tCounts = nTARNSIM100::tSimulatedOutputDeviceSupervisor::tRecordCounts;

void printSummary(const tCommandLineGeneration& generation)
{
    std::printf("%llu samples written, %llu generated of %llu\n",
                static_cast<unsigned long long>(generation.getWritten()),
                static_cast<unsigned long long>(generation.getGenerated()),
                static_cast<unsigned long long>(generation.getTotal()));
    std::printf("%llu underflows, %llu samples generated past the written data\n",
                static_cast<unsigned long long>(generation.getUnderflows()),
                static_cast<unsigned long long>(generation.getGeneratedPastWritten()));
    const tCounts& counts = generation.getCounts();
    if (generation.isVerified())
        std::printf("device: %llu consumed: %llu fresh, %llu regenerated, %llu missing, %llu "
                    "corrupted\n",
                    static_cast<unsigned long long>(counts.consumed),
                    static_cast<unsigned long long>(counts.fresh),
                    static_cast<unsigned long long>(counts.regenerated),
                    static_cast<unsigned long long>(counts.missing),
                    static_cast<unsigned long long>(counts.corrupted));
    else
        std::puts("device: records not checked (give --pattern for what the file holds)");
}

// Returns at the first problem. An option or file content that cannot be used ends in usageError
// (exit 2); a file, library or device failure ends in fail (exit 1).
void generate(const tGenerationOptions& options, tCommandContext& context)
{
    u32 rawType = 0;
    if (!tSimulatedDeviceCatalog::findRawType(options.rawType, rawType)) {
        context.usageError("generate: --raw-type: '" + options.rawType + "' is none of " +
                           tSimulatedDeviceCatalog::list(tSimulatedDeviceCatalog::rawTypes()));
        return;
    }
    std::unique_ptr<iRecordSource> source;
    tCsvSampleReader reader;
    std::string why;
    if (!options.input.empty()) {
        if (!options.raw && !tSimulatedDeviceCatalog::isScalable(rawType)) {
            context.usageError("generate: --raw-type: " + options.rawType +
                               " values are not scaled from volts; use an integer type or --raw");
            return;
        }
        // Zero, a negative number, infinity and NaN all fail this test. It applies to --raw files
        // too, but not to a waveform, which never enters this branch.
        if (!(std::isfinite(options.range) && options.range > 0.0)) {
            context.usageError("generate: --range: must be a positive number of volts");
            return;
        }
        bool fileError = false;
        if (!reader.read(options.input, why, fileError)) {
            if (fileError)
                context.fail("generate: --input: " + why);
            else
                context.usageError("generate: --input: " + why);
            return;
        }
    }
    nTARN100::tBufferOutputStreamUserModeSettings stream;
    nTARNSIM100::tSimulatedOutputDeviceSettings device;
    u64 samples = 0;
    u32 writeSize = 0;
    // A file's samples are checked by the device only against a pattern named for them.
    const bool verify = options.input.empty() || options.patternGiven;
    // Without --input the reader has read nothing, so its counts are those of an empty reader. On
    // success this fills stream, device, samples and writeSize, which the steps below rely on.
    if (!tCommandLineGeneration::settingsFromOptions(options, reader.getSampleCount(),
                                                     reader.getChannelCount(), verify, stream,
                                                     device, samples, writeSize, why)) {
        context.usageError("generate: " + why);
        return;
    }
    // Loaded only after the option checks above, so a mistake they catch is reported without it.
    // loadSimulator has already printed its own failure, hence the bare return.
    if (!context.loadSimulator())
        return;
    if (!options.input.empty()) {
        std::vector<u8> records;
        tStatus2 status;
        if (!tSampleTableEncoder::encode(reader, options.input, rawType, options.raw, options.range,
                                         records, why, status)) {
            // An empty why means that status alone describes the failure; otherwise why holds what
            // is wrong with the file.
            if (why.empty())
                context.fail("generate: scaling", status.getCode());
            else
                context.usageError("generate: --input: " + why);
            return;
        }
        source = std::make_unique<tRecordTable>(std::move(records), stream.sampleSizeInBytes);
    } else {
        // Configured from the device settings rather than the options, so the records written
        // follow the same pattern, amplitude, frequency, rate and seed that the device is given.
        auto waveform = std::make_unique<tWaveformSource>();
        if (!waveform->configure(device.rawType, device.channelCount, device.pattern,
                                 device.amplitude, device.frequency, device.sampleRate,
                                 device.seed)) {
            context.usageError("generate: the pattern cannot be made for these options");
            return;
        }
        source = std::move(waveform);
    }

    tCommandLineGeneration generation;
    tStatus2 status;
    std::string what;
    if (!generation.build(stream, device, samples, writeSize, what, status)) {
        context.fail("generate: " + what, status.getCode());
        return;
    }
    std::unique_ptr<tProgressBar> bar;
    // The bar goes to standard error, so auto tests that stream: redirecting standard output keeps
    // the bar, redirecting standard error to a file drops it. With never, bar stays null.
    if (options.progress == "always" || (options.progress == "auto" && isatty(STDERR_FILENO) != 0))
        bar = std::make_unique<tProgressBar>(stderr, samples, "underflows");
    tProgressListener listener(std::move(bar));
    // Cleared before the handler is installed; the other way round, an interrupt arriving between
    // the two steps would be wiped out.
    gStopRequested.store(false);
    void (*previous)(int) = std::signal(SIGINT, requestGenerationStop);
    const bool ran =
        generation.run(*source, listener, options.writePauseMs, gStopRequested, what, status);
    // Put back before anything more is printed, so that a later interrupt has its former effect
    // again.
    std::signal(SIGINT, previous);
    listener.finish();
    // Printed before ran is looked at, so a failed or interrupted run still shows how far it got.
    if (!options.quiet)
        printSummary(generation);
    if (!ran) {
        context.fail("generate: " + what, status.getCode());
        return;
    }
    const tCounts& counts = generation.getCounts();
    // Missing or corrupted samples make the command fail; regenerated ones and underflows are
    // shown in the summary but do not by themselves change the exit code here.
    if (counts.missing > 0 || counts.corrupted > 0) {
        context.fail("generate: the device found " + std::to_string(counts.missing) +
                     " samples missing and " + std::to_string(counts.corrupted) + " corrupted");
        return;
    }
    // A shortfall is a failure unless the user asked for it: 900 of 1000 samples fails when the
    // run ended by itself, but leaves the exit code alone after Ctrl-C.
    if (generation.getGenerated() < samples && !gStopRequested.load())
        context.fail("generate: the device generated " + std::to_string(generation.getGenerated()) +
                     " of " + std::to_string(samples) + " samples");
}

} // namespace

void addGenerateCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command = app.add_subcommand(
        "generate", "Write a waveform or a CSV file's samples to the simulated output device");
    // Shared with the callback, because parsing writes to these members after this function has
    // returned; a local object would be gone by then.
    auto options = std::make_shared<tGenerationOptions>();
    tGenerationOptions& o = *options;
    auto* channels = command->add_option("-c,--channels", o.channels, "Channels, 1 to 256")
                         ->capture_default_str();
    command->add_option("-r,--rate", o.rate, "Samples per second")->capture_default_str();
    auto* samples = command->add_option("-n,--samples", o.samples, "Samples to generate");
    command->add_option("-d,--duration", o.duration, "Seconds to generate")->excludes(samples);
    auto* pattern =
        command
            ->add_option("--pattern", o.pattern,
                         "The waveform; with --input, what the file holds (the device checks it)")
            ->check(CLI::IsMember(namesOf(tSimulatedDeviceCatalog::patterns())))
            ->capture_default_str();
    command->add_option("--raw-type", o.rawType, "The device's raw sample type")
        ->check(CLI::IsMember(namesOf(tSimulatedDeviceCatalog::rawTypes())))
        ->capture_default_str();
    command->add_option("--range", o.range, "Volts at the raw type's full scale (--input)")
        ->capture_default_str();
    command->add_option("--amplitude", o.amplitude, "Of full scale, for sine, square and noise")
        ->check(CLI::Range(-1.0, 1.0))
        ->capture_default_str();
    command->add_option("--frequency", o.frequency, "Hz, for sine and square")
        ->capture_default_str();
    auto* input = command->add_option("-i,--input", o.input,
                                      "A CSV file: a header row, then one column per channel");
    // The file's columns settle the channel count, so --channels cannot be given as well.
    input->excludes(channels);
    command->add_flag("--raw", o.raw, "The file holds raw values rather than volts")->needs(input);
    command->add_flag("--regenerate", o.regenerate,
                      "Let the device generate the buffer's earlier contents again when the "
                      "writer falls behind");
    command->add_option("--write-size", o.writeSize, "Samples per write (0: a tenth of a second)")
        ->check(CLI::Range(0u, 65536u));
    command->add_option("--write-pause", o.writePauseMs,
                        "Milliseconds to pause after each write while running (a slow writer)");
    command->add_option("--buffer", o.bufferSamples, "The buffer, in samples (0: chosen)");
    command->add_option("--progress", o.progress, "auto (on a terminal), always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->capture_default_str();
    command->add_flag("-q,--quiet", o.quiet, "No summary");
    command->callback([&context, options, pattern] {
        // The value alone cannot tell the default pattern from the same one typed by the user. The
        // count can, and it decides whether a file's samples are checked.
        options->patternGiven = pattern->count() > 0;
        generate(*options, context);
    });
}
