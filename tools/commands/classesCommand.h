// tarn classes: the registered class names, one per line, with whether each can be created.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addClassesCommand(CLI::App& app, tCommandContext& context);
