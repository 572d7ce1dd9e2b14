// tarn convert IN OUT: a task file from its binary stored form to JSON or back.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addConvertCommand(CLI::App& app, tCommandContext& context);
