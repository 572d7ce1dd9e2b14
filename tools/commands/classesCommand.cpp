#include "commands/classesCommand.h"

#include "beck/tClassImplementation.h"
#include "beck/tClassRegistry.h"

#include <cstdio>
#include <memory>

// One line per registered class, in registration order: its name, a tab, and whether the broker
// can create it. With --simulator the simulated partners' classes are registered too.
void addClassesCommand(CLI::App& app, tCommandContext& context)
{
    CLI::App* command = app.add_subcommand(
        "classes", "The registered class names, one per line, with whether each can be created");
    auto simulator = std::make_shared<bool>(false);
    command->add_flag("--simulator", *simulator, "Load the simulated partners' classes too");
    command->callback([&context, simulator] {
        if (!(*simulator ? context.loadSimulator() : context.loadLibrary()))
            return;
        const u32 count = nBECK100::tClassRegistry::getCount();
        for (u32 i = 0; i < count; ++i) {
            const nBECK100::tClassImplementation* implementation =
                nBECK100::tClassRegistry::getAt(i);
            if (implementation == nullptr)
                break;
            std::printf("%s\t%s\n", implementation->getName(),
                        implementation->isCreatable() ? "creatable" : "abstract");
        }
    });
}
