#pragma once
// The ptool commands. Each prints its result on stdout and throws
// std::exception (whose text main prints on stderr) on any error.
#include <filesystem>
#include <string>
#include <vector>

using Args = std::vector<std::string>;

/// table build <sheet> <in.csv> <out.bytes> | table dump <sheet> <in.bytes>
void TableCommand(const Args& args);
/// csv <convert|tools> SongConfig <file>
void CsvCommand(const Args& args);
/// profile decode <file> | profile encode <json-file> <out-file>
void ProfileCommand(const Args& args);

/// chart <pack|generate|style> ...
void ChartCommand(const Args& args);

/// song fetch <id> [--data-dir DIR] [--set key=value ...]
void SongCommand(const Args& args);

/// The whole file; throws when it cannot be read.
std::string ReadWholeFile(const std::string& path);
/// Writes the file atomically; throws when it cannot be written, or when it
/// lies in a game's writable folder that a running game holds (LockGameFolderOf).
void WriteWholeFile(const std::string& path, const std::string& bytes);
/// When `file` lies in a game's writable folder (one with the lock file),
/// takes that folder's lock for the rest of the command; throws when a
/// running game holds it.
void LockGameFolderOf(const std::filesystem::path& file);
