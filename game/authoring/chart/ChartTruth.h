#pragma once
// A song's truth file (its score's beats, sections and notes in seconds of
// the decoded MP3) read as the music the styler charts and the chart check
// measures against.
#include <filesystem>
#include <string>

#include "authoring/chart/ChartStyler.h"

/// Fills the beats, meter, duration, sections, notes and accents of `music`
/// from the text of a truth file; `file` names it in errors. Throws
/// std::runtime_error "<file>: <reason>" on a file that is not a truth file.
void ReadTruthText(const std::string& text, const std::filesystem::path& file, ChartMusic& music);

/// The kinds of track that start with a sharp attack (drum, pluck, piano, bass).
bool IsSharpKind(const std::string& kind);
