// tarn devices: the simulated devices available, with their channels, raw types, ranges, rates
// and patterns.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addDevicesCommand(CLI::App& app, tCommandContext& context);
