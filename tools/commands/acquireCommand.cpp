/*
 * Registers the acquire subcommand and runs it: parsed options, or a task file, become stream and
 * device settings, from which an acquisition is built and run into a set of sinks. The sinks take
 * the optional writer, plot and progress bar and also gather the channel summary. Checks that need
 * no device come first, then the simulator and the clock, then the build, and only then is the
 * output file opened. An interrupt reaches the running acquisition through one atomic flag, which
 * the sinks share.
 */
#include "commands/acquireCommand.h"

#include "tAcquisitionOptions.h"
#include "tAcquisitionSinks.h"
#include "tBinarySampleWriter.h"
#include "tCommandLineAcquisition.h"
#include "tCsvSampleWriter.h"
#include "tJsonLinesSampleWriter.h"
#include "tSimulatedDeviceCatalog.h"
#include "wold/time/tVirtualClock.h"
#include "wold/time/tVirtualClockParticipant.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Set by an interrupt (Ctrl-C) so that a running acquisition stops after its current read and
// still writes what it read.
std::atomic<bool> gStopRequested{false};

// Does nothing but store to the atomic, because very little else is permitted inside a signal
// handler. It has C linkage to match what std::signal expects.
extern "C" void requestStop(int /*signal*/)
{
    gStopRequested.store(true);
}

// Copies the catalog's names into strings, the form in which the option checks below take their
// allowed values.
std::vector<std::string> namesOf(const std::vector<tSimulatedDeviceCatalog::tName>& names)
{
    std::vector<std::string> result;
    for (const auto& entry : names)
        result.emplace_back(entry.name);
    return result;
}

// The format the options name, or the one the output's extension implies; empty when neither.
std::string formatFor(const tAcquisitionOptions& options)
{
    // An explicit format wins over the extension, so a file named data.csv can still be written as
    // binary.
    if (!options.format.empty())
        return options.format;
    const std::string& path = options.output;
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory. In run.1/data the dot is at 3 and the
    // slash at 5, so there is no extension; in out/data.csv the dot at 8 follows the slash at 3.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    // The comparison is case-sensitive, so data.CSV names no format, and neither does a path
    // ending in a dot.
    const std::string extension = path.substr(dot + 1);
    if (extension == "csv")
        return "csv";
    if (extension == "bin" || extension == "raw")
        return "binary";
    if (extension == "jsonl" || extension == "ndjson")
        return "jsonl";
    return {};
}

// JSON lines is the fallback branch. It is reached only for jsonl, since the option check and
// formatFor let no other name through; a new format needs its own branch here as well as in both
// of those.
std::unique_ptr<iSampleWriter> writerFor(const std::string& format)
{
    if (format == "csv")
        return std::make_unique<tCsvSampleWriter>();
    if (format == "binary")
        return std::make_unique<tBinarySampleWriter>();
    return std::make_unique<tJsonLinesSampleWriter>();
}

// Each early return has already reported its reason through context, so the callback needs no
// result.
void acquire(const tAcquisitionOptions& options, tCommandContext& context)
{
    nTARN100::tBufferInputStreamUserModeSettings stream;
    nTARNSIM100::tSimulatedInputDeviceSettings device;
    u64 samplesWanted = 0;
    u32 readSize = 0;
    std::string why;
    if (!options.taskFile.empty()) {
        // The settings classes the file names are those of the loaded libraries.
        if (!context.loadSimulator())
            return;
        tStatus2 loadStatus;
        // Failures here carry the status code of the load, whereas bad option values below are
        // reported as usage errors.
        if (!tCommandLineAcquisition::settingsFromTaskFile(options.taskFile, options, stream,
                                                           device, samplesWanted, readSize, why,
                                                           loadStatus)) {
            context.fail("acquire: " + why, loadStatus.getCode());
            return;
        }
    } else if (!tCommandLineAcquisition::settingsFromOptions(options, stream, device, samplesWanted,
                                                             readSize, why)) {
        context.usageError("acquire: " + why);
        return;
    }
    // Settled before anything is built, so an unusable file name is reported without starting a
    // device or creating a file.
    std::string format;
    if (!options.output.empty()) {
        format = formatFor(options);
        if (format.empty()) {
            context.usageError("acquire: -o " + options.output +
                               ": the extension names no format; give --format csv, binary or "
                               "jsonl");
            return;
        }
    }
    // The options path reaches the simulator first here; the task file path has already asked for
    // it above.
    if (!context.loadSimulator())
        return;

    // On the virtual clock the acquisition runs as fast as the machine allows and repeats exactly
    // for the same seed; this thread takes part for as long as the task lives.
    if (options.clock == "virtual")
        tVirtualClock::enable(options.clockSeed);
    else if (options.clock == "real")
        tVirtualClock::disable();
    // Declared before the acquisition so that it is destroyed after it: locals go in reverse
    // order. The clock must be chosen first, because active() decides whether this thread joins.
    // With no --clock given, the current clock is left as it is.
    std::optional<tVirtualClockParticipant> taking;
    if (tVirtualClock::active() != nullptr)
        taking.emplace();
    tCommandLineAcquisition acquisition;
    tStatus2 status;
    std::string what;
    // Comes before the writer is opened, so a failed build leaves an existing output file
    // untouched.
    if (!acquisition.build(stream, device, options.raw, options.range, samplesWanted, readSize,
                           what, status)) {
        context.fail("acquire: " + what, status.getCode());
        return;
    }

    // Stays null without -o; plot and progress are likewise null when not wanted, and the sinks
    // receive all three either way.
    std::unique_ptr<iSampleWriter> writer;
    if (!options.output.empty()) {
        writer = writerFor(format);
        if (!writer->open(options.output, device.channelCount, options.raw, why)) {
            context.fail("acquire: " + why);
            return;
        }
    }
    const std::string unit = options.raw ? "raw" : "V";
    std::unique_ptr<tSvgPlot> plot;
    if (!options.plot.empty())
        plot = std::make_unique<tSvgPlot>(device.channelCount, unit);
    std::unique_ptr<tProgressBar> progress;
    // Progress goes to stderr and the summary to stdout, so redirecting the summary does not mix
    // the two. In auto mode the bar appears only if stderr is a terminal.
    if (options.progress == "always" || (options.progress == "auto" && isatty(STDERR_FILENO) != 0))
        progress = std::make_unique<tProgressBar>(stderr, acquisition.getTotal());

    // Ownership of all three moves into the sinks, leaving the local pointers null; nothing below
    // may use them.
    tAcquisitionSinks sinks(std::move(writer), std::move(plot), std::move(progress),
                            device.channelCount, gStopRequested);
    // Cleared before the handler is installed. In the other order, an interrupt arriving between
    // the two steps would be wiped out and the run would go on.
    gStopRequested.store(false);
    void (*previous)(int) = std::signal(SIGINT, requestStop);
    const bool read = acquisition.run(sinks, gStopRequested, what, status);
    // The earlier handler returns before the files are finished, so an interrupt during that stage
    // has its former effect.
    std::signal(SIGINT, previous);

    const tChannelSummary& summary = sinks.getSummary();
    // Runs even after a failed read, so that what arrived is still finished off. The total passed
    // is samples received plus samples lost: 9500 received and 500 lost give 10000.
    const bool written = sinks.finish(options.plot, summary.getCount() + sinks.getLost(),
                                      acquisition.getOverwrites(), why);
    // Quiet suppresses the summary and loss lines only; failures below are still reported.
    if (!options.quiet) {
        summary.print(stdout, unit);
        if (acquisition.getOverwrites() > 0)
            std::printf("%llu overwrites, %llu samples lost\n",
                        static_cast<unsigned long long>(acquisition.getOverwrites()),
                        static_cast<unsigned long long>(sinks.getLost()));
        if (acquisition.getReportedLost() > 0)
            std::printf("the stream reported %llu samples overwritten before they were read\n",
                        static_cast<unsigned long long>(acquisition.getReportedLost()));
    }
    // A read failure takes precedence; if finishing failed too, only the read's reason is shown.
    // That is why the two messages are kept in separate strings.
    if (!read)
        context.fail("acquire: " + what, status.getCode());
    else if (!written)
        context.fail("acquire: " + why);
}

} // namespace

void addAcquireCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command = app.add_subcommand(
        "acquire", "Acquire from the simulated input device and write the samples to a file");
    // Shared because the parser keeps references to these fields and the callback runs after this
    // function has returned. The callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<tAcquisitionOptions>();
    tAcquisitionOptions& o = *options;
    command->add_option("-c,--channels", o.channels, "Channels, 1 to 256")->capture_default_str();
    command->add_option("-r,--rate", o.rate, "Samples per second")->capture_default_str();
    auto* samples = command->add_option("-n,--samples", o.samples, "Samples to acquire");
    command->add_option("-d,--duration", o.duration, "Seconds to acquire")->excludes(samples);
    command->add_option("--pattern", o.pattern, "What the device produces")
        ->check(CLI::IsMember(namesOf(tSimulatedDeviceCatalog::patterns())))
        ->capture_default_str();
    command->add_option("--raw-type", o.rawType, "The device's raw sample type")
        ->check(CLI::IsMember(namesOf(tSimulatedDeviceCatalog::rawTypes())))
        ->capture_default_str();
    command->add_option("--range", o.range, "Volts at the raw type's full scale")
        ->capture_default_str();
    command->add_option("--amplitude", o.amplitude, "Of full scale, for sine, square and noise")
        ->check(CLI::Range(-1.0, 1.0))
        ->capture_default_str();
    command->add_option("--frequency", o.frequency, "Hz, for sine and square")
        ->capture_default_str();
    auto* trigger = command->add_option("--trigger", o.triggerSample,
                                        "The sample at which the reference trigger comes");
    command->add_option("--pretrigger", o.pretrigger, "Samples kept before the trigger")
        ->needs(trigger);
    auto* continuous = command->add_flag("--continuous", o.continuous,
                                         "Acquire until the count, the duration or "
                                         "Ctrl-C");
    trigger->excludes(continuous);
    command->add_flag("--overwrite", o.overwrite,
                      "Let the device overwrite samples not read yet (reported as they happen)");
    command->add_option("--buffer", o.bufferSamples, "The buffer, in samples (0: chosen)");
    command->add_option("--read-size", o.readSize, "Samples per read (0: a tenth of a second)")
        ->check(CLI::Range(0u, 65536u));
    command->add_flag("--raw", o.raw, "Raw values rather than volts");
    command->add_option("-o,--output", o.output, "The file the samples go to");
    command->add_option("--format", o.format, "csv, binary or jsonl (default: from -o's extension)")
        ->check(CLI::IsMember({"csv", "binary", "jsonl"}));
    command->add_option("--plot", o.plot, "An SVG file of the channels against time");
    command->add_option("--progress", o.progress, "auto (on a terminal), always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}))
        ->capture_default_str();
    command->add_flag("-q,--quiet", o.quiet, "No summary");
    auto* clock = command
                      ->add_option("--clock", o.clock,
                                   "real, or virtual: virtual time that passes only while the "
                                   "task waits, so the run repeats exactly (default: real, or "
                                   "TARN_CLOCK)")
                      ->check(CLI::IsMember({"real", "virtual"}));
    command
        ->add_option("--clock-seed", o.clockSeed,
                     "The virtual clock's seed, which orders simultaneous events")
        ->needs(clock);
    // A task file gives the stream and the device whole; the options that shape them are then
    // refused rather than silently ignored.
    auto* task = command->add_option("--task", o.taskFile,
                                     "A task file (JSON or binary) whose input stream and "
                                     "simulated device to run instead of the options' own");
    // Must stay after the options it names, as get_option throws for one not yet added. The count,
    // duration, range, raw, read size and output options are not listed, so they can be combined
    // with a task file.
    for (const char* shaping :
         {"--channels", "--rate", "--pattern", "--raw-type", "--amplitude", "--frequency",
          "--trigger", "--pretrigger", "--continuous", "--overwrite", "--buffer"})
        task->excludes(command->get_option(shaping));
    command->callback([&context, options, trigger] {
        // Presence is taken from the option's count, not its value, so --trigger 0 still asks for
        // a trigger at sample 0.
        options->triggered = trigger->count() > 0;
        acquire(*options, context);
    });
}
