// The tarn command-line program: builds the command line from one piece per subcommand and runs
// the one it names. Exit codes: 0 success, 1 the operation failed (its status printed), 2 the
// command line could not be used (what was wrong printed, with where to find help).
#include "commands/acquireCommand.h"
#include "commands/classesCommand.h"
#include "commands/convertCommand.h"
#include "commands/devicesCommand.h"
#include "commands/generateCommand.h"
#include "commands/helpCommand.h"
#include "commands/inspectCommand.h"
#include "commands/runCommand.h"
#include "commands/tCommandContext.h"
#include "commands/versionCommand.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    tCommandContext context;
    CLI::App app{"Runs measurement tasks on the simulated devices and inspects stored objects.",
                 "tarn"};
    app.set_version_flag("--version", versionText, "Print the library's versions and exit");
    // At most one command; none is reported after parsing, so that an unknown word is reported
    // as such rather than as a missing command.
    app.require_subcommand(0, 1);
    app.failure_message([](const CLI::App* failing, const CLI::Error& error) {
        return "tarn: " + std::string(error.what()) + "\nRun '" +
               (failing->get_subcommands().empty()
                    ? std::string("tarn")
                    : "tarn " + failing->get_subcommands().front()->get_name()) +
               " --help' for more information.\n";
    });

    addVersionCommand(app, context);
    addClassesCommand(app, context);
    addInspectCommand(app, context);
    addRunCommand(app, context);
    addConvertCommand(app, context);
    addDevicesCommand(app, context);
    addAcquireCommand(app, context);
    addGenerateCommand(app, context);
    addHelpCommand(app, context);

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& request) {
        return app.exit(request); // --help or --version: printed on standard output
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return tCommandContext::kExitUsage;
    }
    if (app.get_subcommands().empty()) {
        context.usageError("a command is required");
        std::fputs(app.help().c_str(), stderr);
    }
    return context.exitCode;
}
