// tarn generate: a waveform or a CSV file's samples written through an output stream into the
// simulated output device, with progress and a summary of what the device found.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addGenerateCommand(CLI::App& app, tCommandContext& context);
