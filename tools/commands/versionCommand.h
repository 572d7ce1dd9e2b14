// tarn version: the library's current and oldest compatible versions.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addVersionCommand(CLI::App& app, tCommandContext& context);
// The text both the command and the --version flag print.
std::string versionText();
