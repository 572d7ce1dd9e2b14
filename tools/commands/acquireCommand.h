// tarn acquire: an acquisition from the simulated input device, built from options, written to a
// file as CSV, raw binary or JSON lines, with progress, a per-channel summary and an optional plot.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addAcquireCommand(CLI::App& app, tCommandContext& context);
