#include "commands/inspectCommand.h"

#include "beck/tObjectStreamFile.h"
#include "beck/tObjectStreamPrinter.h"
#include "cairn/tTask.h"
#include "moss/tStatus2.h"
#include "taskfile/tTaskFile.h"

#include <cstdio>
#include <memory>

// Prints a stored object stream as a tree of its values: the stream names its classes and frames
// their contents, so any stream prints; the values of classes with a field table are named. The
// file is checked before anything is printed (only a regular file is opened at all, its header
// first, then its trailer) and read piece by piece as the print goes. With --json the file must
// hold a task, which is printed in its JSON form. Fails (exit 1) unless the whole stream is well
// formed.
void addInspectCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command =
        app.add_subcommand("inspect", "A stored object stream printed as a tree of its values");
    auto path = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    command->add_option("FILE", *path, "The stored object stream")->required();
    command->add_flag("--json", *json, "Print the stored task in its JSON form");
    command->callback([&context, path, json] {
        // The registered classes name the fields.
        if (!context.loadSimulator())
            return;
        tStatus2 status;
        if (*json) {
            nGILL100::tTask task(status);
            std::string message;
            tTaskFile::load(*path, task, message, status);
            const std::string text = tTaskFile::toJson(task, *path, message, status);
            if (status.isFatal()) {
                context.fail(message, status.getCode());
                return;
            }
            std::fputs(text.c_str(), stdout);
            return;
        }
        nBECK100::tObjectStreamFile file;
        file.open(path->c_str(), status.codeRef());
        if (status.isFatal()) {
            context.fail(*path, status.getCode());
            return;
        }
        nBECK100::tObjectStreamPrinter printer(file, static_cast<std::size_t>(file.getStreamSize()),
                                               file.getVersion());
        printer.setFieldNames(true);
        printer.print(stdout, status.codeRef());
        if (status.isFatal())
            context.fail(*path, status.getCode());
    });
}
