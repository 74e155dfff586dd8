#pragma once
// The chart subcommands behind ChartCommand.
#include "Commands.h"

/// chart generate [--songs DIR] [--out DIR]: runs the generator scene headless.
void ChartGenerate(const Args& args);
/// chart style <raw.csv> (--truth FILE | --beats FILE.mp3) --out <id>.csv [--level L] [--seed N]
void ChartStyle(const Args& args);
/// chart check <chart.csv> --truth FILE: the chart's figures against its song.
void ChartCheck(const Args& args);
