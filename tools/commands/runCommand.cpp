#include "commands/runCommand.h"

#include "cairn/tTask.h"
#include "tTaskRunner.h"
#include "taskfile/tTaskFile.h"

#include <cstdio>
#include <memory>

// Loads the task file (JSON or binary), then runs it: finite acquisitions until complete,
// continuous ones for the duration. The summary goes to standard output; a failure names the
// step, and the primitive when one is concerned.
void addRunCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command = app.add_subcommand(
        "run", "Build a task file's task, start it, read its input streams, and tear it down");
    auto path = std::make_shared<std::string>();
    auto duration = std::make_shared<double>(1.0);
    command->add_option("TASKFILE", *path, "The task file, JSON or binary")->required();
    command
        ->add_option("-d,--duration", *duration,
                     "Seconds that continuous acquisitions (or a task without input stream) run")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 86400.0));
    command->callback([&context, path, duration] {
        if (!context.loadSimulator())
            return;
        tStatus2 status;
        nGILL100::tTask task(status);
        std::string message;
        tTaskFile::load(*path, task, message, status);
        if (status.isFatal()) {
            context.fail(message, status.getCode());
            return;
        }
        std::printf("task %s: %u primitives\n", path->c_str(), task.getPrimitiveCount());
        tTaskRunner runner(*duration);
        std::string what;
        if (!runner.run(task, what, status)) {
            context.fail(*path + ": " + what, status.getCode());
            return;
        }
        runner.printSummary(stdout);
    });
}
