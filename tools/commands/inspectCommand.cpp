#include "commands/inspectCommand.h"

#include "beck/tObjectStreamFile.h"
#include "beck/tObjectStreamPrinter.h"
#include "moss/tStatus2.h"

#include <cstdio>
#include <memory>

// Prints a stored object stream without loading the library: the stream names its classes and
// frames their contents, so no class needs to be known. The file is checked before anything is
// printed (only a regular file is opened at all, its header first, then its trailer) and read
// piece by piece as the print goes. Fails (exit 1) unless the whole stream is well formed.
void addInspectCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command =
        app.add_subcommand("inspect", "A stored object stream printed as a tree of its values");
    auto path = std::make_shared<std::string>();
    command->add_option("FILE", *path, "The stored object stream")->required();
    command->callback([&context, path] {
        tStatus2 status;
        nBECK100::tObjectStreamFile file;
        file.open(path->c_str(), status.codeRef());
        if (status.isFatal()) {
            context.fail(*path, status.getCode());
            return;
        }
        nBECK100::tObjectStreamPrinter(file, static_cast<std::size_t>(file.getStreamSize()),
                                       file.getVersion())
            .print(stdout, status.codeRef());
        if (status.isFatal())
            context.fail(*path, status.getCode());
    });
}
