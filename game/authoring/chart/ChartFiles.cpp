/*
 * Converts chart CSV text to SongConfigArr and back. Reading splits the text into lines, has
 * CheckLines test each entry, and only then gives the same lines to the game's CSV reader. Faults
 * found on the way, including those the reader merely logs, come out as ChartFileError, and the
 * first one ends the work. The song id comes from the file name unless the caller passes one.
 */
#include "authoring/chart/ChartFiles.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/chart/SongConfigAsset.h"
#include "data/csv/CSVConvertManager.h"
#include "data/csv/CsvCell.h"
#include "data/csv/CsvSource.h"
#include "data/record/BlockKind.h"
#include "engine/core/Log.h"

namespace {

constexpr std::size_t kCells = 5;
constexpr const char* kHeader = "id,time,type,posx,other";

int SongIdOf(const std::filesystem::path& file) {
  std::string stem = file.stem().string();
  std::optional<int64_t> id = ParseCellInt(stem);
  // Comparing with the trimmed stem rejects a name with blanks around its number, even if the
  // number parses. The upper bound is the largest 32-bit int, so the cast below loses nothing.
  if (!id || TrimCell(stem) != stem || *id <= 0 || *id > 2147483647) {
    throw ChartFileError(file, 0, "the file name is not a song id");
  }
  return static_cast<int>(*id);
}

constexpr double kMaxChartSeconds = 3600.0;
constexpr double kMaxPosx = 2.0;

// Checks every line's cells before the reader sees them, so that a fault is
// reported with its line; the reader alone would stop or default silently.
void CheckLines(const std::vector<std::string>& lines, const std::filesystem::path& file) {
  // The header counts as a line, so a chart with one entry needs two; the header's own text is not
  // checked.
  if (lines.size() < 2) throw ChartFileError(file, static_cast<int>(lines.size()), "the chart has no entries");
  double previousTime = 0.0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    std::vector<std::string> cells = SplitCells(lines[i]);
    if (cells.size() != kCells) {
      throw ChartFileError(file, line, "expected 5 cells (id,time,type,posx,other), found " +
                                           std::to_string(cells.size()));
    }
    std::optional<int64_t> id = ParseCellInt(cells[0]);
    if (!id) throw ChartFileError(file, line, "the id \"" + cells[0] + "\" is not an integer");
    if (*id != static_cast<int64_t>(i)) {
      throw ChartFileError(file, line, "the id is " + std::to_string(*id) + " where " + std::to_string(i) +
                                           " was expected (ids count from 1 in line order)");
    }
    std::optional<double> time = ParseCellFloat(cells[1]);
    if (!time || !std::isfinite(*time) || *time < 0.0) {
      throw ChartFileError(file, line, "the time \"" + cells[1] + "\" is not a number of seconds");
    }
    if (!ParseCellInt(cells[2])) throw ChartFileError(file, line, "the type \"" + cells[2] + "\" is not an integer");
    std::optional<double> posx = ParseCellFloat(cells[3]);
    if (!posx || !std::isfinite(*posx)) throw ChartFileError(file, line, "the posx \"" + cells[3] + "\" is not a number");
    if (!ParseCellInt(cells[4])) throw ChartFileError(file, line, "the other \"" + cells[4] + "\" is not an integer");
    // Values the track can lay out: a time within a song's length, a known
    // block kind, a place the ball can reach, and the start block first.
    if (*time > kMaxChartSeconds) {
      throw ChartFileError(file, line, "the time " + cells[1] + " is past the longest song, " +
                                           std::to_string(static_cast<int>(kMaxChartSeconds)) + " s");
    }
    const int type = static_cast<int>(*ParseCellInt(cells[2]));
    if (!IsBlockKind(type)) {
      throw ChartFileError(file, line, "the type " + cells[2] + " is no block kind (11, 12, 22, 31, 41, 42 or 43)");
    }
    if (std::fabs(*posx) > kMaxPosx) throw ChartFileError(file, line, "the posx " + cells[3] + " is beyond the track's -2 to 2");
    // The id needs no test here, because the count check above has already held it to 1.
    if (i == 1 && (*time != 0.0 || ToBlockKind(type) != BlockKind::Ordinary || *posx != 0.0 || *ParseCellInt(cells[4]) != 0)) {
      throw ChartFileError(file, line, "the first entry is not the start block 1,0,11,0,0");
    }
    // Times are compared as floats, so a step back too small for a float to show is accepted.
    // Equal times pass as well.
    if (i > 1 && static_cast<float>(*time) < static_cast<float>(previousTime)) {
      throw ChartFileError(file, line, "the time " + cells[1] + " is before the previous entry's " +
                                           ShortFloatText(static_cast<float>(previousTime)));
    }
    previousTime = *time;
  }
}

}  // namespace

ChartFileError::ChartFileError(const std::filesystem::path& file, int line, const std::string& reason)
    : std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + reason) {}

SongConfigArr ReadChartText(const std::string& text, const std::filesystem::path& file) {
  return ReadChartText(text, file, SongIdOf(file));
}

// The id given here is used as it is, and the file name serves only for messages, so a chart under
// any name can be read for a chosen song.
SongConfigArr ReadChartText(const std::string& text, const std::filesystem::path& file, int songId) {
  std::vector<std::string> lines = SplitFileLines(text);
  CheckLines(lines, file);
  // The checked lines go through the game's own reader; anything it still
  // reports (it logs rather than throws) rejects the file too.
  engine::CaptureSink messages;
  OrderedMap<int, SongConfig> records = CSVConvertManager::ReadCSVLines<SongConfig>(lines, file.string());
  if (std::vector<std::string> errors = messages.Errors(); !errors.empty()) {
    throw ChartFileError(file, 0, errors.front());
  }
  std::vector<SongConfig> entries;
  entries.reserve(records.Size());
  for (const auto& [id, record] : records) entries.push_back(record);
  return SongConfigArr(songId, std::move(entries));
}

namespace {
// Turns a read failure into ChartFileError, so that callers have one exception type to catch for a
// bad chart.
std::string ChartFileText(const std::filesystem::path& file) {
  try {
    return ReadCsvFile(file.string());
  } catch (const CsvSourceError& failure) {
    throw ChartFileError(file, 0, std::string("the file cannot be read: ") + failure.what());
  }
}
}  // namespace

SongConfigArr ReadChartFile(const std::filesystem::path& file) { return ReadChartText(ChartFileText(file), file); }

SongConfigArr ReadChartFile(const std::filesystem::path& file, int songId) {
  return ReadChartText(ChartFileText(file), file, songId);
}

// Looks at the name alone, so the file need not exist or hold a valid chart.
std::optional<int> ChartFileSongId(const std::filesystem::path& file) {
  try {
    return SongIdOf(file);
  } catch (const ChartFileError&) {
    return std::nullopt;
  }
}

std::vector<SongConfigArr> ReadChartFiles(const std::vector<std::filesystem::path>& filesAndFolders) {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& path : filesAndFolders) {
    std::error_code ec;
    // With the error code a path that cannot be examined does not throw here; it is taken as a
    // file, and reading it then reports the failure under its name.
    if (std::filesystem::is_directory(path, ec)) {
      std::vector<std::filesystem::path> inFolder;
      for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
        // The extension filter applies only inside folders, and subfolders are not entered. A path
        // given directly is taken whatever its extension.
        if (entry.is_regular_file() && entry.path().extension() == ".csv") inFolder.push_back(entry.path());
      }
      // Directory iteration has no fixed order, so sorting makes the result repeatable. The order
      // is that of text: "10.csv" comes before "9.csv".
      std::sort(inFolder.begin(), inFolder.end());
      files.insert(files.end(), inFolder.begin(), inFolder.end());
    } else {
      files.push_back(path);
    }
  }
  std::vector<SongConfigArr> charts;
  std::map<int, std::filesystem::path> fileOfSong;
  for (const std::filesystem::path& file : files) {
    SongConfigArr chart = ReadChartFile(file);
    // try_emplace keeps the first file under an id, which lets the message name it. A file given
    // both directly and through its folder is rejected here too.
    auto [it, inserted] = fileOfSong.try_emplace(chart.SongID, file);
    if (!inserted) {
      throw ChartFileError(file, 0, "song id " + std::to_string(chart.SongID) + " is also charted by " +
                                        it->second.string());
    }
    charts.push_back(std::move(chart));
  }
  return charts;
}

// The entries are written without any check, so the text reads back through ReadChartText only if
// they already keep its rules on ids, times and kinds.
std::string ChartCsvText(const std::vector<SongConfig>& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const SongConfig& entry : entries) {
    text += std::to_string(entry.id) + "," + ShortFloatText(entry.time) + "," + std::to_string(entry.type) + "," +
            ShortFloatText(entry.posx) + "," + std::to_string(entry.other) + "\n";
  }
  return text;
}
