#pragma once
// Where the CSV readers get their text: a file, or a packaged text resource.
#include <stdexcept>
#include <string>

/// A CSV file or text resource that does not exist or cannot be read.
class CsvSourceError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// The whole file at `path`; throws CsvSourceError.
std::string ReadCsvFile(const std::string& path);
/// The text resource at `path` (resource path without extension); throws CsvSourceError.
std::string ReadCsvResource(const std::string& path);
