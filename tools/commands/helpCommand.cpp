#include "commands/helpCommand.h"

#include <iostream>
#include <memory>

// Prints the program's usage, or with a command name that command's, on standard output. An
// unknown command name is a usage error.
void addHelpCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command = app.add_subcommand("help", "The program's or one command's usage");
    auto name = std::make_shared<std::string>();
    command->add_option("COMMAND", *name, "The command to describe");
    command->callback([&app, &context, name] {
        if (name->empty()) {
            std::cout << app.help();
            return;
        }
        for (const CLI::App* subcommand : app.get_subcommands({})) {
            if (subcommand->get_name() == *name) {
                std::cout << subcommand->help("tarn");
                return;
            }
        }
        context.usageError("help: unknown command '" + *name + "'");
    });
}
