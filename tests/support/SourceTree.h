#pragma once
// Reading the source tree's own files: the documents and scripts that tests
// hold to what the tree holds.
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

/// The source tree's root.
std::filesystem::path SourceDir();
/// The whole text of `file` ("" when it cannot be read).
std::string ReadText(const std::filesystem::path& file);
/// The words of the shell array `name=(a b c)` in scripts/check-includes:
/// "ORDER" for the engine's modules, "GAME_ORDER" for the game's, lowest first.
std::vector<std::string> CheckedModuleOrder(const std::string& name);

}  // namespace testing_support
