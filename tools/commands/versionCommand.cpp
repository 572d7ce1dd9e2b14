/*
 * Builds a two-line version text from what the library reports and prints it for the version
 * subcommand, which loads the library first; when that fails, no version is printed and the
 * context has set the exit code.
 */
#include "commands/versionCommand.h"

#include "tarn/frame/libraryVersion.h"

#include <cstdio>

std::string versionText()
{
    i32 code = 0;
    char current[tSSVersion::kTextCapacity];
    char oldest[tSSVersion::kTextCapacity];
    nTARN100::getCurrentVersion(code).toStringInterface(current);
    nTARN100::getOldestCompatibleVersion(code).toStringInterface(oldest);
    return std::string("tarn ") + current + "\noldest compatible " + oldest;
}

void addVersionCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command =
        app.add_subcommand("version", "The library's current and oldest compatible versions");
    command->callback([&context] {
        if (!context.loadLibrary())
            return;
        std::printf("%s\n", versionText().c_str());
    });
}
