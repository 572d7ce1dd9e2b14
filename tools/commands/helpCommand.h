// tarn help [COMMAND]: the program's or one command's usage.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addHelpCommand(CLI::App& app, tCommandContext& context);
