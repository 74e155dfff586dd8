// ptool chart: packing chart files into the chart asset, generating raw
// charts from songs, styling raw charts into playable ones, measuring a chart
// against its song.
#include <cstdio>
#include <stdexcept>

#include "ChartCommands.h"
#include "Commands.h"
#include "authoring/chart/ChartFiles.h"
#include "data/chart/SongConfigAsset.h"

namespace {

constexpr const char* kUsage =
    "usage: ptool chart pack <out-asset> [<chart.csv|folder>...]\n"
    "       ptool chart generate [--songs DIR] [--out DIR] [--data-dir DIR]\n"
    "       ptool chart style <raw.csv> (--truth <truth.json> | --beats <song.mp3>) --out <id>.csv\n"
    "                  [--level easy|normal|hard] [--seed N]\n"
    "       ptool chart check <chart.csv> --truth <truth.json> [--beside <chart.csv>]";

void Pack(const Args& args) {
  // Checked before args.begin() + 1 is formed, which on an empty list would lie past its end.
  if (args.empty()) throw std::runtime_error(kUsage);
  std::vector<std::filesystem::path> inputs(args.begin() + 1, args.end());
  std::vector<SongConfigArr> charts = ReadChartFiles(inputs);
  // Finding no chart is an error raised before the write, so an asset already at args[0] stays as
  // it was. Inputs a and b are listed as "a, b"; with only the output named the list is empty and
  // the message says "the arguments" instead.
  if (charts.empty()) {
    std::string where;
    for (const std::filesystem::path& input : inputs) where += (where.empty() ? "" : ", ") + input.string();
    throw std::runtime_error("no charts (*.csv) in " + (where.empty() ? std::string("the arguments") : where));
  }
  WriteWholeFile(args[0], WriteSongConfigAsset(charts));
  std::printf("packed %zu charts into %s\n", charts.size(), args[0].c_str());
}

}  // namespace

// Strips the subcommand's name, so each handler finds its own first operand at index 0: `pack out
// a.csv` reaches Pack as {out, a.csv}.
void ChartCommand(const Args& args) {
  if (args.empty()) throw std::runtime_error(kUsage);
  Args rest(args.begin() + 1, args.end());
  if (args[0] == "pack") Pack(rest);
  else if (args[0] == "generate") ChartGenerate(rest);
  else if (args[0] == "style") ChartStyle(rest);
  else if (args[0] == "check") ChartCheck(rest);
  else throw std::runtime_error(kUsage);
}
