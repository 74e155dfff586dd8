#pragma once
// The chart subcommands behind ChartCommand.
#include "Commands.h"

/// chart generate [--songs DIR] [--out DIR]: runs the generator scene headless.
void ChartGenerate(const Args& args);
