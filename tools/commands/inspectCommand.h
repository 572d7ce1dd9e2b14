// tarn inspect FILE: a stored object stream printed as a tree of its values.
#pragma once

#include "commands/tCommandContext.h"

#include <CLI/CLI.hpp>

void addInspectCommand(CLI::App& app, tCommandContext& context);
