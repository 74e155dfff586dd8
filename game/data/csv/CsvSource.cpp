#include "data/csv/CsvSource.h"

#include <fstream>
#include <sstream>

#include "engine/resources/Resources.h"

namespace {
constexpr const char* kNoFile = "FileNotFoundException: could not find file ";
constexpr const char* kNoResource = "NullReferenceException: no text resource at ";
}  // namespace

std::string ReadCsvFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CsvSourceError(kNoFile + path);
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw CsvSourceError(kNoFile + path);
  return text.str();
}

std::string ReadCsvResource(const std::string& path) {
  std::optional<std::string> text = engine::Resources::Get().Text(path);
  if (!text) throw CsvSourceError(kNoResource + path);
  return *text;
}
