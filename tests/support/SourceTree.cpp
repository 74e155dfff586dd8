/*
 * Reads files under the source root at run time, and picks the module lists out of the
 * check-includes script by pattern, without running it.
 */
#include "support/SourceTree.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace testing_support {

std::filesystem::path SourceDir() { return PULSETRACK_SOURCE_DIR; }

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> CheckedModuleOrder(const std::string& name) {
  std::smatch found;
  const std::string script = ReadText(SourceDir() / "scripts/check-includes");
  // The leading newline keeps "ORDER" from matching inside "GAME_ORDER", and `[^)]*` lets the
  // array span several lines.
  if (!std::regex_search(script, found, std::regex("\n" + name + "=\\(([^)]*)\\)"))) return {};
  std::istringstream words(found[1].str());
  return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

}  // namespace testing_support
