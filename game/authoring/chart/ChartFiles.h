#pragma once
// Chart CSV files as the packer takes them: "<song id>.csv", a header line and
// one entry per line (id, time, type, posx, other). A file that does not read,
// has no entries, ids that do not count 1, 2, 3, … or times that go back is
// rejected with the file, the line and the reason.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/chart/SongConfigArr.h"

/// A chart file the packer rejects; what() is "<file>:<line>: <reason>".
class ChartFileError : public std::runtime_error {
public:
  ChartFileError(const std::filesystem::path& file, int line, const std::string& reason);
};

/// Reads and checks the chart of one file (the song id is the file name
/// without ".csv"). Throws ChartFileError.
SongConfigArr ReadChartFile(const std::filesystem::path& file);

/// The same for chart text already read; `file` names it in errors.
SongConfigArr ReadChartText(const std::string& text, const std::filesystem::path& file);

/// The chart of a file of any name, checked the same way, for song `songId`.
SongConfigArr ReadChartFile(const std::filesystem::path& file, int songId);
SongConfigArr ReadChartText(const std::string& text, const std::filesystem::path& file, int songId);

/// The song id a chart file's name gives ("1009.csv" → 1009), if it gives one.
std::optional<int> ChartFileSongId(const std::filesystem::path& file);

/// Every "*.csv" of the given files and folders (a folder's files sorted by
/// name), read and checked; two files of the same song id are rejected.
/// Throws ChartFileError.
std::vector<SongConfigArr> ReadChartFiles(const std::vector<std::filesystem::path>& filesAndFolders);

/// The CSV text of a chart in the generator's format: the header, then one
/// line per entry, "\n" line ends, times in their short decimal form.
std::string ChartCsvText(const std::vector<SongConfig>& entries);
