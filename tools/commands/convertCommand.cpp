/*
 * Loads a task file into a task object and saves that object again, so the conversion passes
 * through the task itself and not from text to bytes directly. The simulator is loaded first, and
 * a fatal status after either step ends the command with that step's message.
 */
#include "commands/convertCommand.h"

#include "cairn/tTask.h"
#include "taskfile/tTaskFile.h"

#include <memory>

// Reads IN in whichever form it has and writes OUT in the form --to names, or else the one its
// extension implies (.json for JSON, anything else binary).
void addConvertCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command = app.add_subcommand(
        "convert", "Convert a task file between its binary stored form and JSON");
    // The strings are shared with the callback because parsing fills them after this function has
    // returned.
    auto input = std::make_shared<std::string>();
    auto output = std::make_shared<std::string>();
    auto to = std::make_shared<std::string>();
    command->add_option("IN", *input, "The task file to read, JSON or binary")->required();
    command->add_option("OUT", *output, "The task file to write")->required();
    command->add_option("--to", *to, "The form to write (default: by OUT's extension)")
        ->check(CLI::IsMember({"json", "binary"}));
    command->callback([&context, input, output, to] {
        if (!context.loadSimulator())
            return;
        tStatus2 status;
        nGILL100::tTask task(status);
        std::string message;
        tTaskFile::load(*input, task, message, status);
        if (status.isFatal()) {
            context.fail(message, status.getCode());
            return;
        }
        // An explicit --to overrides the extension: writing out.json with --to binary gives a
        // binary file. The option check leaves only json and binary, so the last branch can mean
        // nothing but binary.
        const tTaskFile::tFormat format = to->empty()     ? tTaskFile::formatOfPath(*output)
                                          : *to == "json" ? tTaskFile::tFormat::kJson
                                                          : tTaskFile::tFormat::kBinary;
        tTaskFile::save(*output, task, format, message, status);
        if (status.isFatal())
            context.fail(message, status.getCode());
    });
}
