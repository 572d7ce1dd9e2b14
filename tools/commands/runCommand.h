// tarn run TASKFILE: a task file's task built, started, read and torn down, with a summary.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addRunCommand(CLI::App& app, tCommandContext& context);
